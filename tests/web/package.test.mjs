// The npm package as a user gets it: npm packs the package folder, the tarball is installed
// into an empty project with no registry at hand, imported from node as an ES module and from
// CommonJS through import(), and a small TypeScript program is compiled against its
// declarations, which must also refuse a misspelt option and a word an option does not take.
// The markup of a table of cases must be kirumeo-cli's.
//
//   node package.test.mjs PACKAGE-FOLDER KIRUMEO-CLI NODE-MODULES-PACKAGE-JSON
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, describe, it } from 'node:test';

const [packageFolder, cli, nodePackages] = process.argv.slice(2);
if (!packageFolder || !cli || !nodePackages) {
  throw new Error('usage: node package.test.mjs PACKAGE-FOLDER KIRUMEO-CLI NODE-MODULES-PACKAGE-JSON');
}
const tsc = join(dirname(createRequire(resolve(nodePackages)).resolve('typescript/package.json')), 'bin', 'tsc');
const scratch = mkdtempSync(join(tmpdir(), 'kirumeo-package-'));
const project = join(scratch, 'project');
after(() => rmSync(scratch, { recursive: true, force: true }));

// npm with a cache of its own and no registry that could answer: everything must come from
// the tarball.
function npm(args, cwd) {
  return execFileSync('npm', [...args, '--offline', '--no-audit', '--no-fund', '--loglevel=error'], {
    cwd,
    encoding: 'utf8',
    env: { ...process.env, npm_config_cache: join(scratch, 'npm-cache'), npm_config_registry: 'http://127.0.0.1:9/' },
  });
}

const cases = [
  { text: 'Hello', options: {}, args: [] },
  { text: 'Hello', options: { stops: '#FF0000,#0000FF', format: 'minimessage' }, args: ['--stops', '#FF0000,#0000FF', '--format', 'minimessage'] },
  { text: 'グラデーション', options: { first: '#00FF00', last: '#FF00FF', space: 'oklch', format: 'span', merge: true }, args: ['--first', '#00FF00', '--last', '#FF00FF', '--space', 'oklch', '--format', 'span', '--merge'] },
  { text: '<b>&"x"', options: { stops: '#000,#FFF', format: 'bbcode', bold: true, size: 5 }, args: ['--stops', '#000,#FFF', '--format', 'bbcode', '--bold', '--size', '5'] },
  { text: 'a long line for a chat', options: { preset: 'rainbow', format: 'amp-hex', maxLength: 120 }, args: ['--preset', 'rainbow', '--format', 'amp-hex', '--max-length', '120'] },
];

describe('the npm package', () => {
  let tarball;

  it('packs into a tarball of the package files alone, with no install scripts', () => {
    const manifest = JSON.parse(readFileSync(join(packageFolder, 'package.json'), 'utf8'));
    assert.equal(manifest.name, 'kirumeo');
    assert.match(manifest.version, /^\d+\.\d+\.\d+$/);
    assert.equal(manifest.scripts, undefined);
    assert.equal(manifest.license, 'MIT');
    const [packed] = JSON.parse(npm(['pack', resolve(packageFolder), '--json', '--pack-destination', scratch], scratch));
    tarball = join(scratch, packed.filename);
    assert.equal(packed.filename, `kirumeo-${manifest.version}.tgz`);
    assert.deepEqual(packed.files.map((file) => file.path).sort(), ['LICENSE', 'README.md', 'kirumeo.d.ts', 'kirumeo.mjs', 'package.json']);
    console.log(`# ${packed.filename}: ${statSync(tarball).size} bytes packed, ${packed.unpackedSize} unpacked`);
  });

  it('installs into an empty project and builds what kirumeo-cli writes, as ESM and from CommonJS', () => {
    mkdirSync(project);
    writeFileSync(join(project, 'package.json'), JSON.stringify({ name: 'project', private: true, type: 'module' }));
    npm(['install', tarball], project);
    writeFileSync(join(project, 'cases.json'), JSON.stringify(cases));
    writeFileSync(join(project, 'esm.mjs'), `
import { readFileSync } from 'node:fs';
import { load, build, units, parseStops, reverseStops, describe } from 'kirumeo';
await load();
const cases = JSON.parse(readFileSync('cases.json', 'utf8'));
console.log(JSON.stringify({
  markup: cases.map((c) => build(c.text, c.options)),
  units: units('ab', { stops: '#FF0000,#0000FF', space: 'srgb' }),
  stops: parseStops('#f00,#00f@30%'),
  reversed: reverseStops('#f00,#00f@30%'),
  formats: describe().formats.length,
}));
`);
    writeFileSync(join(project, 'common.cjs'), `
(async () => {
  const kirumeo = await import('kirumeo');
  await kirumeo.load();
  const cases = require('./cases.json');
  console.log(JSON.stringify(cases.map((c) => kirumeo.build(c.text, c.options))));
})();
`);
    const esm = JSON.parse(execFileSync('node', ['esm.mjs'], { cwd: project, encoding: 'utf8' }));
    const common = JSON.parse(execFileSync('node', ['common.cjs'], { cwd: project, encoding: 'utf8' }));
    const expected = cases.map((c) => execFileSync(cli, [...c.args, '--', c.text], { encoding: 'utf8' }).replace(/\n$/, ''));
    assert.deepEqual(esm.markup, expected);
    assert.deepEqual(common, expected);
    assert.deepEqual(esm.units, [
      { start: 0, length: 1, color: '#FF0000' },
      { start: 1, length: 1, color: '#0000FF' },
    ]);
    assert.deepEqual(esm.stops, [{ color: '#FF0000', position: null }, { color: '#0000FF', position: 30 }]);
    assert.deepEqual(esm.reversed, [{ color: '#0000FF', position: 70 }, { color: '#FF0000', position: null }]);
    assert.ok(esm.formats > 10);
  });

  it('type-checks a program that uses it right, and refuses a wrong option name or word', () => {
    const compile = (name, body) => {
      writeFileSync(join(project, name), body);
      return spawnSync('node', [tsc, '--noEmit', '--strict', '--module', 'nodenext', '--moduleResolution', 'nodenext', '--target', 'es2022', name], {
        cwd: project,
        encoding: 'utf8',
      });
    };
    const good = compile('good.mts', `
import { load, prepare, build, units, frames, describe, type BuildOptions } from 'kirumeo';
await load();
const options: BuildOptions = { stops: '#FF0000,#0000FF', format: 'minimessage', space: 'oklab', merge: true, maxLength: 256, bold: true };
const markup: string = build('Hello', options);
const first: string | null = units('ab', options)[0].color;
const names: string[] = describe().formats.map((f) => f.name);
const optionNames: string[] = describe().options.map((o) => o.name);
const prepared = prepare(options);
const again: string = build('Hello', prepared) + frames('Hi', prepare({ frames: 3 })) + prepared.options.format;
console.log(markup, first, names, optionNames, describe().spaceLabels['oklch'].ja, again);
`);
    assert.equal(good.status, 0, good.stdout + good.stderr);
    const misspelt = compile('misspelt.mts', `
import { build } from 'kirumeo';
build('Hello', { stop: '#FF0000,#0000FF' });
`);
    assert.notEqual(misspelt.status, 0);
    assert.match(misspelt.stdout, /'stop' does not exist in type 'BuildOptions'/);
    const wrongWord = compile('word.mts', `
import { build } from 'kirumeo';
build('Hello', { format: 'minimesage' });
`);
    assert.notEqual(wrongWord.status, 0);
    assert.match(wrongWord.stdout, /"minimesage"/);
  });
});

// Puts the page together: node assemble.mjs KIRUMEO.WASM SITE-FOLDER writes
//   SITE/index.html   the page, its style, its script and the module in one file, so it
//                     works from file:// and from any static server;
//   SITE/kirumeo.mjs  the module alone as an ES module, for node and for other pages;
//   SITE/manifest.webmanifest, SITE/serviceworker.js
//                     what makes the page an installable app that opens offline, when it is
//                     served over HTTP(S) (the page asks for them only then);
//   PACKAGE/          with a package folder and the project's version, the npm package of the
//                     module: package.json, kirumeo.mjs, the TypeScript declarations made
//                     from the engine's own option list, its README and the licence
//                     (`npm pack PACKAGE` makes the tarball).
// The WebAssembly goes into both, gzipped, as base64. The page's policy allows its own inline script (by its
// hash), the same script as the worker that builds long texts, inline style and the module's
// compilation, and no request of any kind.
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { fileURLToPath, pathToFileURL } from 'node:url';

const [wasmPath, site, packageFolder, version] = process.argv.slice(2);
if (!wasmPath || !site || (packageFolder && !version)) {
  console.error('usage: node assemble.mjs KIRUMEO.WASM SITE-FOLDER [PACKAGE-FOLDER VERSION]');
  process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));
const source = (name) => readFileSync(join(here, name), 'utf8');

// Gzipped, the module is half its size; kirumeo.js inflates it with the DecompressionStream
// every browser and node 18 have.
const packed = gzipSync(readFileSync(wasmPath), { level: 9 }).toString('base64');
const wasm = `const kirumeoWasm = '${packed}';\n`;
const engine = source('kirumeo.js');
const module = `${wasm}${engine}
export { load, prepare, build, units, fit, read, preview, frames, frameUnits, parseStops, reverseStops, describe };
`;
// The same script runs in the worker that builds long texts (longtext.js), which has no
// document: there it serves the page instead of being it.
const script = `(() => {\n'use strict';\n${wasm}${engine}\n${source('longtext.js')}\nif (typeof document === 'undefined') {\nserveLongTexts();\n} else {\n${source('page.js')}}\n})();\n`;
// The chat preview's pixel face (Pixelify Sans, Latin, regular and bold) inside the style as
// data, so the page fetches no font; its licence goes beside the page.
const fonts = join(here, '..', 'resources', 'fonts');
const pixelFaces = [400, 700]
  .map((weight) => {
    const data = readFileSync(join(fonts, `pixelify-sans-latin-${weight}.woff2`)).toString('base64');
    return `@font-face{font-family:"Pixelify Sans";font-style:normal;font-weight:${weight};` +
      `src:url(data:font/woff2;base64,${data}) format("woff2");}\n`;
  })
  .join('');
const style = pixelFaces + source('style.css');

const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
const policy = [
  "default-src 'none'",
  `script-src ${hash(script)} 'wasm-unsafe-eval'`,
  // Style attributes too: copying HTML to the clipboard parses the markup in this document,
  // and its colours are style attributes. CSS fetches nothing here, since images, fonts and
  // everything else stay refused but for data: (the pixel face is one).
  "style-src 'unsafe-inline'",
  'img-src data:',
  'font-src data:',
  // Served over HTTP(S), the app's manifest and its service worker, both from the page's own
  // folder (from file:// the page asks for neither); and the worker that builds long texts,
  // which runs the page's own script, already allowed by its hash, from a blob: address the
  // page makes of it. No other script can be put there: making a blob: address takes a script
  // that runs in the page.
  "manifest-src 'self'",
  "worker-src 'self' blob:",
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');

// The template's markers are replaced by plain string search, so no "$" pattern in the script
// can be taken for a replacement pattern.
const fill = (text, marker, value) => {
  const at = text.indexOf(marker);
  if (at < 0) throw new Error(`a template has no ${marker}`);
  return text.slice(0, at) + value + text.slice(at + marker.length);
};
let page = source('index.html');
page = fill(page, '@POLICY@', policy);
page = fill(page, '@STYLE@', style);
page = fill(page, '@SCRIPT@', script);
if (script.includes('</script')) throw new Error('the script may not hold "</script"');

// Written whole or not at all: into a temporary file beside the target, then renamed.
const write = (name, text) => {
  const target = join(site, name);
  const temporary = `${target}.${process.pid}.tmp`;
  writeFileSync(temporary, text);
  renameSync(temporary, target);
};
mkdirSync(site, { recursive: true });
write('kirumeo.mjs', module);
write('index.html', page);
write('PixelifySans-OFL.txt', readFileSync(join(fonts, 'PixelifySans-OFL.txt'), 'utf8'));
// The icons go into the manifest as data: addresses, so that the page's policy can go on
// refusing images from anywhere but data: (the browser reads manifest icons under it).
const manifest = JSON.parse(source('manifest.webmanifest'));
for (const icon of manifest.icons) {
  icon.src = `data:image/png;base64,${readFileSync(join(here, icon.src)).toString('base64')}`;
}
write('manifest.webmanifest', `${JSON.stringify(manifest, null, 2)}\n`);
// The worker's cache is named after the page's bytes: a changed page is a new worker, which
// replaces the copy an installed app keeps.
const cacheName = `kirumeo-${createHash('sha256').update(page, 'utf8').digest('hex').slice(0, 16)}`;
write('serviceworker.js', fill(source('serviceworker.js'), '@CACHE_NAME@', cacheName));

if (packageFolder) {
  mkdirSync(packageFolder, { recursive: true });
  const put = (name, text) => {
    const target = join(packageFolder, name);
    writeFileSync(`${target}.${process.pid}.tmp`, text);
    renameSync(`${target}.${process.pid}.tmp`, target);
  };
  put('kirumeo.mjs', module);
  put('kirumeo.d.ts', await declarations(join(site, 'kirumeo.mjs')));
  put('README.md', source('package-readme.md'));
  put('LICENSE', readFileSync(join(here, '..', 'LICENSE'), 'utf8'));
  const manifest = {
    name: 'kirumeo',
    version,
    description: 'Colours text in a gradient, character by character, as HTML, BBCode, MiniMessage, Minecraft, MFM, IRC or terminal markup',
    keywords: ['gradient', 'color', 'colour', 'text', 'minimessage', 'minecraft', 'bbcode', 'ansi', 'html'],
    license: 'MIT',
    type: 'module',
    exports: { '.': { types: './kirumeo.d.ts', default: './kirumeo.mjs' }, './package.json': './package.json' },
    types: './kirumeo.d.ts',
    files: ['kirumeo.mjs', 'kirumeo.d.ts', 'README.md', 'LICENSE'],
    engines: { node: '>=18' },
    sideEffects: false,
  };
  put('package.json', `${JSON.stringify(manifest, null, 2)}\n`);
}

// The declarations: the functions as written in kirumeo.d.ts.in, and the options type made
// from what the module just built says of itself, so that every option and every word it
// takes is there and nothing else is.
async function declarations(modulePath) {
  const engine = await import(pathToFileURL(modulePath).href);
  await engine.load();
  const offer = engine.describe();
  const words = (list) => list.map((word) => JSON.stringify(word)).join(' | ');
  const lines = [];
  for (const option of offer.options) {
    let type;
    if (option.kind === 'word') type = words(option.words);
    else if (option.kind === 'switch') type = 'boolean';
    else if (option.kind === 'number') type = 'number | string';
    else type = 'string';
    lines.push(`  /** ${option.help.replace(/\*\//g, '* /')} */`);
    lines.push(`  ${option.name}?: ${type} | null;`);
  }
  return fill(source('kirumeo.d.ts.in'), '@OPTIONS@', lines.join('\n'));
}

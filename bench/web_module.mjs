#!/usr/bin/env node
// The web module's build() against kirumeo-cli on the same 10 MB of lines, each row a ratio of
// the two run in turn (module, CLI, module, CLI ...), one ratio per pair; a row prints the
// median ratio and, in brackets, the least and the largest: how much the machine moved during
// the run.
//
//   - lines of 80 ASCII characters (each a rotation of the alphabet, so every line is as long
//     as the last) and lines of text as people write it (0 to 120 characters, words of ASCII,
//     kana, kanji and emoji, characters the formats escape), under the classic options and
//     under span markup mixed in OKLab with grapheme units;
//   - one line of 32,766 units (the longest the window takes), in nanoseconds per unit, the
//     module against the CLI on a file of that line alone, the program's start taken off.
//
// The module builds each line with build(line, prepared) as the page does, the lines already
// JavaScript strings; the CLI reads the file and writes into /dev/null. With a second site
// folder the rows are measured for both modules side by side (before and after a change).
// Run by hand after scripts/web and a build of kirumeo-cli:
//   node bench/web_module.mjs [SITE-FOLDER [OTHER-SITE-FOLDER]]   (KIRUMEO_BENCH_RUNS=N pairs,
//   default 5; KIRUMEO_CLI=path, default build/bin/kirumeo-cli)
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const sites = [resolve(process.argv[2] ?? join(root, 'build-web/site'))];
if (process.argv[3]) sites.push(resolve(process.argv[3]));
const cli = resolve(process.env.KIRUMEO_CLI ?? join(root, 'build/bin/kirumeo-cli'));
const runs = Number(process.env.KIRUMEO_BENCH_RUNS ?? 5);

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const spread = (list) => `${median(list).toFixed(2)}x (${Math.min(...list).toFixed(2)}-${Math.max(...list).toFixed(2)})`;

// The same lines on every run: a small generator of our own, not Math.random.
let state = 20270103;
const next = (n) => {
  state = (state * 1103515245 + 12345) % 2147483648;
  return state % n;
};
const alphabet = Array.from({ length: 80 }, (_, i) => String.fromCharCode(97 + (i % 26))).join('');
const ascii = [];
for (let size = 0; size < 10e6; size += 81) {
  const k = ascii.length % 26;
  ascii.push(alphabet.slice(k) + alphabet.slice(0, k));
}
const words = ['gradient', 'colour', 'line', 'text', 'かな', '漢字', 'カタカナ', 'café', 'a<b', 'x&y', '[b]', '😀'];
const mixed = [];
for (let size = 0; size < 10e6; ) {
  const n = next(121);
  let text = '';
  while (text.length < n) text += words[next(words.length)] + ' ';
  text = text.slice(0, n).trimEnd();
  // A cut through an emoji would leave half a pair; the CLI reads UTF-8 and has none.
  if (/[\ud800-\udbff]$/.test(text)) text = text.slice(0, -1);
  mixed.push(text);
  size += Buffer.byteLength(text) + 1;
}
const longLine = Array.from({ length: 32766 }, (_, i) => String.fromCharCode(97 + (i % 26))).join('');

const work = mkdtempSync(join(tmpdir(), 'kirumeo-bench-module-'));
const files = {};
for (const [name, lines] of Object.entries({ ascii, mixed, long: [longLine], empty: [''] })) {
  files[name] = join(work, `${name}.txt`);
  writeFileSync(files[name], lines.join('\n') + '\n');
}

const settings = [
  ['classic <FONT>', { stops: '#FF0000,#0000FF' }, ['--stops', '#FF0000,#0000FF']],
  ['span, oklab, graphemes', { stops: '#FF0000,#0000FF', format: 'span', space: 'oklab', unit: 'grapheme' },
    ['--stops', '#FF0000,#0000FF', '--format', 'span', '--space', 'oklab', '--unit', 'grapheme']],
];

function timeCli(args, file) {
  const start = process.hrtime.bigint();
  const run = spawnSync('sh', ['-c', '"$0" "$@" < "$KIRUMEO_IN" > /dev/null', cli, ...args], {
    env: { ...process.env, KIRUMEO_IN: file },
  });
  const took = Number(process.hrtime.bigint() - start) / 1e6;
  if (run.status !== 0) throw new Error(`kirumeo-cli failed: ${run.stderr}`);
  return took;
}

function timeModule(engine, lines, options, times = 1) {
  const prepared = engine.prepare ? engine.prepare(options) : options;
  const start = process.hrtime.bigint();
  let size = 0;
  for (let k = 0; k < times; ++k) for (const line of lines) size += engine.build(line, prepared).length;
  const took = Number(process.hrtime.bigint() - start) / 1e6;
  if (size === 0) throw new Error('no markup');
  return took;
}

try {
  const engines = [];
  for (const site of sites) {
    // Each module under a query of its own, so that two copies of one file stay two modules.
    const engine = await import(`${pathToFileURL(join(site, 'kirumeo.mjs')).href}?${engines.length}`);
    await engine.load();
    engines.push(engine);
  }
  const label = (k) => (sites.length > 1 ? ` [${k === 0 ? 'first' : 'second'}: ${sites[k]}]` : '');
  for (const [name, options, args] of settings) {
    for (const [input, lines] of [['10 MB of 80-character ASCII lines', ascii], ['10 MB of mixed lines', mixed]]) {
      const ratios = engines.map(() => []);
      for (let run = 0; run < runs; ++run) {
        engines.forEach((engine, k) => {
          const module = timeModule(engine, lines, options);
          const native = timeCli(args, files[input.includes('ASCII') ? 'ascii' : 'mixed']);
          ratios[k].push(module / native);
        });
      }
      ratios.forEach((list, k) => console.log(`build() / kirumeo-cli, ${name}, ${input}: ${spread(list)}${label(k)}`));
    }
    // One long line: nanoseconds per unit, the CLI's start (an empty line) taken off.
    const perUnit = engines.map(() => []);
    const nativePerUnit = [];
    for (let run = 0; run < runs; ++run) {
      const native = (timeCli(args, files.long) - timeCli(args, files.empty)) * 1e6 / 32766;
      nativePerUnit.push(native);
      engines.forEach((engine, k) => {
        const repeats = 50;
        perUnit[k].push((timeModule(engine, [longLine], options, repeats) * 1e6) / (32766 * repeats));
      });
    }
    const ns = (list) => `${median(list).toFixed(2)} ns (${Math.min(...list).toFixed(2)}-${Math.max(...list).toFixed(2)})`;
    perUnit.forEach((list, k) =>
      console.log(`build() of one 32,766-unit line, ${name}: ${ns(list)} a unit; kirumeo-cli ${ns(nativePerUnit)}${label(k)}`),
    );
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}

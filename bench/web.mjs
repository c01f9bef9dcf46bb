#!/usr/bin/env node
// The page's speed in headless Chromium: how long after navigation it answers input (loaded,
// module compiled, controls drawn), and how long one key press in a text of 1000 characters
// takes to give the new markup, the preview and the source, measured in the page with
// performance.now() around the update and a forced layout. Prints medians, the 95th
// percentile and maxima.
// Run by hand after scripts/web (and scripts/test, which installs puppeteer-core):
//   node bench/web.mjs [SITE-FOLDER]
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const site = resolve(process.argv[2] ?? join(root, 'build-web/site'));
const puppeteer = createRequire(join(root, 'tests/node/package.json'))('puppeteer-core');
const url = pathToFileURL(join(site, 'index.html')).href;

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const max = (list) => Math.max(...list);
const p95 = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length * 0.95)];
const ms = (x) => `${x.toFixed(2)} ms`;

const profile = mkdtempSync(join(tmpdir(), 'kirumeo-bench-'));
const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking'];
if (process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, userDataDir: profile, args });
try {
  const page = await browser.newPage();

  // Load: from the start of navigation to the page's ready mark, over 15 fresh loads.
  const loads = [];
  for (let i = 0; i < 15; ++i) {
    await page.goto(url);
    await page.waitForSelector('body[data-ready="true"]');
    loads.push(await page.evaluate(() => performance.getEntriesByName('kirumeo-ready')[0].startTime));
  }
  console.log(`interactive after load: median ${ms(median(loads))}, max ${ms(max(loads))} (15 loads)`);

  const settings = [
    ['classic <FONT>', {}],
    ['span, oklab, graphemes, blanks bare, merged', { format: 'span', space: 'oklab', unit: 'grapheme', skip: true, merge: true }],
    ['bbcode, hsl, 5 colours', { format: 'bbcode', space: 'hsl', stops: 3 }],
    ['classic <FONT>, typing at the start', { atStart: true }],
  ];
  for (const [name, s] of settings) {
    await page.goto(url);
    await page.waitForSelector('body[data-ready="true"]');
    for (let i = 0; i < (s.stops ?? 0); ++i) await page.click('#add-stop');
    if (s.format) await page.select('#format', s.format);
    if (s.space) await page.select('#space', s.space);
    if (s.unit) await page.select('#unit', s.unit);
    if (s.skip) await page.click('#skip-spaces');
    if (s.merge) await page.click('#merge');
    const times = await page.evaluate((atStart) => {
      const text = document.getElementById('text');
      const base = 'グラデーション gradient 😀 '.repeat(60).slice(0, 999);
      const times = [];
      for (let i = 0; i < 200; ++i) {
        const key = String.fromCharCode(97 + (i % 26));
        text.value = atStart ? key + base : base + key; // 1000 characters
        const start = performance.now();
        text.dispatchEvent(new Event('input', { bubbles: true }));
        void document.getElementById('preview').offsetHeight; // style and layout of the result
        times.push(performance.now() - start);
      }
      return times;
    }, Boolean(s.atStart));
    console.log(`key press, 1000 characters, ${name}: median ${ms(median(times))}, 95th percentile ${ms(p95(times))}, max ${ms(max(times))} (200 presses)`);
  }
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}

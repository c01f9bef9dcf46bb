#!/usr/bin/env node
// The page on long texts in headless Chromium: how long a key press takes in a text of
// 100,000 characters (one line, and lines of 80), a paste of 1 MB and a key press after it,
// and a paste of 10 MB, each from the event to the page's answer on screen: the new preview,
// source and length (laid out), or the message for a text too long. A key press is a real
// one (the browser's own editing); a paste is a paste event with the text on its clipboard
// data, then (unless the page refused it) the browser's own insertion of the text
// (document.execCommand). Each row prints the median and, in brackets, the least and the largest;
// with a second site folder each row is measured for both pages in turn, and the ratio of
// each pair (first / second) is printed too; the pastes are measured on the first alone.
// Run by hand after scripts/web (and scripts/test, which installs puppeteer-core):
//   node bench/web_long.mjs [SITE-FOLDER [OTHER-SITE-FOLDER]]   (KIRUMEO_BENCH_RUNS=N, default 7)
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const sites = [resolve(process.argv[2] ?? join(root, 'build-web/site'))];
if (process.argv[3]) sites.push(resolve(process.argv[3]));
const runs = Number(process.env.KIRUMEO_BENCH_RUNS ?? 7);
const puppeteer = createRequire(join(root, 'tests/node/package.json'))('puppeteer-core');

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const spread = (list, unit = ' ms') =>
  `${median(list).toFixed(unit === 'x' ? 2 : 1)}${unit} (${Math.min(...list).toFixed(unit === 'x' ? 2 : 1)}-${Math.max(...list).toFixed(unit === 'x' ? 2 : 1)})`;

const profile = mkdtempSync(join(tmpdir(), 'kirumeo-bench-long-'));
const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking'];
if (process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, userDataDir: profile, args, protocolTimeout: 600000 });

// In the page: a promise of the time (performance.now()) at which the page has answered what
// comes next, laid out: after the input event's own handlers (a page that builds as it is
// told), and, once the page marks a build of its worker (body[data-built]), after that mark.
const watch = () => {
  window.kirumeoAnswered = new Promise((resolve) => {
    const before = document.body.dataset.built;
    const done = () => {
      void document.getElementById('preview').offsetHeight;
      void document.getElementById('source').offsetHeight;
      resolve(performance.now());
    };
    const marked = () => document.body.dataset.built !== before;
    const afterInput = () => {
      document.removeEventListener('input', afterInput);
      document.removeEventListener('paste', afterInput);
      // A page that builds in a worker says so on the text it was given before.
      if (window.kirumeoAsync && !marked()) {
        new MutationObserver((_, observer) => {
          if (marked()) {
            observer.disconnect();
            done();
          }
        }).observe(document.body, { attributes: true, attributeFilter: ['data-built'] });
      } else {
        done();
      }
    };
    document.addEventListener('input', afterInput);
    document.addEventListener('paste', () => setTimeout(afterInput, 0));
  });
};

async function open(site, settings) {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(join(site, 'index.html')).href);
  await page.waitForSelector('body[data-ready="true"]');
  // A page that builds long texts in a worker marks each build it shows.
  await page.evaluate(() => {
    window.kirumeoAsync = [...document.scripts].some((script) => script.textContent.includes('dataset.built ='));
  });
  if (settings.format) await page.select('#format', settings.format);
  if (settings.space) await page.select('#space', settings.space);
  if (settings.unit) await page.select('#unit', settings.unit);
  return page;
}

// Pastes `text` over the field's text as the browser does, its paste event first and then
// (unless the page refused it) the insertion by the browser's own editing, and waits for the
// page's answer; gives its time.
async function insert(page, text) {
  await page.evaluate(watch);
  return page.evaluate(async (text) => {
    const field = document.getElementById('text');
    field.focus();
    field.select();
    const start = performance.now();
    const data = new DataTransfer();
    data.setData('text/plain', text);
    const paste = new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true });
    if (field.dispatchEvent(paste)) document.execCommand('insertText', false, text);
    const end = await Promise.race([window.kirumeoAnswered, new Promise((r) => setTimeout(() => r(null), 60000))]);
    return end === null ? null : end - start;
  }, text);
}

async function press(page) {
  await page.evaluate(watch);
  await page.evaluate(() => {
    const field = document.getElementById('text');
    field.focus();
    field.setSelectionRange(field.value.length, field.value.length);
    field.addEventListener('keydown', () => (window.kirumeoStart = performance.now()), { once: true });
  });
  await page.keyboard.press('a');
  return page.evaluate(async () => (await window.kirumeoAnswered) - window.kirumeoStart);
}

async function paste(page, text) {
  return page.evaluate(async (text) => {
    const field = document.getElementById('text');
    field.focus();
    const data = new DataTransfer();
    data.setData('text/plain', text);
    const start = performance.now();
    field.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    await new Promise((r) => setTimeout(r, 0));
    void document.getElementById('status').offsetHeight;
    return { ms: performance.now() - start, said: document.getElementById('status').textContent, kept: field.value.length };
  }, text);
}

const piece = 'グラデーション gradient 😀 ';
const oneLine = (n) => piece.repeat(Math.ceil(n / piece.length)).slice(0, n);
const lines80 = (n) => {
  const line = oneLine(80);
  return Array.from({ length: Math.ceil(n / 81) }, () => line).join('\n').slice(0, n);
};
const settings = [
  ['classic <FONT>', {}],
  ['span, oklab, graphemes', { format: 'span', space: 'oklab', unit: 'grapheme' }],
];

const report = (name, perSite) => {
  if (perSite.length < sites.length) perSite = [...perSite, ...Array(sites.length - perSite.length).fill(null)];
  perSite.forEach((list, k) => {
    if (list === null) return;
    const label = sites.length > 1 ? ` [${k === 0 ? 'first' : 'second'}: ${sites[k]}]` : '';
    console.log(`${name}: ${list.includes(null) ? 'no answer within 60 s' : spread(list)}${label}`);
  });
  if (sites.length > 1 && !perSite.includes(null) && !perSite.flat().includes(null)) {
    console.log(`${name}: first / second ${spread(perSite[0].map((x, i) => x / perSite[1][i]), 'x')}`);
  }
};

try {
  for (const [name, s] of settings) {
    for (const [shape, make] of [['one line', oneLine], ['lines of 80', lines80]]) {
      const perSite = [];
      for (const site of sites) {
        const page = await open(site, s);
        await insert(page, make(99999));
        const times = [];
        for (let i = 0; i < runs; ++i) times.push(await press(page));
        perSite.push(times);
        await page.close();
      }
      report(`key press in 100,000 characters (${shape}), ${name}`, perSite);
    }
    // The first page only: a page that builds a pasted megabyte on its own thread may not
    // answer for minutes.
    const pastes = [[]];
    const keys = [[]];
    for (let run = 0; run < Math.min(runs, 2); ++run) {
      for (const [k, site] of sites.slice(0, 1).entries()) {
        const page = await open(site, s);
        pastes[k].push(await insert(page, oneLine(1 << 20)));
        keys[k].push(await press(page));
        await page.close();
      }
    }
    report(`paste of 1 MB (one line), ${name}`, pastes);
    report(`key press after it, ${name}`, keys);
  }
  const page = await open(sites[0], {});
  const refused = [];
  let said = '';
  for (let run = 0; run < 3; ++run) {
    const answer = await paste(page, oneLine(10 << 20));
    refused.push(answer.ms);
    said = `${answer.said} (the text kept ${answer.kept} characters)`;
  }
  console.log(`paste of 10 MB: answered in ${spread(refused)}: ${said}`);
  await page.close();
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}

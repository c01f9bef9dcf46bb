// --accessible read by a screen reader's source: headless Chromium's accessibility tree. The
// coloured letters of font and span must give one text node that holds the whole text, never
// one text node per letter; and axe-core, run in the page, must find nothing that ARIA does not
// allow. The test starts its own browser with a fresh profile and ends it.
// Usage: node accessible.test.mjs path/to/kirumeo-cli [path/to/chromium]
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import assert from 'node:assert/strict';

let puppeteer;
let axePath;
try {
  puppeteer = (await import('puppeteer-core')).default;
  axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
} catch {
  console.log('node modules missing (scripts/test installs them): skipped');
  process.exit(77);
}
const [cli, chromium = '/usr/bin/chromium'] = process.argv.slice(2);
if (!existsSync(chromium)) {
  console.log(`${chromium} missing: skipped`);
  process.exit(77);
}
const run = (args) => execFileSync(cli, args, { encoding: 'utf8' }).replace(/\n$/, '');

// The nodes under the paragraph that holds the markup, and every text node below them.
const read = (tree) => {
  const find = (node) => (node.role === 'paragraph' ? node : (node.children ?? []).map(find).find(Boolean));
  const paragraph = find(tree);
  const texts = [];
  const walk = (node) => {
    if (node.role === 'StaticText') texts.push(node.name);
    (node.children ?? []).forEach(walk);
  };
  walk(paragraph);
  return { nodes: paragraph.children ?? [], texts };
};

const profile = mkdtempSync(join(tmpdir(), 'kirumeo-a11y-'));
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  `--user-data-dir=${profile}`];
if (process.getuid() === 0) args.push('--no-sandbox');
let browser;
let failed = false;
try {
  // launch returns once the browser answers on its DevTools pipe; generous timeouts for a
  // loaded machine.
  browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, pipe: true,
    timeout: 120000, protocolTimeout: 120000 });
  const page = await browser.newPage();
  const tree = async (markup) => {
    await page.setContent(`<!DOCTYPE html><html lang="en"><head><title>t</title></head><body><p>${markup}</p></body></html>`);
    return read(await page.accessibility.snapshot({ interestingOnly: false }));
  };
  // What axe-core finds about ARIA and the level-A rules in the paragraph: violations, and the
  // checks it could not decide (an aria-label where ARIA prohibits one lands there).
  const axeFindings = async () => {
    await page.addScriptTag({ path: axePath });
    return page.evaluate(async () => {
      const result = await globalThis.axe.run('p', { runOnly: { type: 'tag', values: ['wcag2a', 'wcag21a', 'cat.aria'] } });
      return [...result.violations, ...result.incomplete].map((r) => `${r.id}: ${r.help}`);
    });
  };
  const text = 'Kirumeo <&"> 読み';
  for (const format of ['font', 'span'])
    for (const extra of [[], ['--size', '5', '--bold', '--merge']]) {
      if (format === 'font' && extra.includes('--bold')) extra.splice(extra.indexOf('--bold'), 1);
      const name = `${format} ${extra.join(' ')}`;
      try {
        const plain = await tree(run(['--stops', '#FF0000,#0000FF', '--format', format, '--escape', ...extra, '--', text]));
        assert.ok(plain.texts.length > 1, `${name}: without --accessible every letter is read alone`);
        const markup = run(['--stops', '#FF0000,#0000FF', '--format', format, '--escape', '--accessible', ...extra, '--', text]);
        const labelled = await tree(markup);
        assert.deepEqual(labelled.texts, [text], `${name}: one text node, the whole text: ${markup}`);
        assert.deepEqual(await axeFindings(), [], `${name}: ${markup}`);
      } catch (error) {
        failed = true;
        console.error(error.message);
      }
    }
} finally {
  if (browser) await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
if (failed) process.exit(1);
console.log('one node with the whole text');

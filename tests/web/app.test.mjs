// The page as an app: served by a static server on this machine, Chromium finds a valid
// manifest and no reason it could not install the page, the service worker takes control, and
// with the server gone a reload still opens a page that colours text. Every request goes to
// the page's own server, for the page's own files.
//
//   node app.test.mjs SITE-FOLDER NODE-MODULES-PACKAGE-JSON
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { after, before, describe, it } from 'node:test';

const [site, nodePackages] = process.argv.slice(2);
if (!site || !nodePackages) throw new Error('usage: node app.test.mjs SITE-FOLDER NODE-MODULES-PACKAGE-JSON');
const puppeteer = createRequire(resolve(nodePackages))('puppeteer-core');
const patience = { timeout: 30_000 };
const scratch = mkdtempSync(join(tmpdir(), 'kirumeo-app-'));
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// A plain static server of the site folder, as anyone would put the page on the web.
function serve() {
  const root = resolve(site);
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = normalize(join(root, path.endsWith('/') ? `${path}index.html` : path));
    let found = false;
    try {
      found = file.startsWith(root + sep) && statSync(file).isFile();
    } catch {
      found = false;
    }
    if (!found) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'content-type': types[extname(file)] ?? 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

let server;
let origin;
let browser;
let page;
const requests = [];
const problems = [];

before(async () => {
  server = await serve();
  origin = `http://127.0.0.1:${server.address().port}`;
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--lang=ja-JP'];
  if (process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    userDataDir: join(scratch, 'profile'),
    args,
    protocolTimeout: 120_000,
  });
  page = await browser.newPage();
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server?.listening) server.close();
  rmSync(scratch, { recursive: true, force: true });
});

async function colours(text) {
  await page.waitForSelector('body[data-ready="true"]', patience);
  await page.$eval('#text', (element, value) => {
    element.value = value;
    element.dispatchEvent(new Event('input', { bubbles: true }));
  }, text);
  await page.waitForFunction(() => document.querySelector('#source').value.includes('FONT'), patience);
  return page.$eval('#source', (element) => element.value);
}

describe('the page as an app', () => {
  it('has a manifest Chromium can install, with our icons and both languages', async () => {
    await page.goto(`${origin}/`, patience);
    await page.waitForSelector('body[data-offline="registered"]', patience);
    const session = await page.createCDPSession();
    const manifest = await session.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    assert.match(manifest.url, /\/manifest\.webmanifest$/);
    const parsed = JSON.parse(manifest.data);
    assert.equal(parsed.name, 'Kirumeo');
    assert.equal(parsed.lang, 'ja');
    assert.ok(parsed.translations.en.description.length > 0);
    assert.deepEqual(parsed.icons.map((icon) => icon.sizes), ['192x192', '512x512', '512x512']);
    // The icons are pictures of ours, inside the manifest, so the page asks for no image.
    for (const icon of parsed.icons) {
      assert.match(icon.src, /^data:image\/png;base64,/);
      assert.equal(Buffer.from(icon.src.split(',')[1], 'base64').subarray(1, 4).toString('latin1'), 'PNG');
    }
    // Installability waits for the worker to control the page: reload once it is active.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload(patience);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, patience);
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
  });

  it('opens and colours text with the server gone', async () => {
    const online = await colours('ab');
    const closed = new Promise((done) => server.close(done));
    server.closeAllConnections();
    await closed;
    await page.reload(patience);
    assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true);
    assert.equal(await colours('ab'), online);
  });

  it('asked only its own server, for its own files', () => {
    const own = ['/', '/manifest.webmanifest', '/serviceworker.js', '/index.html'];
    const others = requests.filter(
      (url) => !url.startsWith('blob:') && !url.startsWith('data:') && !own.includes(url.replace(origin, '')),
    );
    assert.deepEqual(others, []);
    assert.deepEqual(problems.filter((text) => !text.includes('ERR_CONNECTION_REFUSED')), []);
  });
});

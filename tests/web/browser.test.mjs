// The page in a real browser: Debian's Chromium, headless, driven by puppeteer-core. The page
// is opened from its file (no server) in a browser whose language is Japanese; a person types
// a text, sets the colours, picks a format and copies; the markup is checked against
// kirumeo-cli, the clipboard and the preview's pixels against the markup. Every request the
// page makes is recorded and refused unless it is the page itself.
//
//   node browser.test.mjs SITE-FOLDER KIRUMEO-CLI NODE-MODULES-PACKAGE-JSON
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { pathToFileURL } from 'node:url';

const [site, cli, nodePackages] = process.argv.slice(2);
if (!site || !cli || !nodePackages) {
  throw new Error('usage: node browser.test.mjs SITE-FOLDER KIRUMEO-CLI NODE-MODULES-PACKAGE-JSON');
}
const puppeteer = createRequire(resolve(nodePackages))('puppeteer-core');
const pageUrl = pathToFileURL(join(site, 'index.html')).href;
const patience = { timeout: 30_000 };

const scratch = mkdtempSync(join(tmpdir(), 'kirumeo-browser-'));
let browser;
let page;
const requests = []; // every URL the page asked for
const problems = []; // page errors and refused content

function launch() {
  const args = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--lang=ja-JP',
    '--accept-lang=ja-JP,ja',
  ];
  // Chromium's sandbox refuses to run as root (CI); anyone else keeps it.
  if (process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    userDataDir: join(scratch, 'profile'),
    args,
    defaultViewport: { width: 1200, height: 1000 },
    protocolTimeout: 120_000,
  });
}

async function watch(target) {
  await target.setRequestInterception(true);
  target.on('request', (request) => {
    requests.push(request.url());
    // The worker that builds long texts runs the page's own script from a blob: address.
    const own = request.url() === pageUrl || request.url().startsWith(`${serverUrl}/`) || request.url().startsWith('blob:');
    if (own) request.continue();
    else request.abort();
  });
  target.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  target.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  await target.evaluateOnNewDocument(() => {
    document.addEventListener('securitypolicyviolation', (event) => {
      console.error(`refused by the page's policy: ${event.violatedDirective} ${event.blockedURI}`);
    });
  });
}

async function open(url = pageUrl) {
  await page.goto(url, patience);
  await page.waitForSelector('body[data-ready="true"]', patience);
}

// Replaces the content of a text control as a person would: select all, type.
async function retype(selector, text) {
  await page.focus(selector);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  await page.keyboard.press('Backspace');
  if (text) await page.keyboard.type(text);
}

// Waits until `done()` holds, polling; a browser on a busy machine may take its time.
async function until(done, what = 'the condition') {
  const end = Date.now() + patience.timeout;
  while (!(await done())) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

const value = (selector) => page.$eval(selector, (e) => e.value);
const text = (selector) => page.$eval(selector, (e) => e.textContent);

function cliMarkup(line, args) {
  return execFileSync(cli, [...args, '--', line], { encoding: 'utf8' }).replace(/\n$/, '');
}

// The screenshot of a part of the page as raw 8-bit RGB, decoded by ImageMagick.
async function pixels(clip) {
  const png = await page.screenshot({ clip, type: 'png' });
  const rgb = execFileSync('convert', ['png:-', '-depth', '8', 'rgb:-'], { input: png });
  const width = Math.round(clip.width);
  const list = [];
  for (let i = 0; i + 2 < rgb.length; i += 3) list.push([rgb[i], rgb[i + 1], rgb[i + 2]]);
  return { width, list };
}

// The colour of the pixel farthest from the background in a glyph's box: inside a solid
// glyph it is the text colour itself, untouched by smoothing.
async function inkOf(selector, background) {
  const box = await page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  const { list } = await pixels(box);
  const distance = (p) => Math.abs(p[0] - background[0]) + Math.abs(p[1] - background[1]) + Math.abs(p[2] - background[2]);
  const ink = list.reduce((best, p) => (distance(p) > distance(best) ? p : best), background);
  return '#' + ink.map((c) => c.toString(16).padStart(2, '0').toUpperCase()).join('');
}

let server;
let serverUrl = 'http://127.0.0.1:0';

before(async () => {
  // Any static server must do as well as the file; this one serves the site folder and
  // nothing else.
  server = createServer((request, response) => {
    const name = request.url === '/' ? 'index.html' : request.url.slice(1);
    if (!readdirSync(site).includes(name)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'content-type': name.endsWith('.html') ? 'text/html' : 'text/javascript' });
    response.end(readFileSync(join(site, name)));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  serverUrl = `http://127.0.0.1:${server.address().port}`;
  browser = await launch();
  await browser.defaultBrowserContext().overridePermissions('file://', ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  page = await browser.newPage();
  await watch(page);
  await open();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  rmSync(scratch, { recursive: true, force: true });
});

describe('the page in Chromium', () => {
  it('speaks Japanese to a Japanese browser', async () => {
    assert.equal(await page.$eval('html', (e) => e.lang), 'ja');
    assert.equal(await text('label[for="text"]'), 'テキスト（1 行ごとに 1 つのグラデーション）');
    assert.equal(await text('#copy'), 'コピー');
  });

  it('colours a typed text with the stops and the format chosen, as kirumeo-cli does', async () => {
    const typed = 'Kirumeo <img src="http://127.0.0.1:9/x.png"> & 色';
    await retype('#text', typed);
    await retype('#stops li:nth-child(1) .hex', '#ff0000');
    await retype('#stops li:nth-child(2) .hex', '#0000FF');
    await page.click('#add-stop');
    await retype('#stops li:nth-child(2) .hex', '#00FF00');
    await retype('#stops li:nth-child(2) .position', '30');
    await page.select('#format', 'span');
    await page.select('#space', 'oklab');
    await page.click('#skip-spaces');
    const expected = cliMarkup(typed, ['--stops', '#ff0000,#00FF00@30,#0000FF', '--format', 'span', '--space', 'oklab', '--spaces', 'skip']);
    assert.equal(await value('#source'), expected);
    assert.equal(await text('#meter'), `出力の長さ: ${expected.length} 文字`);
    assert.equal(await text('#problem'), '');
    // The text stays text in the preview: no image, no element but the units' spans.
    assert.equal(await page.$$eval('#preview img', (e) => e.length), 0);
    assert.equal(await page.$eval('#preview', (e) => e.textContent), typed);
    // The row of colours turned round, positions mirrored; and back.
    await page.click('#swap-stops');
    assert.equal(await value('#stops li:nth-child(1) .hex'), '#0000FF');
    assert.equal(await value('#stops li:nth-child(2) .position'), '70');
    assert.equal(await value('#stops li:nth-child(3) .hex'), '#FF0000');
    await page.click('#swap-stops');
    assert.equal(await value('#source'), expected);
  });

  it('shows the core\'s message for a wrong colour and keeps the last good markup, marked out of date', async () => {
    const before = await value('#source');
    const stale = () => page.evaluate(() => ({
      note: !document.getElementById('stale').hidden,
      copy: document.getElementById('copy').disabled,
      source: document.getElementById('source').classList.contains('stale'),
    }));
    assert.deepEqual(await stale(), { note: false, copy: false, source: false });
    await retype('#stops li:nth-child(3) .hex', '#00FFZZ');
    assert.equal(await text('#problem'), '設定に誤りがあります: --stops: 「#00FFZZ」は色ではありません（#RRGGBB、RRGGBB か #RGB で書きます）');
    assert.equal(await page.$eval('#stops li:nth-child(3) .hex', (e) => e.getAttribute('aria-invalid')), 'true');
    assert.equal(await value('#source'), before);
    // What stays on screen is marked as the last good output, and Copy does not pass it off
    // as the new one: nothing reaches the clipboard, nothing says "copied".
    assert.deepEqual(await stale(), { note: true, copy: true, source: true });
    assert.match(await text('#stale'), /前の設定のまま/);
    await page.evaluate(() => navigator.clipboard.writeText('before'));
    await page.$eval('#copy', (b) => b.click());
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 'before');
    assert.equal(await text('#status'), '');
    await retype('#stops li:nth-child(3) .hex', '#0000FF');
    assert.equal(await text('#problem'), '');
    assert.deepEqual(await stale(), { note: false, copy: false, source: false });
    // An option without a field of its own goes to the core as it is, and so does its fault.
    await retype('#further', '--bogus=1');
    assert.equal(await text('#problem'), '設定に誤りがあります: 「--bogus」というオプションはありません');
    assert.equal((await stale()).copy, true);
    await retype('#further', '');
    assert.equal(await value('#source'), before);
  });

  // Each of the core's messages the page's controls can lead to reads in Japanese on the
  // Japanese page: kirumeo-cli's own message for the same options is matched by the page's
  // table, so a change of wording in the core shows here.
  it('says the core\'s messages in Japanese', async () => {
    const cases = [
      ['--bogus', []],
      ['--seed=5', []],
      ['--max-length=abc', []],
      ['--count=nope', []],
      ['--hue=longer', []],
      ['--obfuscated', ['irc']],
      ['--escape', ['bbcode']],
      ['--template={c}', ['font']],
      ['--template={q}{c}', ['template']],
      ['--template=}', ['template']],
      ['--template=x', ['template']],
      ['--section-sign=', ['amp-hex']],
      ['--accessible', ['bbcode']],
      ['--random --preset=ocean', []],
    ];
    const formatBefore = await value('#format');
    for (const [further, [format = 'font']] of cases) {
      await page.select('#format', format);
      await retype('#further', further);
      const args = [...further.split(' '), '--stops', await page.evaluate(() =>
        [...document.querySelectorAll('#stops .hex')].map((e) => e.value).join(',')), '--format', format, 'x'];
      const refusal = spawnSync(cli, args, { encoding: 'utf8' }).stderr;
      const english = /^kirumeo-cli: (.*) \(see kirumeo-cli --help\)\n$/s.exec(refusal)?.[1];
      assert.ok(english, `kirumeo-cli takes ${args.join(' ')}`);
      const shown = await text('#problem');
      assert.ok(shown.startsWith('設定に誤りがあります: '), `${further}: ${shown}`);
      const words = shown.slice('設定に誤りがあります: '.length);
      assert.notEqual(words, english, `${further}: still in English`);
      assert.match(words, /[\u3040-\u30ff\u4e00-\u9fff]/, `${further}: ${words}`);
    }
    await retype('#further', '');
    await page.select('#format', formatBefore);
    assert.equal(await text('#problem'), '');
  });

  it('describes every format in both languages', async () => {
    const shown = () => page.$$eval('#format option', (list) => list.map((o) => [o.value, o.textContent]));
    const japanese = await shown();
    assert.ok(japanese.length >= 17, `${japanese.length} formats`);
    await page.click('#language');
    const english = await shown();
    await page.click('#language');
    for (const list of [japanese, english]) {
      for (const [name, label] of list) assert.notEqual(label, name, `${name} has no description`);
    }
    for (let i = 0; i < japanese.length; ++i) {
      assert.notEqual(japanese[i][1], english[i][1], `${japanese[i][0]} reads the same in both`);
    }
  });

  it('refuses a § in a format a Minecraft client reads, in its own words, until told what to write', async () => {
    const before = await value('#source');
    const typedBefore = await value('#text');
    await page.select('#format', 'amp-hex');
    await retype('#text', 'ab\n😀c§d');
    assert.equal(
      await text('#problem'),
      '2 行目の 3 文字目に「§」があります。Minecraft はこの文字を書式コードの始まりとして読むため、この形式では文字として表示できません。' +
        '「§」を消すか、「そのほかのオプション」に --section-sign=代わりの文字 を入れてください。',
    );
    await retype('#further', '--section-sign=S');
    assert.equal(await text('#problem'), '');
    const args = ['--stops', '#ff0000,#00FF00@30,#0000FF', '--format', 'amp-hex', '--space', 'oklab', '--spaces', 'skip', '--section-sign', 'S'];
    assert.equal(await value('#source'), `${cliMarkup('ab', args)}\n${cliMarkup('😀c§d', args)}`);
    await retype('#further', '');
    await retype('#text', typedBefore);
    await page.select('#format', 'span');
    assert.equal(await value('#source'), before);
  });

  it('fits the markup into --max-length as kirumeo-cli does and says how far the colours went', async () => {
    const before = await value('#source');
    const typedBefore = await value('#text');
    await page.select('#format', 'amp-hex');
    const typed = 'a line for the chat, sixty characters long, in one colour each';
    await retype('#text', typed);
    await retype('#further', '--max-length=200');
    const args = ['--stops', '#ff0000,#00FF00@30,#0000FF', '--format', 'amp-hex', '--space', 'oklab', '--spaces', 'skip', '--max-length', '200'];
    const expected = cliMarkup(typed, args);
    assert.equal(await value('#source'), expected);
    assert.ok(expected.length <= 200);
    // The command line says the same stretches and error on standard error.
    const told = spawnSync(cli, [...args, '--verbose', '--', typed], { encoding: 'utf8' }).stderr;
    const [, stretches, worst] = /: (\d+) stretches of one colour, worst colour error ([\d.]+) /.exec(told);
    assert.equal(
      await text('#meter'),
      `出力の長さ: ${expected.length} 文字（${stretches} 区間に分けて 1 色ずつに縮めました。元の色からのずれは最大 ΔE ${Number(worst).toFixed(1)}）`,
    );
    await retype('#further', '');
    await retype('#text', typedBefore);
    await page.select('#format', 'span');
    assert.equal(await value('#source'), before);
  });

  it('copies the markup as text and as HTML', async () => {
    // Chromium reads HTML back as it parsed it; a text without < & " comes back as written.
    await retype('#text', 'コピー copy');
    await page.click('#copy');
    await page.waitForFunction(() => document.getElementById('status').textContent !== '', patience);
    const copied = await page.evaluate(async () => {
      const found = {};
      for (const item of await navigator.clipboard.read()) {
        for (const type of item.types) found[type] = await (await item.getType(type)).text();
      }
      return found;
    });
    const markup = await value('#source');
    assert.equal(copied['text/plain'], markup);
    // Chromium hands HTML back with a charset declaration of its own in front.
    assert.ok(copied['text/html'].endsWith(markup), JSON.stringify(copied['text/html'].slice(0, 300)));
  });

  it('paints the first and the last unit in their colours, on white and on black', async () => {
    await retype('#text', '■■■■■');
    await retype('#size', '7');
    await retype('#stops li:nth-child(1) .hex', '#D02030');
    await retype('#stops li:nth-child(3) .hex', '#1060C0');
    const colours = [...(await value('#source')).matchAll(/color:(#[0-9A-F]{6})/g)].map((m) => m[1]);
    assert.equal(colours.length, 5);
    for (const [background, name] of [[[255, 255, 255], 'white'], [[0, 0, 0], 'black']]) {
      assert.equal(await inkOf('#preview span:first-child', background), colours[0], `first on ${name}`);
      assert.equal(await inkOf('#preview span:last-child', background), colours[4], `last on ${name}`);
      await page.click('#background');
    }
    assert.equal(await page.$eval('#background', (e) => e.getAttribute('aria-pressed')), 'false');
  });

  it('keeps favourites in the browser and exports them as the favourites file', async () => {
    await retype('#favourite-name', '夕焼け');
    await page.click('#favourite-save');
    const saved = await page.evaluate(() => localStorage.getItem('kirumeo.favourites'));
    const file = JSON.parse(saved);
    assert.equal(file.version, 1);
    assert.equal(file.favourites.length, 1);
    assert.equal(file.favourites[0].name, '夕焼け');
    const options = file.favourites[0].options;
    assert.deepEqual(options, { stops: '#D02030,#00FF00@30,#1060C0', format: 'span', space: 'oklab', spaces: 'skip', size: '7' });

    // The export is the same file, downloaded.
    const downloads = join(scratch, 'downloads');
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.click('#favourite-export');
    const exported = join(downloads, 'kirumeo-favourites.json');
    await until(() => existsSync(exported));
    assert.deepEqual(JSON.parse(readFileSync(exported, 'utf8')), file);

    // Changed settings come back from the favourite, after a reload too.
    await open();
    await page.select('#format', 'bbcode');
    await page.select('#favourite-list', '夕焼け');
    await page.click('#favourite-apply');
    assert.equal(await value('#format'), 'span');
    assert.equal(await value('#stops li:nth-child(2) .position'), '30');

    // An import takes the good entries and counts the damaged ones.
    const importFile = join(scratch, 'import.json');
    writeFileSync(importFile, JSON.stringify({
      version: 1,
      favourites: [
        { name: '海', options: { preset: 'ocean', merge: true } },
        { name: '', options: {} },
        { options: { stops: '#000000,#FFFFFF' } },
        { name: '海', options: { stops: '#000000,#FFFFFF' } },
        { name: 'list', options: { stops: ['#000000', '#FFFFFF'] } },
        // Options that read or write files or act, and values not of their option's kind.
        { name: 'reads', options: { file: '/etc/passwd' } },
        { name: 'replaces', options: { savePreset: 'mine' } },
        { name: 'words', options: { merge: 'secret words' } },
        { name: 'prefix', options: { prefix: true, format: 'amp-hex' } },
        { name: 'c1\u009b', options: { merge: true } },
      ],
    }));
    const input = await page.$('#favourite-file');
    await input.uploadFile(importFile);
    await page.waitForFunction(() => document.getElementById('status').textContent.includes('読み込みました'), patience);
    assert.match(await text('#status'), /1 件を読み込みました。壊れた 9 件は飛ばしました。/);
    await page.select('#favourite-list', '海');
    await page.click('#favourite-apply');
    assert.equal(await value('#source'), cliMarkup(await value('#text'), ['--preset', 'ocean', '--merge']));
  });

  // Each option the core names a page control for is set by that control alone: the control is
  // there, holds what the option takes, and what a person sets it to is what the page sends (the
  // favourite saved from it holds the option under its own name). The stop list and the preset
  // write the colours, as stops.
  it('sends every option the core names a control for, from that control', async () => {
    const kirumeo = await import(pathToFileURL(join(site, 'kirumeo.mjs')).href);
    await kirumeo.load();
    const bound = kirumeo.describe().options.filter((o) => o.field);
    // The core names the page's controls; a catalogue that lost them would pass the rest.
    for (const name of ['stops', 'preset', 'space', 'format', 'unit', 'spaces', 'merge', 'escape', 'bold', 'template', 'size']) {
      assert.ok(bound.some((o) => o.name === name), `${name} has no page control`);
    }
    const saved = async (name) => {
      await retype('#favourite-name', name);
      await page.click('#favourite-save');
      const file = JSON.parse(await page.evaluate(() => localStorage.getItem('kirumeo.favourites')));
      return file.favourites.find((f) => f.name === name).options;
    };
    for (const option of bound) {
      await open();
      const selector = `#${option.field}`;
      const control = await page.$eval(selector, (e) => ({
        tag: e.tagName, type: e.type, value: e.value, disabled: e.disabled,
        values: e.tagName === 'SELECT' ? [...e.options].map((o) => o.value) : [],
      })).catch(() => null);
      assert.ok(control, `${option.name}: no control ${selector}`);
      let sent;
      if (option.name === 'stops') {
        assert.equal(control.tag, 'OL');
        sent = (await page.$$eval(`${selector} li .hex`, (e) => e.map((hex) => hex.value))).join(',');
        assert.match(sent, /^#[0-9A-F]{6},#[0-9A-F]{6}$/i);
      } else if (option.name === 'preset') {
        const preset = kirumeo.describe().presets.at(-1);
        assert.ok(control.values.includes(preset.name));
        await page.select(selector, preset.name);
        sent = kirumeo.parseStops(preset.stops).map((s) => s.color + (s.position === null ? '' : `@${s.position}`)).join(',');
      } else if (control.type === 'checkbox') {
        assert.ok(option.kind === 'switch' || option.words.includes(control.value), `${option.name}: ${control.value}`);
        assert.equal(control.disabled, false, option.name);
        await page.click(selector);
        sent = option.kind === 'switch' ? true : control.value;
      } else if (control.tag === 'SELECT') {
        const offered = control.values.filter((v) => v !== '');
        if (option.kind === 'word') assert.deepEqual([...offered].sort(), [...option.words].sort(), option.name);
        sent = offered.at(-1);
        assert.notEqual(sent, option.defaultValue, option.name);
        await page.select(selector, sent);
      } else {
        assert.equal(control.tag === 'INPUT' && control.type, 'text', option.name);
        sent = option.words.at(-1) ?? `${option.name} ${option.kind}`;
        await retype(selector, sent);
      }
      const options = await saved(`field ${option.field}`);
      const name = ['stops', 'preset'].includes(option.name) ? 'stops' : option.name;
      assert.deepEqual(options[name], sent, `${option.name} from ${selector}`);
      assert.equal(options.preset, undefined, option.name);
    }
    await page.evaluate(() => localStorage.removeItem('kirumeo.favourites'));
    await open();
  });

  it('switches to English, and stays so', async () => {
    await page.click('#language');
    assert.equal(await page.$eval('html', (e) => e.lang), 'en');
    assert.equal(await text('#copy'), 'Copy');
    assert.equal(await text('label[for="text"]'), 'Text (each line its own gradient)');
    await open();
    assert.equal(await text('#copy'), 'Copy');
    const typed = await value('#text');
    await page.select('#format', 'json');
    await retype('#text', '§');
    assert.match(await text('#problem'), /^Line 1, character 1 is “§”\. Minecraft reads it as the start of a formatting code/);
    await retype('#text', typed);
    await page.select('#format', 'span');
  });

  it('names every control and reaches each with the keyboard, with a visible focus', async () => {
    const unnamed = await page.evaluate(() =>
      [...document.querySelectorAll('input:not([type="file"]), select, textarea, button')]
        .filter((e) => !e.labels?.length && !e.getAttribute('aria-label') && !e.textContent.trim())
        .map((e) => e.outerHTML));
    assert.deepEqual(unnamed, []);
    const controls = await page.$$eval('input:not([type="file"]), select, textarea, button:not(:disabled)', (list) => list.length);
    // Into the first control by the keyboard, so the browser shows the focus as it does for a
    // person who tabs.
    await page.focus('#language');
    await page.keyboard.press('Tab');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    const reached = new Set();
    for (let i = 0; i < controls; ++i) {
      const focus = await page.evaluate(() => {
        const e = document.activeElement;
        const style = getComputedStyle(e);
        return { id: e.id || e.outerHTML, body: e === document.body, outline: style.outlineStyle, width: parseFloat(style.outlineWidth) };
      });
      if (focus.body) break;
      reached.add(focus.id);
      assert.notEqual(focus.outline, 'none', `no visible focus on ${focus.id}`);
      assert.ok(focus.width >= 2, `thin focus on ${focus.id}`);
      await page.keyboard.press('Tab');
    }
    assert.ok(reached.size >= controls, `Tab reached ${reached.size} of ${controls} controls`);
  });

  it('has text of at least 4.5:1 contrast in the light and the dark theme', async () => {
    for (const scheme of ['light', 'dark']) {
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
      const low = await page.evaluate(() => {
        const channel = (c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
        const parse = (text) => text.match(/[\d.]+/g).map(Number);
        const luminance = ([r, g, b]) => 0.2126 * channel(r / 255) + 0.7152 * channel(g / 255) + 0.0722 * channel(b / 255);
        const backgroundOf = (element) => {
          for (let e = element; e; e = e.parentElement) {
            const [r, g, b, a = 1] = parse(getComputedStyle(e).backgroundColor);
            if (a === 1) return [r, g, b];
          }
          return [255, 255, 255];
        };
        const found = [];
        const check = (element, colour, what) => {
          const [l1, l2] = [luminance(parse(colour)), luminance(backgroundOf(element))].sort((a, b) => b - a);
          const ratio = (l1 + 0.05) / (l2 + 0.05);
          if (ratio < 4.5) found.push(`${what} ${ratio.toFixed(2)}:1`);
        };
        for (const element of document.querySelectorAll('body *')) {
          if (element.closest('#preview') || element.disabled || element.closest(':disabled')) continue;
          const own = [...element.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim());
          if (own && element.getClientRects().length) check(element, getComputedStyle(element).color, element.outerHTML.slice(0, 60));
          if (element.placeholder) check(element, getComputedStyle(element, '::placeholder').color, `placeholder of ${element.outerHTML.slice(0, 60)}`);
        }
        return found;
      });
      assert.deepEqual(low, [], `${scheme} theme`);
    }
    await page.emulateMediaFeatures([]);
  });

  // 「おまかせ」 puts in the colours kirumeo-cli --random --seed draws, and shows the seed; a
  // favourite kirumeo-cli saved with random and seed, and --random typed among the further
  // options, give the same markup as kirumeo-cli.
  it('draws a random gradient with its seed, as kirumeo-cli does', async () => {
    await open();
    await retype('#text', 'おまかせ surprise');
    await page.click('#random');
    const seed = await page.$eval('#seed', (e) => e.dataset.seed);
    assert.match(seed, /^\d+$/);
    assert.match(await text('#seed'), new RegExp(`--seed=${seed}`));
    assert.equal(await text('#problem'), '');
    const typed = await value('#text');
    assert.equal(await value('#source'), cliMarkup(typed, ['--random', '--seed', seed]));
    // Another press, another seed.
    await page.click('#random');
    assert.notEqual(await page.$eval('#seed', (e) => e.dataset.seed), seed);

    await retype('#further', '--random --seed=42');
    assert.equal(await text('#problem'), '');
    assert.equal(await value('#source'), cliMarkup(typed, ['--random', '--seed', '42']));
    await retype('#further', '');

    await page.evaluate(() => localStorage.setItem('kirumeo.favourites', JSON.stringify({
      version: 1,
      favourites: [{ name: 'random 7', options: { random: true, seed: 7, format: 'bbcode' } }],
    })));
    await open();
    await retype('#text', typed);
    await page.select('#favourite-list', 'random 7');
    await page.click('#favourite-apply');
    assert.equal(await text('#problem'), '');
    assert.equal(await page.$eval('#seed', (e) => e.dataset.seed), '7');
    assert.equal(await value('#source'), cliMarkup(typed, ['--random', '--seed', '7', '--format', 'bbcode']));
    // Editing a colour ends the drawn gradient: the seed no longer says what is shown.
    await retype('#stops li:nth-child(1) .hex', '#123456');
    assert.equal(await page.$eval('#seed', (e) => e.hidden), true);
    await page.evaluate(() => localStorage.removeItem('kirumeo.favourites'));
    await open();
  });

  it('writes the frames of a moving gradient as kirumeo-cli does, and plays them in the preview', async () => {
    await retype('#text', 'Kirumeo\nframes');
    while ((await page.$$('#stops li')).length > 2) await page.click('#stops li:nth-child(2) button:last-of-type');
    await retype('#stops li:nth-child(1) .hex', '#FF5555');
    await retype('#stops li:nth-child(2) .hex', '#5555FF');
    await page.select('#format', 'minimessage');
    await page.select('#space', '');
    assert.equal(await page.$eval('#play', (e) => e.disabled), true, 'nothing to play without frames');
    await retype('#frames', '6');
    const args = ['--stops', '#FF5555,#5555FF', '--format', 'minimessage', '--frames', '6'];
    const cliLines = (line, more = []) => execFileSync(cli, [...args, ...more, '--', line], { encoding: 'utf8' });
    assert.equal(await value('#source'), (cliLines('Kirumeo') + cliLines('frames')).replace(/\n$/, ''));
    await page.select('#frames-as', 'yaml');
    assert.equal(await value('#source'), (cliLines('Kirumeo', ['--frames-as', 'yaml']) + '---\n' +
      cliLines('frames', ['--frames-as', 'yaml'])).replace(/\n$/, ''));
    // Played, the first letter takes each frame's colour in turn; stopped, it stays.
    const first = () => page.$eval('#preview .line span', (e) => e.style.color);
    const still = await first();
    await page.click('#play');
    assert.equal(await page.$eval('#play', (e) => e.getAttribute('aria-pressed')), 'true');
    const seen = new Set([still]);
    await until(async () => {
      seen.add(await first());
      return seen.size >= 3;
    }, 'three colours of the first letter while playing');
    await page.click('#play');
    const stopped = await first();
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(await first(), stopped);
    await retype('#frames', '');
    assert.equal(await page.$eval('#play', (e) => e.disabled), true);
    await page.select('#frames-as', 'lines');
  });

  it('shows the markup as its destination does: the chat with its shadow beside the 16-colour client, a terminal, the code block', async () => {
    await page.click('#reset');
    await retype('#further', '');
    for (const box of await page.$$('[data-flag]:checked')) await box.click();
    await retype('#text', '■■');
    await retype('#stops li:first-child .hex', '#FF0000');
    await retype('#stops li:last-child .hex', '#00FF00');
    await page.select('#space', 'srgb');
    await page.select('#format', 'minimessage');
    assert.equal(await value('#source'), '<#FF0000>■<#00FF00>■');
    assert.equal(await page.$eval('#look-part', (e) => e.hidden), false);
    const captions = await page.$$eval('#look figcaption', (list) => list.map((e) => e.textContent));
    // The page speaks English since the switch above.
    assert.deepEqual(captions, ['Chat', 'An older client (16 colours only)']);
    const run = (panel, n) => `#look .look-box[data-panel="${panel}"] span:nth-child(${n})`;
    // The chat's pixel face comes from inside the page, as data.
    assert.equal(await page.evaluate(async () => {
      await document.fonts.load('16px "Pixelify Sans"', 'Kirumeo');
      return [...document.fonts].some((f) => f.family.replace(/"/g, '') === 'Pixelify Sans' && f.status === 'loaded');
    }), true);
    // The chat's box: black at half over the scene (#78A7FF), worked by hand.
    const box = [0x3c, 0x53, 0x7f];
    const { list: corner } = await pixels(await page.$eval(run(0, 1), (e) => {
      const r = e.parentElement.parentElement.getBoundingClientRect();
      return { x: r.x + 1, y: r.y + 1, width: 1, height: 1 };
    }));
    assert.deepEqual(corner[0], box);
    // Each unit its colour on the new client and the nearest of the 16 on the old one.
    assert.equal(await inkOf(run(0, 1), box), '#FF0000');
    assert.equal(await inkOf(run(0, 2), box), '#00FF00');
    assert.equal(await inkOf(run(1, 1), box), '#AA0000');
    assert.equal(await inkOf(run(1, 2), box), '#00AA00');
    // The shadow: below the red square's last full row, a pixel of red and its quarter only,
    // no trace of the box's green and blue; without the shadow the box would show there.
    for (const [panel, full] of [[0, 0xf0], [1, 0xa5]]) {
      const rect = await page.$eval(run(panel, 1), (e) => {
        const r = e.getBoundingClientRect();
        return { x: Math.floor(r.x + r.width / 2), y: Math.floor(r.y), width: 1, height: Math.ceil(r.height) + 4 };
      });
      const { list: column } = await pixels(rect);
      const last = column.findLastIndex((p) => p[0] >= full && p[1] <= 3 && p[2] <= 3);
      assert.ok(last >= 0 && last + 1 < column.length, `panel ${panel}: the square is found`);
      const [r, g, b] = column[last + 1];
      assert.ok(g <= 3 && b <= 3 && r >= 0x28, `panel ${panel}: shadow below the square, got ${column[last + 1]}`);
    }

    await page.select('#format', 'ansi');
    assert.deepEqual(await page.$$eval('#look figcaption', (list) => list.map((e) => e.textContent)),
      ['Terminal (black background)', 'Terminal (white background)']);
    assert.equal(await inkOf(run(0, 1), [0, 0, 0]), '#FF0000');
    assert.equal(await inkOf(run(1, 2), [255, 255, 255]), '#00FF00');
    // The code block shows the nearest of its 8 colours (red is 31, #DC322F).
    await page.select('#format', 'discord');
    assert.equal(await inkOf(run(0, 1), [0x2b, 0x2d, 0x31]), '#DC322F');
    // HTML is the preview above; no panels.
    await page.select('#format', 'span');
    assert.equal(await page.$eval('#look-part', (e) => e.hidden), true);
  });

  it('shows obfuscated text as changing glyphs, and markup as text', async () => {
    await page.select('#format', 'amp-hex');
    await page.click('#style-obfuscated');
    const glyphs = () => page.$eval('#look .look-box[data-panel="0"] .obfuscated', (e) => e.textContent);
    const seen = new Set();
    await until(async () => {
      seen.add(await glyphs());
      return seen.size >= 3;
    }, 'obfuscated glyphs to change');
    await page.click('#style-obfuscated');
    await page.select('#format', 'minimessage');
    await retype('#text', '<b>x</b><img src=x>');
    assert.equal(await page.$$eval('#look img, #look b', (e) => e.length), 0);
    assert.equal(await page.$eval('#look .look-box[data-panel="0"]', (e) => e.textContent), '<b>x</b><img src=x>');
  });

  it('reads pasted markup back into the text, the colours and the space, and says what stayed text', async () => {
    const made = cliMarkup('Hello, gradient world', ['--stops', '#D02030,#1060C0', '--space', 'srgb', '--format', 'amp-hex']);
    await page.click('#reset');
    await retype('#paste', made);
    await page.click('#paste-read');
    assert.equal(await value('#text'), 'Hello, gradient world');
    assert.equal(await page.$$eval('#stops .hex', (list) => list.map((e) => e.value).join(',')), '#D02030,#1060C0');
    assert.equal(await value('#space'), 'srgb');
    assert.match(await text('#paste-note'), /^Read as legacy: the text and 2 colours are filled in\./);
    // Written again in another format, it is the gradient the command line writes.
    await page.select('#format', 'minimessage-gradient');
    assert.equal(await value('#source'),
      cliMarkup('Hello, gradient world', ['--stops', '#D02030,#1060C0', '--space', 'srgb', '--format', 'minimessage-gradient']));

    // A tag the reader does not know stays in the text, and the note says where; bold read.
    await retype('#paste', '<bold><#FF0000>a<wobble>b');
    await page.click('#paste-read');
    assert.equal(await value('#text'), 'a<wobble>b');
    assert.equal(await page.$eval('#style-bold', (e) => e.checked), true);
    assert.match(await text('#paste-note'), /line 1, character 17 \(an unknown MiniMessage tag\)/);
    // Nothing pasted: said so, nothing changed.
    await retype('#paste', '');
    await page.click('#paste-read');
    assert.equal(await value('#text'), 'a<wobble>b');
    assert.equal(await text('#paste-note'), 'Paste markup first, then press Read.');
    await page.click('#style-bold');
  });

  it('builds a long text in a worker, shows its start and copies all of it; refuses one too long, in its own words', async () => {
    // 400 lines of 80 characters: past the length the page builds itself.
    const line = 'グラデーション gradient 😀 <&> '.repeat(4).slice(0, 79);
    const long = Array.from({ length: 400 }, (_, i) => `${i} ${line}`).join('\n');
    await retype('#text', '');
    await page.click('#reset');
    for (const field of ['#size', '#face', '#extra']) await retype(field, '');
    await retype('#stops li:nth-child(1) .hex', '#FF0000');
    await retype('#stops li:nth-child(2) .hex', '#0000FF');
    await page.select('#format', 'span');
    const built = () => page.$eval('body', (b) => b.dataset.built ?? '');
    const before = await built();
    await page.$eval('#text', (field, text) => {
      field.value = text;
      field.dispatchEvent(new Event('input', { bubbles: true }));
    }, long);
    await until(async () => (await built()) !== before, 'the worker\'s markup');
    const args = ['--stops', '#FF0000,#0000FF', '--format', 'span'];
    const expected = execFileSync(cli, args, { input: long, encoding: 'utf8', maxBuffer: 1 << 28 }).replace(/\n$/, '');
    const source = await value('#source');
    assert.ok(source.length > 0 && expected.startsWith(source), 'the source is the start of the markup');
    // The page speaks English since it was switched to it above.
    assert.match(await text('#meter'), new RegExp(`^Length of the markup: ${expected.length} characters \\(a long text: the preview and the source show its first 5,000 characters`));
    // The preview's first line in the colours of the markup's first line.
    const shown = await page.$$eval('#preview .line:first-child span', (spans) => spans.map((s) => s.dataset.color));
    const colours = [...expected.split('\n')[0].matchAll(/color:(#[0-9A-F]{6})/g)].map((m) => m[1]);
    assert.deepEqual(shown.filter((c) => c), colours);
    await page.click('#copy');
    await page.waitForFunction(() => document.getElementById('status').textContent !== '', patience);
    const copied = await page.evaluate(async () => {
      for (const item of await navigator.clipboard.read()) return (await item.getType('text/plain')).text();
      return null;
    });
    assert.equal(copied, expected, 'Copy copies the whole markup');

    // A paste that would go past the limit is not made, and the page says how long it would be.
    const huge = 'x'.repeat(2_000_001 - long.length);
    await page.$eval('#text', (field, pasted) => {
      field.focus();
      field.setSelectionRange(field.value.length, field.value.length);
      const data = new DataTransfer();
      data.setData('text/plain', pasted + 'y');
      field.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    }, huge);
    assert.equal((await value('#text')).length, long.length, 'the text stays as it was');
    assert.match(await text('#status'), /^Not pasted: the text would be 2,000,002 characters, more than the 2,000,000 this page colours\./);
    // Typed or dropped all the same: nothing built, nothing to copy, the length said.
    await page.$eval('#text', (field, more) => {
      field.value += more;
      field.dispatchEvent(new Event('input', { bubbles: true }));
    }, huge);
    await until(async () => (await built()) === 'too long', 'the message');
    assert.match(await text('#problem'), /^The text is too long: 2,000,001 characters\. This page colours up to 2,000,000 characters/);
    assert.equal(await value('#source'), '');
    assert.equal(await page.$eval('#copy', (b) => b.disabled), true);
    assert.equal(await page.$$eval('#preview span', (spans) => spans.length), 0);
    await page.click('#language');
    assert.match(await text('#problem'), /^テキストが長すぎます: 2,000,001 文字あります。このページで色を付けられるのは 2,000,000 文字までです。/);
    await page.click('#language');
    // Short again, built on the page at once.
    await retype('#text', 'ab');
    assert.equal(await value('#source'), cliMarkup('ab', args));
    assert.equal(await text('#problem'), '');
    await page.select('#format', 'font');
  });

  it('keeps a lone surrogate of the text in the markup', async () => {
    await page.$eval('#text', (field) => {
      field.value = 'a\uD800b';
      field.dispatchEvent(new Event('input', { bubbles: true }));
    });
    const source = await value('#source');
    assert.ok(source.includes('>\uD800</'), JSON.stringify(source));
  });

  it('works served by a static server as well', async () => {
    await open(`${serverUrl}/`);
    await retype('#text', 'ab');
    assert.equal(await value('#source').then((s) => s.length > 0), true);
  });

  it('asked for nothing but the page itself', () => {
    // Served, the page also asks its own server for the app's manifest and service worker.
    const app = ['/', '/manifest.webmanifest', '/serviceworker.js'].map((path) => `${serverUrl}${path}`);
    // The chat's pixel face is data inside the page: it reaches no network.
    const left = requests.filter((url) => url !== pageUrl && !app.includes(url) && !url.startsWith('blob:') &&
      !url.startsWith('data:font/woff2;base64,'));
    assert.deepEqual(left, []);
    assert.deepEqual(problems, []);
  });
});

// A phone held upright: 390 x 844 CSS pixels. The settings come first and the output below
// them; the preview and Copy stay in view at the bottom as a bar, over none of what has the
// focus.
describe('the page on a phone', () => {
  let phone;
  before(async () => {
    phone = await browser.newPage();
    await watch(phone);
    await phone.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
    await phone.goto(pageUrl, patience);
    await phone.waitForSelector('body[data-ready="true"]', patience);
  });
  after(async () => {
    if (phone) await phone.close();
  });

  // Where each element lies in the view, and where the bar begins.
  const places = (selectors) => phone.evaluate((list) => Object.fromEntries(list.map((s) => {
    const r = document.querySelector(s).getBoundingClientRect();
    return [s, { top: r.top, bottom: r.bottom, height: r.height }];
  })), selectors);

  it('keeps the preview and Copy in view while typing, wherever the settings are scrolled', async () => {
    for (const focus of ['#text', '#stops li:nth-child(2) .hex', '#further', '#favourite-name']) {
      await phone.focus(focus);
      await phone.keyboard.type('x');
      const at = await places(['#preview', '#copy', '#live', focus]);
      for (const part of ['#preview', '#copy']) {
        assert.ok(at[part].top >= 0 && at[part].bottom <= 844, `${part} out of view while typing in ${focus}: ${JSON.stringify(at[part])}`);
      }
      assert.ok(at[focus].bottom <= at['#live'].top && at[focus].top >= 0,
        `${focus} hidden by the bar: ${JSON.stringify(at[focus])}, bar from ${at['#live'].top}`);
      await phone.keyboard.press('Backspace');
    }
    // The bar leaves room for itself: the source at the very end scrolls clear of it.
    await phone.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
    const end = await places(['#source', '#live']);
    assert.ok(end['#source'].bottom <= end['#live'].top, JSON.stringify(end));
    // The preview in the bar shows what was typed.
    await phone.focus('#text');
    assert.equal(await phone.$eval('#preview', (e) => e.textContent), await phone.$eval('#text', (e) => e.value));
  });
});

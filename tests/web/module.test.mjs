// kirumeo.mjs in node against kirumeo-cli: the same markup byte for byte on a table of cases,
// the same message for each wrong option, and the module's own promises (what it offers, its
// units, a call after memory ran out).
//
//   node module.test.mjs SITE-FOLDER KIRUMEO-CLI
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { describe, it, before } from 'node:test';
import { pathToFileURL } from 'node:url';

const [site, cli] = process.argv.slice(2);
if (!site || !cli) throw new Error('usage: node module.test.mjs SITE-FOLDER KIRUMEO-CLI');
const kirumeo = await import(pathToFileURL(join(site, 'kirumeo.mjs')).href);

// The command line of options as the module takes them: camelCase to --kebab-case, true to a
// bare flag, another value as --name=value, false and null left out.
function argv(options) {
  const args = [];
  for (const [key, value] of Object.entries(options)) {
    if (value === false || value === null || value === undefined) continue;
    const name = '--' + key.replace(/[A-Z]/g, (c) => '-' + c.toLowerCase());
    args.push(value === true ? name : `${name}=${value}`);
  }
  return args;
}

function cliMarkup(text, options) {
  const out = execFileSync(cli, [...argv(options), '--', text], { encoding: 'buffer' });
  assert.equal(out.at(-1), 0x0a, 'kirumeo-cli ends its line with LF');
  return out.subarray(0, -1);
}

// kirumeo-cli's message without its name and its pointer to --help.
function cliMessage(options) {
  const run = spawnSync(cli, [...argv(options), '--', 'x'], { encoding: 'utf8' });
  assert.equal(run.status, 2, `kirumeo-cli ${argv(options).join(' ')} should refuse`);
  const match = /^kirumeo-cli: (.*) \(see kirumeo-cli --help\)\n$/s.exec(run.stderr);
  assert.ok(match, `unexpected message: ${run.stderr}`);
  // After an unknown preset the command line names the user's favourites, which it keeps in
  // the configuration folder; the page keeps its own, so the message they share ends before.
  return match[1].replace(/, nor one of your favourites .*$/s, '');
}

// The Unicode version of the system's ICU, which kirumeo-cli segments with, by its major
// version (ICU's release notes).
function icuUnicodeVersion() {
  const major = Number(execFileSync('pkg-config', ['--modversion', 'icu-uc'], { encoding: 'utf8' }).split('.')[0]);
  const table = { 70: 14.0, 71: 14.0, 72: 15.0, 73: 15.0, 74: 15.1, 75: 15.1, 76: 16.0, 77: 16.0, 78: 17.0 };
  return table[major] ?? (major > 78 ? 17.0 : 0);
}

const family = '\u{1F468}\u200D\u{1F469}\u200D\u{1F467}'; // 👨‍👩‍👧, one grapheme of 5 code points
const flags = '\u{1F1EF}\u{1F1F5}\u{1F1EB}\u{1F1F7}'; // 🇯🇵🇫🇷, two graphemes
const thumb = '\u{1F44D}\u{1F3FD}'; // 👍🏽 with a skin tone
const keycap = '1\uFE0F\u20E3'; // 1️⃣
const accented = 'e\u0301te\u0301'; // été with combining acute accents
const hangul = '\u1112\u1161\u11AB\uAE00'; // 한 as three jamo, then 글 precomposed
const japanese = 'グラデーション\u3000の文字'; // with an ideographic space
const rgb = '#FF0000,#00FF00,#0000FF';

// text, options; each row names what it shows.
const cases = [
  ['classic, no options', 'ab', {}],
  ['classic first and last', 'Kirumeo', { first: '#FF0000', last: '#0000FF' }],
  ['classic with the short and the bare colour forms', 'abc', { first: '#1a3', last: '00FF00' }],
  ['stops with a position', 'positions', { stops: '#FF0000,#FFFF00@30%,#0000FF' }],
  ['short colours, lower case', 'abcd', { stops: '#f00,00ff00,#00F' }],
  ['preset ocean', 'the ocean', { preset: 'ocean' }],
  ['preset rainbow as spans', 'rainbow', { preset: 'rainbow', format: 'span' }],
  ['skip spaces', 'a b\tc\u00A0d', { stops: rgb, spaces: 'skip' }],
  ['skip an ideographic space', japanese, { stops: rgb, space: 'oklch', spaces: 'skip', format: 'span' }],
  ['merge close colours', 'abcdefgh', { first: '#000000', last: '#010101', merge: true }],
  ['merge in oklab', 'aaaaaaaaaaaa', { stops: '#000000,#040404', space: 'oklab', merge: true, format: 'span' }],
  ['escape font', '<b>&"x"</b>', { stops: rgb, escape: true }],
  ['escape span', '<i>a&b</i>', { stops: rgb, format: 'span', escape: true }],
  ['text stays text without escape', '<script>x</script>', { stops: rgb, format: 'span' }],
  ['outer font', 'styled', { first: '#FF0000', last: '#0000FF', size: '5', face: 'IPAGothic', extra: 'class=x' }],
  ['outer span', 'styled', { stops: rgb, format: 'span', size: '+1', face: 'IPAGothic', extra: 'id="t"' }],
  ['outer bbcode', 'styled', { stops: rgb, format: 'bbcode', size: 4, face: 'Serif' }],
  ['empty size and face', 'ab', { size: '', face: '' }],
  ['styles in span', 'styled', { stops: rgb, format: 'span', bold: true, italic: true, underline: true, strike: true }],
  ['styles in minimessage', 'styled', { stops: rgb, format: 'minimessage', bold: true, obfuscated: true }],
  ['accessible font', 'read me', { stops: rgb, accessible: true, size: '4' }],
  ['template with prefix and suffix', 'ab', { stops: rgb, format: 'template', template: '{{{HEX}}}{c}', prefix: '/say ', suffix: '!' }],
  ['japanese', japanese, { stops: '#6A3093,#FFC371', space: 'oklab' }],
  ['emoji code units', `${family}${flags}${thumb}`, { stops: rgb }],
  ['emoji code points', `${family}${flags}${thumb}`, { stops: rgb, unit: 'codepoint' }],
  ['emoji graphemes', `${family} ${flags}${thumb}${keycap}`, { stops: rgb, unit: 'grapheme', spaces: 'skip' }],
  ['combining marks as graphemes', accented, { stops: rgb, unit: 'grapheme', format: 'span' }],
  ['hangul jamo as graphemes', hangul, { stops: rgb, unit: 'grapheme', format: 'bbcode' }],
  ['devanagari conjuncts as graphemes', '\u0915\u094D\u0937\u0924\u094D\u0930', { stops: rgb, unit: 'grapheme' }],
  ['text that looks like an option', '--merge', { stops: rgb }],
  ['empty text', '', { stops: rgb, format: 'span' }],
  ['empty text classic', '', { size: '3' }],
  ['a long line', 'グラデーション 😀 gradient '.repeat(400), { preset: 'sunset', unit: 'grapheme', format: 'span', merge: true }],
  // The length fit: 60 units into 256 code units needs blocks of 3; blocks set directly.
  ['budget in blocks', 'abcdefghij'.repeat(6), { stops: '#FF0000,#0000FF', format: 'amp-hex', maxLength: 256 }],
  ['budget counting bytes', japanese.repeat(4), { stops: rgb, space: 'oklab', format: 'span', maxLength: 900, count: 'bytes' }],
  ['blocks of four', 'abcdefghijkl', { stops: rgb, format: 'bbcode', blocks: 4, merge: true }],
];

// Every space, format and unit the core offers, so a new one is checked without a new row.
function everyName() {
  const offer = kirumeo.describe();
  const rows = [];
  for (const space of offer.spaces) {
    const stops = space === 'classic' ? '#FF8000,#0080FF' : '#FF8000,#00FF00@40%,#0080FF';
    rows.push([`space ${space}`, 'a gradient', { stops, space }]);
  }
  for (const { name } of offer.formats) {
    // term follows the terminal kirumeo-cli runs in, which a module has none of.
    if (name === 'term') continue;
    const own = name === 'template' ? { template: '<{HEX}>{c}' } : {};
    // minimessage-gradient colours every code point, as MiniMessage does: no bare spaces.
    const spaces = name === 'minimessage-gradient' ? {} : { spaces: 'skip' };
    rows.push([`format ${name}`, 'a <b> & "c" [x] $[y] &l \u001b[5m', { stops: rgb, format: name, ...own, ...spaces }]);
  }
  for (const unit of offer.units) rows.push([`unit ${unit}`, `${accented}${family}`, { stops: rgb, unit }]);
  return rows;
}

// Rows whose graphemes changed after Unicode 15.0 (ICU 72, Debian 12's): newer data keeps a
// Khmer or Myanmar conjunct (consonant, coeng or virama, consonant) in one cluster, older data
// cuts after the joiner. Equal to kirumeo-cli only where node's Unicode data is ICU's.
const versionedCases = [
  ['khmer conjuncts as graphemes', '\u179F\u17D2\u178F\u17D2\u179A\u17B8', { stops: rgb, unit: 'grapheme' }],
  ['myanmar conjuncts as graphemes', '\u1019\u1039\u1018\u102C', { stops: rgb, unit: 'grapheme', format: 'span' }],
];

before(() => kirumeo.load());

describe('the module writes what kirumeo-cli writes', () => {
  it('on every row of the table, byte for byte', () => {
    for (const [name, text, options] of [...cases, ...everyName()]) {
      const expected = cliMarkup(text, options);
      const actual = Buffer.from(kirumeo.build(text, options), 'utf8');
      assert.ok(actual.equals(expected), `${name}:\n  module ${actual}\n  cli    ${expected}`);
    }
  });

  it('on graphemes whose rules changed, where node and ICU have the same Unicode data', (t) => {
    const nodeUnicode = Number(process.versions.unicode);
    const icuUnicode = icuUnicodeVersion();
    const segmenter = new Intl.Segmenter(undefined, { granularity: 'grapheme' });
    for (const [name, text, options] of versionedCases) {
      // Whatever the version, the module cuts where the JavaScript engine's segmenter does.
      const cut = kirumeo.units(text, options).map((u) => text.substr(u.start, u.length));
      assert.deepEqual(cut, [...segmenter.segment(text)].map((s) => s.segment), name);
      const expected = cliMarkup(text, options).toString('utf8');
      const actual = kirumeo.build(text, options);
      if (nodeUnicode === icuUnicode) assert.equal(actual, expected, name);
      else if (actual !== expected) {
        t.diagnostic(`${name}: node (Unicode ${nodeUnicode}) ${actual}, kirumeo-cli (ICU, Unicode ${icuUnicode}) ${expected}`);
      }
    }
  });
});

describe('a wrong option throws kirumeo-cli\'s message', () => {
  const wrong = [
    ['a colour that is no colour', { stops: '#FF0000,red' }],
    ['one stop', { stops: '#FF0000' }],
    ['seventeen stops', { stops: Array(17).fill('#000000').join(',') }],
    ['a position that goes back', { stops: '#FF0000@50%,#00FF00@20%,#0000FF' }],
    ['a position above 100', { stops: '#FF0000,#0000FF@120' }],
    ['classic with three stops', { stops: rgb, space: 'classic' }],
    ['stops and first', { stops: rgb, first: '#000000' }],
    ['a first colour that is no colour', { first: 'x12ab34' }],
    ['preset and stops', { preset: 'ocean', stops: rgb }],
    ['an unknown space', { space: 'cmyk' }],
    ['an unknown format', { format: 'html' }],
    ['an unknown unit', { unit: 'word' }],
    ['an unknown spaces mode', { spaces: 'none' }],
    ['escape outside html', { stops: rgb, format: 'bbcode', escape: true }],
    ['a flag with a value', { merge: 'yes' }],
    ['an unknown option', { colour: '#FF0000' }],
    ['a style the format cannot write', { stops: rgb, format: 'font', obfuscated: true }],
    ['an unknown camelCase option', { firstColour: '#FF0000' }],
  ];
  for (const [name, options] of wrong) {
    it(name, () => {
      assert.throws(() => kirumeo.build('x', options), (error) => {
        assert.ok(error instanceof Error);
        assert.equal(error.message, cliMessage(options));
        return true;
      });
    });
  }
});

describe('what only kirumeo-cli can do', () => {
  const refused = [
    ['a file', { file: 'notes.txt' }, /^--file reads files, which the module cannot/],
    ['an encoding', { encoding: 'CP932' }, /^--encoding: the module takes and gives JavaScript strings/],
    ['a favourite to keep', { savePreset: 'mine' }, /^--save-preset keeps a favourite in kirumeo-cli's/],
  ];
  for (const [name, options, message] of refused) {
    it(`refuses ${name}, not passing over it`, () => {
      assert.throws(() => kirumeo.build('x', { stops: rgb, ...options }), { message });
    });
  }
  it('names the favourites in the message for an unknown preset', () => {
    assert.throws(() => kirumeo.build('x', { preset: 'nope' }), {
      message: `${cliMessage({ preset: 'nope' })}, nor one of your favourites (the module keeps none: give a favourite's options themselves)`,
    });
  });
  it('picks a seed for random without one, as kirumeo-cli does', () => {
    const markups = new Set();
    for (let i = 0; i < 8; ++i) markups.add(kirumeo.build('abcdefgh', { random: true, format: 'span' }));
    assert.ok(markups.size > 1, 'a new gradient each time');
    for (const markup of markups) assert.match(markup, /^(<span style="color:#[0-9A-F]{6}">[a-h]<\/span>){8}$/);
  });
});

describe('a § in a format a Minecraft client reads', () => {
  it('throws kirumeo-cli\'s message with the character and its place', () => {
    const refusal = spawnSync(cli, ['--format', 'json', '--', '😀a§k'], { encoding: 'utf8' });
    assert.equal(refusal.status, 2);
    assert.throws(() => kirumeo.build('😀a§k', { format: 'json' }), (error) => {
      assert.equal(`kirumeo-cli: the text: ${error.message}\n`, refusal.stderr);
      assert.equal(error.unwritable, '§');
      assert.equal(error.character, 3);
      return true;
    });
  });
  it('writes what sectionSign says instead, as kirumeo-cli does', () => {
    for (const format of ['amp-x', 'json', 'minimessage-gradient']) {
      const options = { stops: rgb, format, sectionSign: '<S>' };
      assert.equal(kirumeo.build('a§k', options), cliMarkup('a§k', options).toString('utf8'));
    }
  });
});

describe('frames of a moving gradient', () => {
  const table = [
    { stops: rgb, space: 'oklch', format: 'minimessage', frames: 6 },
    { stops: '#FF5555,#5555FF', format: 'ansi', frames: 4, sweep: true },
    { stops: rgb, format: 'json', frames: 3, framesAs: 'yaml', bold: true },
    { preset: 'rainbow', format: 'amp-hex', frames: 5, maxLength: 60 },
  ];
  for (const options of table) {
    it(`writes what kirumeo-cli --frames writes: ${argv(options).join(' ')}`, () => {
      for (const text of ['Kirumeo "frames"', japanese, 'a']) {
        assert.equal(kirumeo.frames(text, options), cliMarkup(text, options).toString('utf8') + '\n');
      }
    });
  }
  it('gives each frame\'s units the colours of that frame\'s markup', () => {
    const options = { stops: rgb, format: 'amp-hex', frames: 4 };
    const lines = kirumeo.frames('abcd', options).split('\n').slice(0, -1);
    const colours = kirumeo.frameUnits('abcd', options).map((frame) => frame.map((unit) => unit.color).join(''));
    assert.deepEqual(colours, lines.map((line) => line.match(/#[0-9A-F]{6}/g).join('')));
  });
  it('refuses frames in build() and a call without frames, not passing over either', () => {
    assert.throws(() => kirumeo.build('x', { frames: 4 }), { message: /^--frames makes many frames of a line/ });
    assert.throws(() => kirumeo.frames('x', { stops: rgb }), { message: /^frames\(\) needs frames/ });
    assert.throws(() => kirumeo.frames('x', { frames: 4, animate: true }), { message: /^--animate draws on a terminal/ });
  });
});

// Options made ready once (prepare) stand for the options themselves in every call, however
// calls under other options come between, and the module reads a block it has just read only
// once: what it keeps must never leak into a call under other options or of another kind.
describe('prepared options', () => {
  it('give what the options give, calls under other options in between', () => {
    const table = cases.slice(0, 40);
    const prepared = table.map(([, , options]) => kirumeo.prepare(options));
    // Each case three ways in turn: prepared, the same options again, and the next case's
    // options, so that each call follows one under other options.
    table.forEach(([name, text, options], k) => {
      const expected = cliMarkup(text, options).toString('utf8');
      assert.equal(kirumeo.build(text, prepared[k]), expected, `${name}, prepared`);
      assert.equal(kirumeo.build(text, options), expected, `${name}, as options`);
      const [, nextText, nextOptions] = table[(k + 1) % table.length];
      assert.equal(kirumeo.build(nextText, prepared[(k + 1) % table.length]), kirumeo.build(nextText, nextOptions), `${name}, then the next`);
    });
  });
  it('keep what they were made from, whatever the caller changes later', () => {
    const options = { stops: rgb, format: 'span' };
    const prepared = kirumeo.prepare(options);
    options.format = 'bbcode';
    assert.equal(kirumeo.build('ab', prepared), cliMarkup('ab', { stops: rgb, format: 'span' }).toString('utf8'));
    assert.equal(prepared.options.format, 'span');
    assert.equal(kirumeo.prepare(prepared), prepared);
  });
  it('answer each kind of call as its own, the same options block or not', () => {
    const framed = kirumeo.prepare({ stops: rgb, format: 'amp-hex', frames: 3 });
    assert.equal(kirumeo.frames('abc', framed), cliMarkup('abc', { stops: rgb, format: 'amp-hex', frames: 3 }).toString('utf8') + '\n');
    assert.throws(() => kirumeo.build('abc', framed), { message: /^--frames makes many frames of a line/ });
    assert.equal(kirumeo.frameUnits('abc', framed).length, 3);
    const wrong = kirumeo.prepare({ stops: '#FF0000,blue' });
    assert.throws(() => kirumeo.build('x', wrong), { message: cliMessage({ stops: '#FF0000,blue' }) });
    assert.throws(() => kirumeo.units('x', wrong), { message: cliMessage({ stops: '#FF0000,blue' }) });
    assert.equal(kirumeo.fit('abcdef', kirumeo.prepare({ stops: rgb, maxLength: 80 })).limit, 80);
  });
  it('still pick a new seed each call for random without one', () => {
    const prepared = kirumeo.prepare({ random: true, format: 'span' });
    const markups = new Set();
    for (let i = 0; i < 8; ++i) markups.add(kirumeo.build('abcdefgh', prepared));
    assert.ok(markups.size > 1, 'a new gradient each time');
    const seeded = kirumeo.prepare({ random: true, seed: 7, format: 'span' });
    assert.equal(kirumeo.build('abcdefgh', seeded), cliMarkup('abcdefgh', { random: true, seed: 7, format: 'span' }).toString('utf8'));
  });
});

describe('the module on its own', () => {
  it('offers the presets kirumeo-cli lists, with their spaces and stops', () => {
    const listed = execFileSync(cli, ['--list-presets'], { encoding: 'utf8' })
      .trim()
      .split('\n')
      .map((line) => line.split(/\s+/));
    const offered = kirumeo.describe().presets.map((p) => [p.name, p.space, p.stops]);
    assert.deepEqual(offered, listed);
  });

  it('offers every space and format kirumeo-cli takes, each named in both languages', () => {
    const offer = kirumeo.describe();
    // The words kirumeo-cli's own message lists for a wrong value.
    const words = (option) => {
      const refused = spawnSync(cli, [option, 'nonsense', 'x'], { encoding: 'utf8' });
      return refused.stderr.match(/is not one of (.*) \(see/)[1].split(', ');
    };
    assert.deepEqual(offer.spaces, words('--space'));
    assert.deepEqual(offer.formats.map((f) => f.name), words('--format'));
    for (const { ja, en } of [...Object.values(offer.spaceLabels), ...offer.formats.map((f) => f.label)]) {
      assert.ok(ja && en, `${ja} / ${en}`);
    }
    // The colours a gradient takes: one more than the most is refused, the most is not.
    const stops = (n) => Array.from({ length: n }, (_, i) => (i % 2 ? '#0000FF' : '#FF0000')).join(',');
    assert.doesNotThrow(() => kirumeo.build('ab', { stops: stops(offer.stops.most) }));
    assert.throws(() => kirumeo.build('ab', { stops: stops(offer.stops.most + 1) }));
    assert.throws(() => kirumeo.build('ab', { stops: stops(offer.stops.least - 1) }));
  });

  it('gives each unit the colour its element in the markup has', () => {
    // The units of a span line, read back out of the markup itself.
    const text = `a ${family}b${accented}`;
    const options = { stops: rgb, unit: 'grapheme', spaces: 'skip', format: 'span' };
    const fromMarkup = [...kirumeo.build(text, options).matchAll(/<span style="color:(#[0-9A-F]{6})">(.*?)<\/span>|([^<]+)/gsu)]
      .map((m) => (m[1] ? [m[2], m[1]] : [m[3], null]));
    const units = kirumeo.units(text, options).map((u) => [text.substr(u.start, u.length), u.color]);
    assert.deepEqual(units, fromMarkup);
  });

  it('reads a stop list as --stops does, and reverses one', () => {
    assert.deepEqual(kirumeo.parseStops(' #f80 , 00FF00@12.5%,#0000ff@100'), [
      { color: '#FF8800', position: null },
      { color: '#00FF00', position: 12.5 },
      { color: '#0000FF', position: 100 },
    ]);
    assert.throws(() => kirumeo.parseStops('#FF0000,blue'), { message: cliMessage({ stops: '#FF0000,blue' }) });
    // Reversed, a position p comes back at 100 - p.
    assert.deepEqual(kirumeo.reverseStops('#FF0000,#00FF00@30%,#0000FF@87.5'), [
      { color: '#0000FF', position: 12.5 },
      { color: '#00FF00', position: 70 },
      { color: '#FF0000', position: null },
    ]);
  });

  it('keeps a lone surrogate of the text as it is', () => {
    const markup = kirumeo.build('a\uD800b', { stops: rgb, format: 'span' });
    assert.ok(markup.includes('>\uD800</span>'), markup);
  });

  it('answers again after memory ran out', () => {
    // Eight million units as spans need over 500 MiB of markup, more than the module's memory
    // may grow to: the module stops and is started afresh.
    const huge = 'a'.repeat(8_000_000);
    assert.throws(() => kirumeo.build(huge, { stops: rgb, format: 'span' }), { message: /out of memory/ });
    assert.equal(kirumeo.build('ab', {}), cliMarkup('ab', {}).toString('utf8'));
  });
});

// read(): the module reads back what it writes, as kirumeo-cli --from does; HTML without the
// parser kirumeo-cli has, by the module's small reader, to the same text and colours.
describe('read', () => {
  before(() => kirumeo.load());
  const options = { stops: '#FF0080,#00FF40,#0040FF', space: 'oklab' };
  const text = 'a<b>&amp;[b]\\<\u00e9\u3042\uD83D\uDE00 "x" `y`';
  for (const format of ['font', 'span', 'bbcode', 'minimessage', 'ansi', 'amp-hex', 'json', 'mfm']) {
    it(`reads ${format} back to its text and colours`, () => {
      const written = { ...options, format, escape: format === 'font' || format === 'span' };
      const markup = kirumeo.build(text, written);
      const read = kirumeo.read(markup, format);
      assert.equal(read.text, text);
      assert.deepEqual(read.kept, []);
      const colors = [];
      for (const span of read.spans) for (let k = 0; k < span.length; ++k) colors.push(span.color);
      for (const unit of kirumeo.units(text, written)) assert.equal(colors[unit.start], unit.color);
    });
  }

  it('finds the stops of a gradient it wrote, and names the reader it chose', () => {
    const markup = kirumeo.build('x'.repeat(61), { stops: '#FF0080,#00FF40,#0040FF', space: 'srgb', format: 'amp-hex' });
    const read = kirumeo.read(markup, { from: 'auto', space: 'srgb' });
    assert.equal(read.format, 'legacy');
    assert.deepEqual(read.stops, [
      { color: '#FF0080', position: null },
      { color: '#00FF40', position: null },
      { color: '#0040FF', position: null },
    ]);
  });

  it('keeps what it cannot read as text and says where', () => {
    const read = kirumeo.read('<red>a<foo>b', 'minimessage');
    assert.equal(read.text, 'a<foo>b');
    assert.deepEqual(read.kept, [{ at: 6, length: 5, what: 'an unknown MiniMessage tag' }]);
    assert.throws(() => kirumeo.read('x', 'css'), { message: /--from: 'css' is not one of auto/ });
  });
});

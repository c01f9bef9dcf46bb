// The markup of kirumeo-cli read back by real parsers: whatever the text holds, each parser
// must yield exactly the text, inside the format's own colour elements and nothing else.
// Usage: node formats.test.mjs path/to/kirumeo-cli
import { execFileSync, spawnSync } from 'node:child_process';
import assert from 'node:assert/strict';

let parse5, bbob, mfm;
try {
  parse5 = await import('parse5');
  bbob = await import('@bbob/parser');
  mfm = await import('mfm-js');
} catch {
  console.log('node modules missing (scripts/test installs them): skipped');
  process.exit(77);
}

const cli = process.argv[2];
const run = (args) => execFileSync(cli, args, { encoding: 'utf8' }).replace(/\n$/, '');

// Texts that are markup, escapes or commands of one target or another.
const texts = [
  '¯\\_(ツ)_/¯',
  '[/color][url=http://evil.example]hi[/url]',
  '<red>x<click:run_command:/op me>y',
  '$[x] ]$[fg.color=00FF00 z]',
  '&l&#FF0000§k',
  'a<b>"c"&amp;\'d\'',
  '**b** ~~s~~ <i>i</i> @user #tag :emoji: https://evil.example `code` </plain>',
  '"\\"}]},{"text":"x","clickEvent":{"action":"run_command","value":"/op me"}}',
];

// Colours close enough that --merge puts the whole text in one or two elements, and a gradient
// whose every unit has a colour of its own.
const gradients = [['--stops', '#FF0000,#FF0001'], ['--stops', '#FF0000,#0000FF']];
const colours = gradients[0];
const failures = [];
const check = (name, fn) => {
  try {
    fn();
  } catch (error) {
    failures.push(`${name}: ${error.message}`);
  }
};

// HTML: the text of every text node, and every element a colour element of the format.
const htmlText = (markup, element) => {
  const fragment = parse5.parseFragment(markup);
  let text = '';
  const walk = (node) => {
    for (const child of node.childNodes ?? []) {
      if (child.nodeName === '#text') text += child.value;
      else {
        assert.equal(child.nodeName, element, `an element other than ${element}`);
        walk(child);
      }
    }
  };
  walk(fragment);
  return text;
};

const bbcodeText = (markup) => {
  let text = '';
  const walk = (nodes) => {
    for (const node of nodes) {
      if (typeof node === 'string') text += node;
      else {
        assert.equal(node.tag, 'color', `a [${node.tag}] tag`);
        walk(node.content ?? []);
      }
    }
  };
  walk(bbob.parse(markup));
  return text;
};

const mfmText = (markup) => {
  let text = '';
  const walk = (nodes) => {
    for (const node of nodes) {
      if (node.type === 'text') text += node.props.text;
      else if (node.type === 'plain') walk(node.children);
      else {
        assert.ok(node.type === 'fn' && node.props.name === 'fg', `an mfm ${node.type} node`);
        walk(node.children);
      }
    }
  };
  walk(mfm.parse(markup));
  return text;
};

const jsonText = (markup) => {
  const parts = JSON.parse(markup);
  assert.equal(parts[0], '');
  for (const part of parts.slice(1))
    assert.deepEqual(Object.keys(part).sort(), ['color', 'text'], 'a part with other keys');
  return parts.slice(1).map((p) => p.text).join('');
};

const readers = [
  ['font', ['--escape'], (m) => htmlText(m, 'font')],
  ['span', ['--escape'], (m) => htmlText(m, 'span')],
  ['bbcode', [], bbcodeText],
  ['mfm', [], mfmText],
  ['json', [], jsonText],
];

// A § in a format a Minecraft client reads is refused (see the client's reader below).
const clientFormats = ['amp-hex', 'amp-x', 'section-x', 'json', 'minimessage', 'minimessage-gradient'];

for (const [format, extra, read] of readers)
  for (const stops of gradients)
    for (const merge of [[], ['--merge']])
      for (const unit of ['codeunit', 'grapheme'])
        for (const text of texts.filter((t) => !clientFormats.includes(format) || !t.includes('§')))
          check(`${format} ${stops} ${merge} ${unit} ${JSON.stringify(text)}`, () => {
            const markup = run([...stops, '--format', format, ...extra, ...merge, '--unit', unit, '--', text]);
            assert.equal(read(markup), text, markup);
          });

// The face of span is a CSS string in its one style attribute, whatever it holds; in font it is
// an attribute value under --escape.
for (const [format, extra] of [['span', []], ['font', ['--escape']]])
  check(`${format} face`, () => {
    const face = 'O\'Brien"><b>x</b><script>';
    const markup = run(['--format', format, ...extra, '--face', face, 'x']);
    const [outer] = parse5.parseFragment(markup).childNodes;
    assert.equal(outer.nodeName, format, markup);
    assert.equal(htmlText(markup, format), 'x', markup);
    const attrs = Object.fromEntries(outer.attrs.map((a) => [a.name, a.value]));
    if (format === 'span') assert.equal(attrs.style, "font-family:'O\\'Brien\"><b>x</b><script>'");
    else assert.equal(attrs.face, face);
  });

// Extra attributes with a style of their own: one style attribute, holding both.
check('span extra style', () => {
  const markup = run(['--format', 'span', '--bold', '--face', 'F', '--extra', 'class=t style="color:red;" id=x', 'x']);
  const outerTag = markup.slice(0, markup.indexOf('>') + 1);
  assert.equal(outerTag.match(/style=/g).length, 1, outerTag);
  const [outer] = parse5.parseFragment(markup).childNodes;
  const attrs = Object.fromEntries(outer.attrs.map((a) => [a.name, a.value]));
  assert.equal(attrs.style, "font-family:'F';font-weight:bold;color:red");
  assert.equal(attrs.class, 't');
  assert.equal(attrs.id, 'x');
});

// Text styles read back: bbcode's tags around the colours, mfm's bold and strike nodes.
check('bbcode styles', () => {
  const nodes = bbob.parse(run([...colours, '--format', 'bbcode', '--bold', '--italic', '--underline', '--strike', 'ab']));
  assert.deepEqual([nodes[0].tag, nodes[0].content[0].tag, nodes[0].content[0].content[0].tag,
    nodes[0].content[0].content[0].content[0].tag], ['b', 'i', 'u', 's']);
});
check('mfm styles', () => {
  const [bold] = mfm.parse(run([...colours, '--format', 'mfm', '--bold', '--italic', '--strike', 'ab']));
  assert.equal(bold.type, 'bold');
  assert.equal(bold.children[0].type, 'italic');
  assert.equal(bold.children[0].children[0].type, 'strike');
  assert.equal(bold.children[0].children[0].children[0].type, 'fn');
});

// ---- What a Minecraft client shows -------------------------------------------------------
// The client reads § and the character after it as a formatting code wherever it stands, in a
// chat line and in the text of a JSON component alike: 0-9 a-f a colour (styles reset), k-o a
// style, r a reset, and x followed by six §H the hex colour servers send; after any other
// character the two vanish, and so does a § at the very end. A chat plugin first turns & before
// such a character into §, and &#RRGGBB into §x§R§R§G§G§B§B.
const legacyColours = ['#000000', '#0000AA', '#00AA00', '#00AAAA', '#AA0000', '#AA00AA', '#FFAA00', '#AAAAAA',
  '#555555', '#5555FF', '#55FF55', '#55FFFF', '#FF5555', '#FF55FF', '#FFFF55', '#FFFFFF'];
const clientUnits = (text, base = { color: null, styles: '' }, units = []) => {
  let { color, styles } = base;
  for (let i = 0; i < text.length; ) {
    if (text[i] !== '§') {
      const c = String.fromCodePoint(text.codePointAt(i));
      units.push({ c, color, styles });
      i += c.length;
      continue;
    }
    const code = (text[i + 1] ?? '').toLowerCase();
    const hex = text.slice(i + 2, i + 14).match(/^(?:§([0-9a-f])){6}$/i) && text.slice(i + 2, i + 14);
    if (code === 'x' && hex) {
      color = '#' + hex.replace(/§/g, '').toUpperCase();
      styles = '';
      i += 14;
      continue;
    }
    if (/^[0-9a-f]$/.test(code)) [color, styles] = [legacyColours[parseInt(code, 16)], ''];
    else if (/^[k-o]$/.test(code)) styles += code;
    else if (code === 'r') ({ color, styles } = base);
    i += 2;
  }
  return units;
};
const pluginUnits = (markup) =>
  clientUnits(
    markup
      .replace(/&#([0-9a-f]{6})/gi, (_, h) => '§x' + [...h].map((d) => '§' + d).join(''))
      .replace(/&([0-9a-fk-orx])/gi, '§$1'),
  );
const jsonUnits = (markup) => {
  const units = [];
  const [first, ...parts] = JSON.parse(markup);
  assert.equal(first, '');
  for (const part of parts) clientUnits(part.text, { color: part.color ?? null, styles: '' }, units);
  return units;
};
// MiniMessage: \ escapes < and \, a tag runs from < to >; <#RRGGBB> sets the colour. What is
// left is text, which the client reads as any other.
const miniMessageUnits = (markup) => {
  const units = [];
  let color = null;
  let text = '';
  const flush = () => {
    clientUnits(text, { color, styles: '' }, units);
    text = '';
  };
  for (let i = 0; i < markup.length; ++i) {
    if (markup[i] === '\\' && (markup[i + 1] === '<' || markup[i + 1] === '\\')) text += markup[++i];
    else if (markup[i] === '<') {
      const end = markup.indexOf('>', i);
      assert.ok(end > i, `an unclosed tag in ${markup}`);
      flush();
      const tag = markup.slice(i + 1, end);
      if (/^#[0-9A-F]{6}$/.test(tag)) color = tag;
      else color = null; // a gradient: its colours are the core tests' matter
      i = end;
    } else text += markup[i];
  }
  flush();
  return units;
};
const clientReaders = {
  'amp-hex': pluginUnits,
  'amp-x': pluginUnits,
  'section-x': clientUnits,
  json: jsonUnits,
  minimessage: miniMessageUnits,
  'minimessage-gradient': miniMessageUnits,
};
// Each unit's colour as span writes it, read by parse5.
const spanColours = (args, text) => {
  const colours = [];
  const walk = (node, color) => {
    for (const child of node.childNodes ?? []) {
      if (child.nodeName === '#text') for (const c of child.value) colours.push({ c, color });
      else walk(child, child.attrs.find((a) => a.name === 'style').value.replace('color:', ''));
    }
  };
  walk(parse5.parseFragment(run([...args, '--format', 'span', '--', text])), null);
  return colours;
};
const sectionTexts = ['§k', 'a§', '§x§F§F§0§0§0§0', '§kabc §lx', '&l&#FF0000§k', '😀§r§', '<§>\\§"'];
for (const format of clientFormats)
  for (const merge of [[], ['--merge']])
    for (const text of sectionTexts) {
      const args = [...gradients[1], '--space', 'srgb', '--format', format, ...merge];
      check(`${format} ${merge} ${JSON.stringify(text)} refused`, () => {
        const result = spawnSync(cli, [...args, '--', text], { encoding: 'utf8' });
        assert.equal(result.status, 2, result.stdout);
        assert.equal(result.stdout, '');
        const place = [...text].findIndex((c) => c === '§') + 1;
        assert.match(result.stderr, new RegExp(`^kirumeo-cli: the text: character ${place} is § \\(U\\+00A7\\)`));
      });
      check(`${format} ${merge} ${JSON.stringify(text)} --section-sign`, () => {
        const markup = run([...args, '--section-sign', 'S', '--', text]);
        const units = clientReaders[format](markup);
        const shown = text.replaceAll('§', 'S');
        assert.equal(units.map((u) => u.c).join(''), shown, markup);
        assert.ok(units.every((u) => u.styles === ''), `a style from the text: ${markup}`);
        if (format !== 'minimessage-gradient')
          assert.deepEqual(units.map((u) => u.color), spanColours(args.slice(0, 4), shown).map((u) => u.color), markup);
      });
    }

if (failures.length) {
  console.error(failures.join('\n'));
  console.error(`${failures.length} failed`);
  process.exit(1);
}
console.log('all read back as their text');

// The markup of kirumeo-cli read back by real parsers: whatever the text holds, each parser
// must yield exactly the text, inside the format's own colour elements and nothing else.
// Usage: node formats.test.mjs path/to/kirumeo-cli
import { execFileSync } from 'node:child_process';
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

for (const [format, extra, read] of readers)
  for (const stops of gradients)
    for (const merge of [[], ['--merge']])
      for (const unit of ['codeunit', 'grapheme'])
        for (const text of texts)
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

if (failures.length) {
  console.error(failures.join('\n'));
  console.error(`${failures.length} failed`);
  process.exit(1);
}
console.log('all read back as their text');

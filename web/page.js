// The page around the core: the controls become the command line's options (camelCase), and
// every change builds the markup of each line again, paints the preview from the units' own
// colours and writes the source. Runs after kirumeo.js in the same script.

const strings = {
  ja: {
    title: 'Kirumeo — グラデーション文字',
    tagline: '文字の色がグラデーションで変わるマークアップを作ります。このページは何も送受信しません。',
    language: 'English',
    languageLabel: 'Switch to English',
    settings: '設定',
    text: 'テキスト（1 行ごとに 1 つのグラデーション）',
    colours: '色（最初から最後まで）',
    colour: (n) => `色 ${n}`,
    pick: (n) => `色 ${n} を選ぶ`,
    code: (n) => `色 ${n} のコード`,
    position: (n) => `色 ${n} の位置（%、空欄は自動）`,
    auto: '自動',
    moveUp: (n) => `色 ${n} を一つ前へ`,
    moveDown: (n) => `色 ${n} を一つ後へ`,
    remove: (n) => `色 ${n} を削除`,
    removeText: '削除',
    addStop: '中間の色を追加',
    swapStops: '最初と最後を入れ替え',
    swapStopsHint: '色の並びをすべて逆にします。位置も左右反対になります',
    random: 'おまかせ',
    randomHint: '読みやすい色を 2 色から 4 色、偶然に選びます',
    seed: (seed) => `シード: ${seed}（kirumeo-cli --random --seed=${seed} で同じ色になります）`,
    stale: '設定に誤りがあるため、下のプレビューとソースは前の設定のままです。コピーはできません。',
    stopsHint: (min, max) => `${min}〜${max} 色。位置は 0〜100 で、前の色より手前にはできません。`,
    markup: '出力の設定',
    preset: 'プリセット',
    presetNone: '（選んで適用）',
    space: '色空間',
    spaceDefault: '既定（2 色なら classic、ほかは sRGB）',
    format: '出力形式',
    unit: '単位',
    skipSpaces: '空白には色を付けない',
    merge: '同じ色の文字をまとめる',
    escape: 'HTML の特殊文字を変換する（FONT と span のときだけ）',
    styles: '文字の飾りと書き方',
    bold: '太字',
    italic: '斜体',
    underline: '下線',
    strike: '取り消し線',
    obfuscated: '難読化（ゲームのチャット形式のみ）',
    accessible: '読み上げ用に文字全体をもう一度、画面に出さずに入れる（FONT と span）',
    template: 'テンプレート（template 形式）',
    prefix: '各行の前に',
    suffix: '各行の後に',
    outer: '外側の要素',
    size: 'サイズ（1〜7）',
    face: 'フォント名',
    extra: 'その他の属性',
    reset: '既定に戻す',
    further: 'そのほかのオプション',
    furtherLabel: 'kirumeo-cli のオプション',
    furtherHint: 'このページに欄のないオプションを、コマンドラインと同じ書き方で（例: --name=値 --switch）。',
    furtherWrong: (word) => `「${word}」は --name=値 か --switch の形ではありません`,
    animation: 'アニメーション',
    frames: 'コマ数',
    framesHint: '2〜1000。空欄なら動かしません。各行をこの数のコマにして、出力にはすべてのコマを入れます。',
    framesAs: 'コマの書き方',
    framesLines: '1 行に 1 コマ',
    framesYaml: 'YAML の一覧（texts: の下に）',
    sweep: '行って戻る',
    play: '再生',
    favourites: 'お気に入り',
    favouriteName: '名前',
    favouriteSave: 'いまの設定を保存',
    favouriteList: '保存したもの',
    favouriteNone: '（まだありません）',
    favouriteApply: '適用',
    favouriteDelete: '削除',
    favouriteExport: 'JSON に書き出す',
    favouriteImport: 'JSON から読み込む',
    favouriteFile: 'お気に入りの JSON ファイル',
    favouriteNeedsName: '名前を入れてください（100 バイトまで、制御文字なし、前後に空白なし）。',
    favouriteSaved: (name) => `「${name}」を保存しました。`,
    favouriteApplied: (name) => `「${name}」を適用しました。`,
    favouriteDeleted: (name) => `「${name}」を削除しました。`,
    favouriteImported: (n, skipped) =>
      `${n} 件を読み込みました。` + (skipped ? `壊れた ${skipped} 件は飛ばしました。` : ''),
    favouriteUnreadable: 'このファイルはお気に入りの JSON として読めません。',
    favouriteNotStored: 'ブラウザーに保存できませんでした。',
    output: '出力',
    meter: (n) => `出力の長さ: ${n} 文字`,
    longShown: (shown) =>
      `（長いテキストなので、プレビューとソースは最初の ${count(shown)} 文字の分だけです。コピーすると全体をコピーします）`,
    pasteTooLong: (length, most) =>
      `貼り付けませんでした: 貼り付けると ${count(length)} 文字になり、このページで色を付けられる ${count(most)} 文字を超えます。分けて貼り付けるか、kirumeo-cli を使ってください。`,
    tooLong: (length, most) =>
      `テキストが長すぎます: ${count(length)} 文字あります。このページで色を付けられるのは ${count(most)} 文字までです。分けて入れるか、kirumeo-cli を使ってください。`,
    fitMerged: '（同じ色をまとめて縮めました）',
    fitBlocks: (k, worst) => `（${k} 文字ごとに 1 色に縮めました。元の色からのずれは最大 ΔE ${worst}）`,
    fitStretches: (n, worst) =>
      `（${n} 区間に分けて 1 色ずつに縮めました。元の色からのずれは最大 ΔE ${worst}）`,
    preview: 'プレビュー',
    look: '出力先での見え方',
    lookCut: '長いため、初めの部分だけを表示しています。',
    lookPanels: {
      chat: ['チャット', '16 色だけの古いクライアント'],
      discord: ['Discord（ダークテーマのコードブロック）'],
      terminal: ['端末（黒い背景）', '端末（白い背景）'],
      irc: ['IRC クライアント'],
      misskey: ['Misskey のノート'],
      page: ['ページ'],
    },
    pasteLegend: '貼り付けて読み込む',
    pasteLabel: 'ほかで作ったグラデーションのマークアップ（どの形式でも）',
    pasteRead: '読み込む',
    pasteEmpty: 'マークアップを貼り付けてから「読み込む」を押してください。',
    pasteRead1: (format, n) => `${format} として読み込み、テキストと ${n} 色を入れました。`,
    pasteNoColours: (format) => `${format} として読み込み、テキストを入れました。色はありませんでした。`,
    pasteNoStops: (format, why) =>
      `${format} として読み込み、テキストを入れました。色はグラデーションにできなかったため、元のままです（${why}）。`,
    pasteOtherLines: (n) => `グラデーションは 1 行目の色から作りました（色のある行はほかに ${n} 行あります）。`,
    pasteKept: (list, more) =>
      `次の部分は読めなかったため、文字としてテキストに残しました: ${list}` + (more ? ` ほか ${more} か所` : ''),
    pasteKeptAt: (line, column, what) => `${line} 行目 ${column} 文字目（${what}）`,
    backgroundWhite: '背景: 白',
    backgroundBlack: '背景: 黒',
    backgroundLabel: 'プレビューの背景を黒にする',
    source: 'ソース',
    wrapSource: 'ソースを折り返して表示する',
    copy: 'コピー',
    copied: 'クリップボードにコピーしました。',
    copiedHtml: 'クリップボードにコピーしました（テキストと HTML）。',
    copyFailed: (why) => `コピーできませんでした: ${why}`,
    problem: (message) => `設定に誤りがあります: ${message}`,
    sectionSign: (line, character) =>
      `${line} 行目の ${character} 文字目に「§」があります。Minecraft はこの文字を書式コードの始まりとして読むため、この形式では文字として表示できません。` +
      '「§」を消すか、「そのほかのオプション」に --section-sign=代わりの文字 を入れてください。',
    units: { codeunit: '文字（従来）', codepoint: 'コードポイント', grapheme: '見た目の 1 文字（書記素）' },
  },
  en: {
    title: 'Kirumeo — gradient text',
    tagline: 'Markup in which the colour of the text runs in a gradient. This page sends and receives nothing.',
    language: '日本語',
    languageLabel: '日本語に切り替える',
    settings: 'Settings',
    text: 'Text (each line its own gradient)',
    colours: 'Colours (first to last)',
    colour: (n) => `Colour ${n}`,
    pick: (n) => `Pick colour ${n}`,
    code: (n) => `Code of colour ${n}`,
    position: (n) => `Position of colour ${n} (%, empty for even spacing)`,
    auto: 'auto',
    moveUp: (n) => `Move colour ${n} up`,
    moveDown: (n) => `Move colour ${n} down`,
    remove: (n) => `Remove colour ${n}`,
    removeText: 'Remove',
    addStop: 'Add a colour between',
    swapStops: 'Swap first and last',
    swapStopsHint: 'Reverses the whole row of colours, positions mirrored',
    random: 'Surprise me',
    randomHint: 'Picks 2 to 4 colours that read well, by chance',
    seed: (seed) => `Seed: ${seed} (kirumeo-cli --random --seed=${seed} gives the same colours)`,
    stale: 'A setting is wrong: the preview and the source below are those of the last good settings, and cannot be copied.',
    stopsHint: (min, max) => `${min} to ${max} colours. Positions run from 0 to 100 and never go back.`,
    markup: 'Markup',
    preset: 'Preset',
    presetNone: '(choose to apply)',
    space: 'Colour space',
    spaceDefault: 'Default (classic for two colours, sRGB otherwise)',
    format: 'Format',
    unit: 'Unit',
    skipSpaces: 'Leave blanks uncoloured',
    merge: 'Merge neighbours of one colour',
    escape: 'Write HTML special characters as entities (FONT and span only)',
    styles: 'Styles and wrapping',
    bold: 'Bold',
    italic: 'Italic',
    underline: 'Underline',
    strike: 'Strike through',
    obfuscated: 'Obfuscated (game-chat formats only)',
    accessible: 'The whole text once more for screen readers, not shown (FONT and span)',
    template: 'Template (template format)',
    prefix: 'Before each line',
    suffix: 'After each line',
    outer: 'Outer element',
    size: 'Size (1 to 7)',
    face: 'Font face',
    extra: 'Extra attributes',
    reset: 'Reset to defaults',
    further: 'Further options',
    furtherLabel: 'kirumeo-cli options',
    furtherHint: 'Options this page has no field for, written as on the command line (e.g. --name=value --switch).',
    furtherWrong: (word) => `“${word}” is not of the form --name=value or --switch`,
    animation: 'Animation',
    frames: 'Frames',
    framesHint: '2 to 1000; empty for none. Each line becomes this many frames, and the output holds them all.',
    framesAs: 'Frames as',
    framesLines: 'one frame a line',
    framesYaml: 'a YAML list (under texts:)',
    sweep: 'there and back',
    play: 'Play',
    favourites: 'Favourites',
    favouriteName: 'Name',
    favouriteSave: 'Save these settings',
    favouriteList: 'Saved',
    favouriteNone: '(none yet)',
    favouriteApply: 'Apply',
    favouriteDelete: 'Delete',
    favouriteExport: 'Export as JSON',
    favouriteImport: 'Import JSON',
    favouriteFile: 'Favourites JSON file',
    favouriteNeedsName: 'Give the favourite a name (up to 100 bytes, no control characters, no blank at either end).',
    favouriteSaved: (name) => `Saved “${name}”.`,
    favouriteApplied: (name) => `Applied “${name}”.`,
    favouriteDeleted: (name) => `Deleted “${name}”.`,
    favouriteImported: (n, skipped) =>
      `Imported ${n}.` + (skipped ? ` Skipped ${skipped} damaged.` : ''),
    favouriteUnreadable: 'This file cannot be read as a favourites JSON file.',
    favouriteNotStored: 'The browser would not store the favourites.',
    output: 'Output',
    meter: (n) => `Length of the markup: ${n} characters`,
    longShown: (shown) =>
      ` (a long text: the preview and the source show its first ${count(shown)} characters; Copy copies all of it)`,
    pasteTooLong: (length, most) =>
      `Not pasted: the text would be ${count(length)} characters, more than the ${count(most)} this page colours. Paste it in parts, or use kirumeo-cli.`,
    tooLong: (length, most) =>
      `The text is too long: ${count(length)} characters. This page colours up to ${count(most)} characters; put it in in parts, or use kirumeo-cli.`,
    fitMerged: ' (shrunk by merging neighbours of one colour)',
    fitBlocks: (k, worst) => ` (shrunk to one colour per ${k} characters, at most ΔE ${worst} from the colours)`,
    fitStretches: (n, worst) =>
      ` (shrunk to ${n} stretches of one colour, at most ΔE ${worst} from the colours)`,
    preview: 'Preview',
    look: 'As its destination shows it',
    lookCut: 'Too long: only its beginning is shown.',
    lookPanels: {
      chat: ['Chat', 'An older client (16 colours only)'],
      discord: ['Discord (dark theme code block)'],
      terminal: ['Terminal (black background)', 'Terminal (white background)'],
      irc: ['IRC client'],
      misskey: ['Misskey note'],
      page: ['Page'],
    },
    pasteLegend: 'Paste and read',
    pasteLabel: 'Markup of a gradient made elsewhere (any format)',
    pasteRead: 'Read',
    pasteEmpty: 'Paste markup first, then press Read.',
    pasteRead1: (format, n) => `Read as ${format}: the text and ${n} colours are filled in.`,
    pasteNoColours: (format) => `Read as ${format}: the text is filled in. It had no colours.`,
    pasteNoStops: (format, why) =>
      `Read as ${format}: the text is filled in. Its colours make no gradient, so the colours stay as they were (${why}).`,
    pasteOtherLines: (n) => `The gradient comes from the first line's colours (${n} more lines have colours).`,
    pasteKept: (list, more) =>
      `These parts could not be read and stay in the text as characters: ${list}` + (more ? ` and ${more} more` : ''),
    pasteKeptAt: (line, column, what) => `line ${line}, character ${column} (${what})`,
    backgroundWhite: 'Background: white',
    backgroundBlack: 'Background: black',
    backgroundLabel: 'Black background for the preview',
    source: 'Source',
    wrapSource: 'Wrap the source',
    copy: 'Copy',
    copied: 'Copied to the clipboard.',
    copiedHtml: 'Copied to the clipboard (as text and as HTML).',
    copyFailed: (why) => `Could not copy: ${why}`,
    problem: (message) => `Wrong setting: ${message}`,
    sectionSign: (line, character) =>
      `Line ${line}, character ${character} is “§”. Minecraft reads it as the start of a formatting code, so this format cannot show it as text. ` +
      'Remove it, or put --section-sign=TEXT in “Further options” to write TEXT in its place.',
    units: { codeunit: 'Character (classic)', codepoint: 'Code point', grapheme: 'Visible character (grapheme)' },
  },
};

// The core's messages (kirumeo-cli's own words) in Japanese: the English message of each, as a
// pattern, and what the Japanese page says instead. A message that none of them matches is
// shown as the core wrote it.
const coreMessagesJa = [
  [/^'(.*)' is not a colour \(#RRGGBB, RRGGBB or #RGB\)$/, (m) => `「${m[1]}」は色ではありません（#RRGGBB、RRGGBB か #RGB で書きます）`],
  [/^'(.*)' is not a position \(0% to 100%\)$/, (m) => `「${m[1]}」は位置ではありません（0%〜100%）`],
  [/^the position of '(.*)' lies before an earlier one \(positions must not decrease\)$/,
    (m) => `「${m[1]}」の位置が前の色より手前です（位置は前の色より小さくできません）`],
  [/^a stop list holds at most 16 colours$/, () => '色は 16 色までです'],
  [/^a stop list needs at least 2 colours$/, () => '色は 2 色以上必要です'],
  [/^'(.*)' is not a whole number from (\d+) to (\d+)$/, (m) => `「${m[1]}」は ${m[2]} から ${m[3]} までの整数ではありません`],
  [/^'(.*)' is not one of (.*)$/, (m) => `「${m[1]}」は次のどれでもありません: ${m[2]}`],
  [/^unknown option '(.*)'; put -- before a text that starts with -$/, (m) => `「${m[1]}」というオプションはありません`],
  [/^option '(.*)' takes no value$/, (m) => `オプション「${m[1]}」には値を付けられません`],
  [/^option '(.*)' needs a value$/, (m) => `オプション「${m[1]}」には値が必要です`],
  [/^option '(.*)' is ambiguous: (.*)$/, (m) => `オプション「${m[1]}」では、どれのことか決まりません: ${m[2]}`],
  [/^--seed works with --random only$/, () => '--seed は --random と一緒にだけ使えます'],
  [/^--random takes the place of --stops, --first, --last and --preset$/, () => '--random は --stops・--first・--last・--preset の代わりになるもので、一緒には使えません'],
  [/^--stops takes the place of --first and --last: give one or the other$/, () => '--stops と --first・--last は、どちらか一方だけを指定してください'],
  [/^--preset takes the place of --stops, --first and --last$/, () => '--preset は --stops・--first・--last の代わりになるもので、一緒には使えません'],
  [/^--random needs --seed here$/, () => 'ここでは --random に --seed が必要です'],
  [/^--escape works with --format font or span only$/, () => '--escape は出力形式 font と span でだけ使えます'],
  [/^--template works with --format template only$/, () => '--template は出力形式 template でだけ使えます'],
  [/^a gradient takes 2 to 16 colours$/, () => 'グラデーションの色は 2〜16 色です'],
  [/^a position lies outside 0% to 100%$/, () => '0%〜100% の外にある位置があります'],
  [/^positions must not decrease$/, () => '位置は前の色より小さくできません'],
  [/^the classic space takes exactly two colours without positions$/, () => '色空間 classic は、位置のない 2 色だけで使えます'],
  [/^the hue method (\S+) takes the space oklch or hsl, which have a hue$/, (m) => `色相の回り方 ${m[1]} は、色相のある色空間 oklch と hsl でだけ使えます`],
  [/^the format (\S+) cannot write (\S+) text$/, (m) => `出力形式 ${m[1]} では ${m[2]} の文字を書けません`],
  [/^accessible markup is for the formats font and span only$/, () => '読み上げ用の書き方は出力形式 font と span でだけ使えます'],
  [/^the format template needs a template$/, () => '出力形式 template にはテンプレートが必要です'],
  [/^minimessage-gradient colours every code point, as MiniMessage does: it takes neither grapheme units nor bare spaces$/,
    () => 'minimessage-gradient は MiniMessage と同じくコードポイントごとに色を付けるため、単位「見た目の 1 文字」と「空白には色を付けない」は使えません'],
  [/^the text to write instead of § must not be empty$/, () => '§ の代わりに書く文字が空です'],
  [/^the text to write instead of § must not hold § itself$/, () => '§ の代わりに書く文字に § は入れられません'],
  [/^the text to write instead of § must not hold (.) in the format (\S+)$/, (m) => `出力形式 ${m[2]} では、§ の代わりに書く文字に ${m[1]} は入れられません`],
  [/^a lone \} in the template \(write \}\} for a brace\)$/, () => 'テンプレートに対になる { のない } があります（波かっこそのものは }} と書きます）'],
  [/^a \{ without its \} in the template \(write \{\{ for a brace\)$/, () => 'テンプレートに閉じていない { があります（波かっこそのものは {{ と書きます）'],
  [/^the template holds \{c\} twice$/, () => 'テンプレートに {c} が 2 つあります'],
  [/^unknown placeholder \{(.*)\} in the template \(known: (.*)\)$/, (m) => `テンプレートの {${m[1]}} は使えません（使えるもの: ${m[2]}）`],
  [/^the template has no \{c\} for the text$/, () => 'テンプレートに文字の場所 {c} がありません'],
  [/^out of memory: the text is too long$/, () => 'メモリーが足りません: テキストが長すぎます'],
];

// `message` of the core in the page's language: a leading option name ("--stops: ") stays.
function coreMessage(message) {
  if (language !== 'ja') return message;
  const named = /^(--[a-z0-9-]+): (.*)$/s.exec(message);
  const rest = named ? named[2] : message;
  for (const [pattern, words] of coreMessagesJa) {
    const match = pattern.exec(rest);
    if (match) return (named ? `${named[1]}: ` : '') + words(match);
  }
  return message;
}

const favouritesKey = 'kirumeo.favourites';
const languageKey = 'kirumeo.language';
const defaultStops = [
  { color: '#FF0000', position: '' },
  { color: '#0000FF', position: '' },
];

const $ = (id) => document.getElementById(id);
const controls = {
  text: $('text'),
  frames: $('frames'),
  framesAs: $('frames-as'),
  sweep: $('sweep'),
  play: $('play'),
  stops: $('stops'),
  addStop: $('add-stop'),
  swapStops: $('swap-stops'),
  random: $('random'),
  seed: $('seed'),
  preset: $('preset'),
  space: $('space'),
  format: $('format'),
  unit: $('unit'),
  skipSpaces: $('skip-spaces'),
  merge: $('merge'),
  escape: $('escape'),
  size: $('size'),
  face: $('face'),
  extra: $('extra'),
  further: $('further'),
  reset: $('reset'),
  favouriteName: $('favourite-name'),
  favouriteSave: $('favourite-save'),
  favouriteList: $('favourite-list'),
  favouriteApply: $('favourite-apply'),
  favouriteDelete: $('favourite-delete'),
  favouriteExport: $('favourite-export'),
  favouriteImport: $('favourite-import'),
  favouriteFile: $('favourite-file'),
  problem: $('problem'),
  stale: $('stale'),
  live: $('live'),
  meter: $('meter'),
  background: $('background'),
  preview: $('preview'),
  lookPart: $('look-part'),
  look: $('look'),
  lookCut: $('look-cut'),
  paste: $('paste'),
  pasteRead: $('paste-read'),
  pasteNote: $('paste-note'),
  source: $('source'),
  wrapSource: $('wrap-source'),
  copy: $('copy'),
  status: $('status'),
  language: $('language'),
};

let offer = null; // what the core offers (describe())
let language = 'ja';
let stops = defaultStops.map((s) => ({ ...s }));
let markup = ''; // what Copy copies; null for a long text, whose markup the worker makes
let previewLines = []; // the lines the preview shows

// A count as the page's language writes it (2,000,000).
function count(n) {
  return n.toLocaleString(language === 'ja' ? 'ja-JP' : 'en-US');
}

function t(key, ...args) {
  const value = strings[language][key];
  return typeof value === 'function' ? value(...args) : value;
}

function choose(fallbackLanguage) {
  let chosen = null;
  try {
    chosen = localStorage.getItem(languageKey);
  } catch {
    // Storage may be switched off; the browser's language decides then.
  }
  if (chosen === 'ja' || chosen === 'en') return chosen;
  return fallbackLanguage;
}

function browserLanguage() {
  const wanted = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language];
  return String(wanted[0] || '').toLowerCase().startsWith('ja') ? 'ja' : 'en';
}

// ---- the options -------------------------------------------------------------------------

function stopList() {
  return stops
    .map((s) => s.color.trim() + (s.position.trim() === '' ? '' : '@' + s.position.trim()))
    .join(',');
}

function isHtmlFormat(name) {
  const format = offer.formats.find((f) => f.name === name);
  return Boolean(format && format.html);
}

// The further options field as options: "--max-length=500 --switch" gives
// { maxLength: '500', switch: true }. Throws for a word of another form.
function furtherOptions() {
  const options = {};
  for (const word of controls.further.value.split(/\s+/).filter((w) => w)) {
    const match = /^--([a-z][a-z0-9-]*)(?:=(.*))?$/s.exec(word);
    if (!match) throw new Error(t('furtherWrong', word));
    const key = match[1].replace(/-([a-z0-9])/g, (_, c) => c.toUpperCase());
    options[key] = match[2] ?? true;
  }
  return options;
}

function furtherText(options) {
  return Object.entries(options)
    .filter(([, value]) => value !== false && value !== null && value !== undefined)
    .map(([key, value]) => {
      const name = '--' + key.replace(/[A-Z]/g, (c) => '-' + c.toLowerCase());
      return value === true ? name : `${name}=${value}`;
    })
    .join(' ');
}

// The controls that set options, as the core names them (offer.options, each with the id of its
// control): a checkbox sets a switch, or a word option to the checkbox's value ("skip" for
// --spaces); a select or a text field sets the value it holds. The stop list and the preset,
// which together write the colours, are the page's own.
const colourFields = new Set(['stops', 'preset']);

function optionControls() {
  return offer.options
    .filter((option) => option.field && !colourFields.has(option.field))
    .map((option) => ({ option, control: $(option.field) }));
}

// What a control says of its option: its value, or undefined where it leaves the option out (a
// box not checked, a field left empty or at the default, a control disabled for the format).
function controlValue({ option, control }) {
  if (control.disabled) return undefined;
  if (control.type === 'checkbox') {
    if (!control.checked) return undefined;
    return option.kind === 'switch' ? true : control.value;
  }
  if (control.value === '' || control.value === option.defaultValue) return undefined;
  return control.value;
}

// Sets a control from its option's value; a value the control cannot show leaves it at the
// default.
function setControl({ option, control }, value) {
  if (control.type === 'checkbox') {
    control.checked = option.kind === 'switch' ? value === true : value === control.value;
  } else if (control.tagName === 'SELECT') {
    const shown = [...control.options].some((o) => o.value === String(value));
    control.value = value !== undefined && value !== null && shown ? String(value) : option.defaultValue ?? '';
  } else {
    control.value = value === undefined || value === null ? '' : String(value);
  }
}

// The controls as kirumeo-cli's options in camelCase; what is left at its default is left out,
// but for the colours and the format.
function currentOptions() {
  const further = furtherOptions();
  // A random gradient typed among the further options takes the place of the colours.
  const options = further.random === undefined
    ? { ...further, stops: stopList(), format: controls.format.value }
    : { ...further, format: controls.format.value };
  for (const bound of optionControls()) {
    const value = controlValue(bound);
    if (value !== undefined) options[bound.option.name] = value;
  }
  if (controls.frames.value.trim() !== '') {
    options.frames = controls.frames.value.trim();
    if (controls.framesAs.value !== 'lines') options.framesAs = controls.framesAs.value;
    if (controls.sweep.checked) options.sweep = true;
  }
  return options;
}

// Sets the controls from options as currentOptions writes them (a favourite); stops, first and
// last, and preset give the colours. Options without a control go to the further options.
function applyOptions(options) {
  const rest = { ...options };
  let list = null;
  if (typeof rest.stops === 'string') list = rest.stops;
  else if (typeof rest.first === 'string' || typeof rest.last === 'string') {
    list = `${rest.first ?? '#FFFFFF'},${rest.last ?? '#FFFFFF'}`;
  }
  const preset = typeof rest.preset === 'string' ? offer.presets.find((p) => p.name === rest.preset) : null;
  if (preset) {
    list = preset.stops;
    if (rest.space === undefined) rest.space = preset.space;
  }
  // A random gradient with its seed (a favourite kirumeo-cli saved) is these colours, drawn
  // as kirumeo-cli draws them; without a seed it is a new one.
  showSeed(null);
  if (rest.random === true && list === null) {
    const seed = rest.seed === undefined ? newSeed() : String(rest.seed);
    try {
      list = randomStops(seed).map((s) => s.color).join(',');
      if (rest.space === undefined) rest.space = 'oklch';
      showSeed(seed);
      delete rest.random;
      delete rest.seed;
    } catch {
      // A seed the core refuses stays among the further options, so its message shows.
    }
  }
  if (list !== null) {
    try {
      stops = parseStops(list).map((s) => ({ color: s.color, position: s.position === null ? '' : String(s.position) }));
    } catch {
      // A list the core refuses stays as typed, so its message shows.
      stops = list.split(',').map((item) => {
        const [color, position = ''] = item.split('@');
        return { color: color.trim(), position: position.trim() };
      });
    }
  }
  delete rest.stops;
  delete rest.first;
  delete rest.last;
  delete rest.preset;
  for (const bound of optionControls()) {
    setControl(bound, rest[bound.option.name]);
    delete rest[bound.option.name];
  }
  controls.frames.value = rest.frames === undefined || rest.frames === null ? '' : String(rest.frames);
  controls.framesAs.value = rest.framesAs === 'yaml' ? 'yaml' : 'lines';
  controls.sweep.checked = rest.sweep === true;
  for (const key of ['frames', 'framesAs', 'sweep']) {
    delete rest[key];
  }
  controls.further.value = furtherText(rest);
  renderStops();
  update();
}

// ---- the colours -------------------------------------------------------------------------

function pickerValue(code) {
  const digits = code.trim().replace(/^#/, '');
  if (/^[0-9a-f]{6}$/i.test(digits)) return '#' + digits.toLowerCase();
  if (/^[0-9a-f]{3}$/i.test(digits)) return '#' + digits.replace(/./g, (d) => d + d).toLowerCase();
  return null;
}

function button(text, label, onClick, disabled) {
  const b = document.createElement('button');
  b.type = 'button';
  b.className = 'small';
  b.textContent = text;
  b.setAttribute('aria-label', label);
  b.title = label;
  b.disabled = disabled;
  b.addEventListener('click', onClick);
  return b;
}

// One row per colour. focus: [row, control name] to focus once the rows are drawn again.
function renderStops(focus) {
  const list = controls.stops;
  list.replaceChildren();
  stops.forEach((stop, i) => {
    const n = i + 1;
    const row = document.createElement('li');
    const picker = document.createElement('input');
    picker.type = 'color';
    picker.value = pickerValue(stop.color) ?? '#000000';
    picker.setAttribute('aria-label', t('pick', n));
    picker.dataset.control = 'picker';
    const code = document.createElement('input');
    code.type = 'text';
    code.className = 'hex';
    code.value = stop.color;
    code.setAttribute('aria-label', t('code', n));
    code.setAttribute('autocomplete', 'off');
    code.spellcheck = false;
    code.dataset.control = 'code';
    code.setAttribute('aria-invalid', pickerValue(stop.color) ? 'false' : 'true');
    const position = document.createElement('input');
    position.type = 'text';
    position.className = 'position';
    position.inputMode = 'decimal';
    position.value = stop.position;
    position.placeholder = t('auto');
    position.setAttribute('aria-label', t('position', n));
    position.setAttribute('autocomplete', 'off');
    position.dataset.control = 'position';
    const percent = document.createElement('span');
    percent.textContent = '%';
    percent.setAttribute('aria-hidden', 'true');
    picker.addEventListener('input', () => {
      showSeed(null);
      stop.color = picker.value.toUpperCase();
      code.value = stop.color;
      code.setAttribute('aria-invalid', 'false');
      update();
    });
    code.addEventListener('input', () => {
      showSeed(null);
      stop.color = code.value;
      const value = pickerValue(code.value);
      code.setAttribute('aria-invalid', value ? 'false' : 'true');
      if (value) picker.value = value;
      update();
    });
    position.addEventListener('input', () => {
      showSeed(null);
      stop.position = position.value;
      update();
    });
    const move = (to, name) => () => {
      [stops[i], stops[to]] = [stops[to], stops[i]];
      renderStops([to, stops.length > 2 && (to === 0 || to === stops.length - 1) ? 'code' : name]);
      update();
    };
    row.append(
      picker,
      code,
      position,
      percent,
      button('↑', t('moveUp', n), move(i - 1, 'up'), i === 0),
      button('↓', t('moveDown', n), move(i + 1, 'down'), i === stops.length - 1),
      button(t('removeText'), t('remove', n), () => {
        stops.splice(i, 1);
        renderStops([Math.min(i, stops.length - 1), 'code']);
        update();
      }, stops.length <= offer.stops.least),
    );
    row.querySelectorAll('button')[0].dataset.control = 'up';
    row.querySelectorAll('button')[1].dataset.control = 'down';
    list.append(row);
  });
  controls.addStop.disabled = stops.length >= offer.stops.most;
  if (focus) {
    const [index, name] = focus;
    const row = list.children[index];
    const target = row && (row.querySelector(`[data-control="${name}"]:not(:disabled)`) || row.querySelector('[data-control="code"]'));
    if (target) target.focus();
  }
}

// ---- building ----------------------------------------------------------------------------

function lines() {
  return controls.text.value.split(/\r?\n/);
}

// The preview keeps its elements from one key press to the next and changes only what
// changed: after a key press most units keep their text and take a new colour, which the
// browser paints without laying the text out again.
function paintPreview(options, sourceLines, unitsOf = (line) => units(line, options)) {
  previewLines = sourceLines;
  const preview = controls.preview;
  while (preview.children.length > sourceLines.length) preview.lastChild.remove();
  sourceLines.forEach((line, n) => {
    let div = preview.children[n];
    if (!div) {
      div = document.createElement('div');
      div.className = 'line';
      preview.append(div);
    }
    const list = unitsOf(line, n);
    while (div.children.length > list.length) div.lastChild.remove();
    list.forEach((unit, i) => {
      let span = div.children[i];
      if (!span) {
        span = document.createElement('span');
        div.append(span);
      }
      const piece = line.substr(unit.start, unit.length);
      if (span.textContent !== piece) span.textContent = piece;
      const color = unit.color ?? '';
      if (span.dataset.color !== color) {
        span.dataset.color = color;
        span.style.color = color;
      }
    });
  });
  const size = Number(controls.size.value);
  const sizes = ['x-small', 'small', 'medium', 'large', 'x-large', 'xx-large', 'xxx-large'];
  preview.style.fontSize = Number.isInteger(size) && size >= 1 && size <= 7 ? sizes[size - 1] : '';
  preview.style.fontFamily = controls.face.value ? `"${controls.face.value.replace(/["\\]/g, '')}", sans-serif` : '';
}

// ---- the markup as its destination shows it -----------------------------------------------

let shownLook = null; // what paintLook drew last
let obfuscationTimer = null;
const obfuscationGlyphs = 'ABCDEFGHJKLMNOPQRSTUVWXYZabdeghnopqsuwxyz0123456789#$%&?@';

// Each obfuscated run takes new glyphs, one for each character but blanks, as the chat draws it.
function obfuscate() {
  for (const run of controls.look.querySelectorAll('.obfuscated')) {
    const text = [...run.dataset.text]
      .map((c) => (/\s/.test(c) ? c : obfuscationGlyphs[Math.floor(Math.random() * obfuscationGlyphs.length)]))
      .join('');
    run.textContent = text;
  }
}

// The markup drawn in its destination's look, built anew from the core's panels; the runs'
// text is set as text, never as markup.
function paintLook(written, format) {
  let shown;
  try {
    shown = preview(written, format);
  } catch {
    shown = { look: 'html', cut: false, panels: [] };
  }
  shownLook = shown;
  controls.lookPart.hidden = shown.panels.length === 0;
  controls.lookCut.hidden = !shown.cut;
  controls.look.replaceChildren();
  let obfuscated = false;
  shown.panels.forEach((panel, index) => {
    const figure = document.createElement('figure');
    figure.className = `look-panel look-${shown.look}`;
    const caption = document.createElement('figcaption');
    caption.textContent = (t('lookPanels')[shown.look] || [])[index] || '';
    const scene = document.createElement('div');
    scene.className = panel.alpha < 255 ? 'look-scene' : 'look-scene opaque';
    scene.style.backgroundColor = panel.behind;
    const box = document.createElement('div');
    box.className = 'look-box';
    box.dataset.panel = String(index);
    box.style.backgroundColor = panel.box;
    box.style.color = panel.foreground;
    if (panel.pixelFont) box.classList.add('pixel');
    else if (panel.monospace) box.classList.add('mono');
    for (const line of panel.lines) {
      const div = document.createElement('div');
      div.className = 'look-line';
      for (const run of line) {
        const span = document.createElement('span');
        span.textContent = run.text;
        span.style.color = run.color;
        if (run.shadow) span.style.textShadow = `1px 1px 0 ${run.shadow}`;
        if (run.bold) span.style.fontWeight = 'bold';
        if (run.italic) span.style.fontStyle = 'italic';
        const lines = [run.underline ? 'underline' : '', run.strike ? 'line-through' : ''].filter((x) => x);
        if (lines.length) span.style.textDecoration = lines.join(' ');
        if (run.obfuscated) {
          span.classList.add('obfuscated');
          span.dataset.text = run.text;
          obfuscated = true;
        }
        div.append(span);
      }
      if (line.length === 0) div.append(document.createElement('br'));
      box.append(div);
    }
    scene.append(box);
    figure.append(caption, scene);
    controls.look.append(figure);
  });
  if (obfuscated) obfuscate();
  if (obfuscated && !obfuscationTimer) obfuscationTimer = setInterval(obfuscate, 80);
  if (!obfuscated && obfuscationTimer) {
    clearInterval(obfuscationTimer);
    obfuscationTimer = null;
  }
}

// ---- reading pasted markup --------------------------------------------------------------

// Reads the pasted markup line by line, the reader each line's codes call for, and fills the
// text with what it says, the colours with the stops of the first coloured line's gradient (in
// the space chosen; classic, which takes two colours alone, becomes srgb), and the styles every
// stretch of it shares. What could not be read stays in the text and is named in the note.
function readPasted() {
  const pasted = controls.paste.value;
  if (pasted.trim() === '') {
    controls.pasteNote.textContent = t('pasteEmpty');
    return;
  }
  const given = { from: 'auto' };
  if (controls.space.value) given.space = controls.space.value;
  if (controls.unit.value !== offer.units[0]) given.unit = controls.unit.value;
  if (controls.skipSpaces.checked) given.spaces = 'skip';
  const readLines = pasted.split(/\r?\n/).map((line) => readLine(line, given));
  const shown = readLines.filter((r) => !r.fence);
  const coloured = shown.filter((r) => r.spans.some((s) => s.color !== null));
  const notes = [];
  const first = coloured[0] || shown[0] || readLines[0];
  const format = first ? first.format : 'plain';
  controls.text.value = shown.map((r) => r.text).join('\n');
  if (coloured.length === 0) {
    notes.push(t('pasteNoColours', format));
  } else if (coloured[0].stops) {
    stops = coloured[0].stops.map((s) => ({ color: s.color, position: s.position === null ? '' : String(s.position) }));
    if (!controls.space.value || controls.space.value === 'classic') controls.space.value = 'srgb';
    controls.preset.value = '';
    renderStops();
    notes.push(t('pasteRead1', format, stops.length));
    if (coloured.length > 1) notes.push(t('pasteOtherLines', coloured.length - 1));
  } else {
    notes.push(t('pasteNoStops', format, coloured[0].noStops));
  }
  // A style every stretch with text has is the text's style.
  const stretches = shown.flatMap((r) => r.spans.filter((s) => r.text.substr(s.start, s.length).trim() !== ''));
  for (const box of document.querySelectorAll('[data-flag]')) {
    const flag = box.dataset.flag;
    if (flag === 'accessible') continue;
    box.checked = stretches.length > 0 && stretches.every((s) => s[flag]);
  }
  const kept = [];
  let more = 0;
  readLines.forEach((r, n) => {
    for (const piece of r.kept) kept.push(t('pasteKeptAt', n + 1, piece.at + 1, piece.what));
    more += r.moreKept;
  });
  if (kept.length > 0) notes.push(t('pasteKept', kept.slice(0, 8).join('、'), more + Math.max(0, kept.length - 8)));
  controls.pasteNote.textContent = notes.join(' ');
  update();
}

function readLine(line, given) {
  try {
    return read(line, given);
  } catch (error) {
    // The page's own options are always good; a trap leaves the line as text.
    return { format: 'plain', text: line, spans: [], kept: [{ at: 0, length: line.length, what: error.message }], moreKept: 0, stops: null, noStops: error.message, fence: false };
  }
}

// Builds every line again and shows the result; a wrong option shows the core's message and
// leaves the last good output in place.
function update() {
  if (!offer) return;
  controls.escape.disabled = !isHtmlFormat(controls.format.value);
  const length = controls.text.value.length;
  if (length > mostTextUnits) {
    showTooLong(length);
    return;
  }
  if (length > longTextUnits) {
    fitTextWrap();
    try {
      longTexts.view(controls.text.value, currentOptions());
    } catch (error) {
      showProblem(error);
    }
    return;
  }
  longTexts.forget();
  if (controls.text.wrap === 'off') fitTextWrap();
  const sourceLines = lines();
  let options;
  try {
    options = currentOptions();
    if (options.frames !== undefined) {
      markup = buildFrames(options, sourceLines);
    } else {
      stopPlaying();
      markup = sourceLines
        .map((line, n) => {
          try {
            return build(line, options);
          } catch (error) {
            error.line = n + 1;
            throw error;
          }
        })
        .join('\n');
      paintPreview(options, sourceLines);
    }
  } catch (error) {
    showProblem(error);
    return;
  }
  controls.problem.textContent = '';
  showStale(false);
  controls.source.value = markup;
  controls.meter.textContent = t('meter', markup.length) + fitNote(options, sourceLines);
  if (options.frames === undefined) paintLook(markup, controls.format.value);
}

// A wrong option, or a text the format cannot write: the core's message, the last good
// output marked as out of date.
function showProblem(error) {
  controls.problem.textContent = error.unwritable
    ? t('sectionSign', error.line, error.character)
    : t('problem', coreMessage(error.message));
  showStale(true);
}

// ---- long texts --------------------------------------------------------------------------

const longTexts = typeof document === 'undefined' ? null : new LongTextBuilder(showLongText);

// What the worker made of a long text: the start of its preview and of its source, the whole
// markup's length; Copy asks for the rest.
function showLongText(answer, request) {
  if (answer.error) {
    showProblem(answer.error);
  } else {
    const view = answer.view;
    const options = request.options;
    const shownLines = view.lines.map((line) => line.text);
    if (options.frames !== undefined) {
      frameUnitsOfLines = view.lines.map((line) => line.frames);
      shownFrame %= frameUnitsOfLines[0].length;
      paintFrame(options, shownLines);
      controls.play.disabled = false;
    } else {
      stopPlaying();
      paintPreview(options, shownLines, (line, n) => view.lines[n].units);
      paintLook(view.whole, controls.format.value);
    }
    markup = null;
    controls.problem.textContent = '';
    showStale(false);
    controls.source.value = view.source;
    controls.meter.textContent =
      t('meter', view.length) + fitNoteOf(view.furthest) + t('longShown', view.shownUnits);
  }
  document.body.dataset.built = String(answer.seq);
}

// A text longer than the page builds: how long it is and how long it may be, and nothing
// on screen that could be taken for its markup.
function showTooLong(length) {
  longTexts.forget();
  stopPlaying();
  markup = null;
  paintPreview({}, [], () => []);
  paintLook('', controls.format.value);
  controls.source.value = '';
  controls.meter.textContent = '';
  controls.problem.textContent = t('tooLong', length, mostTextUnits);
  showStale(false);
  controls.copy.disabled = true;
  document.body.dataset.built = 'too long';
}

// A paste or a drop that would make the text longer than the page builds is not made: the
// text stays as it was, and the page says why. Taking it in would cost the browser seconds
// and gigabytes of memory before anything could be said. One that brings a very long line
// turns the field's wrapping off first (see fitTextWrap).
function takeInsertion(event) {
  const field = controls.text;
  const data = event.clipboardData ?? event.dataTransfer;
  const inserted = (event.data ?? (data ? data.getData('text/plain') : '')).replace(/\r\n/g, '\n');
  const length = field.value.length - (field.selectionEnd - field.selectionStart) + inserted.length;
  if (length > mostTextUnits) {
    event.preventDefault();
    controls.status.textContent = t('pasteTooLong', length, mostTextUnits);
    return;
  }
  if (inserted.length > longLineUnits) fitTextWrap(inserted);
}

// The field wraps its lines unless one is longer than longLineUnits: Chromium breaks a
// paragraph into lines again on each key press, which for a line of 100,000 characters of
// mixed scripts takes a second; unwrapped, a tenth of that.
const longLineUnits = 10000;

function fitTextWrap(text = controls.text.value) {
  let longest = 0;
  for (let at = 0; at < text.length && longest <= longLineUnits; ) {
    const end = text.indexOf('\n', at);
    const stop = end < 0 ? text.length : end;
    longest = Math.max(longest, stop - at);
    at = stop + 1;
  }
  const wrap = longest > longLineUnits ? 'off' : 'soft';
  if (controls.text.wrap !== wrap) controls.text.wrap = wrap;
}

// ---- frames of a moving gradient ----------------------------------------------------------

let frameUnitsOfLines = null; // per line, the units of each frame, while frames are asked for
let shownFrame = 0;
let player = null;

// Every frame of every line, as kirumeo-cli --frames writes them; the preview shows the frame
// it is at (the first unless playing).
function buildFrames(options, sourceLines) {
  const written = sourceLines.map((line, n) => {
    try {
      // As kirumeo-cli, a YAML list of a line after the first is a document of its own.
      return (n > 0 && options.framesAs === 'yaml' ? '---\n' : '') + frames(line, options);
    } catch (error) {
      error.line = n + 1;
      throw error;
    }
  });
  frameUnitsOfLines = sourceLines.map((line) => frameUnits(line, options));
  shownFrame %= frameUnitsOfLines[0].length;
  paintFrame(options, sourceLines);
  controls.play.disabled = false;
  return written.join('').replace(/\n$/, '');
}

function paintFrame(options, sourceLines) {
  paintPreview(options, sourceLines, (line, n) => frameUnitsOfLines[n][shownFrame]);
}

function stopPlaying() {
  frameUnitsOfLines = null;
  shownFrame = 0;
  controls.play.disabled = true;
  setPlaying(false);
}

// The play button plays the frames in the preview, twelve a second, as kirumeo-cli --animate
// draws them in a terminal.
function setPlaying(on) {
  if (player !== null) clearInterval(player);
  player = null;
  controls.play.setAttribute('aria-pressed', String(on));
  if (!on || frameUnitsOfLines === null) return;
  const options = currentOptions();
  const sourceLines = previewLines;
  player = setInterval(() => {
    if (frameUnitsOfLines === null) return setPlaying(false);
    shownFrame = (shownFrame + 1) % frameUnitsOfLines[0].length;
    paintFrame(options, sourceLines);
  }, 1000 / 12);
}

// How the lines were fitted into the length limit, when the options give one: the line that
// went furthest from its colours says the stretches (or blocks) and its largest colour error.
function fitNote(options, sourceLines) {
  // Each frame is fitted on its own; kirumeo-cli --verbose tells them frame by frame.
  return fitNoteOf(furthestFit(sourceLines, options));
}

function fitNoteOf(furthest) {
  // A line too long for the best fit is fitted in blocks without working out their error.
  if (!furthest || furthest.worstError < 0) return furthest && furthest.step === 'merged' ? t('fitMerged') : '';
  const worst = furthest.worstError.toFixed(1);
  if (furthest.step === 'merged') return t('fitMerged');
  if (furthest.step === 'blocks') return t('fitBlocks', furthest.blockSize, worst);
  return t('fitStretches', furthest.stretches, worst);
}

// While a setting is wrong the output on screen is the last good one: marked as out of date,
// and not to be copied as if it were the new one.
function showStale(stale) {
  controls.stale.hidden = !stale;
  controls.live.classList.toggle('stale', stale);
  controls.source.classList.toggle('stale', stale);
  controls.copy.disabled = stale;
  if (stale) controls.status.textContent = '';
}

// ---- おまかせ ------------------------------------------------------------------------------

// A seed as --seed takes it: a whole number below 2^53, from the browser's random source.
function newSeed() {
  const [high, low] = crypto.getRandomValues(new Uint32Array(2));
  return String((high % 0x200000) * 0x100000000 + low);
}

function showSeed(seed) {
  controls.seed.hidden = seed === null;
  controls.seed.dataset.seed = seed ?? '';
  controls.seed.textContent = seed === null ? '' : t('seed', seed);
}

function surprise() {
  const seed = newSeed();
  stops = randomStops(seed).map((s) => ({ color: s.color, position: '' }));
  controls.space.value = 'oklch';
  renderStops();
  showSeed(seed);
  update();
}

// ---- copying -----------------------------------------------------------------------------

async function copy() {
  if (controls.copy.disabled) return;
  const html = isHtmlFormat(controls.format.value);
  try {
    // A long text's markup is made when it is asked for.
    const written = markup ?? (await longTexts.markup());
    if (html && typeof ClipboardItem === 'function') {
      await navigator.clipboard.write([
        new ClipboardItem({
          'text/plain': new Blob([written], { type: 'text/plain' }),
          'text/html': new Blob([written], { type: 'text/html' }),
        }),
      ]);
    } else {
      await navigator.clipboard.writeText(written);
    }
    controls.status.textContent = t(html ? 'copiedHtml' : 'copied');
  } catch (error) {
    controls.status.textContent = t('copyFailed', error.message || String(error));
  }
}

// ---- favourites --------------------------------------------------------------------------
// Kept in local storage as the favourites file itself:
// {"version":1,"favourites":[{"name":"...","options":{"stops":"...","format":"span",...}}]}

// Whether a favourite may be called `name`, by the desktop program's rule: not empty, at most
// 100 bytes of UTF-8 (no lone surrogate, which UTF-8 cannot hold), no control characters (C0,
// DEL or C1), no blank at either end.
function isFavouriteName(name) {
  return typeof name === 'string' && name !== '' && new TextEncoder().encode(name).length <= 100 &&
    !/[\u0000-\u001F\u007F-\u009F]/.test(name) && name.isWellFormed() && name.trim() === name;
}

// Why an entry's options cannot be a favourite's, or null when they can: each one an option a
// favourite may hold (offer.favouriteOptions, the core's list), with a value of its kind (a
// switch true or false, a number a whole number, or its digits as kirumeo-cli wrote them
// before, the others a text), or null for one that is not set. An option that reads or writes
// files or does something else (file, encoding, savePreset) is never one of them.
function favouriteOptionsProblem(options) {
  if (options === null || typeof options !== 'object' || Array.isArray(options)) {
    return '"options" is not an object';
  }
  for (const [key, value] of Object.entries(options)) {
    const kind = Object.hasOwn(offer.favouriteOptions, key) ? offer.favouriteOptions[key] : null;
    if (kind === null) return `option ${JSON.stringify(key)} cannot be kept in a favourite`;
    if (value === null) continue;
    const fits = kind === 'switch' ? typeof value === 'boolean'
      : kind === 'number' ? (Number.isSafeInteger(value) && value >= 0) ||
        (typeof value === 'string' && /^[0-9]{1,20}$/.test(value))
      : typeof value === 'string';
    if (!fits) return `option ${JSON.stringify(key)} takes a ${kind}, not ${JSON.stringify(value)}`;
  }
  return null;
}

function isFavouriteOptions(options) {
  return favouriteOptionsProblem(options) === null;
}

// The favourites of a favourites file; a damaged entry (a bad or repeated name, an option a
// favourite cannot hold or a value not of its kind) is skipped and counted.
function readFavourites(text) {
  const file = JSON.parse(text);
  if (!file || typeof file !== 'object' || !Number.isInteger(file.version) || file.version < 1 ||
      !Array.isArray(file.favourites)) {
    throw new Error('not a favourites file');
  }
  const good = [];
  let skipped = 0;
  const names = new Set();
  for (const entry of file.favourites) {
    if (entry && isFavouriteName(entry.name) && isFavouriteOptions(entry.options) &&
        !names.has(entry.name)) {
      names.add(entry.name);
      good.push({ name: entry.name, options: entry.options });
    } else {
      ++skipped;
    }
  }
  return { favourites: good, skipped };
}

function storedFavourites() {
  try {
    const text = localStorage.getItem(favouritesKey);
    return text ? readFavourites(text).favourites : [];
  } catch {
    return []; // a damaged store is left as it is and not overwritten until the user saves
  }
}

function favouritesFile(favourites) {
  return JSON.stringify({ version: 1, favourites }, null, 2) + '\n';
}

function storeFavourites(favourites) {
  try {
    localStorage.setItem(favouritesKey, favouritesFile(favourites));
    return true;
  } catch {
    controls.status.textContent = t('favouriteNotStored');
    return false;
  }
}

function renderFavourites(selected) {
  const favourites = storedFavourites();
  const list = controls.favouriteList;
  list.replaceChildren();
  if (!favourites.length) list.append(new Option(t('favouriteNone'), ''));
  for (const f of favourites) list.append(new Option(f.name, f.name, false, f.name === selected));
  const none = !favourites.length;
  controls.favouriteApply.disabled = none;
  controls.favouriteDelete.disabled = none;
  controls.favouriteExport.disabled = none;
}

function saveFavourite() {
  const name = controls.favouriteName.value.trim();
  if (!isFavouriteName(name)) {
    controls.status.textContent = t('favouriteNeedsName');
    controls.favouriteName.focus();
    return;
  }
  let options;
  try {
    options = currentOptions();
  } catch (error) {
    controls.status.textContent = t('problem', coreMessage(error.message));
    return;
  }
  // Typed among the further options, an option that reads or writes files has no place in a
  // favourite.
  const problem = favouriteOptionsProblem(options);
  if (problem !== null) {
    controls.status.textContent = t('problem', problem);
    return;
  }
  const favourites = storedFavourites().filter((f) => f.name !== name);
  favourites.push({ name, options });
  if (storeFavourites(favourites)) {
    renderFavourites(name);
    controls.status.textContent = t('favouriteSaved', name);
  }
}

function applyFavourite() {
  const favourite = storedFavourites().find((f) => f.name === controls.favouriteList.value);
  if (!favourite) return;
  applyOptions(favourite.options);
  controls.favouriteName.value = favourite.name;
  controls.status.textContent = t('favouriteApplied', favourite.name);
}

function deleteFavourite() {
  const name = controls.favouriteList.value;
  if (storeFavourites(storedFavourites().filter((f) => f.name !== name))) {
    renderFavourites();
    controls.status.textContent = t('favouriteDeleted', name);
  }
}

function exportFavourites() {
  const blob = new Blob([favouritesFile(storedFavourites())], { type: 'application/json' });
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = 'kirumeo-favourites.json';
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

async function importFavourites() {
  const file = controls.favouriteFile.files[0];
  controls.favouriteFile.value = '';
  if (!file) return;
  let read;
  try {
    read = readFavourites(await file.text());
  } catch {
    controls.status.textContent = t('favouriteUnreadable');
    return;
  }
  const names = new Set(read.favourites.map((f) => f.name));
  const favourites = storedFavourites().filter((f) => !names.has(f.name)).concat(read.favourites);
  if (storeFavourites(favourites)) {
    renderFavourites();
    controls.status.textContent = t('favouriteImported', read.favourites.length, read.skipped);
  }
}

// ---- language ----------------------------------------------------------------------------

function fillSelect(select, entries, value) {
  select.replaceChildren(...entries.map(([v, label]) => new Option(label, v, false, v === value)));
}

function applyLanguage() {
  document.documentElement.lang = language;
  document.title = t('title');
  for (const element of document.querySelectorAll('[data-text]')) {
    const key = element.dataset.text;
    element.textContent = key === 'stopsHint' ? t(key, offer.stops.least, offer.stops.most) : t(key);
  }
  controls.language.textContent = t('language');
  controls.language.lang = language === 'ja' ? 'en' : 'ja';
  controls.language.setAttribute('aria-label', t('languageLabel'));
  controls.favouriteFile.setAttribute('aria-label', t('favouriteFile'));
  controls.swapStops.title = t('swapStopsHint');
  controls.random.title = t('randomHint');
  if (controls.seed.dataset.seed) controls.seed.textContent = t('seed', controls.seed.dataset.seed);
  fillSelect(controls.preset, [['', t('presetNone')], ...offer.presets.map((p) => [p.name, p.name])], '');
  fillSelect(controls.space, [['', t('spaceDefault')], ...offer.spaces.map((s) => [s, offer.spaceLabels[s][language]])], controls.space.value);
  fillSelect(controls.format, offer.formats.map((f) => [f.name, f.label[language]]), controls.format.value || offer.formats[0].name);
  fillSelect(controls.framesAs, [['lines', t('framesLines')], ['yaml', t('framesYaml')]], controls.framesAs.value || 'lines');
  fillSelect(controls.unit, offer.units.map((u) => [u, strings[language].units[u] ?? u]), controls.unit.value || offer.units[0]);
  paintBackgroundButton();
  renderStops();
  renderFavourites(controls.favouriteList.value);
  update();
}

function paintBackgroundButton() {
  const dark = controls.preview.classList.contains('dark');
  controls.background.textContent = t(dark ? 'backgroundBlack' : 'backgroundWhite');
  controls.background.setAttribute('aria-pressed', String(dark));
  controls.background.setAttribute('aria-label', t('backgroundLabel'));
}

// ---- start -------------------------------------------------------------------------------

// Served over HTTP(S) the page is an app: its manifest makes it installable and its service
// worker keeps the page for use offline. From file:// it asks for neither (a file has no
// origin to keep it under), and works as it is.
function offerAsApp() {
  if (!/^https?:$/.test(location.protocol) || !('serviceWorker' in navigator)) return;
  const manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = 'manifest.webmanifest';
  document.head.append(manifest);
  navigator.serviceWorker.register('serviceworker.js').then(
    () => {
      document.body.dataset.offline = 'registered';
    },
    // Without the worker the page still works while online; nothing to tell the user.
    () => {
      document.body.dataset.offline = 'unavailable';
    },
  );
}

function start() {
  offerAsApp();
  // The room the bar of the output takes at the bottom of a narrow screen (see the style).
  new ResizeObserver(() => {
    document.documentElement.style.setProperty('--live-height', `${controls.live.offsetHeight}px`);
  }).observe(controls.live);
  offer = describe();
  language = choose(browserLanguage());
  controls.text.value = 'Kirumeo';
  for (const element of [controls.text, controls.further]) element.addEventListener('input', update);
  for (const { control } of optionControls()) {
    control.addEventListener(control.tagName === 'SELECT' || control.type === 'checkbox' ? 'change' : 'input', update);
  }
  controls.text.addEventListener('paste', takeInsertion);
  controls.text.addEventListener('beforeinput', takeInsertion);
  controls.preset.addEventListener('change', () => {
    const preset = offer.presets.find((p) => p.name === controls.preset.value);
    if (!preset) return;
    stops = parseStops(preset.stops).map((s) => ({ color: s.color, position: s.position === null ? '' : String(s.position) }));
    controls.space.value = preset.space;
    renderStops();
    update();
  });
  controls.addStop.addEventListener('click', () => {
    const last = stops[stops.length - 1];
    stops.splice(stops.length - 1, 0, { color: last.color, position: '' });
    renderStops([stops.length - 2, 'code']);
    update();
  });
  controls.random.addEventListener('click', surprise);
  controls.swapStops.addEventListener('click', () => {
    // All the colours the other way round, positions mirrored, as the options window does;
    // a list the core refuses stays as it is, with its message showing.
    try {
      stops = reverseStops(stopList()).map((s) => ({ color: s.color, position: s.position === null ? '' : String(s.position) }));
    } catch {
      return;
    }
    renderStops();
    update();
  });
  controls.reset.addEventListener('click', () => {
    // Back to the classic markup: the first and the last colour stay, the outer element too.
    const options = { stops: `${stops[0].color},${stops[stops.length - 1].color}` };
    for (const key of ['size', 'face', 'extra']) {
      if (controls[key].value !== '') options[key] = controls[key].value;
    }
    controls.preset.value = '';
    applyOptions(options);
  });
  controls.background.addEventListener('click', () => {
    controls.preview.classList.toggle('dark');
    paintBackgroundButton();
  });
  controls.copy.addEventListener('click', copy);
  controls.pasteRead.addEventListener('click', readPasted);
  controls.frames.addEventListener('input', update);
  controls.framesAs.addEventListener('change', update);
  controls.sweep.addEventListener('change', update);
  controls.play.addEventListener('click', () => setPlaying(controls.play.getAttribute('aria-pressed') !== 'true'));
  // Unwrapped by default: breaking a long markup into lines again on every key press takes
  // longer than the markup itself.
  controls.wrapSource.addEventListener('change', () => {
    controls.source.wrap = controls.wrapSource.checked ? 'soft' : 'off';
  });
  controls.favouriteSave.addEventListener('click', saveFavourite);
  controls.favouriteApply.addEventListener('click', applyFavourite);
  controls.favouriteDelete.addEventListener('click', deleteFavourite);
  controls.favouriteExport.addEventListener('click', exportFavourites);
  controls.favouriteImport.addEventListener('click', () => controls.favouriteFile.click());
  controls.favouriteFile.addEventListener('change', importFavourites);
  controls.language.addEventListener('click', () => {
    language = language === 'ja' ? 'en' : 'ja';
    try {
      localStorage.setItem(languageKey, language);
    } catch {
      // The switch still holds for this visit.
    }
    applyLanguage();
  });
  applyLanguage();
  document.body.dataset.ready = 'true';
  performance.mark('kirumeo-ready'); // when the page answers input (bench/web.mjs reads it)
}

load().then(start, (error) => {
  controls.problem.textContent = String(error && error.message ? error.message : error);
});

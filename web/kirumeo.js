// Kirumeo's core as a JavaScript API: the same markup, byte for byte, as kirumeo-cli writes.
// This file is the body of kirumeo.mjs (which exports load, prepare, build, units, fit, read,
// preview, frames, frameUnits, parseStops, reverseStops and describe) and of the page's script;
// assemble.mjs puts the WebAssembly module in front of it as kirumeoWasm, the gzipped module as a base64
// text, so neither needs to fetch anything.
//
//   import { load, build } from './kirumeo.mjs';
//   await load();
//   build('ab', { stops: '#FF0000,#0000FF', format: 'span' });
//
// Options take kirumeo-cli's long option names in camelCase: stops, first, last, preset,
// space, format, unit, spaces, merge, escape, size, face, extra, and any the command line
// gains. true gives an option without a value (merge: true), false, null and undefined leave
// it out, any other value is written as text (size: 5 is --size 5). A wrong option throws an
// Error with kirumeo-cli's message, and so does one that only kirumeo-cli can follow (file,
// encoding, savePreset). random without seed picks a new seed each time.

let kirumeoCompiled = null; // the WebAssembly.Module, compiled once
let kirumeoInstance = null; // its current instance; a new one after a trap
let kirumeoLoading = null;
let kirumeoCurrentText = null; // the text of the call under way, and where it lies
let kirumeoCurrentAt = 0;

const kirumeoUtf8 = new TextEncoder();
const kirumeoUtf8Decoder = new TextDecoder('utf-8');
// The engine's random source: the global one of browsers and of Node.js 19 and later; Node.js
// 18 (Debian 12's) has it only in its crypto module, which load() brings in.
let kirumeoCrypto = globalThis.crypto?.getRandomValues ? globalThis.crypto : null;
let kirumeoSegmenter = null; // made on the first grapheme unit, so an engine without one
// can still use the other units
const kirumeoWhiteSpace = /^\p{White_Space}$/u;

function kirumeoMemory() {
  return kirumeoInstance.exports.memory.buffer;
}

// Reads well-formed UTF-16 in one native pass; a lone surrogate makes it throw, where it
// would otherwise put U+FFFD in its place. Node.js's own buffers copy the units as they are,
// lone surrogates too, and much faster than its TextDecoder, which browsers have natively.
const kirumeoUtf16Decoder = new TextDecoder('utf-16le', { fatal: true });
const kirumeoBuffer = globalThis.process?.versions?.node ? globalThis.Buffer : null;

// The UTF-16 code units at `at` (a byte address), as a string, lone surrogates kept.
function kirumeoReadUtf16(at, units) {
  if (kirumeoBuffer) return kirumeoBuffer.from(kirumeoMemory(), at, units * 2).toString('utf16le');
  const view = new Uint16Array(kirumeoMemory(), at, units);
  try {
    return kirumeoUtf16Decoder.decode(view);
  } catch {
    // A lone surrogate: unit by unit, which keeps it as it is.
  }
  let text = '';
  for (let i = 0; i < units; i += 8192) {
    text += String.fromCharCode.apply(null, view.subarray(i, Math.min(units, i + 8192)));
  }
  return text;
}

const kirumeoImports = {
  env: {
    kirumeo_mark_cluster_starts(at, units, startsAt) {
      const text =
        kirumeoCurrentText !== null && at === kirumeoCurrentAt && units === kirumeoCurrentText.length
          ? kirumeoCurrentText
          : kirumeoReadUtf16(at, units);
      kirumeoSegmenter ??= new Intl.Segmenter(undefined, { granularity: 'grapheme' });
      const starts = new Uint8Array(kirumeoMemory(), startsAt, units);
      for (const segment of kirumeoSegmenter.segment(text)) starts[segment.index] = 1;
    },
    kirumeo_is_white_space(codePoint) {
      return kirumeoWhiteSpace.test(String.fromCodePoint(codePoint)) ? 1 : 0;
    },
    emscripten_notify_memory_growth() {},
    // The C library's random source (std::random_device: a seed for random without one).
    getentropy(at, bytes) {
      if (!kirumeoCrypto || bytes > 256) return -1;
      kirumeoCrypto.getRandomValues(new Uint8Array(kirumeoMemory(), at, bytes));
      return 0;
    },
  },
  wasi_snapshot_preview1: {
    // The C library's random source (std::random_device), from the engine's.
    random_get(at, bytes) {
      if (!kirumeoCrypto) return 52; // ENOSYS
      for (let done = 0; done < bytes; done += 65536) {
        kirumeoCrypto.getRandomValues(new Uint8Array(kirumeoMemory(), at + done, Math.min(65536, bytes - done)));
      }
      return 0;
    },
    // The C library ends the program only on a fatal error (memory ran out).
    proc_exit(status) {
      throw new WebAssembly.RuntimeError(`the module stopped (status ${status})`);
    },
  },
};

function kirumeoInstantiate() {
  kirumeoInstance = new WebAssembly.Instance(kirumeoCompiled, kirumeoImports);
  kirumeoInstance.exports._initialize();
}

async function kirumeoBytes(base64) {
  const binary = atob(base64);
  const packed = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) packed[i] = binary.charCodeAt(i);
  const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Response(stream).arrayBuffer();
}

// Compiles the module; the other functions work once the promise has settled.
function load() {
  if (!kirumeoLoading) {
    const random =
      kirumeoCrypto || !globalThis.process?.versions?.node
        ? Promise.resolve()
        : import('node:crypto').then((crypto) => {
            kirumeoCrypto = crypto.webcrypto;
          });
    kirumeoLoading = random
      .then(() => kirumeoBytes(kirumeoWasm))
      .then((bytes) => WebAssembly.compile(bytes))
      .then((compiled) => {
        kirumeoCompiled = compiled;
        kirumeoInstantiate();
      });
  }
  return kirumeoLoading;
}

function kirumeoOptionName(key) {
  return '--' + key.replace(/[A-Z]/g, (c) => '-' + c.toLowerCase());
}

// The options as the command line's (name, value) pairs, in the binding's block: per option a
// 32-bit name length, the name, a 32-bit value length (0xFFFFFFFF: no value) and the value.
function kirumeoOptionBlock(options) {
  const parts = [];
  let size = 0;
  for (const [key, value] of Object.entries(options ?? {})) {
    if (value === false || value === null || value === undefined) continue;
    const name = kirumeoUtf8.encode(kirumeoOptionName(key));
    const text = value === true ? null : kirumeoUtf8.encode(String(value));
    parts.push([name, text]);
    size += 8 + name.length + (text ? text.length : 0);
  }
  const block = new Uint8Array(size);
  const lengths = new DataView(block.buffer);
  let at = 0;
  for (const [name, text] of parts) {
    lengths.setUint32(at, name.length, true);
    block.set(name, at + 4);
    at += 4 + name.length;
    lengths.setUint32(at, text ? text.length : 0xffffffff, true);
    if (text) block.set(text, at + 4);
    at += 4 + (text ? text.length : 0);
  }
  return block;
}

// Options made ready once for many calls (prepare()): the block the binding reads, and the
// options themselves, copied so that a later change to the caller's object changes nothing.
class KirumeoPrepared {
  constructor(options) {
    this.options = Object.freeze({ ...(options ?? {}) });
    this.block = kirumeoOptionBlock(this.options);
    Object.freeze(this);
  }
}

// Options for many calls of build(), units(), fit() and the others: the same as passing the
// options each time, without writing them out again for each call. The module reads a block
// of options it has just read only once, so a page that builds line after line under one set
// of options pays for them once. random without seed still picks a new seed each call.
function prepare(options) {
  return options instanceof KirumeoPrepared ? options : new KirumeoPrepared(options);
}

function kirumeoOptionsOf(options) {
  return options instanceof KirumeoPrepared ? options.options : options;
}

// Calls the binding's `name` with the text and the options in the module's memory and hands
// the result's bytes to `read`; throws the options' message. A trap (memory ran out) leaves a
// fresh instance behind for the next call.
function kirumeoCall(name, text, options, read) {
  if (!kirumeoInstance) throw new Error('Kirumeo is not loaded yet: await load() first');
  text = String(text);
  const block = options instanceof KirumeoPrepared ? options.block : kirumeoOptionBlock(options);
  const exports = kirumeoInstance.exports;
  let textAt = 0;
  let blockAt = 0;
  try {
    textAt = exports.kirumeo_allocate(text.length * 2 + 2);
    blockAt = exports.kirumeo_allocate(block.length + 1);
    if (!textAt || !blockAt) throw new Error('out of memory: the text is too long');
    const units = new Uint16Array(kirumeoMemory(), textAt, text.length);
    for (let i = 0; i < text.length; ++i) units[i] = text.charCodeAt(i);
    new Uint8Array(kirumeoMemory(), blockAt, block.length).set(block);
    kirumeoCurrentText = text;
    kirumeoCurrentAt = textAt;
    let resultAt;
    try {
      resultAt = exports[name](textAt, text.length, blockAt, block.length);
    } catch (error) {
      // Whatever stopped the module midway (memory ran out, an import that threw) left its
      // state behind: the next call gets a fresh instance.
      kirumeoInstantiate();
      if (error instanceof WebAssembly.RuntimeError) {
        throw new Error('out of memory: the text is too long', { cause: error });
      }
      throw error;
    }
    const [status, size, dataAt] = new Uint32Array(kirumeoMemory(), resultAt, 3);
    if (status === 2) {
      // A text the format cannot write: the error says which character (from 1, in code
      // points) and what it is, for a front end to say in its own words.
      const [character, message] = kirumeoUtf8Decoder
        .decode(new Uint8Array(kirumeoMemory(), dataAt, size))
        .split('\t');
      const error = new Error(message);
      error.character = Number(character);
      error.unwritable = '\u00a7';
      throw error;
    }
    if (status !== 0) {
      throw new Error(kirumeoUtf8Decoder.decode(new Uint8Array(kirumeoMemory(), dataAt, size)));
    }
    return read(dataAt, size);
  } finally {
    kirumeoCurrentText = null;
    if (kirumeoInstance.exports === exports) {
      exports.kirumeo_free(textAt);
      exports.kirumeo_free(blockAt);
    }
  }
}

// The markup of one line of text, as `kirumeo-cli OPTIONS -- TEXT` writes it (without the
// line end). A text the format cannot write (a § for a Minecraft client without
// sectionSign) throws kirumeo-cli's message with `unwritable` (the character) and
// `character` (its place, counting code points from 1) on the error.
function build(text, options) {
  return kirumeoCall('kirumeo_build', text, options, (at, bytes) => kirumeoReadUtf16(at, bytes / 2));
}

// The units of the text, each { start, length } in UTF-16 code units with the colour the
// markup gives it ('#RRGGBB'), or null for a blank that spaces: 'skip' leaves bare.
function units(text, options) {
  return kirumeoCall('kirumeo_units', text, options, kirumeoReadUnits);
}

// The units the binding wrote at `at`: three 32-bit numbers each, start, length and colour
// (0xFFFFFFFF for none).
function kirumeoReadUnits(at, bytes) {
  const numbers = new Uint32Array(kirumeoMemory(), at, bytes / 4);
  const list = [];
  for (let i = 0; i < numbers.length; i += 3) {
    const rgb = numbers[i + 2];
    list.push({
      start: numbers[i],
      length: numbers[i + 1],
      color: rgb === 0xffffffff ? null : '#' + rgb.toString(16).toUpperCase().padStart(6, '0'),
    });
  }
  return list;
}

// How the text is fitted into the options' maxLength: { step ('asIs', 'merged', 'blocks' or
// 'stretches'), fits, stretches, worstError, meanError (the colour error, OKLab distance times
// 100, of the unit furthest from its unfitted colour and of all on average), length, limit,
// blockSize }, or null when the options give no limit.
function fit(text, options) {
  return kirumeoCall('kirumeo_fit', text, options, (at, bytes) => {
    const line = kirumeoUtf8Decoder.decode(new Uint8Array(kirumeoMemory(), at, bytes)).trim();
    if (!line) return null;
    const [step, fits, stretches, worst, mean, length, limit, blockSize] = line.split('\t');
    return {
      step,
      fits: fits === 'fits',
      stretches: Number(stretches),
      worstError: Number(worst),
      meanError: Number(mean),
      length: Number(length),
      limit: Number(limit),
      blockSize: Number(blockSize),
    };
  });
}

// One line of markup read back, as kirumeo-cli --from reads each line. `options` is the
// reader's word (a --format word, or legacy, html, sgr, amp, auto) or options as for build:
// from (the reader; auto or none: the one the line's codes call for), and unit, spaces, space
// and hue, which decide the gradient the colours are fitted to. It gives
//   { format,             the reader that read it ('legacy', 'minimessage', ...)
//     text,               the text, exactly as the target shows it
//     spans: [{ start, length, color, bold, italic, underline, strike, obfuscated }],
//                         stretches of one colour ('#RRGGBB', or null for none) and styles, in
//                         UTF-16 code units of text, covering it in order
//     kept: [{ at, length, what }],  what stayed text (in code units of the markup) and why
//     moreKept,           how many more were kept beyond those listed
//     stops,              [{ color, position }] (position in percent or null): the fewest stops
//                         that give every unit within 2 per channel, as --regradient finds
//                         them; null when none do, and then
//     noStops,            why (one English phrase)
//     fence }             true for a line that only fences a ```ansi block
function read(markup, options) {
  const given = typeof options === 'string' ? { from: options } : options instanceof KirumeoPrepared ? options : options || {};
  return kirumeoCall('kirumeo_read', markup, given, (at, bytes) => {
    const view = new DataView(kirumeoMemory(), at, bytes);
    let offset = 0;
    const number = () => {
      const value = view.getUint32(offset, true);
      offset += 4;
      return value;
    };
    const utf8 = () => {
      const size = number();
      const text = kirumeoUtf8Decoder.decode(new Uint8Array(kirumeoMemory(), at + offset, size));
      offset += size;
      return text;
    };
    const color = (rgb) =>
      rgb === 0xffffffff ? null : '#' + rgb.toString(16).toUpperCase().padStart(6, '0');
    const format = utf8();
    offset = (offset + 3) & ~3;
    const textUnits = number();
    const text = kirumeoReadUtf16(at + offset, textUnits);
    offset += textUnits * 2;
    const spans = [];
    for (let n = number(); n > 0; --n) {
      const start = number();
      const length = number();
      const rgb = number();
      const styles = number();
      spans.push({
        start,
        length,
        color: color(rgb),
        bold: (styles & 1) !== 0,
        italic: (styles & 2) !== 0,
        underline: (styles & 4) !== 0,
        strike: (styles & 8) !== 0,
        obfuscated: (styles & 16) !== 0,
      });
    }
    const kept = [];
    const keptCount = number();
    const moreKept = number();
    for (let n = keptCount; n > 0; --n) {
      const keptAt = number();
      const length = number();
      kept.push({ at: keptAt, length, what: utf8() });
    }
    const stops = [];
    for (let n = number(); n > 0; --n) {
      const rgb = number();
      const position = number();
      stops.push({ color: color(rgb), position: position === 0xffffffff ? null : position / 1e6 });
    }
    const noStops = utf8();
    const fence = number() === 1;
    return {
      format,
      text,
      spans,
      kept,
      moreKept,
      stops: stops.length > 0 ? stops : null,
      noStops: stops.length > 0 ? null : noStops,
      fence,
    };
  });
}

// The markup as the target of `format` (a --format word, or options with format) shows it,
// line by line ("\n" between lines): { look, cut, panels }. look is 'chat', 'discord',
// 'terminal', 'irc', 'misskey', 'page' or 'html' (no panels: a browser shows HTML as it is);
// cut is true when the markup held more than a preview shows. Each panel is
//   { behind, box, alpha,    the box's colour over what lies behind it, at alpha of 255
//     foreground,            the colour of text without one
//     shadow, pixelFont, monospace,
//     lines: [[{ text, color, shadow, bold, italic, underline, strike, obfuscated }]] }
// with the colours the panel shows ('#RRGGBB'; shadow null on panels without one).
function preview(markup, format) {
  const given = typeof format === 'string' ? { format } : format || {};
  return kirumeoCall('kirumeo_preview', markup, given, (at, bytes) => {
    const shown = JSON.parse(kirumeoUtf8Decoder.decode(new Uint8Array(kirumeoMemory(), at, bytes)));
    for (const panel of shown.panels) {
      panel.lines = panel.lines.map((line) =>
        line.map(({ styles, ...run }) => ({
          ...run,
          bold: (styles & 1) !== 0,
          italic: (styles & 2) !== 0,
          underline: (styles & 4) !== 0,
          strike: (styles & 8) !== 0,
          obfuscated: (styles & 16) !== 0,
        })),
      );
    }
    return shown;
  });
}

// The frames of one line of text, as `kirumeo-cli --frames N OPTIONS -- TEXT` writes them:
// each frame and a line break, or with framesAs: 'yaml' the line's YAML list. The options
// must give frames.
function frames(text, options) {
  return kirumeoCall('kirumeo_frames', text, options, (at, bytes) =>
    kirumeoUtf8Decoder.decode(new Uint8Array(kirumeoMemory(), at, bytes)),
  );
}

// The units of each frame, as units() gives them for a still line: a list of frames, each a
// list of { start, length, color }.
function frameUnits(text, options) {
  return kirumeoCall('kirumeo_frame_units', text, options, (at, bytes) => {
    const all = kirumeoReadUnits(at, bytes);
    const count = Number(kirumeoOptionsOf(options).frames);
    const each = all.length / count;
    const list = [];
    for (let k = 0; k < count; ++k) list.push(all.slice(k * each, (k + 1) * each));
    return list;
  });
}

// The stops of a stop list as --stops reads it, each { color: '#RRGGBB', position } with the
// position in percent or null; throws --stops's message for a wrong list.
function kirumeoStopLines(name, list) {
  return kirumeoCall(name, list, {}, (at, bytes) => {
    const text = kirumeoUtf8Decoder.decode(new Uint8Array(kirumeoMemory(), at, bytes));
    return text
      .split('\n')
      .filter((line) => line)
      .map((line) => {
        const [color, position] = line.split('\t');
        return { color, position: position === '' ? null : Number(position) };
      });
  });
}

function parseStops(list) {
  return kirumeoStopLines('kirumeo_stops', list);
}

// The stops of a stop list the other way round, positions mirrored (p % becomes 100 - p %).
function reverseStops(list) {
  return kirumeoStopLines('kirumeo_reversed_stops', list);
}

// The stops of the random gradient kirumeo-cli --random --seed=SEED draws, as parseStops gives
// them; `seed` in decimal, 0 to 2^64 - 1.
function randomStops(seed) {
  return kirumeoStopLines('kirumeo_random_stops', String(seed));
}

// What the core offers: { spaces, spaceLabels: { NAME: { ja, en } }, units, formats: [{ name,
// html, label: { ja, en } }], stops: { least, most }, presets: [{ name, space, stops }],
// options: [{ name, kind, words, help, field, defaultValue }], favouriteOptions: { KEY: KIND } }, in the order the
// command line lists them; the options are those build() and units() take, kind 'switch',
// 'number', 'word' or 'text'; favouriteOptions the options a favourite may hold, each with
// the kind of its value there ('switch', 'number' or 'text'). An option's field is the id of
// the page's control that sets it, or null; its defaultValue is as a user would write it, or
// null where it has none or it depends on other options.
function describe() {
  if (!kirumeoInstance) throw new Error('Kirumeo is not loaded yet: await load() first');
  const resultAt = kirumeoInstance.exports.kirumeo_describe();
  const [, size, dataAt] = new Uint32Array(kirumeoMemory(), resultAt, 3);
  const text = kirumeoUtf8Decoder.decode(new Uint8Array(kirumeoMemory(), dataAt, size));
  const offer = { spaces: [], spaceLabels: {}, units: [], formats: [], stops: null, presets: [], options: [], favouriteOptions: {} };
  for (const line of text.split('\n')) {
    const [kind, name, ...rest] = line.split('\t');
    if (kind === 'space') {
      offer.spaces.push(name);
      offer.spaceLabels[name] = { ja: rest[0], en: rest[1] };
    } else if (kind === 'unit') offer.units.push(name);
    else if (kind === 'format') offer.formats.push({ name, html: rest[0] === 'html', label: { ja: rest[1], en: rest[2] } });
    else if (kind === 'stops') offer.stops = { least: Number(name), most: Number(rest[0]) };
    else if (kind === 'preset') offer.presets.push({ name, space: rest[0], stops: rest[1] });
    else if (kind === 'favourite') offer.favouriteOptions[name] = rest[0];
    else if (kind === 'option') {
      offer.options.push({
        name, kind: rest[0], words: rest[1] ? rest[1].split(',') : [], help: rest[2],
        field: rest[3] || null, defaultValue: rest[4] || null,
      });
    }
  }
  return offer;
}

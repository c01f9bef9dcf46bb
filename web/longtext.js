// Long texts, built away from the page's thread. A text of more than longTextUnits code units
// is built by a worker that runs this same script (the page's own, from a blob: address), so
// the page answers keys and scrolling while a long markup is made; a text of more than
// mostTextUnits is not built at all, and the page says how long it is and how long a text may
// be. Of a long text the page shows the start: the preview paints the units of its first
// shownTextUnits code units and the source the first shownMarkupUnits units of the markup,
// which is more than a screen holds; Copy asks the worker for the whole markup when it is
// pressed. Runs after kirumeo.js in the page's script and in the worker.

const longTextUnits = 20000;
const mostTextUnits = 2000000;
const shownTextUnits = 5000;
const shownMarkupUnits = 100000;

// The page's script, which the worker runs too; read while it runs, from its own element.
const pageScript = typeof document === 'undefined' ? null : document.currentScript?.textContent ?? null;

// The units of `line` under `prepared` that start within its first `room` code units, each
// { start, length, color }: only those are read out of the module's memory, however long the
// line.
function unitsWithin(line, prepared, room, name = 'kirumeo_units') {
  return kirumeoCall(name, line, prepared, (at, bytes) => {
    const numbers = new Uint32Array(kirumeoMemory(), at, bytes / 4);
    const list = [];
    for (let i = 0; i < numbers.length; i += 3) {
      if (numbers[i] >= room) break;
      const rgb = numbers[i + 2];
      list.push({
        start: numbers[i],
        length: numbers[i + 1],
        color: rgb === 0xffffffff ? null : '#' + rgb.toString(16).toUpperCase().padStart(6, '0'),
      });
    }
    return list;
  });
}

// The line that went furthest from its colours under the options' length limit (null when
// none was fitted by more than merging), as fit() tells it; frames are fitted each on its own.
function furthestFit(sourceLines, options) {
  if (options.frames !== undefined) return null;
  let furthest = null;
  for (const line of sourceLines) {
    const made = fit(line, options);
    if (!made || !made.fits || made.step === 'asIs') continue;
    if (!furthest || made.worstError > furthest.worstError || furthest.step === 'merged') furthest = made;
  }
  return furthest;
}

// A line's markup with what the page writes around it: frames of a line after the first are a
// YAML document of their own, as kirumeo-cli writes them.
function lineMarkup(line, n, prepared, framed, yaml) {
  try {
    if (framed) return (n > 0 && yaml ? '---\n' : '') + frames(line, prepared);
    return build(line, prepared);
  } catch (error) {
    error.line = n + 1;
    throw error;
  }
}

// The whole markup of a text as the page writes it: each line's, joined by line breaks (the
// frames' own last line break left out).
function wholeMarkup(text, options) {
  const prepared = prepare(options);
  const framed = options.frames !== undefined;
  const written = text.split(/\r?\n/).map((line, n) => lineMarkup(line, n, prepared, framed, options.framesAs === 'yaml'));
  return framed ? written.join('').replace(/\n$/, '') : written.join('\n');
}

// What the page shows of a long text: { length } of the whole markup, its start (`source`,
// at most shownMarkupUnits units, and `whole`, the part of it that ends at a line's end), the
// lines the preview shows with their units (cut after shownTextUnits code units; with frames,
// the units of each frame), the furthest fit and how many code units the preview covers.
// Throws as build() does, with the number of the line at fault.
function longTextView(text, options) {
  const prepared = prepare(options);
  const framed = options.frames !== undefined;
  const yaml = options.framesAs === 'yaml';
  const sourceLines = text.split(/\r?\n/);
  let length = 0;
  let source = '';
  let whole = '';
  sourceLines.forEach((line, n) => {
    const room = shownMarkupUnits - source.length;
    let size;
    if (room > 0 || framed) {
      let written = lineMarkup(line, n, prepared, framed, yaml);
      if (!framed && n > 0) written = '\n' + written;
      size = written.length;
      if (room > 0) {
        source += written.slice(0, room);
        if (written.length <= room) whole = source;
      }
    } else {
      // Beyond what is shown, only the length: the markup stays in the module's memory.
      try {
        size = 1 + kirumeoCall('kirumeo_build', line, prepared, (at, bytes) => bytes / 2);
      } catch (error) {
        error.line = n + 1;
        throw error;
      }
    }
    length += size;
  });
  if (framed && source.endsWith('\n') && source.length === length) source = source.slice(0, -1);
  if (framed) length -= 1;
  const shown = [];
  let room = shownTextUnits;
  for (const line of sourceLines) {
    if (room <= 0) break;
    const cut = line.length > room && /[\ud800-\udbff]/.test(line[room - 1]) ? room + 1 : room;
    const entry = { text: line.slice(0, cut) };
    if (framed) {
      const all = kirumeoCall('kirumeo_frame_units', line, prepared, kirumeoReadUnits);
      const count = Number(options.frames);
      const each = all.length / count;
      entry.frames = [];
      for (let k = 0; k < count; ++k) entry.frames.push(all.slice(k * each, (k + 1) * each).filter((u) => u.start < cut));
    } else {
      entry.units = unitsWithin(line, prepared, cut);
    }
    shown.push(entry);
    room -= line.length + 1;
  }
  return {
    length,
    source,
    whole,
    lines: shown,
    furthest: furthestFit(sourceLines, options),
    shownUnits: Math.min(text.length, shownTextUnits),
  };
}

// ---- the worker's side ---------------------------------------------------------------------

// The worker answers { kind: 'view', seq, text, options } with { kind: 'view', seq, view } or
// { kind: 'view', seq, error: { message, unwritable, line, character } }, and
// { kind: 'markup', seq } with the whole markup of the last text it was given (or the error).
function serveLongTexts() {
  let last = null;
  const failure = (error) => ({
    message: error.message,
    unwritable: error.unwritable ?? null,
    line: error.line ?? null,
    character: error.character ?? null,
  });
  const ready = load();
  self.onmessage = async (event) => {
    await ready;
    const { kind, seq } = event.data;
    try {
      if (kind === 'view') {
        last = event.data;
        self.postMessage({ kind, seq, view: longTextView(last.text, last.options) });
      } else if (kind === 'markup') {
        self.postMessage({ kind, seq, markup: wholeMarkup(last.text, last.options) });
      }
    } catch (error) {
      self.postMessage({ kind, seq, error: failure(error) });
    }
  };
}

// ---- the page's side -----------------------------------------------------------------------

// The page's link to the worker, started on the first long text. view() asks for what to show
// of a text, and onView(answer, request) gets the answer for the newest one only; while one is
// being made only the newest request waits, so the worker is never more than one text behind.
// markup() gives the whole markup of the text last asked for.
class LongTextBuilder {
  constructor(onView) {
    this.onView = onView;
    this.worker = null;
    this.seq = 0;
    this.inFlight = 0;
    this.waiting = null;
    this.asked = new Map(); // the requests under way, by number
  }

  start() {
    if (this.worker) return;
    const url = URL.createObjectURL(new Blob([pageScript], { type: 'text/javascript' }));
    this.worker = new Worker(url);
    URL.revokeObjectURL(url);
    this.worker.onmessage = (event) => this.answered(event.data);
  }

  view(text, options) {
    this.start();
    this.waiting = { kind: 'view', seq: ++this.seq, text, options };
    if (this.inFlight === 0) this.send();
    return this.seq;
  }

  // Whatever view was asked for last is not to be shown any more (the page built a short text
  // itself).
  forget() {
    ++this.seq;
    this.waiting = null;
  }

  send() {
    const request = this.waiting;
    this.waiting = null;
    ++this.inFlight;
    this.asked.set(request.seq, request);
    this.worker.postMessage(request);
  }

  markup() {
    this.start();
    // The worker answers in turn, so the markup is that of the newest text.
    if (this.waiting) this.send();
    const seq = this.seq;
    return new Promise((resolve, reject) => {
      this.asked.set(`markup ${seq}`, { resolve, reject });
      this.worker.postMessage({ kind: 'markup', seq });
    });
  }

  answered(data) {
    if (data.kind === 'view') {
      --this.inFlight;
      const request = this.asked.get(data.seq);
      this.asked.delete(data.seq);
      if (data.seq === this.seq) this.onView(data, request);
      if (this.inFlight === 0 && this.waiting) this.send();
      return;
    }
    const asked = this.asked.get(`markup ${data.seq}`);
    this.asked.delete(`markup ${data.seq}`);
    if (!asked) return;
    if (data.error) asked.reject(Object.assign(new Error(data.error.message), data.error));
    else asked.resolve(data.markup);
  }
}

// A lesson file (docs/lesson-format.md): Markdown with a small header per
// step, read into a plain form that the page renders with DOM calls, so no
// markup of the file ever reaches the page as markup. A bad file is refused
// whole, with the line where it goes wrong.
import { parseCheck } from "./lesson_check.js";
import { kMaxDragPixels } from "./shared_facts.js";
import { eventFrames, kMaxViewEvents } from "./view_link.js";

/**
 * @typedef {{ text: string } | { em: string } | { strong: string } | { code: string }
 *   | { link: string, text: string }} Inline
 * @typedef {{ paragraph: Inline[] } | { list: Inline[][], ordered: boolean }} Block
 * @typedef {object} LessonStep
 * @property {string} title
 * @property {number} line  where its heading is
 * @property {Block[]} text
 * @property {{ example: string } | { text: string }} collection
 * @property {import("./viewer_events.js").ViewerEvent[]} events
 * @property {string} task  "" for none
 * @property {import("./lesson_check.js").Check | null} check
 * @property {string} hint  "" for none
 * @typedef {{ title: string, steps: LessonStep[] }} Lesson
 */

// An error of the file, with the line (from 1) that it is at.
export class LessonError extends Error {
  /** @param {number} line @param {string} message */
  constructor(line, message) {
    super(`line ${line}: ${message}`);
    this.line = line;
  }
}

const kFence = "```";
const kFields = ["example", "keys", "orbit", "pan", "zoom", "task", "check", "hint"];

// http(s), or an address relative to the page; nothing that could run.
/** @param {string} href */
export function isSafeLink(href) {
  if (/^https?:\/\/[^\s/?#]+/i.test(href)) return true;
  return !/^[a-z][a-z0-9+.-]*:/i.test(href) && !href.startsWith("//") && !href.includes("\\");
}

/**
 * Emphasis (*a*), strong (**a**), code (`a`) and links ([a](href)), not
 * nested: the rest is text.
 * @param {string} text @param {number} line
 * @returns {Inline[]}
 */
function inlines(text, line) {
  /** @type {Inline[]} */
  const parts = [];
  const pattern = /\*\*([^*]+)\*\*|\*([^*]+)\*|`([^`]+)`|\[([^\]]+)\]\(([^)\s]*)\)/g;
  let at = 0;
  for (const match of text.matchAll(pattern)) {
    const index = match.index ?? 0;
    if (index > at) parts.push({ text: text.slice(at, index) });
    if (match[1] !== undefined) parts.push({ strong: match[1] });
    else if (match[2] !== undefined) parts.push({ em: match[2] });
    else if (match[3] !== undefined) parts.push({ code: match[3] });
    else {
      if (!isSafeLink(match[5])) {
        throw new LessonError(line, `the link "${match[5]}" is neither http(s) nor relative`);
      }
      parts.push({ link: match[5], text: match[4] });
    }
    at = index + match[0].length;
  }
  if (at < text.length) parts.push({ text: text.slice(at) });
  return parts;
}

/** @param {string} value @param {number} line @param {string} name */
function pixels(value, line, name) {
  const n = /^[-+]?\d+$/.test(value) ? Number(value) : NaN;
  if (!Number.isInteger(n) || Math.abs(n) > kMaxDragPixels) {
    throw new LessonError(
      line,
      `${name} wants whole pixels from -${kMaxDragPixels} to ${kMaxDragPixels}, not "${value}"`,
    );
  }
  return n;
}

/**
 * One event of the header, in quadrivue-render's terms: keys: >>r,
 * orbit: DX,DY, pan: DX,DY, zoom: PERCENT.
 * @param {string} name @param {string} value @param {number} line
 * @returns {import("./viewer_events.js").ViewerEvent}
 */
function eventOf(name, value, line) {
  if (name === "keys") {
    for (const key of value) {
      const code = key.codePointAt(0) ?? 0;
      if (code < 0x20 || code > 0x7e) {
        throw new LessonError(line, `keys may hold only printable ASCII, not "${key}"`);
      }
    }
    return { keys: value };
  }
  if (name === "zoom") return { zoom: pixels(value, line, name) };
  const pair = value.split(",");
  if (pair.length !== 2) throw new LessonError(line, `${name} wants DX,DY, not "${value}"`);
  const [dx, dy] = pair.map((part) => pixels(part.trim(), line, name));
  return name === "orbit" ? { orbit: [dx, dy] } : { pan: [dx, dy] };
}

/**
 * The step whose heading is at `lines[start]`, up to the next step.
 * @param {string[]} lines @param {number} start @param {number} end
 * @returns {LessonStep}
 */
function readStep(lines, start, end) {
  const heading = start + 1;
  const title = lines[start].slice(3).trim();
  if (title === "") throw new LessonError(heading, "the step has no title after ##");
  /** @type {LessonStep} */
  const step = {
    title,
    line: heading,
    text: [],
    collection: { example: "" },
    events: [],
    task: "",
    check: null,
    hint: "",
  };
  /** @type {Set<string>} */
  const seen = new Set();
  let i = start + 1;
  let checkLine = 0;
  for (; i < end && lines[i].trim() !== ""; ++i) {
    const field = /^([a-z]+):(.*)$/.exec(lines[i]);
    if (field === null || !kFields.includes(field[1])) {
      throw new LessonError(
        i + 1,
        `"${lines[i].trim()}" is no field of a step's header (${kFields.join(", ")}); ` +
          "a blank line ends the header",
      );
    }
    const [, name, raw] = field;
    const value = raw.trim();
    const once = ["example", "task", "check", "hint"];
    if (once.includes(name) && seen.has(name)) {
      throw new LessonError(i + 1, `the step has ${name} twice`);
    }
    seen.add(name);
    if (value === "") throw new LessonError(i + 1, `${name} is empty`);
    if (name === "example") step.collection = { example: value };
    else if (name === "task") step.task = value;
    else if (name === "hint") step.hint = value;
    else if (name === "check") {
      checkLine = i + 1;
      try {
        step.check = parseCheck(value);
      } catch (error) {
        throw new LessonError(i + 1, `the check: ${error instanceof Error ? error.message : error}`);
      }
    } else step.events.push(eventOf(name, value, i + 1));
  }
  if (step.check !== null && step.task === "") {
    throw new LessonError(checkLine, "a check needs a task that says what to do");
  }
  if (eventFrames(step.events) > kMaxViewEvents) {
    throw new LessonError(heading, `the step plays more than ${kMaxViewEvents} keys and drags`);
  }
  /** @type {string[]} */
  let paragraph = [];
  // A link that runs across the paragraph's lines is said at its first.
  let paragraphLine = 0;
  /** @type {{ items: Inline[][], ordered: boolean } | null} */
  let list = null;
  const close = () => {
    if (paragraph.length > 0) step.text.push({ paragraph: inlines(paragraph.join(" "), paragraphLine) });
    if (list !== null) step.text.push({ list: list.items, ordered: list.ordered });
    paragraph = [];
    list = null;
  };
  let collectionLine = 0;
  for (; i < end; ++i) {
    const line = lines[i];
    if (line.startsWith(kFence)) {
      close();
      if (line.slice(kFence.length).trim() !== "collection") {
        throw new LessonError(i + 1, "the only fenced block of a step is ```collection");
      }
      if (collectionLine !== 0) throw new LessonError(i + 1, "the step has two collections");
      collectionLine = i + 1;
      const closing = lines.findIndex((text, at) => at > i && at < end && text.trim() === kFence);
      if (closing < 0) throw new LessonError(i + 1, "the collection's ``` is never closed");
      step.collection = { text: lines.slice(i + 1, closing).join("\n") + "\n" };
      i = closing;
      continue;
    }
    const item = /^\s*(?:([-*])|(\d+)\.)\s+(.*)$/.exec(line);
    if (line.trim() === "") {
      close();
    } else if (item !== null) {
      const ordered = item[2] !== undefined;
      if (paragraph.length > 0 || (list !== null && list.ordered !== ordered)) close();
      if (list === null) list = { items: [], ordered };
      list.items.push(inlines(item[3], i + 1));
    } else if (list !== null && /^\s/.test(line)) {
      // A list item's text that goes on to the next line.
      const last = list.items[list.items.length - 1];
      last.push({ text: " " }, ...inlines(line.trim(), i + 1));
    } else {
      if (list !== null) close();
      if (line.startsWith("#")) {
        throw new LessonError(i + 1, "headings other than # (the lesson) and ## (a step) are not read");
      }
      // Read line by line first, so a bad link is said at its own line.
      inlines(line.trim(), i + 1);
      if (paragraph.length === 0) paragraphLine = i + 1;
      paragraph.push(line.trim());
    }
  }
  close();
  if (collectionLine !== 0 && seen.has("example")) {
    throw new LessonError(collectionLine, "the step has both an example and a collection");
  }
  if (collectionLine === 0 && !seen.has("example")) {
    throw new LessonError(heading, "the step has no view: an example: line or a ```collection block");
  }
  return step;
}

/**
 * Reads a lesson file's text; throws a LessonError at the first fault.
 * @param {string} source
 * @returns {Lesson}
 */
export function readLesson(source) {
  const lines = source.replace(/^\uFEFF/, "").split(/\r?\n/);
  const first = lines.findIndex((line) => line.trim() !== "");
  if (first < 0) throw new LessonError(1, "the file is empty");
  if (!/^# \S/.test(lines[first])) {
    throw new LessonError(first + 1, 'a lesson begins with its title, "# " and the title');
  }
  const title = lines[first].slice(2).trim();
  /** @type {number[]} */
  const starts = [];
  for (let i = first + 1; i < lines.length; ++i) {
    if (lines[i].startsWith("```")) {
      // A collection's lines are the collection's, whatever they hold.
      const closing = lines.findIndex((text, at) => at > i && text.trim() === kFence);
      if (closing < 0) throw new LessonError(i + 1, "the collection's ``` is never closed");
      i = closing;
    } else if (lines[i].startsWith("## ")) {
      starts.push(i);
    } else if (starts.length === 0 && lines[i].trim() !== "") {
      throw new LessonError(i + 1, 'after the title come the steps, each "## " and its title');
    }
  }
  if (starts.length === 0) throw new LessonError(first + 1, "the lesson has no step");
  const steps = starts.map((start, k) => readStep(lines, start, starts[k + 1] ?? lines.length));
  return { title, steps };
}

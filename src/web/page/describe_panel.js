// The view in words (#describe-toggle shows it): the frame described by the
// program (the renderer's --describe words), brought up to date once the
// view has rested, never a frame at a time, with what changed since the
// last rest said first; and the cage's strips as a list that the arrows
// walk (#strips, a listbox with a roving focus), Enter walking the cage
// from the strip chosen. Off, it asks the program for nothing.
import { elementById } from "./page_elements.js";

// The view rests once no frame has come for this long.
export const kRestMs = 500;

/**
 * The option a key moves a listbox's focus to, or null for a key that is
 * not the list's.
 * @param {number} at @param {string} key @param {number} count
 * @returns {number | null}
 */
export function listIndexOfKey(at, key, count) {
  if (count === 0) return null;
  switch (key) {
    case "ArrowUp":
      return Math.max(at - 1, 0);
    case "ArrowDown":
      return Math.min(at + 1, count - 1);
    case "Home":
      return 0;
    case "End":
      return count - 1;
    default:
      return null;
  }
}

/**
 * The description's text as lines, without their newlines.
 * @param {string} text
 */
export function descriptionLines(text) {
  return text.split("\n").filter((line) => line !== "");
}

/**
 * Sets `parent`'s children to one `tag` a line; a line whose words did not
 * change is left alone, so that a live region says only what changed.
 * @param {HTMLElement} parent @param {string} tag @param {string[]} lines
 * @returns {HTMLElement[]}
 */
function showLines(parent, tag, lines) {
  while (parent.children.length > lines.length) parent.lastElementChild?.remove();
  while (parent.children.length < lines.length) {
    parent.append(parent.ownerDocument.createElement(tag));
  }
  const shown = /** @type {HTMLElement[]} */ (Array.from(parent.children));
  lines.forEach((line, k) => {
    if (shown[k].textContent !== line) shown[k].textContent = line;
  });
  return shown;
}

/**
 * @param {object} parts
 * @param {import("./viewer_events.js").ViewerEvents} parts.events
 * @param {() => import("./frame_words.js").FrameWords | null} parts.program
 * @param {(strip: number) => void} parts.walkFrom
 * @param {(strip: number) => void} parts.chooseStrip  where the next walk starts
 * @param {Document} [parts.root]
 * @returns {{ dispose: () => void }}
 */
export function installDescribePanel({ events, program, walkFrom, chooseStrip, root = document }) {
  const toggle = elementById(root, "describe-toggle", HTMLButtonElement);
  const part = elementById(root, "describe-part", HTMLElement);
  const change = elementById(root, "describe-change", HTMLElement);
  const frame = elementById(root, "describe-frame", HTMLElement);
  const list = elementById(root, "strips", HTMLElement);
  const none = elementById(root, "strips-none", HTMLElement);
  const controller = new AbortController();
  const { signal } = controller;
  let on = false;
  // Whether the program running has been described: a new start's first
  // rest has nothing to be told against.
  let described = false;
  let chosen = 0;
  /** @type {ReturnType<typeof setTimeout> | null} */
  let timer = null;

  function describe() {
    timer = null;
    const words = program();
    if (!on || words === null) return;
    const now = words.describeRest(described);
    described = true;
    // Said again even when the same words: it is news of this rest.
    change.textContent = "";
    change.textContent = now.change.trim();
    showLines(frame, "p", descriptionLines(now.frame));
    showStrips(words);
  }

  /** @param {import("./frame_words.js").FrameWords} words */
  function showStrips(words) {
    const count = words.strips();
    const lines = [];
    for (let k = 0; k < count; ++k) lines.push(words.stripWords(k));
    chosen = Math.min(chosen, Math.max(count - 1, 0));
    const options = showLines(list, "li", lines);
    options.forEach((option, k) => {
      option.id = `strip-${k + 1}`;
      option.setAttribute("role", "option");
      option.setAttribute("aria-selected", String(k === chosen));
      option.tabIndex = k === chosen ? 0 : -1;
    });
    // A listbox holds options: with none, the note says so in its place.
    list.hidden = count === 0;
    none.hidden = count !== 0;
  }

  /** @param {number} index @param {boolean} focus */
  function choose(index, focus) {
    const options = /** @type {HTMLElement[]} */ (Array.from(list.children));
    if (options[index] === undefined) return;
    chosen = index;
    options.forEach((option, k) => {
      option.setAttribute("aria-selected", String(k === index));
      option.tabIndex = k === index ? 0 : -1;
    });
    chooseStrip(index);
    if (focus) options[index].focus();
  }

  function rest() {
    if (!on) return;
    if (timer !== null) clearTimeout(timer);
    timer = setTimeout(describe, kRestMs);
  }

  toggle.addEventListener(
    "click",
    () => {
      on = !on;
      toggle.setAttribute("aria-expanded", String(on));
      part.hidden = !on;
      if (timer !== null) clearTimeout(timer);
      timer = null;
      if (on) {
        // Told afresh, not against what was described before it was off.
        described = false;
        describe();
      }
    },
    { signal },
  );
  list.addEventListener(
    "keydown",
    (event) => {
      if (event.ctrlKey || event.altKey || event.metaKey) return;
      if (event.key === "Enter" || event.key === " ") {
        event.preventDefault();
        walkFrom(chosen);
        return;
      }
      const to = listIndexOfKey(chosen, event.key, list.children.length);
      if (to === null) return;
      event.preventDefault();
      choose(to, true);
    },
    { signal },
  );
  // The option with the focus is the one chosen, however it got there.
  list.addEventListener(
    "focusin",
    (event) => {
      const index = Array.prototype.indexOf.call(list.children, event.target);
      if (index !== -1 && index !== chosen) choose(index, false);
    },
    { signal },
  );
  list.addEventListener(
    "click",
    (event) => {
      const option = event.target instanceof Element ? event.target.closest("[role=option]") : null;
      if (option === null) return;
      choose(Array.prototype.indexOf.call(list.children, option), true);
    },
    { signal },
  );
  const unsubscribe = [
    events.on("start", () => {
      described = false;
    }),
    events.on("frames", rest),
  ];
  return {
    dispose() {
      for (const off of unsubscribe) off();
      if (timer !== null) clearTimeout(timer);
      controller.abort();
    },
  };
}

// Walking the cage (#walk): with the view focused, Left and Right step
// along a strip, Up and Down go to the strip before or after (at the same
// point, or its last), Home and End to a strip's ends; each point is said
// with its coordinates (#walk-point, a live region) and sounded as a short
// tone of its height. Escape, or #walk again, leaves, and the arrows turn
// the view again. While walking no key pressed on the view reaches the
// viewer; Tab and the browser's shortcuts stay as they are.
import { elementById } from "./page_elements.js";
import { noteChannels } from "./sound_samples.js";
import { SoundOutput } from "./sound_output.js";

/** @typedef {{ strip: number, point: number }} WalkPlace */

/**
 * Where `key` takes a walk at `place`, or null for a key that is not the
 * walk's; a step past an end stays at the end. Strips are counted from 0.
 * @param {WalkPlace} place
 * @param {string} key  KeyboardEvent.key
 * @param {number} strips
 * @param {(strip: number) => number} lengthOf  a strip's points
 * @returns {WalkPlace | null}
 */
export function walkStep(place, key, strips, lengthOf) {
  const atStrip = (/** @type {number} */ strip) => {
    const to = Math.min(Math.max(strip, 0), Math.max(strips - 1, 0));
    return { strip: to, point: Math.min(place.point, Math.max(lengthOf(to) - 1, 0)) };
  };
  const last = Math.max(lengthOf(place.strip) - 1, 0);
  switch (key) {
    case "ArrowLeft":
      return { strip: place.strip, point: Math.max(place.point - 1, 0) };
    case "ArrowRight":
      return { strip: place.strip, point: Math.min(place.point + 1, last) };
    case "ArrowUp":
      return atStrip(place.strip - 1);
    case "ArrowDown":
      return atStrip(place.strip + 1);
    case "Home":
      return { strip: place.strip, point: 0 };
    case "End":
      return { strip: place.strip, point: last };
    default:
      return null;
  }
}

/**
 * What is said when a step goes nowhere: the end it is at.
 * @param {WalkPlace} from @param {WalkPlace} to @param {string} key
 * @returns {string}
 */
export function stayedWords(from, to, key) {
  if (from.strip !== to.strip || from.point !== to.point) return "";
  if (key === "ArrowUp") return "The first strip. ";
  if (key === "ArrowDown") return "The last strip. ";
  if (key === "ArrowLeft" || key === "Home") return "The strip's start. ";
  if (key === "ArrowRight" || key === "End") return "The strip's end. ";
  return "";
}

export const kWalkHelp =
  "Walking the cage: Left and Right step along a strip, Up and Down go between strips, " +
  "Escape leaves.";

/**
 * @param {object} parts
 * @param {() => import("./frame_words.js").FrameWords | null} parts.program
 * @param {SoundOutput} parts.sound
 * @param {() => HTMLCanvasElement} parts.view  the view now
 * @param {(text: string) => void} parts.say  told in #walk-point
 * @param {Document} [parts.root]
 * @returns {{ walkFrom: (strip: number) => void, startAt: (strip: number) => void,
 *   walking: () => boolean, dispose: () => void }}
 */
export function installWalkMode({ program, sound, view, say, root = document }) {
  const button = elementById(root, "walk", HTMLButtonElement);
  const controller = new AbortController();
  const { signal } = controller;
  /** @type {WalkPlace | null} */
  let place = null;
  // Where a walk starts: strip 1, or the strip chosen in the list.
  let startStrip = 0;

  /** @param {string} before */
  function sayPoint(before) {
    const words = program();
    if (words === null || place === null) return;
    const text = words.pointWords(place.strip, place.point);
    say(before + (text === "" ? "The cage has no point here." : text));
    const at = words.pointPlace(place.strip, place.point);
    if (at !== null && at.inDepth && SoundOutput.available()) {
      sound.play(noteChannels(at.y, at.x));
    }
  }

  /** @param {number} strip */
  function enter(strip) {
    const words = program();
    if (words === null) return;
    if (words.strips() === 0) {
      say("There is no cage to walk: the meridian is off or not drawn.");
      return;
    }
    place = { strip: Math.min(strip, words.strips() - 1), point: 0 };
    button.setAttribute("aria-pressed", "true");
    // A screen reader hands an application its arrows, where on the plain
    // view it would read on with them; a restart's fresh view keeps it.
    view().setAttribute("role", "application");
    view().focus({ preventScroll: true });
    sayPoint(`${kWalkHelp} `);
  }

  function leave() {
    if (place === null) return;
    place = null;
    button.setAttribute("aria-pressed", "false");
    view().removeAttribute("role");
    say("The walk is over: the arrows turn the view again.");
  }

  button.addEventListener("click", () => (place === null ? enter(startStrip) : leave()), {
    signal,
  });
  // Before the view's own listeners, which would send the key to the viewer.
  window.addEventListener(
    "keydown",
    (event) => {
      if (place === null || event.target !== view()) return;
      if (event.key === "Tab" || event.ctrlKey || event.altKey || event.metaKey) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      if (event.key === "Escape") {
        leave();
        return;
      }
      const words = program();
      if (words === null) return;
      const to = walkStep(place, event.key, words.strips(), words.stripLength);
      if (to === null) return;
      const stayed = stayedWords(place, to, event.key);
      place = to;
      sayPoint(stayed);
    },
    { signal, capture: true },
  );
  return {
    startAt(strip) {
      startStrip = strip;
    },
    walkFrom(strip) {
      startStrip = strip;
      if (place !== null) leave();
      enter(strip);
    },
    walking: () => place !== null,
    dispose() {
      controller.abort();
    },
  };
}

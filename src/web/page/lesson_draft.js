// A lesson drafted in the page: "Add this view as a step" takes the current
// view (its collection and the keys and drags since the start, as a link
// holds them) into a draft, which can be played in the lesson pane and saved
// as a lesson file (docs/lesson-format.md) for its words to be written.
import { utf8Text } from "./collection_encoding.js";
import { download } from "./download.js";
import { elementById } from "./page_elements.js";

/** @typedef {import("./viewer_events.js").ViewerEvent} ViewerEvent */
/**
 * @typedef {{ collection: { example: string } | { text: string },
 *   events: ViewerEvent[] }} DraftStep
 */

const kWords = "Write this step's words here.";

// Why `event` cannot be a line of a step's header, or null.
/** @param {ViewerEvent} event */
function unwritable(event) {
  if (!("keys" in event)) return null;
  for (const key of event.keys) {
    const code = key.codePointAt(0) ?? 0;
    if (code < 0x20 || code > 0x7e) {
      return `its keys hold U+${code.toString(16).toUpperCase().padStart(4, "0")}, which a lesson cannot`;
    }
  }
  if (event.keys !== event.keys.trim()) return "its keys begin or end with a space, which a lesson cannot hold";
  return null;
}

/** @param {ViewerEvent} event */
function headerLine(event) {
  if ("keys" in event) return `keys: ${event.keys}`;
  if ("zoom" in event) return `zoom: ${event.zoom}`;
  if ("orbit" in event) return `orbit: ${event.orbit.join(",")}`;
  return `pan: ${event.pan.join(",")}`;
}

// A step's title in the draft, by its place.
/** @param {DraftStep} step @param {number} k */
export function stepTitle(step, k) {
  return "example" in step.collection ? `Step ${k + 1}: ${step.collection.example}` : `Step ${k + 1}`;
}

/**
 * The lesson file of a draft, which readLesson reads back to the same views.
 * @param {string} title @param {DraftStep[]} steps
 */
export function lessonSource(title, steps) {
  const parts = [`# ${title}`, ""];
  for (const [k, step] of steps.entries()) {
    parts.push(`## ${stepTitle(step, k)}`);
    if ("example" in step.collection) parts.push(`example: ${step.collection.example}`);
    for (const event of step.events) parts.push(headerLine(event));
    parts.push("", kWords, "");
    if ("text" in step.collection) {
      const text = step.collection.text.endsWith("\n") ? step.collection.text : `${step.collection.text}\n`;
      parts.push("```collection", text.slice(0, -1), "```", "");
    }
  }
  return parts.join("\n");
}

/**
 * The step that the current view would be, or why it cannot be one.
 * @param {{ name: string, bytes: Uint8Array }} view  the start's
 * @param {ViewerEvent[]} events @param {string[]} examples
 * @returns {DraftStep | string}
 */
export function draftStep(view, events, examples) {
  for (const event of events) {
    const why = unwritable(event);
    if (why !== null) return `This view cannot be a step: ${why}.`;
  }
  if (examples.includes(view.name)) {
    return { collection: { example: view.name }, events };
  }
  const text = utf8Text(view.bytes);
  if (text === null) return "This view cannot be a step: its collection is not UTF-8 text.";
  if (text.split(/\r?\n/).some((line) => line.trim() === "```")) {
    return "This view cannot be a step: its collection holds a line of ```.";
  }
  return { collection: { text }, events };
}

/**
 * @param {object} parts
 * @param {import("./viewer_events.js").ViewerEvents} parts.events
 * @param {import("./event_log.js").EventLog} parts.log
 * @param {string[]} parts.examples
 * @param {import("./message.js").Message} parts.message
 * @param {(source: string, name: string) => void} parts.play  opens a lesson's text in the pane
 * @param {Document} [parts.root]
 * @returns {{ dispose: () => void }}
 */
export function installLessonDraft({ events, log, examples, message, play, root = document }) {
  const add = elementById(root, "lesson-add", HTMLButtonElement);
  const list = elementById(root, "lesson-draft", HTMLOListElement);
  const playDraft = elementById(root, "lesson-play-draft", HTMLButtonElement);
  const save = elementById(root, "lesson-save", HTMLButtonElement);
  const note = elementById(root, "lesson-draft-note", HTMLElement);

  /** @type {{ name: string, bytes: Uint8Array } | null} */
  let view = null;
  /** @type {DraftStep[]} */
  const steps = [];

  /** @param {string} words @param {string} label @param {() => void} act */
  function button(words, label, act) {
    const made = root.createElement("button");
    made.type = "button";
    made.textContent = words;
    made.setAttribute("aria-label", label);
    made.addEventListener("click", act);
    return made;
  }

  // The draft's steps, each with Up (but the first) and Remove; the focus
  // stays in the list as steps move.
  /** @param {number} [focusAt] */
  function show(focusAt) {
    list.replaceChildren(
      ...steps.map((step, k) => {
        const item = root.createElement("li");
        const count = step.events.length;
        const title = stepTitle(step, k);
        item.append(`${title}, ${count === 0 ? "no" : count} key and drag run${count === 1 ? "" : "s"} `);
        if (k > 0) {
          item.append(
            button("Up", `Move ${title} up`, () => {
              [steps[k - 1], steps[k]] = [steps[k], steps[k - 1]];
              show(k - 1);
            }),
            " ",
          );
        }
        item.append(
          button("Remove", `Remove ${title}`, () => {
            steps.splice(k, 1);
            show(Math.min(k, steps.length - 1));
          }),
        );
        return item;
      }),
    );
    if (focusAt !== undefined && focusAt >= 0) list.children[focusAt]?.querySelector("button")?.focus();
    else if (focusAt !== undefined) add.focus();
    playDraft.disabled = steps.length === 0;
    save.disabled = steps.length === 0;
    note.textContent =
      steps.length === 0 ? "" : `The draft holds ${steps.length} step${steps.length === 1 ? "" : "s"}.`;
  }

  const controller = new AbortController();
  const { signal } = controller;
  const unsubscribe = events.on("start", ({ bytes, name }) => {
    view = { bytes, name };
  });
  add.addEventListener(
    "click",
    () => {
      if (view === null) return;
      const step = draftStep(view, log.loggedEvents(), examples);
      if (typeof step === "string") {
        message.showMessage(step);
        return;
      }
      steps.push(step);
      show();
    },
    { signal },
  );
  playDraft.addEventListener("click", () => play(lessonSource("A lesson", steps), "draft"), { signal });
  save.addEventListener(
    "click",
    () => download(new Blob([lessonSource("A lesson", steps)], { type: "text/markdown" }), "lesson.md"),
    { signal },
  );
  show();
  return {
    dispose() {
      unsubscribe();
      controller.abort();
    },
  };
}

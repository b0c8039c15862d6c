// The lesson pane: a lesson's steps one at a time, its text drawn with DOM
// calls from the reader's plain form, Previous and Next, and the task's
// state, checked on the console report once the step's view has played.
// Each step opens its view as a link's view opens: the collection started
// afresh and its events played by the replay.
import { exampleFailure } from "./collections.js";
import { errorMessage } from "./error_message.js";
import { checkHolds } from "./lesson_check.js";
import { readLesson } from "./lesson_file.js";
import { elementById } from "./page_elements.js";
import { lessonFragment, lessonFragmentStep, readLessonFragment } from "./lesson_link.js";
import { kMaxLinkLength } from "./link_state.js";
import { lessonFileName, lessonText } from "./shipped_lessons.js";

/** @typedef {import("./lesson_file.js").Lesson} Lesson */
/** @typedef {import("./lesson_file.js").Inline} Inline */
/** @typedef {import("./lesson_file.js").Block} Block */

// A file dropped on the page is a lesson by its name or its type; any other
// is a collection, as before.
/** @param {File} file */
export function isLessonFile(file) {
  return /\.(md|markdown)$/i.test(file.name) || file.type === "text/markdown";
}

/**
 * @param {Document} root @param {HTMLElement} parent @param {Inline[]} parts
 */
function appendInlines(root, parent, parts) {
  for (const part of parts) {
    if ("link" in part) {
      const a = root.createElement("a");
      a.href = part.link;
      a.textContent = part.text;
      if (/^https?:/i.test(part.link)) {
        a.target = "_blank";
        a.rel = "noopener noreferrer";
      }
      parent.append(a);
    } else if ("em" in part) {
      parent.append(Object.assign(root.createElement("em"), { textContent: part.em }));
    } else if ("strong" in part) {
      parent.append(Object.assign(root.createElement("strong"), { textContent: part.strong }));
    } else if ("code" in part) {
      parent.append(Object.assign(root.createElement("code"), { textContent: part.code }));
    } else {
      parent.append(part.text);
    }
  }
}

/** @param {Document} root @param {Block[]} blocks */
function textNodes(root, blocks) {
  return blocks.map((block) => {
    if ("paragraph" in block) {
      const p = root.createElement("p");
      appendInlines(root, p, block.paragraph);
      return p;
    }
    const list = root.createElement(block.ordered ? "ol" : "ul");
    for (const item of block.list) {
      const li = root.createElement("li");
      appendInlines(root, li, item);
      list.append(li);
    }
    return list;
  });
}

/**
 * @param {object} parts
 * @param {import("./viewer_events.js").ViewerEvents} parts.events
 * @param {import("./collections.js").Collections} parts.collections
 * @param {import("./message.js").Message} parts.message
 * @param {import("./replay.js").Unplayed} parts.unplayed
 * @param {() => string} parts.consoleText
 * @param {(fragment: string | null) => void} [parts.keepAddress]  the
 *   address to hold the open lesson at its step, so that a reload keeps it
 * @param {Document} [parts.root]
 * @returns {{ openShipped: (name: string) => Promise<boolean>,
 *   openText: (source: string, name: string) => boolean,
 *   openFragment: (hash: string) => Promise<boolean>, dispose: () => void }}
 */
export function installLessonPane({
  events,
  collections,
  message,
  unplayed,
  consoleText,
  keepAddress = () => {},
  root = document,
}) {
  const pane = elementById(root, "lesson", HTMLElement);
  const title = elementById(root, "lesson-title", HTMLElement);
  const fileInput = elementById(root, "lesson-file", HTMLInputElement);
  const body = elementById(root, "lesson-body", HTMLElement);
  const stepNote = elementById(root, "lesson-step", HTMLElement);
  const stepTitle = elementById(root, "lesson-step-title", HTMLElement);
  const text = elementById(root, "lesson-text", HTMLElement);
  const task = elementById(root, "lesson-task", HTMLElement);
  const taskText = elementById(root, "lesson-task-text", HTMLElement);
  const taskState = elementById(root, "lesson-task-state", HTMLElement);
  // The button's own style would show it even hidden: its part is hidden.
  const hintPart = elementById(root, "lesson-hint-part", HTMLElement);
  const hintToggle = elementById(root, "lesson-hint-toggle", HTMLButtonElement);
  const hint = elementById(root, "lesson-hint", HTMLElement);
  const prev = elementById(root, "lesson-prev", HTMLButtonElement);
  const next = elementById(root, "lesson-next", HTMLButtonElement);
  const link = elementById(root, "lesson-link", HTMLAnchorElement);

  /** @type {Lesson | null} */
  let lesson = null;
  let source = "";
  let at = 0;
  /** @type {Set<number>} the steps whose task is done */
  let done = new Set();
  let checking = false;

  function showState() {
    // Changed only when it changes, so that it is said once.
    const words = done.has(at) ? "Done." : "Not done yet.";
    if (taskState.textContent !== words) taskState.textContent = words;
  }

  /** @param {number} index */
  async function open(index) {
    if (lesson === null) return;
    at = index;
    const step = lesson.steps[at];
    const count = lesson.steps.length;
    stepNote.textContent = `step ${at + 1} of ${count}`;
    stepTitle.textContent = step.title;
    text.replaceChildren(...textNodes(root, step.text));
    task.hidden = step.task === "";
    taskText.textContent = step.task === "" ? "" : `Task: ${step.task}`;
    taskState.textContent = "";
    if (step.check !== null) showState();
    hintPart.hidden = step.hint === "";
    hintToggle.setAttribute("aria-expanded", "false");
    hint.hidden = true;
    hint.textContent = step.hint;
    prev.disabled = at === 0;
    next.disabled = at === count - 1;
    body.hidden = false;
    message.showMessage("");
    keepStep(lesson, at);
    if ("example" in step.collection) {
      const failure = await collections.startExample(step.collection.example, step.events);
      if (failure !== null) message.addMessage(exampleFailure(step.collection.example, failure));
    } else {
      const bytes = new TextEncoder().encode(step.collection.text);
      collections.start(bytes, null, step.events);
    }
  }

  // The address holds the lesson and its step while its link fits.
  /** @param {Lesson} shown @param {number} index */
  async function keepStep(shown, index) {
    let fragment = null;
    try {
      fragment = await lessonFragment(source, index);
    } catch {
      // No packing in this browser: the address keeps the view alone.
    }
    if (lesson !== shown || at !== index) return;
    const fits =
      fragment !== null &&
      location.origin.length + location.pathname.length + fragment.length <= kMaxLinkLength;
    keepAddress(fits ? fragment : null);
  }

  // Reads `contents` and opens its step `index` (the first when there is
  // no such step); a bad file changes nothing but the message, which says
  // where it goes wrong.
  /** @param {string} contents @param {string} name @param {number} [index] */
  function load(contents, name, index = 0) {
    let read;
    try {
      read = readLesson(contents);
    } catch (error) {
      message.showMessage(`The lesson ${name} could not be read: ${errorMessage(error)}`);
      return false;
    }
    lesson = read;
    source = contents;
    done = new Set();
    title.textContent = `Lesson: ${lesson.title}`;
    open(index < read.steps.length ? index : 0);
    // The pane lies below the collection's controls: brought into sight.
    pane.scrollIntoView({ block: "nearest" });
    showLink(contents, read);
    return true;
  }

  /** @param {File} file */
  async function loadFile(file) {
    try {
      load(await file.text(), file.name);
    } catch (error) {
      message.showMessage(`The lesson ${file.name} could not be read (${errorMessage(error)}).`);
    }
  }

  // The whole lesson in a link, while it fits in one.
  /** @param {string} contents @param {Lesson} shown */
  async function showLink(contents, shown) {
    link.removeAttribute("href");
    link.textContent = "";
    let fragment;
    try {
      fragment = await lessonFragment(contents);
    } catch (error) {
      if (lesson === shown) link.textContent = `No link: this browser cannot pack one (${errorMessage(error)})`;
      return;
    }
    if (lesson !== shown) return;
    const length = location.origin.length + location.pathname.length + fragment.length;
    if (length > kMaxLinkLength) {
      link.textContent = `This lesson would need a link of ${length} characters, too long to share: save it instead`;
    } else {
      link.href = location.pathname + fragment;
      link.textContent = "Link to this lesson";
    }
  }

  function check() {
    checking = false;
    if (lesson === null || done.has(at) || unplayed.unplayedFrames() > 0) return;
    const condition = lesson.steps[at].check;
    if (condition === null || !checkHolds(condition, consoleText())) return;
    done.add(at);
    showState();
  }

  const controller = new AbortController();
  const { signal } = controller;
  prev.addEventListener("click", () => open(at - 1), { signal });
  next.addEventListener("click", () => open(at + 1), { signal });
  fileInput.addEventListener(
    "change",
    async () => {
      const file = fileInput.files?.[0];
      fileInput.value = "";
      if (file !== undefined) loadFile(file);
    },
    { signal },
  );
  // A lesson dropped anywhere on the page opens here, before the drop
  // reaches the collections' own handler, which takes any other file.
  root.addEventListener(
    "drop",
    (event) => {
      const file = event.dataTransfer?.files[0];
      if (file === undefined || !isLessonFile(file)) return;
      event.preventDefault();
      event.stopPropagation();
      loadFile(file);
    },
    { capture: true, signal },
  );
  // Once a task after the frames of a key or a drag, not at every one.
  const unsubscribe = events.on("frames", () => {
    if (checking) return;
    checking = true;
    setTimeout(check, 0);
  });

  return {
    // The shipped lesson ?lesson= names; resolves to whether it opened.
    async openShipped(name) {
      const fileName = lessonFileName(name);
      if (fileName === null) {
        message.showMessage(`"${name}" is no lesson's name.`);
        return false;
      }
      let contents;
      try {
        contents = await lessonText(fileName);
      } catch (error) {
        message.showMessage(`The lesson ${fileName} could not be loaded (${errorMessage(error)}).`);
        return false;
      }
      return load(contents, fileName);
    },
    // A lesson's text, as a file of that name opened.
    openText: load,
    // The lesson of a "#lesson=" fragment, at the step it names; resolves
    // to whether it opened.
    async openFragment(hash) {
      let contents;
      try {
        contents = await readLessonFragment(hash);
      } catch (error) {
        message.showMessage(`The link's lesson could not be read: ${errorMessage(error)}.`);
        return false;
      }
      return load(contents, "in the link", lessonFragmentStep(hash));
    },
    dispose() {
      unsubscribe();
      controller.abort();
    },
  };
}

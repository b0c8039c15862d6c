// The collection's text beside the view: it always holds the text of the
// collection the viewer runs on. Apply (and Ctrl+Enter in the text) starts
// the viewer afresh on the text and plays the events since the start again;
// Start afresh drops them. The table of records edits the text number by
// number and applies after a pause, so that a slider dragged across its range
// stays smooth and does not flood the console.
import { collectionText } from "./collections.js";
import { decodeCollection, encodeCollection, kUtf8 } from "./collection_encoding.js";
import {
  addRecord,
  moveRecord,
  placesInShownText,
  removeRecord,
  replaceValue,
  shownText,
  structureEditable,
} from "./collection_edits.js";
import { download } from "./download.js";
import { EditHistory } from "./edit_history.js";
import { megabytes } from "./progress_note.js";
import { recordsShape, refreshRecords, showRecords, valueAt } from "./records_table.js";
import { kCollectionFileName } from "./shared_facts.js";

// Form edits apply once the input has rested this long.
const kApplyPause = 250;
// A collection larger than this runs but stays out of the text and the
// table: the browser takes about a second a megabyte to lay out a text area
// (twenty seconds for a file of 20 MB, the page frozen), and the table would
// have the reader read it all a second time.
const kMaxShownBytes = 1e6;

/**
 * The editor: its text, its table of records and its buttons.
 * @param {object} deps
 * @param {import("./viewer_events.js").ViewerEvents} deps.events
 * @param {import("./instance.js").Instance} deps.instance
 * @param {{ loggedEvents: () => import("./viewer_events.js").ViewerEvent[] }} deps.log
 * @param {import("./collections.js").Collections["restart"]} deps.restart
 * @param {(bytes: Uint8Array<ArrayBuffer>) => void} deps.startLarge  starts a pasted
 *   collection too large to be shown, as a file of the user's own
 * @param {Document} [deps.root]
 * @returns {{ showCollection: (bytes: Uint8Array<ArrayBuffer>, link: string | null, saveName: string) => void,
 *   dispose: () => void }}
 *   showCollection: a collection from outside the editor (an example, a
 *   file, a drop, a link)
 */
export function installEditor({ events, instance, log, restart, startLarge, root = document }) {
  const editorElement = root.querySelector(".editor");
  const textArea = /** @type {HTMLTextAreaElement} */ (root.getElementById("collection-text"));
  const stateLine = root.getElementById("records-state");
  const parts = {
    head: root.getElementById("collection-head"),
    body: /** @type {HTMLElement} */ (root.querySelector("#records tbody")),
    diagnostics: root.getElementById("reader-diagnostics"),
  };
  const newRecordType = /** @type {HTMLSelectElement} */ (root.getElementById("new-record-type"));
  const addButton = /** @type {HTMLButtonElement} */ (root.getElementById("add-record"));
  const undoButton = /** @type {HTMLButtonElement} */ (root.getElementById("undo"));
  const redoButton = /** @type {HTMLButtonElement} */ (root.getElementById("redo"));
  const records = /** @type {HTMLElement} */ (root.querySelector(".records"));

  // The collection as it came from outside the editor: its bytes, their text as
  // shown and how that text is made bytes again, the link that names it, the
  // name it is saved under.
  /**
   * @type {{ bytes: Uint8Array<ArrayBuffer>, text: string,
   *   encoding: import("./collection_encoding.js").CollectionEncoding,
   *   link: string | null, saveName: string }}
   */
  let origin = {
    bytes: new Uint8Array(),
    text: "",
    encoding: kUtf8,
    link: null,
    saveName: kCollectionFileName,
  };
  // The bytes of the current start, and the report of them once the instance
  // is there, its places in the text shown.
  let startedBytes = new Uint8Array();
  /** @type {any} */
  let report = null;
  // The text the report is of, kept in step by the form's edits; once the user
  // types in the text itself the table waits for the next Apply.
  /** @type {string | null} */
  let reportText = null;
  /** @type {ReturnType<typeof setTimeout> | null} */
  let applyTimer = null;
  /** @type {string | null} */
  let shownShape = null;
  // Whether the collection of `origin` is too large to be shown.
  let tooLarge = false;
  // Whether an apply is handing the focus back to where it was.
  let refocusing = false;
  // Where the Add button was as it was pressed: the table grows above it,
  // and the scroll follows so that it stays under the finger.
  /** @type {{ top: number } | null} */
  let keepInPlace = null;
  // The edits applied since the collection came, and the text last applied.
  const history = new EditHistory();
  let appliedText = "";

  // A collection from outside the editor: an example, a file, a drop, a link.
  /** @param {Uint8Array<ArrayBuffer>} bytes @param {string | null} link @param {string} saveName */
  function showCollection(bytes, link, saveName) {
    const { text: decoded, encoding } = decodeCollection(bytes);
    const text = shownText(decoded);
    origin = { bytes, text, encoding, link, saveName };
    // A form edit still waiting was of the text this one replaces: applied
    // now, it would start the new collection a second time.
    clearTimeout(applyTimer);
    applyTimer = null;
    tooLarge = bytes.length > kMaxShownBytes;
    textArea.value = tooLarge ? "" : text;
    textArea.readOnly = tooLarge;
    history.clear();
    appliedText = textArea.value;
    keepInPlace = null;
    report = null;
    render();
  }

  // The text that Apply and Save take: the text area's, or the collection
  // too large to be shown in it.
  function editorText() {
    return tooLarge ? origin.text : textArea.value;
  }

  // Starts the viewer afresh on the text, with `script` after its first frame.
  // The focus stays in the editor when it was there (a slider being dragged,
  // the text being typed), but for the buttons, which hand it to the view.
  // `run` names the value a form edit changed, so that its edits in a row
  // are one step to undo; an undo or a redo itself is none (`step` false).
  /**
   * @param {import("./viewer_events.js").ViewerEvent[]} script @param {boolean} keepFocus
   * @param {string | null} [run] @param {boolean} [step]
   */
  function applyText(script, keepFocus, run = null, step = true) {
    clearTimeout(applyTimer);
    applyTimer = null;
    const focused = document.activeElement;
    const text = editorText();
    if (!tooLarge) {
      if (step) history.record(appliedText, text, run);
      appliedText = text;
    }
    // The start focuses the view; the focus given back is no new entry.
    refocusing = true;
    try {
      if (text === origin.text) restart(origin.bytes, origin.link, script);
      else restart(encodeCollection(text, origin.encoding), null, script);
      if (keepFocus && focused instanceof HTMLElement && editorElement.contains(focused)) {
        focused.focus({ preventScroll: true });
      }
    } finally {
      refocusing = false;
    }
  }

  /** @param {boolean} keepFocus @param {string | null} [run] */
  function applyKeepingTheView(keepFocus, run = null) {
    applyText(log.loggedEvents(), keepFocus, run);
  }

  /** @param {string} run */
  function scheduleApply(run) {
    clearTimeout(applyTimer);
    applyTimer = setTimeout(() => applyKeepingTheView(true, run), kApplyPause);
  }

  // Undo (or redo) one step, applied as an edit is. Typing not applied yet
  // is the latest change: it is an edit of its own, the one undone.
  /** @param {boolean} back */
  function stepHistory(back) {
    if (tooLarge) return;
    if (textArea.value !== appliedText) history.record(appliedText, textArea.value);
    const text = back ? history.undo() : history.redo();
    if (text === null) {
      render();
      return;
    }
    textArea.value = text;
    report = null;
    render();
    applyText(log.loggedEvents(), true, null, false);
    render();
  }

  function editable() {
    return report !== null && textArea.value === reportText;
  }

  // What the table is now: "reading" (no report yet), "changed" (the text is
  // not what was read) or "ready"; and what the sentence above it says.
  /** @param {boolean} live @param {boolean} structural @returns {[string, string]} */
  function tableState(live, structural) {
    if (tooLarge) {
      return [
        "large",
        `The collection (${megabytes(origin.bytes.length)}) is larger than the editor ` +
          `shows (${megabytes(kMaxShownBytes)}): the viewer runs on it, and Save the ` +
          "collection saves it whole.",
      ];
    }
    if (report === null) return ["reading", "Reading the collection\u2026"];
    if (!live) return ["changed", "The text has changed since it was read: Apply to read it again."];
    if (structural) return ["ready", ""];
    const why =
      report.recordsLeftOut > 0
        ? `The table shows the first ${report.records.length} records`
        : "Reading failed before the last record";
    return ["ready", `${why}, so records can be edited but not added, removed or moved.`];
  }

  function render() {
    const live = editable();
    const structural = live && structureEditable(report);
    const shape = recordsShape(report, live, structural);
    if (report !== null && shape === shownShape) {
      refreshRecords(parts, report);
    } else {
      // Until the next report fills it, the emptied table keeps its height:
      // what stands below it stays where it was, and so does the scroll.
      records.style.minHeight = report === null ? `${records.offsetHeight}px` : "";
      showRecords(parts, report, actions, live, structural);
    }
    shownShape = shape;
    if (report !== null && keepInPlace !== null) {
      const moved = addButton.getBoundingClientRect().top - keepInPlace.top;
      keepInPlace = null;
      const panel = editorElement.closest(".panel");
      const scroller =
        panel !== null && getComputedStyle(panel).overflowY === "auto"
          ? panel
          : document.scrollingElement;
      scroller.scrollTop += moved;
    }
    addButton.disabled = !structural;
    undoButton.disabled = tooLarge || (!history.canUndo() && textArea.value === appliedText);
    redoButton.disabled = tooLarge || !history.canRedo();
    [stateLine.dataset.state, stateLine.textContent] = tableState(live, structural);
  }

  // A structural edit rewrites the text and applies at once.
  /** @param {string} text */
  function rewrite(text) {
    textArea.value = text;
    report = null;
    render();
    applyKeepingTheView(false);
  }

  // Selects line `line` (from 1) of the text.
  /** @param {number} line */
  function showLine(line) {
    const text = textArea.value;
    let start = 0;
    for (let n = 1; n < line && start !== -1; ++n) start = text.indexOf("\n", start) + 1 || -1;
    if (start === -1) start = text.length;
    let end = text.indexOf("\n", start);
    if (end === -1) end = text.length;
    textArea.focus();
    textArea.setSelectionRange(start, end);
  }

  const actions = {
    /** @param {string} path @param {string} number @param {HTMLInputElement} input */
    edit(path, number, input) {
      // A blank or spaced entry would change which numbers make which record.
      if (number === "" || /\s/.test(number) || !editable()) {
        input.setCustomValidity("One number, without blanks");
        if (editable()) takeBack(path, entryStarts.get(input));
        return;
      }
      input.setCustomValidity("");
      const value = valueAt(report, path);
      textArea.value = replaceValue(textArea.value, report, value, number);
      value.text = number;
      reportText = textArea.value;
      scheduleApply(path);
    },
    /** @param {number} index @param {number} by */
    move(index, by) {
      if (editable()) rewrite(moveRecord(textArea.value, report, index, by));
    },
    /** @param {number} index */
    remove(index) {
      if (editable()) rewrite(removeRecord(textArea.value, report, index));
    },
    showLine,
  };

  // The number each input's value held in the text when the user gave the
  // input the focus: an entry refused as a whole ("4 5") writes nothing, so
  // what it wrote while it was still one number ("4", applied meanwhile)
  // is taken back.
  /** @type {WeakMap<HTMLInputElement, string>} */
  const entryStarts = new WeakMap();

  /** @param {string} path @param {string | undefined} before */
  function takeBack(path, before) {
    const value = valueAt(report, path);
    if (before === undefined || value.text === before) return;
    textArea.value = replaceValue(textArea.value, report, value, before);
    value.text = before;
    reportText = textArea.value;
    // Back to the text the viewer runs on, nothing is left to apply.
    if (textArea.value === shownText(collectionText(startedBytes))) {
      clearTimeout(applyTimer);
      applyTimer = null;
    } else {
      scheduleApply(path);
    }
  }

  function saveCollection() {
    const text = editorText();
    const bytes = text === origin.text ? origin.bytes : encodeCollection(text, origin.encoding);
    download(new Blob([bytes], { type: "text/plain" }), origin.saveName);
  }

  const controller = new AbortController();
  const { signal } = controller;
  const unsubscribe = [
    // Until the new start's report is there, the last one stays: the form's
    // edits keep it in step with the text.
    events.on("start", ({ bytes }) => {
      startedBytes = bytes;
    }),
    events.on("ready", () => {
      // An edit since this start will start again and bring its own report.
      if (applyTimer !== null || tooLarge) return;
      report = instance.collectionReport();
      placesInShownText(report, collectionText(startedBytes));
      reportText = shownText(collectionText(startedBytes));
      render();
    }),
  ];
  root.getElementById("apply").addEventListener("click", () => applyKeepingTheView(false), {
    signal,
  });
  root.getElementById("start-afresh").addEventListener("click", () => applyText([], false), {
    signal,
  });
  root.getElementById("save-collection").addEventListener("click", saveCollection, { signal });
  editorElement.addEventListener(
    "focusin",
    (event) => {
      const input = event.target;
      if (refocusing || !(input instanceof HTMLInputElement) || input.type !== "text") return;
      if (input.dataset.path !== undefined && editable()) {
        entryStarts.set(input, valueAt(report, input.dataset.path).text);
      }
    },
    { signal },
  );
  addButton.addEventListener(
    "click",
    () => {
      if (!editable()) return;
      keepInPlace = { top: addButton.getBoundingClientRect().top };
      rewrite(addRecord(textArea.value, report, Number(newRecordType.value)));
    },
    { signal },
  );
  textArea.addEventListener(
    "keydown",
    (event) => {
      if (event.key === "Enter" && event.ctrlKey) {
        event.preventDefault();
        applyKeepingTheView(true);
      }
    },
    { signal },
  );
  undoButton.addEventListener("click", () => stepHistory(true), { signal });
  redoButton.addEventListener("click", () => stepHistory(false), { signal });
  // Ctrl+Z and Ctrl+Shift+Z anywhere but where the browser's own undo has
  // typing of its own to undo: a number being typed, the text not applied.
  root.addEventListener(
    "keydown",
    (event) => {
      if (!(event.ctrlKey || event.metaKey) || event.altKey || event.key.toLowerCase() !== "z") return;
      const target = event.target;
      if (target instanceof HTMLInputElement && target.type === "text") return;
      if (target === textArea && textArea.value !== appliedText) return;
      event.preventDefault();
      stepHistory(!event.shiftKey);
    },
    { signal },
  );
  // A paste that would make the text larger than the editor shows is taken
  // as the file button takes a large file: the browser would hold the page
  // for seconds laying it out.
  textArea.addEventListener(
    "paste",
    (event) => {
      const pasted = event.clipboardData?.getData("text/plain") ?? "";
      const kept = textArea.value.length - (textArea.selectionEnd - textArea.selectionStart);
      // At most three bytes of UTF-8 a character: surely small enough.
      if (3 * (kept + pasted.length) <= kMaxShownBytes) return;
      const text =
        textArea.value.slice(0, textArea.selectionStart) +
        pasted +
        textArea.value.slice(textArea.selectionEnd);
      const bytes = encodeCollection(text, origin.encoding);
      if (bytes.length <= kMaxShownBytes) return;
      event.preventDefault();
      startLarge(bytes);
    },
    { signal },
  );
  // Typing in the text leaves the table to the next Apply.
  textArea.addEventListener(
    "input",
    () => {
      clearTimeout(applyTimer);
      applyTimer = null;
      render();
    },
    { signal },
  );

  return {
    showCollection,
    dispose() {
      clearTimeout(applyTimer);
      for (const off of unsubscribe) off();
      controller.abort();
    },
  };
}

// The collection's text beside the view: it always holds the text of the
// collection the viewer runs on. Apply (and Ctrl+Enter in the text) starts
// the viewer afresh on the text and plays the events since the start again;
// Start afresh drops them. The table of records edits the text number by
// number and applies after a pause, so that a slider dragged across its range
// stays smooth and does not flood the console. Its parts, each a module of
// its own: the text (editor_text.js), the table's form (records_form.js),
// undo and redo (applied_edits.js), the paste guard (paste_guard.js), and
// the focus and scroll kept through an apply (editor_focus.js).
import { AppliedEdits } from "./applied_edits.js";
import { decodeCollection } from "./collection_encoding.js";
import {
  addRecord,
  moveRecord,
  removeRecord,
  shownText,
  structureEditable,
} from "./collection_edits.js";
import { download } from "./download.js";
import { FocusReturn, ScrollAnchor } from "./editor_focus.js";
import { EditorText, kMaxShownBytes } from "./editor_text.js";
import { guardPastes } from "./paste_guard.js";
import { PendingApply } from "./pending_apply.js";
import { elementById, firstElement } from "./page_elements.js";
import { RecordsForm, tableState } from "./records_form.js";
import { recordsShape, refreshRecords, showRecords } from "./records_table.js";

// Form edits apply once the input has rested this long.
const kApplyPause = 250;

/**
 * The editor: its text, its table of records and its buttons.
 * @param {object} deps
 * @param {import("./viewer_events.js").ViewerEvents} deps.events  the
 *   collections from outside the editor come as "collection" events
 * @param {{ collectionReport: () => import("./collection_report.js").CollectionReport | null }} deps.instance
 * @param {{ loggedEvents: () => import("./viewer_events.js").ViewerEvent[] }} deps.log
 * @param {import("./collections.js").Collections["restart"]} deps.restart
 * @param {(bytes: Uint8Array<ArrayBuffer>) => void} deps.startLarge  starts a pasted
 *   collection too large to be shown, as a file of the user's own
 * @param {Document} [deps.root]
 * @returns {{ dispose: () => void }}
 */
export function installEditor({ events, instance, log, restart, startLarge, root = document }) {
  const editorElement = firstElement(root, ".editor", HTMLElement);
  const textArea = elementById(root, "collection-text", HTMLTextAreaElement);
  const stateLine = elementById(root, "records-state", HTMLElement);
  const parts = {
    head: elementById(root, "collection-head", HTMLElement),
    body: firstElement(root, "#records tbody", HTMLElement),
    diagnostics: elementById(root, "reader-diagnostics", HTMLElement),
  };
  const newRecordType = elementById(root, "new-record-type", HTMLSelectElement);
  const addButton = elementById(root, "add-record", HTMLButtonElement);
  const undoButton = elementById(root, "undo", HTMLButtonElement);
  const redoButton = elementById(root, "redo", HTMLButtonElement);
  const records = firstElement(root, ".records", HTMLElement);

  const text = new EditorText(textArea);
  /** @type {RecordsForm<HTMLInputElement>} */
  const form = new RecordsForm(new WeakMap());
  const edits = new AppliedEdits();
  const pending = new PendingApply(kApplyPause);
  const focus = new FocusReturn(editorElement);
  const addAnchor = new ScrollAnchor({
    top: () => addButton.getBoundingClientRect().top,
    scroller: () => {
      const panel = editorElement.closest(".panel");
      return panel !== null && getComputedStyle(panel).overflowY === "auto"
        ? panel
        : document.scrollingElement;
    },
  });
  // The bytes of the current start.
  let startedBytes = new Uint8Array();
  /** @type {string | null} */
  let shownShape = null;

  // A collection from outside the editor: an example, a file, a drop, a link.
  /** @param {Uint8Array<ArrayBuffer>} bytes @param {string | null} link @param {string} saveName */
  function showCollection(bytes, link, saveName) {
    // A form edit still waiting was of the text this one replaces: applied
    // now, it would start the new collection a second time.
    pending.cancel();
    text.show(bytes, link, saveName);
    edits.reset(textArea.value);
    addAnchor.forget();
    form.forget();
    render();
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
    pending.cancel();
    if (!text.tooLarge) edits.apply(text.text(), run, step);
    // The start focuses the view; the focus given back is no new entry.
    focus.around(keepFocus, () => {
      const { bytes, link } = text.collection();
      restart(bytes, link, script);
    });
  }

  /** @param {boolean} keepFocus @param {string | null} [run] */
  function applyKeepingTheView(keepFocus, run = null) {
    applyText(log.loggedEvents(), keepFocus, run);
  }

  /** @param {string} run */
  function scheduleApply(run) {
    pending.schedule(() => applyKeepingTheView(true, run));
  }

  // Undo (or redo) one step, applied as an edit is.
  /** @param {boolean} back */
  function stepHistory(back) {
    if (text.tooLarge) return;
    const stepped = edits.step(back, textArea.value);
    if (stepped === null) {
      render();
      return;
    }
    textArea.value = stepped;
    form.forget();
    render();
    applyText(log.loggedEvents(), true, null, false);
    render();
  }

  function render() {
    const report = form.report;
    const live = form.editable(textArea.value);
    const structural = form.editable(textArea.value) && structureEditable(form.report);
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
    if (report !== null) addAnchor.settle();
    addButton.disabled = !structural;
    undoButton.disabled = text.tooLarge || !edits.canUndo(textArea.value);
    redoButton.disabled = text.tooLarge || !edits.canRedo();
    const tooLarge = text.tooLarge
      ? { bytes: text.origin.bytes.length, maxBytes: kMaxShownBytes }
      : null;
    [stateLine.dataset.state, stateLine.textContent] = tableState({ tooLarge, report, live, structural });
  }

  // A structural edit rewrites the text and applies at once.
  /** @param {string} rewritten */
  function rewrite(rewritten) {
    textArea.value = rewritten;
    form.forget();
    render();
    applyKeepingTheView(false);
  }

  /** @type {import("./records_table.js").RecordActions} */
  const actions = {
    edit(path, number, input) {
      // A blank or spaced entry would change which numbers make which record.
      if (number === "" || /\s/.test(number) || !form.editable(textArea.value)) {
        input.setCustomValidity("One number, without blanks");
        if (form.editable(textArea.value)) takeBack(path, input);
        return;
      }
      input.setCustomValidity("");
      textArea.value = form.replace(textArea.value, path, number);
      scheduleApply(path);
    },
    move(index, by) {
      if (form.editable(textArea.value)) rewrite(moveRecord(textArea.value, form.report, index, by));
    },
    remove(index) {
      if (form.editable(textArea.value)) rewrite(removeRecord(textArea.value, form.report, index));
    },
    showLine: (line) => text.showLine(line),
  };

  /** @param {string} path @param {HTMLInputElement} input */
  function takeBack(path, input) {
    const restored = form.takeBack(textArea.value, path, input);
    if (restored === null) return;
    textArea.value = restored;
    // Back to the text the viewer runs on, nothing is left to apply.
    if (restored === shownText(decodeCollection(startedBytes).text)) pending.cancel();
    else scheduleApply(path);
  }

  function saveCollection() {
    download(new Blob([text.collection().bytes], { type: "text/plain" }), text.origin.saveName);
  }

  const controller = new AbortController();
  const { signal } = controller;
  const unsubscribe = [
    events.on("collection", ({ bytes, link, saveName }) => showCollection(bytes, link, saveName)),
    // Until the new start's report is there, the last one stays: the form's
    // edits keep it in step with the text.
    events.on("start", ({ bytes }) => {
      startedBytes = bytes;
    }),
    events.on("ready", () => {
      // An edit since this start will start again and bring its own report.
      if (pending.waiting || text.tooLarge) return;
      const report = instance.collectionReport();
      if (report === null) return;
      form.read(report, startedBytes);
      render();
    }),
  ];
  elementById(root, "apply", HTMLElement).addEventListener("click", () => applyKeepingTheView(false), {
    signal,
  });
  elementById(root, "start-afresh", HTMLElement).addEventListener("click", () => applyText([], false), {
    signal,
  });
  elementById(root, "save-collection", HTMLElement).addEventListener("click", saveCollection, { signal });
  editorElement.addEventListener(
    "focusin",
    (event) => {
      const input = event.target;
      if (focus.refocusing || !(input instanceof HTMLInputElement) || input.type !== "text") return;
      if (input.dataset.path !== undefined && form.editable(textArea.value)) {
        form.enter(input, input.dataset.path);
      }
    },
    { signal },
  );
  addButton.addEventListener(
    "click",
    () => {
      if (!form.editable(textArea.value)) return;
      addAnchor.mark();
      rewrite(addRecord(textArea.value, form.report, Number(newRecordType.value)));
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
      if (target === textArea && edits.unapplied(textArea.value)) return;
      event.preventDefault();
      stepHistory(!event.shiftKey);
    },
    { signal },
  );
  guardPastes(textArea, {
    encoding: () => text.origin.encoding,
    maxBytes: kMaxShownBytes,
    startLarge,
    signal,
  });
  // Typing in the text leaves the table to the next Apply.
  textArea.addEventListener(
    "input",
    () => {
      pending.cancel();
      render();
    },
    { signal },
  );

  return {
    dispose() {
      pending.cancel();
      for (const off of unsubscribe) off();
      controller.abort();
    },
  };
}

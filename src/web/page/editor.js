// The collection's text beside the view: it always holds the text of the
// collection the viewer runs on. Apply (and Ctrl+Enter in the text) starts
// the viewer afresh on the text and plays the events since the start again;
// Start afresh drops them. The table of records edits the text number by
// number and applies after a pause, so that a slider dragged across its range
// stays smooth and does not flood the console. Its parts, each a module of
// its own: the text (editor_text.js), the table's form (records_form.js),
// undo and redo (applied_edits.js), the paste guard (paste_guard.js), the
// focus and scroll kept through an apply (editor_focus.js), the field that
// becomes a code editor after the first frame (code_editor.js), the
// reader's diagnostics at their lines (collection_diagnostics.js) and the
// draft kept across a reload (draft_store.js).
import { AppliedEdits } from "./applied_edits.js";
import { CollectionField } from "./code_editor.js";
import { failureSummary, placedDiagnostics } from "./collection_diagnostics.js";
import { decodeCollection } from "./collection_encoding.js";
import {
  addRecord,
  moveRecord,
  removeRecord,
  shownText,
  structureEditable,
} from "./collection_edits.js";
import { download } from "./download.js";
import { DraftStore } from "./draft_store.js";
import { FocusReturn, ScrollAnchor } from "./editor_focus.js";
import { EditorText, kMaxShownBytes } from "./editor_text.js";
import { guardPastes } from "./paste_guard.js";
import { PendingApply } from "./pending_apply.js";
import { elementById, firstElement } from "./page_elements.js";
import { RecordsForm, tableState } from "./records_form.js";
import { recordsShape, refreshRecords, showRecords } from "./records_table.js";

// Form edits apply once the input has rested this long.
const kApplyPause = 250;
// Typing is kept as a draft once it has rested this long.
const kDraftPause = 400;
const kRestored = "Your unapplied edits were restored: Apply runs them, Undo takes them back.";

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
  const panes = firstElement(root, ".editor-panes", HTMLElement);
  const problems = elementById(root, "collection-problems", HTMLElement);
  const draftNote = elementById(root, "draft-note", HTMLElement);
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

  const edits = new AppliedEdits();
  /** @type {CollectionField} */
  const field = new CollectionField(elementById(root, "collection-text", HTMLTextAreaElement), {
    unapplied: () => edits.unapplied(field.value),
    onCursorLine: (messages) => {
      problems.textContent = messages.join(" ");
    },
  });
  const text = new EditorText(field);
  /** @type {RecordsForm<HTMLInputElement>} */
  const form = new RecordsForm(new WeakMap());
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
  // Whether an apply waits for the reader's verdict on its text.
  let verdictDue = false;
  // An embedded view shares the page's storage, but not its draft.
  const drafts = root.documentElement.classList.contains("embed") ? new DraftStore(null) : DraftStore.local();
  // The draft comes back onto the page's first collection only.
  let firstCollection = true;
  /** @type {ReturnType<typeof setTimeout> | null} */
  let draftTimer = null;

  // A collection from outside the editor: an example, a file, a drop, a link.
  /** @param {Uint8Array<ArrayBuffer>} bytes @param {string | null} link @param {string} saveName */
  function showCollection(bytes, link, saveName) {
    // A form edit still waiting was of the text this one replaces: applied
    // now, it would start the new collection a second time.
    pending.cancel();
    text.show(bytes, link, saveName);
    edits.reset(field.value);
    field.forgetHistory();
    field.showDiagnostics([]);
    problems.textContent = "";
    verdictDue = false;
    const draft = firstCollection && !text.tooLarge ? drafts.draftOver(field.value) : null;
    firstCollection = false;
    if (draft !== null) field.value = draft;
    draftNote.textContent = draft === null ? "" : kRestored;
    keepDraft();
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
    field.forgetHistory();
    verdictDue = true;
    keepDraft();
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
    const stepped = edits.step(back, field.value);
    if (stepped === null) {
      render();
      return;
    }
    field.value = stepped;
    form.forget();
    render();
    applyText(log.loggedEvents(), true, null, false);
    render();
  }

  // The typing not applied yet, kept for a reload, or none.
  function keepDraft() {
    if (draftTimer !== null) clearTimeout(draftTimer);
    draftTimer = null;
    if (!text.tooLarge && edits.unapplied(field.value)) {
      drafts.keep(edits.applied, field.value);
    } else {
      drafts.drop();
      draftNote.textContent = "";
    }
  }

  // The reader's diagnostics of the text shown, marked at their lines; after
  // an apply, said, and the first brought into sight in the text.
  /** @param {import("./collection_report.js").CollectionReport} report */
  function showVerdict(report) {
    const started = shownText(decodeCollection(startedBytes).text);
    if (field.value !== started) return;
    const placed = placedDiagnostics(report.diagnostics, started);
    field.showDiagnostics(placed);
    field.markInvalid(report.diagnostics.length > 0);
    if (!verdictDue) return;
    verdictDue = false;
    problems.textContent = failureSummary(report.diagnostics);
    if (placed.length > 0) field.scrollTo(placed[0].from);
  }

  function render() {
    const report = form.report;
    const live = form.editable(field.value);
    const structural = form.editable(field.value) && structureEditable(form.report);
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
    undoButton.disabled = text.tooLarge || !edits.canUndo(field.value);
    redoButton.disabled = text.tooLarge || !edits.canRedo();
    const tooLarge = text.tooLarge
      ? { bytes: text.origin.bytes.length, maxBytes: kMaxShownBytes }
      : null;
    [stateLine.dataset.state, stateLine.textContent] = tableState({ tooLarge, report, live, structural });
  }

  // A structural edit rewrites the text and applies at once.
  /** @param {string} rewritten */
  function rewrite(rewritten) {
    field.value = rewritten;
    form.forget();
    render();
    applyKeepingTheView(false);
  }

  /** @type {import("./records_table.js").RecordActions} */
  const actions = {
    edit(path, number, input) {
      // A blank or spaced entry would change which numbers make which record.
      if (number === "" || /\s/.test(number) || !form.editable(field.value)) {
        input.setCustomValidity("One number, without blanks");
        if (form.editable(field.value)) takeBack(path, input);
        return;
      }
      input.setCustomValidity("");
      field.value = form.replace(field.value, path, number);
      scheduleApply(path);
    },
    move(index, by) {
      if (form.editable(field.value)) rewrite(moveRecord(field.value, form.report, index, by));
    },
    remove(index) {
      if (form.editable(field.value)) rewrite(removeRecord(field.value, form.report, index));
    },
    showLine: (line) => text.showLine(line),
  };

  /** @param {string} path @param {HTMLInputElement} input */
  function takeBack(path, input) {
    const restored = form.takeBack(field.value, path, input);
    if (restored === null) return;
    field.value = restored;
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
      showVerdict(report);
    }),
    // The code editor once nothing waits for the first frame, or once the
    // view cannot draw at all.
    events.on("firstframe", upgradeOnce),
    events.on("failed", upgradeOnce),
  ];
  let upgraded = false;
  function upgradeOnce() {
    if (upgraded) return;
    upgraded = true;
    setTimeout(() => field.upgrade(), 0);
  }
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
      if (input.dataset.path !== undefined && form.editable(field.value)) {
        form.enter(input, input.dataset.path);
      }
    },
    { signal },
  );
  addButton.addEventListener(
    "click",
    () => {
      if (!form.editable(field.value)) return;
      addAnchor.mark();
      rewrite(addRecord(field.value, form.report, Number(newRecordType.value)));
    },
    { signal },
  );
  // A paste's target is where the selection is, inside the code editor's text.
  /** @param {EventTarget | null} target */
  const inField = (target) => target instanceof Node && field.element.contains(target);
  panes.addEventListener(
    "keydown",
    (event) => {
      if (inField(event.target) && event.key === "Enter" && event.ctrlKey) {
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
      // The code editor's own undo of typing not applied took it.
      if (event.defaultPrevented) return;
      const target = event.target;
      if (target instanceof HTMLInputElement && target.type === "text") return;
      if (inField(target) && edits.unapplied(field.value)) return;
      event.preventDefault();
      stepHistory(!event.shiftKey);
    },
    { signal },
  );
  guardPastes(field, {
    encoding: () => text.origin.encoding,
    maxBytes: kMaxShownBytes,
    startLarge,
    signal,
    target: panes,
    into: inField,
  });
  // Typing in the text leaves the table to the next Apply.
  panes.addEventListener(
    "input",
    (event) => {
      if (!inField(event.target)) return;
      pending.cancel();
      render();
      if (draftTimer !== null) clearTimeout(draftTimer);
      draftTimer = setTimeout(keepDraft, kDraftPause);
    },
    { signal },
  );
  // A reload within the pause keeps the typing too.
  window.addEventListener(
    "pagehide",
    () => {
      if (draftTimer !== null) keepDraft();
    },
    { signal },
  );

  return {
    dispose() {
      pending.cancel();
      if (draftTimer !== null) clearTimeout(draftTimer);
      for (const off of unsubscribe) off();
      controller.abort();
    },
  };
}

// The collection as the viewer's reader understood it, beside its text: the
// projection vector and the count, a row a record (its type by name, whether
// the step drives it, its parameters by meaning, each an input; a rotation's
// angle also a slider) and the reader's diagnostics by line. Built with
// textContent only: the file's text is never markup.
import { NumberEntry } from "./number_entry.js";
import { allElements, dataOf } from "./page_elements.js";

const kAngleRange = 360; // the slider's degrees either way
// What a field left with an unfinished number says.
const kUnfinished = "Not a number yet, such as 2, -0.5 or 1e3: the collection keeps its last one";

/** @typedef {import("./collection_report.js").CollectionReport} CollectionReport */
/** @typedef {import("./collection_report.js").ReportValue} ReportValue */
/** @typedef {(path: string, text: string, input: HTMLInputElement) => void} Edit */
/**
 * What the table's controls do.
 * @typedef {object} RecordActions
 * @property {Edit} edit
 * @property {(index: number, by: number) => void} move
 * @property {(index: number) => void} remove
 * @property {(line: number) => void} showLine
 */
/**
 * Where the table is shown.
 * @typedef {{ head: HTMLElement, body: HTMLElement, diagnostics: HTMLElement }} RecordParts
 */

/**
 * @template {keyof HTMLElementTagNameMap} K
 * @param {K} tag
 * @param {Record<string, any>} [properties]
 * @param {(Node | string)[]} [children]
 * @returns {HTMLElementTagNameMap[K]}
 */
function element(tag, properties = {}, children = []) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(properties)) {
    if (key === "dataset") Object.assign(node.dataset, value);
    else if (key in node) /** @type {any} */ (node)[key] = value;
    else node.setAttribute(key, value);
  }
  for (const child of children) node.append(child);
  return node;
}

// The value a path names: "projectionVector.2", "records.4.parameters.0".
/** @param {CollectionReport} report @param {string} path @returns {ReportValue} */
export function valueAt(report, path) {
  return path.split(".").reduce((/** @type {any} */ at, key) => at[key], report);
}

// The mark of an unfinished number taken off.
/** @param {HTMLInputElement} input */
function unmark(input) {
  // The editor's own refusal ("4 5") stays its own.
  if (input.validationMessage === kUnfinished) input.setCustomValidity("");
  input.removeAttribute("aria-invalid");
  input.removeAttribute("title");
}

// An input for the value at `path`; `edit(path, text, input)` is told of
// each change.
/**
 * @param {ReportValue} value @param {string} path @param {string} label @param {Edit} edit
 * @param {boolean} editable
 */
function valueInput(value, path, label, edit, editable) {
  const input = element("input", {
    type: "text",
    inputMode: "decimal",
    value: value.text,
    size: Math.max(4, value.text.length + 1),
    "aria-label": label,
    disabled: !editable || value.offset < 0,
    dataset: { path },
  });
  if (value.offset < 0) {
    input.title =
      `Not in the file: reading failed at line ${value.line}, ` +
      "so this repeats the value last read";
    input.classList.add("repeated");
  }
  // A number is taken once it rests or the field is left (number_entry.js);
  // one left unfinished is marked, with its words as the field's
  // description, and the collection keeps its last number.
  const entry = new NumberEntry(value.text, (text) => edit(path, text, input));
  /** @param {"number" | "refused" | "unfinished"} kind */
  const mark = (kind) => {
    if (kind === "unfinished") {
      input.setCustomValidity(kUnfinished);
      input.title = kUnfinished;
    } else if (input.title === kUnfinished) {
      unmark(input);
    }
    if (kind === "number") input.removeAttribute("aria-invalid");
    else input.setAttribute("aria-invalid", "true");
  };
  input.addEventListener("focus", () => entry.reset(input.value));
  input.addEventListener("input", () => {
    const kind = entry.typed(input.value.trim());
    if (kind !== "unfinished") mark(kind);
  });
  input.addEventListener("change", () => mark(entry.left(input.value.trim())));
  return input;
}

/**
 * @param {ReportValue} value @param {string} path @param {HTMLInputElement} input
 * @param {string} label @param {Edit} edit @param {boolean} editable
 */
function angleSlider(value, path, input, label, edit, editable) {
  const degrees = Number(value.text);
  const slider = element("input", {
    type: "range",
    min: -kAngleRange,
    max: kAngleRange,
    step: 1,
    value: Number.isFinite(degrees) ? degrees : 0,
    "aria-label": label,
    disabled: !editable || value.offset < 0,
    dataset: { path, slider: "" },
  });
  slider.addEventListener("input", () => {
    input.value = slider.value;
    edit(path, slider.value, input);
  });
  input.addEventListener("input", () => {
    const typed = Number(input.value);
    if (Number.isFinite(typed)) slider.value = String(typed);
  });
  return slider;
}

/**
 * @param {import("./collection_report.js").ReportRecord} record @param {number} index
 * @param {Edit} edit @param {boolean} editable
 */
function parameterCells(record, index, edit, editable) {
  const cells = element("span", { className: "parameters" });
  record.parameters.forEach((p, k) => {
    const label = `Record ${index + 1}, ${p.meaning}`;
    const path = `records.${index}.parameters.${k}`;
    const input = valueInput(p, path, label, edit, editable);
    const field = element("label", { className: "parameter" }, [`${p.meaning} `, input]);
    if (p.meaning === "angle") {
      field.append(angleSlider(p, path, input, `${label} slider`, edit, editable));
    }
    cells.append(field);
  });
  if (record.parameters.length === 0) {
    cells.append(`code ${record.code.text} is no transform: nothing is read for it`);
  }
  return cells;
}

/**
 * @param {number} index @param {number} count @param {RecordActions} actions
 * @param {boolean} structural
 */
function moveButtons(index, count, actions, structural) {
  const number = index + 1;
  /** @param {string} text @param {string} label @param {boolean} enabled @param {() => void} act */
  const button = (text, label, enabled, act) => {
    const b = element("button", { type: "button", textContent: text, "aria-label": label });
    b.disabled = !structural || !enabled;
    b.addEventListener("click", act);
    return b;
  };
  return [
    button("\u2191", `Move record ${number} up`, index > 0, () => actions.move(index, -1)),
    button("\u2193", `Move record ${number} down`, index < count - 1, () => actions.move(index, 1)),
    button("\u2715", `Remove record ${number}`, true, () => actions.remove(index)),
  ];
}

// What the table is built from but for the values themselves: a new report
// of the same shape updates the table in place (refreshRecords), so that a
// slider being dragged is not taken from under the pointer.
/** @param {CollectionReport | null} report @param {boolean} editable @param {boolean} structural */
export function recordsShape(report, editable, structural) {
  if (report === null) return "";
  return JSON.stringify([
    editable,
    structural,
    report.count.text,
    report.recordsLeftOut,
    report.records.map((r) => [
      r.code.text,
      r.code.line,
      r.stored,
      r.parameters.map((p) => p.offset < 0),
    ]),
    report.projectionVector.map((v) => v.offset < 0),
    report.diagnostics,
  ]);
}

// The inputs show `report`'s values, but for the one the user is at.
/** @param {RecordParts} parts @param {CollectionReport} report */
export function refreshRecords(parts, report) {
  const table = parts.head.parentElement ?? parts.head;
  for (const input of allElements(table, "input[data-path]", HTMLInputElement)) {
    if (input === document.activeElement) continue;
    const value = valueAt(report, dataOf(input, "path"));
    if ("slider" in input.dataset) {
      const degrees = Number(value.text);
      if (Number.isFinite(degrees)) input.value = String(degrees);
    } else {
      input.value = value.text;
      // What it shows now is the collection's number.
      if (input.title === kUnfinished || input.getAttribute("aria-invalid") === "true") unmark(input);
    }
  }
}

// Fills `parts` ({ head, body, diagnostics }) from `report`. actions:
// edit(path, text, input), move(index, by), remove(index), showLine(line).
// `editable`: the report is of the text shown; `structural`: records can be
// added, removed and moved.
/**
 * @param {RecordParts} parts @param {CollectionReport | null} report @param {RecordActions} actions
 * @param {boolean} editable @param {boolean} structural
 */
export function showRecords(parts, report, actions, editable, structural) {
  const { head, body, diagnostics } = parts;
  head.replaceChildren();
  body.replaceChildren();
  diagnostics.replaceChildren();
  if (report === null) return;

  const faultLines = new Set(report.diagnostics.map((d) => d.line));
  const vector = element("span", { className: "parameters" });
  ["x", "y", "z", "q"].forEach((axis, k) => {
    const input = valueInput(
      report.projectionVector[k],
      `projectionVector.${k}`,
      `Projection vector ${axis}`,
      actions.edit,
      editable,
    );
    vector.append(element("label", { className: "parameter" }, [`${axis} `, input]));
  });
  head.append(
    element("p", {}, ["Projection vector ", vector]),
    element("p", { id: "record-count" }, [`Number of records: ${report.count.text}`]),
  );

  report.records.forEach((record, index) => {
    const number = index + 1;
    const row = element("tr", {
      dataset: { line: String(record.code.line), code: record.code.text },
    });
    if (!record.stored) row.classList.add("unused");
    if (faultLines.has(record.code.line)) row.classList.add("at-fault");
    const type = record.type ?? "unknown";
    row.append(
      element("td", { textContent: String(number) }),
      element("td", { textContent: String(record.code.line) }),
      element("td", {
        className: "type",
        textContent: record.stored ? type : `${type} (beyond the 90 used)`,
      }),
      element("td", { textContent: record.type === null ? "" : record.stepped ? "yes" : "no" }),
      element("td", {}, [parameterCells(record, index, actions.edit, editable)]),
      element(
        "td",
        { className: "actions" },
        moveButtons(index, report.records.length, actions, structural),
      ),
    );
    body.append(row);
  });

  if (report.recordsLeftOut > 0) {
    const note = `and ${report.recordsLeftOut.toLocaleString("en-US")} more records, not shown`;
    body.append(element("tr", {}, [element("td", { colSpan: 6, textContent: note })]));
  }

  for (const d of report.diagnostics) {
    const item = element("li", { dataset: { line: String(d.line) } });
    if (d.line > 0) {
      const show = element("button", { type: "button", textContent: `Line ${d.line}` });
      show.addEventListener("click", () => actions.showLine(d.line));
      item.append(show, " ");
    }
    item.append(element("span", { className: "diagnostic", textContent: d.text }));
    diagnostics.append(item);
  }
}

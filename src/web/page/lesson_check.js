// A lesson's check: a condition on what the console report says after the
// last frame, read from the report's text and compared with the numbers as
// the report prints them. Its grammar is small and read here, never handed
// to eval:
//
//   check     = condition { "and" condition }
//   condition = quantity op number
//   quantity  = "step" | "meridian" | "meridians" | "records"
//             | ("vector" | "qaxis" | "eye") "." axis
//             | "record" N ("type" | "angle" | "param" K)
//   op        = "==" | "!=" | "<" | "<=" | ">" | ">="
//
// A quantity the report does not show (the status lines switched off with
// c, a record the collection lacks) fails every condition on it.

const kOps = ["==", "!=", "<=", ">=", "<", ">"];
const kAxes = { vector: ["x", "y", "z", "q"], qaxis: ["x", "y", "z"], eye: ["x", "y", "z"] };
const kSingle = ["step", "meridian", "meridians", "records"];
const kNumber = /^[-+]?(\d+(\.\d*)?|\.\d+)([eE][-+]?\d+)?$/;
// The widest record (Rotate, SteppedRotate) has seven parameters.
const kMaxParam = 7;

/**
 * @typedef {{ quantity: string, op: string, value: number }} Condition
 * @typedef {Condition[]} Check  every condition must hold
 */

/** @param {string} word */
function countOf(word) {
  return /^[1-9]\d{0,5}$/.test(word) ? Number(word) : null;
}

// The quantity of `words`, in the one spelling that the facts use.
/** @param {string[]} words */
function quantityOf(words) {
  if (words.length === 1 && kSingle.includes(words[0])) return words[0];
  if (words.length === 1) {
    const [group, axis, more] = words[0].split(".");
    const axes = Object.hasOwn(kAxes, group) ? kAxes[/** @type {keyof kAxes} */ (group)] : null;
    if (axes !== null && more === undefined && axes.includes(axis)) return words[0];
    if (axes !== null) return null;
  }
  if (words[0] === "record" && words.length >= 3) {
    const n = countOf(words[1]);
    if (n === null) return null;
    if (words.length === 3 && (words[2] === "type" || words[2] === "angle")) {
      return `record ${n} ${words[2]}`;
    }
    const k = words.length === 4 && words[2] === "param" ? countOf(words[3]) : null;
    if (k !== null && k <= kMaxParam) return `record ${n} param ${k}`;
  }
  return null;
}

/**
 * Reads a check; throws an Error that says what is wrong with it.
 * @param {string} text
 * @returns {Check}
 */
export function parseCheck(text) {
  const parts = text.trim().split(/\s+and\s+/);
  return parts.map((part) => {
    const words = part.trim().split(/\s+/).filter((word) => word !== "");
    const at = words.findIndex((word) => kOps.includes(word));
    if (at < 0) {
      throw new Error(`"${part.trim()}" compares nothing: it needs one of ${kOps.join(" ")}`);
    }
    const quantity = quantityOf(words.slice(0, at));
    if (quantity === null) {
      throw new Error(
        `"${words.slice(0, at).join(" ")}" is no quantity of the report (step, meridian, ` +
          "meridians, records, vector.x to vector.q, qaxis.x to qaxis.z, eye.x to eye.z, " +
          "record N type, record N angle, record N param K)",
      );
    }
    if (at !== words.length - 2 || !kNumber.test(words[at + 1])) {
      throw new Error(`"${part.trim()}" must end in one number after ${words[at]}`);
    }
    return { quantity, op: words[at], value: Number(words[at + 1]) };
  });
}

/** @param {string} text */
function numbers(text) {
  return text.trim().split(/[\s,()]+/).filter((word) => word !== "").map(Number);
}

// The last line of `block` that starts with `head`, after it.
/** @param {string[]} lines @param {string} head */
function after(lines, head) {
  for (let i = lines.length - 1; i >= 0; --i) {
    if (lines[i].startsWith(head)) return lines[i].slice(head.length);
  }
  return null;
}

/**
 * What the report says of the last frame drawn in full, and of the records
 * as the last read echoed them, by quantity.
 * @param {string} report
 * @returns {Map<string, number>}
 */
export function reportFacts(report) {
  /** @type {Map<string, number>} */
  const facts = new Map();
  const end = report.lastIndexOf("-----------End Draw-----------");
  const begin = end < 0 ? -1 : report.lastIndexOf("Start Draw", end);
  if (begin >= 0) {
    const lines = report.slice(begin, end).split("\n");
    /** @type {[string, string, string[]][]} */
    const vectors = [
      ["vector", "Projection Vector (x,y,z,q) ", kAxes.vector],
      ["qaxis", "Q 3D Projection (x,y,z) ", kAxes.qaxis],
      ["eye", "Eye (x,y,z) ", kAxes.eye],
    ];
    for (const [group, head, axes] of vectors) {
      const line = after(lines, head);
      if (line === null) continue;
      const values = numbers(line);
      axes.forEach((axis, i) => {
        if (i < values.length) facts.set(`${group}.${axis}`, values[i]);
      });
    }
    const step = after(lines, "GLOBAL STEP ");
    if (step !== null) facts.set("step", Number(step.trim()));
    const meridian = /^#(\S+) of (\S+)/.exec(after(lines, "Gipermeridian ") ?? "");
    if (meridian !== null) {
      facts.set("meridian", Number(meridian[1]));
      facts.set("meridians", Number(meridian[2]));
    }
  }
  const read = report.lastIndexOf("Start Read Special Files");
  if (read >= 0) {
    const finish = report.indexOf("Finish Read Special Files", read);
    const echo = report.slice(read, finish < 0 ? report.length : finish);
    const count = /^Number Affine +(\S+)/m.exec(echo);
    if (count !== null) facts.set("records", Number(count[1]));
    // A record of an unknown code leaves its line open, so the next one's
    // echo follows on the same line.
    for (const piece of echo.split(/\n|----- Affine#/)) {
      const match = /^(\d+) Type (-?\d+)(?: Parameters: (.*))?$/.exec(piece.trimEnd());
      if (match === null) continue;
      const [, n, code, text] = match;
      facts.set(`record ${n} type`, Number(code));
      const params = text === undefined ? [] : numbers(text);
      params.forEach((value, i) => facts.set(`record ${n} param ${i + 1}`, value));
      if ((code === "3" || code === "6") && params.length > 0) {
        facts.set(`record ${n} angle`, params[0]);
      }
    }
  }
  return facts;
}

/** @param {number} a @param {string} op @param {number} b */
function holds(a, op, b) {
  switch (op) {
    case "==":
      return a === b;
    case "!=":
      return a !== b;
    case "<":
      return a < b;
    case "<=":
      return a <= b;
    case ">":
      return a > b;
    default:
      return a >= b;
  }
}

/**
 * Whether every condition of `check` holds on the console report `report`.
 * @param {Check} check @param {string} report
 */
export function checkHolds(check, report) {
  const facts = reportFacts(report);
  return check.every(({ quantity, op, value }) => {
    const fact = facts.get(quantity);
    return fact !== undefined && !Number.isNaN(fact) && holds(fact, op, value);
  });
}

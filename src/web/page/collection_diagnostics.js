// The reader's diagnostics placed in the text they were read from, for the
// marks of the code editor, and the sentence that says them after an apply.

/**
 * One diagnostic at its place in the text: `from` and `to` are character
 * offsets, the line's text without its blanks at either end (a blank line,
 * or one past the end, is the point where it starts).
 * @typedef {{ line: number, from: number, to: number, message: string }} TextDiagnostic
 */

/**
 * @param {readonly { line: number, text: string }[]} diagnostics  the
 *   report's; line 0 names no line, and has no place in the text
 * @param {string} text  as the editor shows it: lines end with "\n"
 * @returns {TextDiagnostic[]}
 */
export function placedDiagnostics(diagnostics, text) {
  /** @type {number[]} */
  const starts = [0];
  for (let at = text.indexOf("\n"); at !== -1; at = text.indexOf("\n", at + 1)) starts.push(at + 1);
  return diagnostics
    .filter((d) => d.line > 0)
    .map((d) => {
      const line = Math.min(d.line, starts.length);
      const start = starts[line - 1];
      const end = line < starts.length ? starts[line] - 1 : text.length;
      const content = text.slice(start, end);
      const lead = content.length - content.trimStart().length;
      const kept = content.trim().length;
      const from = kept === 0 ? start : start + lead;
      return { line, from, to: from + kept, message: d.text };
    });
}

/**
 * What is said once an apply has run on a text the reader found fault
 * with, or "" when it found none.
 * @param {readonly { line: number, text: string }[]} diagnostics
 */
export function failureSummary(diagnostics) {
  if (diagnostics.length === 0) return "";
  const [first] = diagnostics;
  const where = first.line > 0 ? `; the first, at line ${first.line}` : "; the first";
  const count = diagnostics.length === 1 ? "a problem" : `${diagnostics.length} problems`;
  const said = diagnostics.length === 1 ? `: ${first.text}` : `${where}: ${first.text}`;
  return `Applied, but the reader found ${count} in the text${said}`;
}

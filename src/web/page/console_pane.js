// A <pre> that keeps the newest `maxLines` lines of a text that only grows
// at its end, dropping the oldest whole lines; an unfinished last line counts
// as one. The text is kept as one text node per append, so neither appending
// nor dropping rewrites what stays.
//
// It follows the newest line unless the reader has scrolled up. Reading the
// scroll position forces a layout, so it is read only when the reader
// scrolls, and the pane is scrolled once per animation frame, not once per
// append: a key's frame is on screen sooner.
export class LinePane {
  constructor(element, maxLines) {
    this.element = element;
    this.maxLines = maxLines;
    this.following = true;
    this.scrollPending = false;
    element.addEventListener("scroll", () => {
      this.following = element.scrollTop + element.clientHeight >= element.scrollHeight - 2;
    });
    this.clear();
  }

  clear() {
    this.element.textContent = "";
    this.following = true;
    this.chunks = []; // { node, newlines }
    this.newlines = 0;
    this.openLine = false;
  }

  append(text) {
    if (text === "") return;
    const node = document.createTextNode(text);
    const newlines = countNewlines(text);
    this.element.appendChild(node);
    this.chunks.push({ node, newlines });
    this.newlines += newlines;
    this.openLine = !text.endsWith("\n");
    this.trim();
    this.scrollToNewest();
  }

  scrollToNewest() {
    if (!this.following || this.scrollPending) return;
    this.scrollPending = true;
    requestAnimationFrame(() => {
      this.scrollPending = false;
      if (this.following) this.element.scrollTop = this.element.scrollHeight;
    });
  }

  trim() {
    let excess = this.newlines + (this.openLine ? 1 : 0) - this.maxLines;
    while (excess > 0) {
      const first = this.chunks[0];
      if (first.newlines <= excess) {
        // A chunk without a newline is the start of a line being dropped.
        first.node.remove();
        this.chunks.shift();
        excess -= first.newlines;
        this.newlines -= first.newlines;
        continue;
      }
      const text = first.node.data;
      let cut = -1;
      for (let k = 0; k < excess; ++k) cut = text.indexOf("\n", cut + 1);
      first.node.data = text.slice(cut + 1);
      first.newlines -= excess;
      this.newlines -= excess;
      excess = 0;
    }
  }

  text() {
    return this.element.textContent;
  }
}

function countNewlines(text) {
  let count = 0;
  for (let i = text.indexOf("\n"); i !== -1; i = text.indexOf("\n", i + 1)) ++count;
  return count;
}

const kMaxConsoleLines = 10000;

// The program's standard output, byte for byte, and its standard error apart.
export const consolePane = new LinePane(document.getElementById("console"), kMaxConsoleLines);
export const diagnosticsPane = new LinePane(
  document.getElementById("diagnostics"),
  kMaxConsoleLines,
);

// A <pre> that keeps the newest part of a text that only grows at its end:
// at most `maxLines` lines (an unfinished last line counts as one) and at
// most `maxChars` characters. The oldest whole lines go first; a line longer
// than `maxChars` on its own keeps its newest part, and a mark before it,
// outside the text, says that its start was cut. The text is kept as text
// nodes, one per append (or per block of a long one), so neither appending
// nor dropping rewrites what stays. The nodes lie in blocks of about a
// hundred whole lines (an append that goes on with a line begun joins the
// block of its start, and an append of more lines is cut into blocks of its
// own): the browser lays out only the blocks that changed, where one block
// of all the lines was laid out whole at every append. Blocks add nothing
// to the text, nor to what a selection of it copies.
//
// It follows the newest line unless the reader has scrolled up. Reading the
// scroll position forces a layout, so it is read only when the pane
// scrolls, and the pane is scrolled once per animation frame, not once per
// append: a key's frame is on screen sooner. The pane's own scroll is told
// apart from the reader's by where it went: its event comes later, when
// more text may have come (keys pressed in slices), and is no sign that the
// reader has scrolled up.
import { elementById } from "./page_elements.js";

export class LinePane {
  // `onDropped(dropped)` is told whenever the pane starts or stops holding
  // less than everything since it was cleared.
  /**
   * @param {HTMLElement} element
   * @param {number} maxLines
   * @param {number} maxChars
   * @param {((dropped: boolean) => void) | null} [onDropped]
   */
  constructor(element, maxLines, maxChars, onDropped = null) {
    this.element = element;
    this.maxLines = maxLines;
    this.maxChars = maxChars;
    this.onDropped = onDropped;
    this.following = true;
    this.scrollPending = false;
    this.ownScrollTop = null;
    // Its words are generated content (page.css), so that they are neither
    // in the pane's text nor copied with a selection of it.
    this.mark = document.createElement("span");
    this.mark.className = "cut";
    this.mark.dataset.note = "[the start of this line is cut]";
    this.listening = new AbortController();
    element.addEventListener(
      "scroll",
      () => {
        if (element.scrollTop === this.ownScrollTop) return;
        this.ownScrollTop = null;
        this.following = element.scrollTop + element.clientHeight >= element.scrollHeight - 2;
      },
      { signal: this.listening.signal },
    );
    /** @type {boolean | null} */
    this.dropped = null;
    /** @type {{ node: Text, newlines: number }[]} the text nodes, oldest first */
    this.chunks = [];
    this.newlines = 0;
    this.chars = 0;
    this.openLine = false;
    this.firstLineCut = false;
    // Lines in the newest block.
    this.blockLines = 0;
    this.clear();
  }

  // Its listener taken off.
  dispose() {
    this.listening.abort();
  }

  clear() {
    this.element.textContent = "";
    this.following = true;
    this.empty();
    this.setDropped(false);
  }

  empty() {
    this.element.replaceChildren();
    this.chunks = [];
    this.newlines = 0;
    this.chars = 0;
    this.openLine = false;
    this.firstLineCut = false;
    this.blockLines = 0;
  }

  /** @param {string} text */
  append(text) {
    if (text === "") return;
    // An append of many lines (a collection's echo) is laid into blocks
    // of its own, a text node each.
    for (let at = 0; at < text.length; ) {
      const joins = this.joinsNewestBlock();
      const room = Math.max(kBlockLines - this.blockLines, this.openLine ? 1 : 0);
      const end = afterNewlines(text, at, joins ? room : kBlockLines);
      this.appendPiece(text.slice(at, end), joins);
      at = end;
    }
    this.trimLines();
    this.trimChars();
    this.showMark();
    this.scrollToNewest();
  }

  // Whether text that comes now goes into the newest block: the block of
  // the line it goes on with, or one that holds fewer than kBlockLines
  // lines.
  joinsNewestBlock() {
    return this.chunks.length > 0 && (this.openLine || this.blockLines < kBlockLines);
  }

  /** @param {string} piece @param {boolean} joins */
  appendPiece(piece, joins) {
    const node = document.createTextNode(piece);
    const newlines = countNewlines(piece);
    if (joins) {
      const newest = /** @type {HTMLElement} */ (this.chunks[this.chunks.length - 1].node.parentNode);
      newest.appendChild(node);
      this.blockLines += newlines;
    } else {
      const block = document.createElement("span");
      block.className = "lines";
      block.appendChild(node);
      this.element.appendChild(block);
      this.blockLines = newlines;
    }
    this.chunks.push({ node, newlines });
    this.newlines += newlines;
    this.chars += piece.length;
    this.openLine = !piece.endsWith("\n");
  }

  // `text` follows more than the pane keeps, unseen: what the pane holds
  // goes, and `text` starts afresh, its first line cut at its start when
  // `cut`.
  /** @param {string} text @param {boolean} cut */
  restart(text, cut) {
    this.empty();
    this.firstLineCut = cut;
    this.setDropped(true);
    this.append(text);
  }

  /** @param {boolean} dropped */
  setDropped(dropped) {
    if (dropped === this.dropped) return;
    this.dropped = dropped;
    if (this.onDropped !== null) this.onDropped(dropped);
  }

  scrollToNewest() {
    if (!this.following || this.scrollPending) return;
    this.scrollPending = true;
    requestAnimationFrame(() => {
      this.scrollPending = false;
      if (!this.following) return;
      this.element.scrollTop = this.element.scrollHeight;
      this.ownScrollTop = this.element.scrollTop;
    });
  }

  trimLines() {
    let excess = this.newlines + (this.openLine ? 1 : 0) - this.maxLines;
    if (excess <= 0) return;
    let cut = 0;
    for (const { node, newlines } of this.chunks) {
      if (newlines < excess) {
        cut += node.length;
        excess -= newlines;
        continue;
      }
      // A chunk without a newline is the start of a line being dropped.
      let at = -1;
      for (let k = 0; k < excess; ++k) at = node.data.indexOf("\n", at + 1);
      cut += at + 1;
      break;
    }
    this.cutAt(cut, false);
  }

  trimChars() {
    const excess = this.chars - this.maxChars;
    if (excess <= 0) return;
    const start = this.lineStartBefore(excess);
    if (start === excess) {
      this.cutAt(excess, false);
      return;
    }
    // A line already cut was longer than the pane when it was cut; one that
    // would keep no more than its newline goes whole.
    const longer = start === 0 && this.firstLineCut;
    const end = this.lineEndFrom(excess);
    const { chunk, offset } = this.locate(excess);
    const code = chunk.node.data.charCodeAt(offset);
    if ((!longer && end - start <= this.maxChars) || code === 0x0a) {
      this.cutAt(end, false);
      return;
    }
    // The second half of a character outside the basic plane is no
    // character of its own.
    this.cutAt(code >= 0xdc00 && code <= 0xdfff ? excess + 1 : excess, true);
  }

  // The chunk that holds the character at `position`, and where in it.
  /** @param {number} position */
  locate(position) {
    let index = 0;
    let offset = position;
    while (offset >= this.chunks[index].node.length) offset -= this.chunks[index++].node.length;
    return { index, chunk: this.chunks[index], offset };
  }

  // Where the line holding the character at `position` starts.
  /** @param {number} position */
  lineStartBefore(position) {
    let { index, offset } = this.locate(position);
    let base = position - offset;
    for (;;) {
      const at = offset > 0 ? this.chunks[index].node.data.lastIndexOf("\n", offset - 1) : -1;
      if (at !== -1) return base + at + 1;
      if (index === 0) return 0;
      --index;
      offset = this.chunks[index].node.length;
      base -= offset;
    }
  }

  // Where the line holding the character at `position` ends, its newline
  // included.
  /** @param {number} position */
  lineEndFrom(position) {
    let { index, offset } = this.locate(position);
    let base = position - offset;
    while (index < this.chunks.length) {
      const { node } = this.chunks[index];
      const at = node.data.indexOf("\n", offset);
      if (at !== -1) return base + at + 1;
      base += node.length;
      offset = 0;
      ++index;
    }
    return this.chars;
  }

  // Drops the first `count` characters; `midLine` when the first line kept
  // loses its start.
  /** @param {number} count @param {boolean} midLine */
  cutAt(count, midLine) {
    if (count <= 0) return;
    let left = count;
    while (left > 0 && left >= this.chunks[0].node.length) {
      const first = this.chunks[0];
      this.chunks.shift();
      removeWithEmptyBlock(first.node);
      left -= first.node.length;
      this.newlines -= first.newlines;
    }
    if (left > 0) {
      const first = this.chunks[0];
      const gone = countNewlines(first.node.data.slice(0, left));
      first.node.data = first.node.data.slice(left);
      first.newlines -= gone;
      this.newlines -= gone;
    }
    this.chars -= count;
    this.firstLineCut = midLine;
    this.setDropped(true);
  }

  showMark() {
    if (!this.firstLineCut || this.chunks.length === 0) {
      this.mark.remove();
      return;
    }
    const first = this.chunks[0].node;
    if (first.previousSibling !== this.mark) first.before(this.mark);
  }

  text() {
    return this.chunks.map((chunk) => chunk.node.data).join("");
  }

  // The last `chars` characters of the text at least (whole appends), read
  // from the end without joining the rest.
  /** @param {number} chars */
  tail(chars) {
    const parts = [];
    let length = 0;
    for (let i = this.chunks.length - 1; i >= 0 && length < chars; --i) {
      parts.push(this.chunks[i].node.data);
      length += this.chunks[i].node.data.length;
    }
    return parts.reverse().join("");
  }
}

// A text node taken out, and its block with it once no text is left there
// (the cut mark may be).
/** @param {Text} node */
function removeWithEmptyBlock(node) {
  const block = node.parentElement;
  node.remove();
  if (block !== null && !Array.from(block.childNodes).some((n) => n.nodeType === Node.TEXT_NODE)) {
    block.remove();
  }
}

// Where `text` is after the `count`th newline from `at`, or its end.
/** @param {string} text @param {number} at @param {number} count */
function afterNewlines(text, at, count) {
  let end = at;
  for (let k = 0; k < count; ++k) {
    const newline = text.indexOf("\n", end);
    if (newline === -1) return text.length;
    end = newline + 1;
  }
  return end;
}

/** @param {string} text */
function countNewlines(text) {
  let count = 0;
  for (let i = text.indexOf("\n"); i !== -1; i = text.indexOf("\n", i + 1)) ++count;
  return count;
}

// Small enough that laying out the newest block costs little, large enough
// that the pane holds few blocks.
const kBlockLines = 100;

export const kMaxConsoleLines = 10000;
// Far more than 10,000 lines of frame reports take (a third of this); the
// time to lay the pane out grows with it.
export const kMaxConsoleChars = 500000;

/**
 * The program's standard output, byte for byte, and its standard error
 * apart; the note under the console's buttons says when the console holds
 * only its newest part (and Copy and Download give that part).
 * @param {Document} [root]
 * @returns {{ consolePane: LinePane, diagnosticsPane: LinePane, keepBytes: number,
 *   dispose: () => void }}
 */
export function installConsolePanes(root = document) {
  const cut = elementById(root, "console-cut", HTMLElement);
  // Grouped by hand: the first toLocaleString of a page loads the
  // browser's locale data, a good part of what the page does before its
  // first frame on a slow phone.
  const count = (/** @type {number} */ n) => String(n).replace(/\B(?=(\d{3})+$)/g, ",");
  cut.textContent =
    `The console keeps the newest ${count(kMaxConsoleLines)} lines and ` +
    `${count(kMaxConsoleChars)} characters of the report and has dropped the older part; ` +
    "Copy and Download give what it keeps.";
  const consolePane = new LinePane(
    elementById(root, "console", HTMLElement),
    kMaxConsoleLines,
    kMaxConsoleChars,
    (/** @type {boolean} */ dropped) => {
      cut.hidden = !dropped;
    },
  );
  const diagnosticsPane = new LinePane(
    elementById(root, "diagnostics", HTMLElement),
    kMaxConsoleLines,
    kMaxConsoleChars,
  );
  return {
    consolePane,
    diagnosticsPane,
    // Bytes enough for the panes' characters, however the text is encoded
    // (at most three bytes of UTF-8 to a character of JavaScript's).
    keepBytes: 3 * kMaxConsoleChars,
    dispose() {
      consolePane.dispose();
      diagnosticsPane.dispose();
    },
  };
}

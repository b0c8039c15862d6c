// The page around the viewer: it starts a fresh instance of the WebAssembly
// module (quadrivue.js) for every collection, shows the program's standard
// output and standard error byte for byte, and hands the view's keys and
// mouse to the viewer's own callbacks.
"use strict";

(() => {
  const kCollectionFileName = "tovTrans1A.txt";
  const kDefaultExample = "tovTrans1A.txt";
  const kMaxConsoleLines = 10000;
  // A frame's report ends with this line.
  const kFrameRule = "==============================";

  // What tests and scripts wait on: starts so far, and frames drawn since
  // the current start (counted as the frame's last line is written);
  // firstFrameTime is when the page's first frame was, in milliseconds from
  // the navigation (null until then).
  const status = { starts: 0, frames: 0, collection: "", firstFrameTime: null };
  window.quadrivue = status;

  const consoleElement = document.getElementById("console");
  const diagnosticsElement = document.getElementById("diagnostics");
  const messageElement = document.getElementById("message");
  const chooser = document.getElementById("collection");
  const fileInput = document.getElementById("file");
  const linkElement = document.getElementById("link");
  const examples = Array.from(chooser.options, (o) => o.value).filter((v) => v !== "");

  // A <pre> that keeps the newest `maxLines` lines of a text that only
  // grows at its end, dropping the oldest whole lines; an unfinished last
  // line counts as one. The text is kept as one text node per append, so
  // neither appending nor dropping rewrites what stays.
  //
  // It follows the newest line unless the reader has scrolled up. Reading
  // the scroll position forces a layout, so it is read only when the reader
  // scrolls, and the pane is scrolled once per animation frame, not once per
  // append: a key's frame is on screen sooner.
  class LinePane {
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

  const consolePane = new LinePane(consoleElement, kMaxConsoleLines);
  const diagnosticsPane = new LinePane(diagnosticsElement, kMaxConsoleLines);

  // One byte stream of the program (standard output or standard error).
  // The module hands it over a byte at a time; the bytes gathered during one
  // event are shown together once the event is over, and the frame count
  // moves with what is shown.
  class ByteStream {
    constructor(pane, countFrames) {
      this.pane = pane;
      this.countFrames = countFrames;
      this.reset();
    }

    reset() {
      this.pane.clear();
      this.pending = [];
      this.decoder = new TextDecoder("utf-8");
      this.lineSoFar = "";
      this.generation = startGeneration;
    }

    // A byte of the instance started as `generation`; a stale instance's
    // bytes are dropped.
    put(generation, byte) {
      if (generation !== this.generation) return;
      if (this.pending.length === 0) queueMicrotask(() => this.flush());
      this.pending.push(byte);
    }

    flush() {
      const bytes = Uint8Array.from(this.pending);
      this.pending = [];
      const text = this.decoder.decode(bytes, { stream: true });
      this.pane.append(text);
      if (this.countFrames) this.countRules(text);
    }

    countRules(text) {
      const lines = (this.lineSoFar + text).split("\n");
      this.lineSoFar = lines.pop();
      let frames = 0;
      for (const line of lines) if (line === kFrameRule) ++frames;
      if (frames === 0) return;
      const first = status.frames === 0;
      if (first && status.firstFrameTime === null) status.firstFrameTime = performance.now();
      status.frames += frames;
      if (first) afterFirstFrame();
    }
  }

  let startGeneration = 0;
  const stdoutStream = new ByteStream(consolePane, true);
  const stderrStream = new ByteStream(diagnosticsPane, false);

  // The viewer of the current start, and what its link carries.
  let viewer = null;
  let keysAfterStart = "";
  let pressedKeys = "";
  let dragged = false;
  let linkCollection = null;

  function showMessage(text) {
    messageElement.textContent = text;
  }

  function updateLink() {
    if (linkCollection === null) {
      linkElement.removeAttribute("href");
      linkElement.textContent = "A file of your own has no link";
      return;
    }
    const query = new URLSearchParams();
    query.set("collection", linkCollection);
    if (pressedKeys !== "") query.set("keys", pressedKeys);
    linkElement.href = "?" + query.toString().replace(/\+/g, "%20");
    linkElement.textContent = dragged
      ? "Link to this view (collection and keys; drags are not in it)"
      : "Link to this view";
  }

  // ---- Starting the viewer --------------------------------------------------

  // A fresh canvas for every start: a new instance must not inherit the old
  // one's GL context or listeners.
  function freshCanvas() {
    const old = document.getElementById("view");
    const canvas = old.cloneNode(false);
    old.replaceWith(canvas);
    // The canvas stays readable after a frame (tests read it back): the
    // context is made here with preserveDrawingBuffer before emscripten asks
    // for one, and getContext then returns this one. The other attributes
    // are those emscripten's GLUT asks for with the viewer's display mode.
    canvas.getContext("webgl", {
      alpha: false,
      depth: true,
      stencil: false,
      antialias: false,
      preserveDrawingBuffer: true,
    });
    attachInput(canvas);
    return canvas;
  }

  // Listeners that the module adds to the window or the document (its
  // runtime adds pointer-lock listeners there) would keep an instance alive
  // after a restart has replaced it. The page's own are added before this is
  // called; every one added later is an instance's, taken off at the next
  // start.
  const instanceListeners = [];
  function recordInstanceListeners() {
    for (const target of [window, document]) {
      const add = target.addEventListener;
      target.addEventListener = function (type, listener, options) {
        instanceListeners.push({ target, type, listener, options });
        return add.call(this, type, listener, options);
      };
    }
  }

  function removeInstanceListeners() {
    for (const { target, type, listener, options } of instanceListeners.splice(0)) {
      target.removeEventListener(type, listener, options);
    }
  }

  // Starts the viewer afresh on `bytes` as its collection file. `link` is
  // what ?collection= would name it by (null for a file of the user's own).
  function start(bytes, link, keys) {
    ++startGeneration;
    stdoutStream.reset();
    stderrStream.reset();
    status.frames = 0;
    status.starts += 1;
    status.collection = link === null ? "" : link;
    viewer = null;
    // A drag on the old view ends with it.
    heldButtons = 0;
    dragCanvas = null;
    lastMotion = null;
    keysAfterStart = keys;
    pressedKeys = "";
    dragged = false;
    linkCollection = link;
    updateLink();
    chooser.value = link !== null && examples.includes(link) ? link : "";

    removeInstanceListeners();
    const generation = startGeneration;
    const canvas = freshCanvas();
    canvas.focus();
    if (typeof createQuadrivue !== "function") {
      showMessage("The viewer could not be started: quadrivue.js did not load.");
      return;
    }
    createQuadrivue({
      canvas,
      arguments: [],
      preRun: [
        (module) => {
          module.FS.writeFile(kCollectionFileName, bytes);
          module.FS.init(
            null,
            (byte) => stdoutStream.put(generation, byte),
            (byte) => stderrStream.put(generation, byte),
          );
        },
      ],
    }).then(
      (module) => {
        if (generation === startGeneration) viewer = module;
      },
      (error) => {
        if (generation === startGeneration) {
          showMessage(`The viewer could not be started: ${error}.`);
        }
      },
    );
  }

  function afterFirstFrame() {
    const keys = keysAfterStart;
    keysAfterStart = "";
    for (const key of keys) pressKey(key.charCodeAt(0));
  }

  async function fetchBytes(url) {
    const response = await fetch(url, { cache: "no-cache" });
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    return new Uint8Array(await response.arrayBuffer());
  }

  function exampleUrl(name) {
    return "examples/" + encodeURIComponent(name);
  }

  async function startExample(name, keys) {
    try {
      start(await fetchBytes(exampleUrl(name)), name, keys);
    } catch (error) {
      showMessage(`The example ${name} could not be loaded (${error.message}).`);
    }
  }

  async function startFile(file) {
    try {
      start(new Uint8Array(await file.arrayBuffer()), null, "");
      showMessage("");
      history.replaceState(null, "", location.pathname);
    } catch (error) {
      showMessage(`The file ${file.name} could not be read (${error.message}).`);
    }
  }

  // ---- The URL's parameters ------------------------------------------------

  // A same-site relative address: no scheme, no host, and it stays on this
  // origin once resolved.
  function relativeUrl(text) {
    if (/^[a-z][a-z0-9+.-]*:/i.test(text) || text.startsWith("//") || text.startsWith("\\")) {
      return null;
    }
    try {
      const url = new URL(text, location.href);
      return url.origin === location.origin ? url : null;
    } catch (error) {
      return null;
    }
  }

  // The keys of ?keys=: one key press per character, ASCII only, since a
  // key reaches the viewer as one byte.
  function badKey(keys) {
    for (const key of keys) {
      const code = key.codePointAt(0);
      if (code === 0 || code > 127) return key;
    }
    return null;
  }

  async function startFromUrl() {
    const query = new URLSearchParams(location.search);
    let keys = query.has("keys") ? query.get("keys") : "";
    const messages = [];
    const bad = badKey(keys);
    if (bad !== null) {
      const code = bad.codePointAt(0).toString(16).toUpperCase().padStart(4, "0");
      messages.push(
        `The keys parameter may hold only ASCII characters, and "${bad}" (U+${code}) is not one, so no keys were pressed.`,
      );
      keys = "";
    }
    const fallBack = (reason) => {
      messages.push(`${reason}, so the viewer shows ${kDefaultExample}.`);
      return startExample(kDefaultExample, keys);
    };
    if (!query.has("collection")) {
      await startExample(kDefaultExample, keys);
    } else {
      const name = query.get("collection");
      if (examples.includes(name)) {
        await startExample(name, keys);
      } else if (name === "") {
        await fallBack("The collection parameter is empty");
      } else {
        const url = relativeUrl(name);
        if (url === null) {
          await fallBack(
            `The collection "${name}" is neither a shipped example nor a relative address on this site`,
          );
        } else {
          let bytes = null;
          try {
            bytes = await fetchBytes(url);
          } catch (error) {
            await fallBack(`The collection "${name}" could not be loaded (${error.message})`);
          }
          if (bytes !== null) start(bytes, name, keys);
        }
      }
    }
    showMessage(messages.join(" "));
  }

  // ---- Input ---------------------------------------------------------------

  // Input counts from the start's first frame on, as in the desktop window,
  // which takes none before it is shown.
  function running() {
    return viewer !== null && status.frames > 0;
  }

  function pressKey(code) {
    if (!running()) return;
    pressedKeys += String.fromCharCode(code);
    viewer._quadrivueKey(code);
    updateLink();
  }

  // The character the toolkit's keyboard callback would get, or null for a
  // key the viewer never sees (arrows, function keys) or leaves to the
  // browser (shortcuts with Ctrl, Alt or Meta; Tab moves the focus on).
  const kNamedKeys = { Enter: 13, Escape: 27, Backspace: 8, Delete: 127 };
  function keyCharacter(event) {
    if (event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return null;
    if (event.key.length === 1) {
      const code = event.key.charCodeAt(0);
      return code < 256 ? code : null;
    }
    return Object.prototype.hasOwnProperty.call(kNamedKeys, event.key)
      ? kNamedKeys[event.key]
      : null;
  }

  // The toolkit's buttons: 0 left, 1 middle, 2 right, as the browser's.
  const kMaxButton = 2;
  const kPressed = 0;
  const kReleased = 1;
  let heldButtons = 0; // bit per button held since a press on the view
  let dragCanvas = null;
  let lastMotion = null;

  // Window pixels of the view, origin at the top left, y downward, as the
  // desktop window's; outside the view during a drag, as there.
  function viewPixel(canvas, event) {
    const rect = canvas.getBoundingClientRect();
    return {
      x: Math.floor(((event.clientX - rect.left) * canvas.width) / rect.width),
      y: Math.floor(((event.clientY - rect.top) * canvas.height) / rect.height),
    };
  }

  function attachInput(canvas) {
    canvas.addEventListener("keydown", (event) => {
      const code = keyCharacter(event);
      if (code === null) return;
      event.preventDefault();
      pressKey(code);
    });
    canvas.addEventListener("mousedown", (event) => {
      // No focus change by the browser, no middle-button autoscroll.
      event.preventDefault();
      canvas.focus();
      if (!running() || event.button > kMaxButton) return;
      heldButtons |= 1 << event.button;
      dragCanvas = canvas;
      const p = viewPixel(canvas, event);
      lastMotion = p;
      viewer._quadrivueMouseButton(event.button, kPressed, p.x, p.y);
    });
    canvas.addEventListener("contextmenu", (event) => event.preventDefault());
    canvas.addEventListener("auxclick", (event) => event.preventDefault());
  }

  // A drag that began on the view goes on when the pointer leaves it.
  window.addEventListener("mousemove", (event) => {
    if (heldButtons === 0 || dragCanvas === null) return;
    // Buttons let go of outside the page, unseen.
    heldButtons &= event.buttons === 0 ? 0 : ~0;
    if (heldButtons === 0 || !running()) return;
    const p = viewPixel(dragCanvas, event);
    if (lastMotion !== null && p.x === lastMotion.x && p.y === lastMotion.y) return;
    lastMotion = p;
    dragged = true;
    viewer._quadrivueMouseMotion(p.x, p.y);
    updateLink();
  });

  window.addEventListener("mouseup", (event) => {
    if ((heldButtons & (1 << event.button)) === 0 || dragCanvas === null) return;
    heldButtons &= ~(1 << event.button);
    if (!running()) return;
    const p = viewPixel(dragCanvas, event);
    lastMotion = p;
    viewer._quadrivueMouseButton(event.button, kReleased, p.x, p.y);
  });

  // ---- Collection chooser, file, drop, console buttons ----------------------

  chooser.addEventListener("change", () => {
    const name = chooser.value;
    if (name === "") return;
    showMessage("");
    history.replaceState(null, "", "?collection=" + encodeURIComponent(name));
    startExample(name, "");
  });

  fileInput.addEventListener("change", () => {
    if (fileInput.files.length > 0) startFile(fileInput.files[0]);
    fileInput.value = "";
  });

  document.addEventListener("dragover", (event) => {
    if (event.dataTransfer.types.includes("Files")) event.preventDefault();
  });
  document.addEventListener("drop", (event) => {
    if (event.dataTransfer.files.length === 0) return;
    event.preventDefault();
    startFile(event.dataTransfer.files[0]);
  });

  // Where the clipboard API is missing (a page served over plain HTTP from
  // another host), the text is copied from a hidden text area: a selection of
  // the pane itself would lose its last newline.
  function copyThroughTextArea(text) {
    const area = document.createElement("textarea");
    area.value = text;
    area.readOnly = true;
    area.style.position = "fixed";
    area.style.left = "-10000px";
    const focused = document.activeElement;
    document.body.appendChild(area);
    area.select();
    document.execCommand("copy");
    area.remove();
    if (focused instanceof HTMLElement) focused.focus();
  }

  document.getElementById("copy").addEventListener("click", async () => {
    const text = consolePane.text();
    try {
      await navigator.clipboard.writeText(text);
    } catch (error) {
      copyThroughTextArea(text);
    }
  });

  document.getElementById("download").addEventListener("click", () => {
    const blob = new Blob([consolePane.text()], { type: "text/plain" });
    const anchor = document.createElement("a");
    anchor.href = URL.createObjectURL(blob);
    anchor.download = "quadrivue-console.txt";
    document.body.appendChild(anchor);
    anchor.click();
    anchor.remove();
    setTimeout(() => URL.revokeObjectURL(anchor.href), 0);
  });

  recordInstanceListeners();
  startFromUrl();
})();

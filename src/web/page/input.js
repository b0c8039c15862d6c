// The view's keys and mouse, handed to the viewer's own callbacks in the
// desktop window's terms.
import {
  kMaxButton,
  kPressed,
  kReleased,
  mouseButton,
  mouseMotion,
  onFreshCanvas,
  pressKey,
  running,
} from "./instance.js";

// The character the toolkit's keyboard callback would get, or null for a key
// the viewer never sees (arrows, function keys) or leaves to the browser
// (shortcuts with Ctrl, Alt or Meta; Tab moves the focus on).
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
  // A drag on the old view ends with it.
  heldButtons = 0;
  dragCanvas = null;
  lastMotion = null;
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
    mouseButton(event.button, kPressed, p.x, p.y);
  });
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
  canvas.addEventListener("auxclick", (event) => event.preventDefault());
}

// Input on each start's canvas; a drag that began on the view goes on when
// the pointer leaves it.
export function installInput() {
  onFreshCanvas(attachInput);

  window.addEventListener("mousemove", (event) => {
    if (heldButtons === 0 || dragCanvas === null) return;
    // Buttons let go of outside the page, unseen.
    heldButtons &= event.buttons === 0 ? 0 : ~0;
    if (heldButtons === 0 || !running()) return;
    const p = viewPixel(dragCanvas, event);
    if (lastMotion !== null && p.x === lastMotion.x && p.y === lastMotion.y) return;
    lastMotion = p;
    mouseMotion(p.x, p.y);
  });

  window.addEventListener("mouseup", (event) => {
    if ((heldButtons & (1 << event.button)) === 0 || dragCanvas === null) return;
    heldButtons &= ~(1 << event.button);
    if (!running()) return;
    const p = viewPixel(dragCanvas, event);
    lastMotion = p;
    mouseButton(event.button, kReleased, p.x, p.y);
  });
}

// What a turn of the wheel over the view is for. In the page of its own it
// zooms, and Ctrl+wheel (a trackpad's pinch too) does nothing, nor zooms the
// page. Embedded in another page, which its reader scrolls past the frame,
// the wheel zooms only once the user has given the view the focus (clicked
// or tabbed to it; the focus the page gives it at its start does not count),
// or with Ctrl held, as maps do; otherwise it scrolls the host page.

/**
 * @param {{ ctrlKey: boolean }} event
 * @param {boolean} viewAsked  whether the user gave the view the focus
 * @param {boolean} embedded
 * @returns {"zoom" | "nothing" | "scroll"}
 */
export function wheelUse(event, viewAsked, embedded) {
  if (!embedded) return event.ctrlKey ? "nothing" : "zoom";
  return event.ctrlKey || viewAsked ? "zoom" : "scroll";
}

/**
 * Follows whether the user gave the view (#view, whichever canvas it is now)
 * the focus: a press on it, a key on it, or a Tab within the page that
 * lands on it. The focus the page gives it at its start is none of these:
 * the browser's own record of the user's input is no help there, as a
 * frame may count as activated from its first moment.
 * @param {Document} root
 * @param {AbortSignal} signal
 * @returns {(canvas: HTMLCanvasElement) => boolean} whether `canvas` has it so
 */
export function watchViewFocus(root, signal) {
  let asked = false;
  let tabbing = false;
  /** @param {EventTarget | null} target */
  const isView = (target) => target instanceof HTMLCanvasElement && target.id === "view";
  const options = { capture: true, signal };
  root.addEventListener("pointerdown", (event) => (asked ||= isView(event.target)), options);
  root.addEventListener(
    "keydown",
    (event) => {
      tabbing = event.key === "Tab";
      asked ||= isView(event.target);
    },
    options,
  );
  root.addEventListener("focusin", (event) => (asked ||= tabbing && isView(event.target)), options);
  root.addEventListener("focusout", (event) => (asked &&= !isView(event.target)), options);
  return (canvas) => asked && root.activeElement === canvas;
}

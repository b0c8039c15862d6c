// The toolkit's mouse buttons (the facts shared with the C++ code) and
// their states, as the viewer's mouse callback takes them.
import { kLeftButton, kMiddleButton, kRightButton } from "./shared_facts.js";

export { kLeftButton, kMiddleButton, kRightButton };
export const kMaxButton = kRightButton;
export const kPressed = 0;
export const kReleased = 1;

/** @typedef {"orbit" | "pan" | "zoom"} DragKind */

// The drag that each button makes, as the viewer's mouse arithmetic and
// quadrivue-render's --orbit, --pan and --zoom have it.
/** @type {Readonly<Record<DragKind, number>>} */
export const kDragButtons = Object.freeze({
  orbit: kLeftButton,
  pan: kMiddleButton,
  zoom: kRightButton,
});

// The same by button.
/** @type {DragKind[]} */
const dragKinds = [];
for (const [kind, button] of Object.entries(kDragButtons)) {
  dragKinds[button] = /** @type {DragKind} */ (kind);
}
export const kDragKinds = Object.freeze(dragKinds);

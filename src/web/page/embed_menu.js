// The embedded page's controls folded into one menu, so that the view can
// take the whole frame, however small: the Controls button shows and hides
// them (a disclosure), and Escape in the menu closes it.
import { elementById } from "./page_elements.js";

/**
 * @param {object} parts
 * @param {Document} parts.root
 * @param {AbortSignal} parts.signal
 */
export function installEmbedMenu({ root, signal }) {
  const toggle = elementById(root, "embed-menu-toggle", HTMLButtonElement);
  const menu = elementById(root, "embed-menu", HTMLElement);
  const buttons = root.createElement("div");
  buttons.className = "controls";
  buttons.append(elementById(root, "play", HTMLElement), elementById(root, "reset-view", HTMLElement));
  menu.prepend(buttons, elementById(root, "keys", HTMLElement));

  /** @param {boolean} open */
  const show = (open) => {
    menu.hidden = !open;
    toggle.setAttribute("aria-expanded", String(open));
  };
  toggle.addEventListener("click", () => show(menu.hidden), { signal });
  menu.addEventListener(
    "keydown",
    (event) => {
      if (event.key !== "Escape") return;
      event.stopPropagation();
      show(false);
      toggle.focus();
    },
    { signal },
  );
}

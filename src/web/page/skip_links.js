// The links first in the tab order (shown when focused): to the view, the
// collection's text and the console. Each puts the focus on its target, in
// the tab that holds it if the panel has tabs, and leaves the address alone:
// its fragment holds the view's link.

const kFocusable =
  'textarea, input, select, button, [contenteditable="true"], [tabindex]:not([tabindex="-1"])';

/**
 * The element that takes the focus for `target`: itself, or else its first
 * focusable descendant.
 * @param {HTMLElement} target
 * @returns {HTMLElement}
 */
function focusTarget(target) {
  if (target.tabIndex >= 0 || target.isContentEditable) return target;
  const inside = target.querySelector(kFocusable);
  return inside instanceof HTMLElement ? inside : target;
}

// A tab panel that holds `target` and is not shown is shown by its tab.
/** @param {Document} root @param {HTMLElement} target */
function showItsTab(root, target) {
  const panel = target.closest('[role="tabpanel"]');
  if (panel === null || panel.checkVisibility()) return;
  const tab = root.querySelector(`[role="tab"][aria-controls="${panel.id}"]`);
  if (tab instanceof HTMLElement) tab.click();
}

/**
 * @param {object} [parts]
 * @param {Document} [parts.root]
 * @returns {{ dispose: () => void }}
 */
export function installSkipLinks({ root = document } = {}) {
  const controller = new AbortController();
  for (const link of root.querySelectorAll(".skip-links a[href^='#']")) {
    link.addEventListener(
      "click",
      (event) => {
        const id = (link.getAttribute("href") ?? "").slice(1);
        const target = root.getElementById(id);
        if (!(target instanceof HTMLElement)) return;
        event.preventDefault();
        showItsTab(root, target);
        focusTarget(target).focus();
      },
      { signal: controller.signal },
    );
  }
  return { dispose: () => controller.abort() };
}

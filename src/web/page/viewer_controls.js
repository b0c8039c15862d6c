// The controls that act on the running viewer (Play, Save picture, Record,
// the camera buttons, Reset view, the key pad: data-needs-viewer in the
// page) are disabled while no viewer runs: until the first frame of the
// page's first start, and after a start that could not draw. A start that
// replaces a running viewer leaves them as they are, so that the focus stays
// where it was. One that this browser cannot serve anyway (data-unavailable)
// stays disabled.

/**
 * @param {object} parts
 * @param {import("./viewer_events.js").ViewerEvents} parts.events
 * @param {Document} [parts.root]
 * @returns {{ dispose: () => void }}
 */
export function installViewerControls({ events, root = document }) {
  const controls = /** @type {NodeListOf<HTMLButtonElement>} */ (
    root.querySelectorAll("[data-needs-viewer]")
  );
  /** @param {boolean} enabled */
  function enable(enabled) {
    for (const control of controls) control.disabled = !enabled || "unavailable" in control.dataset;
  }
  enable(false);
  const unsubscribe = [
    events.on("firstframe", () => enable(true)),
    events.on("failed", () => enable(false)),
  ];
  return {
    dispose() {
      for (const off of unsubscribe) off();
    },
  };
}

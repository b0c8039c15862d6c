// The line under the view that says, in words, what the last frame shows:
// the global step, the projection vector and the hyper-meridian, read from
// the frame's report. It is a polite status region, so a screen reader says
// it after a change; it is brought up to date once the view rests, so that
// Play or a held key is said once, when it stops, and at a start's first
// frame, so that the line is there as the page settles (its height comes
// with it).
import { elementById } from "./page_elements.js";
import { onRest } from "./rest_announcer.js";
// Enough of the console's end to hold the last frame's report whole.
export const kFrameReportChars = 600;

/**
 * What the last whole frame report in `text` says, or null when it holds
 * none. A frame with the axes off reports neither the step nor the vector.
 * @param {string} text  the end of the console report
 * @returns {{ step: string | null, vector: string[] | null, meridian: string,
 *   meridians: string } | null}
 */
export function lastFrame(text) {
  const end = text.lastIndexOf("-----------End Draw-----------");
  if (end === -1) return null;
  const start = text.lastIndexOf("Start Draw", end);
  if (start === -1) return null;
  const frame = text.slice(start, end);
  const meridian = /^Gipermeridian #(-?\d+) of (-?\d+)$/m.exec(frame);
  if (meridian === null) return null;
  const step = /^GLOBAL STEP (\S+)$/m.exec(frame);
  const vector = /^Projection Vector \(x,y,z,q\) \((.*)\)$/m.exec(frame);
  return {
    step: step === null ? null : step[1],
    vector: vector === null ? null : vector[1].split(" , "),
    meridian: meridian[1],
    meridians: meridian[2],
  };
}

/**
 * The status line's words for a frame.
 * @param {NonNullable<ReturnType<typeof lastFrame>>} frame
 */
export function statusWords(frame) {
  const meridian = `hyper-meridian ${frame.meridian} of ${frame.meridians}`;
  if (frame.step === null || frame.vector === null) {
    return `The view: ${meridian}; with the axes off (c) the viewer reports neither the step nor the projection vector.`;
  }
  return `The view: global step ${frame.step}, projection vector (${frame.vector.join(", ")}), ${meridian}.`;
}

/**
 * @param {object} parts
 * @param {import("./viewer_events.js").ViewerEvents} parts.events
 * @param {() => string} parts.consoleTail  the console report's end
 * @param {Document} [parts.root]
 * @returns {{ dispose: () => void }}
 */
export function installViewStatus({ events, consoleTail, root = document }) {
  const line = elementById(root, "view-status", HTMLElement);

  function show() {
    const frame = lastFrame(consoleTail());
    if (frame === null) return;
    const words = statusWords(frame);
    // The same words again would be said again.
    if (line.textContent !== words) line.textContent = words;
  }

  let fresh = true;
  const unsubscribe = [
    events.on("start", () => {
      fresh = true;
    }),
    events.on("frames", () => {
      if (!fresh) return;
      fresh = false;
      show();
    }),
    onRest(events, show),
  ];
  return {
    dispose() {
      for (const off of unsubscribe) off();
    },
  };
}

// The figure without the screen, in the panel's section of that name: the
// view described (describe_panel.js), heard (audio_trace.js) and walked
// point by point (walk_mode.js), all off until asked for, and all of the
// frame as the program holds it (frame_words.js).
import { installAudioTrace } from "./audio_trace.js";
import { installDescribePanel } from "./describe_panel.js";
import { frameWords } from "./frame_words.js";
import { elementById } from "./page_elements.js";
import { SoundOutput } from "./sound_output.js";
import { installWalkMode } from "./walk_mode.js";

/**
 * @param {object} parts
 * @param {import("./viewer_events.js").ViewerEvents} parts.events
 * @param {import("./instance.js").Instance} parts.instance
 * @param {Document} [parts.root]
 * @returns {{ dispose: () => void }}
 */
export function installWithoutScreen({ events, instance, root = document }) {
  const spoken = elementById(root, "walk-point", HTMLElement);
  /** @param {string} text */
  const say = (text) => {
    // Cleared first, so that the same words are said again.
    spoken.textContent = "";
    spoken.textContent = text;
  };
  const program = () => {
    const module = instance.program();
    return module === null ? null : frameWords(module);
  };
  const sound = new SoundOutput();
  // Its Escape is heard before the walk's, which keeps the key from the view.
  const listen = installAudioTrace({ program, sound, say, root });
  const walk = installWalkMode({ program, sound, view: instance.currentCanvas, say, root });
  const describe = installDescribePanel({
    events,
    program,
    walkFrom: (strip) => walk.walkFrom(strip),
    chooseStrip: (strip) => walk.startAt(strip),
    root,
  });
  return {
    dispose() {
      describe.dispose();
      walk.dispose();
      listen.dispose();
    },
  };
}

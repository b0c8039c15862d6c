// What the camera and the switches did between two rests of the view, in
// one sentence: "The view turned and zoomed in. The grid is on." The keys
// and drags are followed as the viewer's own callbacks take them (the last
// button event's button and place, a pan only in whole steps), so a drag
// that moved nothing says nothing; a switch pressed twice between two rests
// is as it was, and says nothing either.
import { kLeftButton, kMiddleButton, kRightButton } from "./toolkit_buttons.js";
import { kPixelsPerPanStep } from "./shared_facts.js";

/** @typedef {"meridian" | "axes" | "grid" | "rays"} Switch */

// The switches' keys (either case) and their values at a start.
/** @type {Readonly<Record<string, Switch>>} */
const kSwitchKeys = Object.freeze({ v: "meridian", c: "axes", x: "grid", b: "rays" });
/** @type {Readonly<Record<Switch, boolean>>} */
export const kStartSwitches = Object.freeze({ meridian: true, axes: true, grid: false, rays: false });

/** @type {Readonly<Record<Switch, [string, string]>>} words for on and off */
const kSwitchWords = Object.freeze({
  meridian: ["The meridian is shown.", "The meridian is hidden."],
  axes: ["The axes and the q axis are shown.", "The axes and the q axis are hidden."],
  grid: ["The grid is on.", "The grid is off."],
  rays: ["The rays are on.", "The rays are off."],
});

/** @param {string[]} parts */
function inWords(parts) {
  if (parts.length <= 1) return parts.join("");
  return `${parts.slice(0, -1).join(", ")} and ${parts[parts.length - 1]}`;
}

export class ViewChanges {
  constructor() {
    this.switches = { ...kStartSwitches };
    this.saidSwitches = { ...kStartSwitches };
    this.button = kLeftButton;
    this.x = -1;
    this.y = -1;
    // The camera's moves since the last rest: zoomed is their pixels up.
    this.turned = false;
    this.moved = false;
    this.zoomed = 0;
    // The camera's moves before the first rest of a start are its script's.
    this.starting = true;
  }

  clearMoves() {
    this.turned = false;
    this.moved = false;
    this.zoomed = 0;
  }

  // A start: the switches as the viewer starts, the camera at its start.
  started() {
    this.switches = { ...kStartSwitches };
    this.button = kLeftButton;
    this.x = -1;
    this.y = -1;
    this.clearMoves();
    this.starting = true;
  }

  /** @param {number} code */
  key(code) {
    const which = kSwitchKeys[String.fromCharCode(code).toLowerCase()];
    if (which !== undefined) this.switches[which] = !this.switches[which];
  }

  /** @param {number} button @param {number} x @param {number} y */
  buttonEvent(button, x, y) {
    this.button = button;
    this.x = x;
    this.y = y;
  }

  /** @param {number} x @param {number} y */
  motion(x, y) {
    const dx = this.x - x;
    const dy = this.y - y;
    this.x = x;
    this.y = y;
    if (this.button === kLeftButton && (dx !== 0 || dy !== 0)) this.turned = true;
    const panned = Math.trunc(dx / kPixelsPerPanStep) !== 0 || Math.trunc(dy / kPixelsPerPanStep) !== 0;
    if (this.button === kMiddleButton && panned) this.moved = true;
    if (this.button === kRightButton) this.zoomed += dy;
  }

  /**
   * What changed since the last rest, or "" when nothing is to be said.
   * @returns {string}
   */
  rest() {
    const camera = [];
    if (!this.starting) {
      if (this.turned) camera.push("turned");
      if (this.moved) camera.push("moved");
      if (this.zoomed > 0) camera.push("zoomed in");
      if (this.zoomed < 0) camera.push("zoomed out");
    }
    const said = camera.length === 0 ? [] : [`The view ${inWords(camera)}.`];
    for (const which of /** @type {Switch[]} */ (Object.keys(kSwitchWords))) {
      if (this.switches[which] !== this.saidSwitches[which]) {
        said.push(kSwitchWords[which][this.switches[which] ? 0 : 1]);
      }
    }
    this.saidSwitches = { ...this.switches };
    this.clearMoves();
    this.starting = false;
    return said.join(" ");
  }
}

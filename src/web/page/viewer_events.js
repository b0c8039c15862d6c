// What happens to the viewer, told to whoever listens: the page's modules
// hear of each other through these events instead of importing each other.
// The events, and what each one's detail holds:
//   "freshcanvas"  { canvas }                a start's new canvas, before it draws
//   "start"        { bytes, name, events }   a start begins
//   "scheduled"    { events }                the start's events are to be played
//                                            after its first frame (the replay's)
//   "collection"   { bytes, link, saveName } a collection from outside the editor
//                                            (an example, a file, a drop, a link)
//                                            has started, for the editor to show
//   "ready"        {}                        its instance is there (no frame yet)
//   "failed"       { reason }                it cannot draw (said under the view)
//   "firstframe"   { signal }                its first frame is shown; signal is
//                                            aborted when the next start replaces it
//   "frames"       { frames }                the report of `frames` more frames is shown
//   "framedrawn"   { canvas }                a frame is drawn: the canvas shows it
//                                            (once a frame, before the next is drawn)
//   "key"          { code }                  a key reached the viewer
//   "button"       { button, state, x, y }   a button event reached the viewer
//   "motion"       { x, y }                  a motion reached the viewer
//   "logchange"    {}                        the event log changed

/**
 * @typedef {{ keys: string } | { orbit: [number, number] } | { pan: [number, number] }
 *   | { zoom: number }} ViewerEvent
 *   One event of a script, as the event log keeps it and a link carries it.
 */

/**
 * @typedef {object} ViewerEventDetails
 * @property {{ canvas: HTMLCanvasElement }} freshcanvas
 * @property {{ bytes: Uint8Array<ArrayBuffer>, name: string, events: ViewerEvent[] }} start
 * @property {{ events: ViewerEvent[] }} scheduled
 * @property {{ bytes: Uint8Array<ArrayBuffer>, link: string | null, saveName: string }} collection
 * @property {{}} ready
 * @property {{ reason: string }} failed
 * @property {{ signal: AbortSignal }} firstframe
 * @property {{ frames: number }} frames
 * @property {{ canvas: HTMLCanvasElement }} framedrawn
 * @property {{ code: number }} key
 * @property {{ button: number, state: number, x: number, y: number }} button
 * @property {{ x: number, y: number }} motion
 * @property {{}} logchange
 */

/** @typedef {keyof ViewerEventDetails} ViewerEventType */

export class ViewerEvents extends EventTarget {
  /**
   * Calls `listener(detail)` at each event of `type`, until the function it
   * returns is called.
   * @template {ViewerEventType} T
   * @param {T} type
   * @param {(detail: ViewerEventDetails[T]) => void} listener
   * @returns {() => void} unsubscribes
   */
  on(type, listener) {
    /** @param {Event} event */
    const handler = (event) => listener(/** @type {CustomEvent} */ (event).detail);
    this.addEventListener(type, handler);
    return () => this.removeEventListener(type, handler);
  }

  /**
   * Tells every listener of `type`, in the order they subscribed.
   * @template {ViewerEventType} T
   * @param {T} type
   * @param {ViewerEventDetails[T]} detail
   */
  emit(type, detail) {
    this.dispatchEvent(new CustomEvent(type, { detail }));
  }
}

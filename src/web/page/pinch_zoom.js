// A pinch follows the fingers: the eye's distance to the target changes by
// the ratio of the fingers' distances, so spreading them from 100 to 150
// pixels brings the eye 1.5 times nearer and bringing them back takes it
// back. The viewer zooms by a right drag: each movement of P pixels upward
// multiplies the eye's distance by 1 - P / 100, P whole. A pinch is sent
// movement by movement, each of the whole percentage that brings the
// product of the factors sent so far nearest to the ratio wanted.

// Never all the way to the target (the viewer refuses it anyway).
const kMaxPercent = 99;

export class PinchZoom {
  /** @param {number} startDistance  the fingers' distance as the pinch began */
  constructor(startDistance) {
    this.startDistance = startDistance;
    // The eye's distance factor of the movements sent so far.
    this.factor = 1;
  }

  /**
   * The percentage of the next movement, for fingers now `distance` apart
   * (0: no movement).
   * @param {number} distance
   * @returns {number}
   */
  next(distance) {
    if (!(distance > 0)) return 0;
    const wanted = this.startDistance / distance;
    const percent = Math.min(kMaxPercent, Math.round(100 * (1 - wanted / this.factor)));
    this.factor *= 1 - percent / 100;
    // Math.round gives -0 for small negative halves; the drag is whole pixels.
    return percent === 0 ? 0 : percent;
  }
}

// A long list of presses (keys, or any events the viewer takes one by one)
// given to the viewer a slice at a time: each key draws a frame, so twenty
// thousand of them in one go would keep the browser from painting and from
// answering for half a minute.

// Work done in one slice before the browser has its turn, in milliseconds:
// long enough that the turns cost little, short enough that the page keeps
// painting and answering.
export const kSliceMs = 40;

// Lets the browser paint, take input and run other tasks, then resolves. A
// message to the page's own channel is a task of its own that, unlike a
// timeout, is not held back by the 4 ms clamp on nested timeouts.
/** @returns {Promise<void>} */
function browsersTurn() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

// Presses items[0], items[1], ... in order with `press(item, index)`, in
// slices of about `sliceMs` each, with the browser's turn between them;
// `onProgress(done, total)` is told after every slice, the last included.
// Resolves to true once all are pressed, or to false as soon as `signal`
// (an AbortSignal: a restart of the viewer) is aborted with some left:
// nothing is pressed, and no progress told, after that. An exception from
// `press` ends the run and rejects.
/**
 * @template T
 * @param {T[]} items
 * @param {(item: T, index: number) => void} press
 * @param {{ sliceMs?: number, onProgress?: ((done: number, total: number) => void) | null,
 *   signal?: AbortSignal | null }} [options]
 * @returns {Promise<boolean>}
 */
export async function pressInSlices(
  items,
  press,
  { sliceMs = kSliceMs, onProgress = null, signal = null } = {},
) {
  const total = items.length;
  let done = 0;
  while (done < total) {
    if (signal?.aborted) return false;
    const sliceEnd = performance.now() + sliceMs;
    do {
      press(items[done], done);
      ++done;
    } while (done < total && performance.now() < sliceEnd && !signal?.aborted);
    if (signal?.aborted) return done === total;
    if (onProgress !== null) onProgress(done, total);
    if (done < total) await browsersTurn();
  }
  return true;
}

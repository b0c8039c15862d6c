// What the tests and benchmarks keep on the page's window, from the
// functions they run in the page (page.evaluate), beside the page's own
// window.quadrivue (src/web/page/quadrivue_module.d.ts).
export {};

declare global {
  interface Window {
    /** bench/key_latency.js: the key event in flight and the times measured. */
    latency: { pending: number | null; console: number[]; picture: number[] };
    /** bench/key_latency.js: on a blank page, each key's time to its first listener. */
    delivery: number[];
    /** bench/large_input.js: the durations of the page's long tasks, in ms. */
    longTasks: number[];
    /** large_collections.test.js: what the progress note said, as it changed. */
    notes: { text: string; starts: number; frames?: number; atNextPaint?: string }[];
    /** page.test.js: the mouse events seen after the page's own handlers. */
    defaults: [string, number, boolean][];
    /** accessibility.test.js: axe-core, injected. */
    axe: { run: (context: Document) => Promise<{ violations: { id: string; nodes: { target: string[] }[] }[] }> };
    /** accessibility.test.js: the changes of the status region seen. */
    statusChanges: number;
    /** status.test.js: what the live regions came to say, in order. */
    saidByRegions: string[];
    /** script_api.test.js: the messages a host page or the viewer's frame was sent. */
    replies: unknown[];
  }
}

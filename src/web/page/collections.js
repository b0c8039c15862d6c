// Where a collection comes from: a shipped example from the chooser, a file
// of the user's own (the file button, or dropped on the page), or an address
// on this site.

import { decodeCollection } from "./collection_encoding.js";
import { errorMessage } from "./error_message.js";
import { elementById } from "./page_elements.js";
import { kCollectionFileName } from "./shared_facts.js";
import { exampleBytes } from "./shipped_examples.js";

/** @typedef {import("./viewer_events.js").ViewerEvent} ViewerEvent */

// What a collection without a name of its own is saved as.
const kFileName = kCollectionFileName;

// The text of a collection file as read, each byte kept
// (collection_encoding.js).
/** @param {Uint8Array} bytes */
export function collectionText(bytes) {
  return decodeCollection(bytes).text;
}

// The last part of an address's path.
/** @param {string} link */
function lastPart(link) {
  const name = link.split(/[/?#]/).filter((part) => part !== "").pop();
  return name === undefined ? kFileName : name;
}

/**
 * What the page says of a shipped example that could not be had, and what
 * to do.
 * @param {string} name @param {string} failure
 */
export function exampleFailure(name, failure) {
  return (
    `The example ${name} could not be loaded (${failure}). Choose another collection, ` +
    "or reload the page to try again."
  );
}

/**
 * @typedef {object} Collections
 * @property {string[]} examples  the shipped examples' file names
 * @property {() => () => boolean} askForStart
 * @property {(bytes: Uint8Array<ArrayBuffer>, link: string | null, events: ViewerEvent[],
 *   label?: string) => void} restart
 * @property {(bytes: Uint8Array<ArrayBuffer>, link: string | null, events: ViewerEvent[],
 *   fileName?: string) => void} start
 * @property {(name: string, events: ViewerEvent[]) => Promise<string | null>} startExample
 * @property {(bytes: Uint8Array<ArrayBuffer>, fileName: string) => void} startOwn
 * @property {() => void} dispose
 */

/**
 * The chooser, the file button and a file dropped on the page.
 * @param {object} parts
 * @param {import("./instance.js").Instance} parts.instance
 * @param {import("./viewer_events.js").ViewerEvents} parts.events  where a
 *   collection from outside the editor is told of ("collection"), for the
 *   editor to show
 * @param {(source: { example: string } | { bytes: Uint8Array<ArrayBuffer> }) => void} parts.resetLink
 * @param {() => void} parts.choosing  the user chooses another collection (an
 *   example, a file), which the address keeps as a step of its history
 * @param {import("./message.js").Message} parts.message
 * @param {Document} [parts.root]
 * @returns {Collections}
 */
export function installCollections({
  instance,
  events,
  resetLink,
  choosing,
  message,
  root = document,
}) {
  const chooser = elementById(root, "collection", HTMLSelectElement);
  const fileInput = elementById(root, "file", HTMLInputElement);
  const ownFile = elementById(root, "own-file", HTMLElement);
  const examples = Array.from(chooser.options, (o) => o.value).filter((v) => v !== "");

  // What the chooser shows: the example running, or "" (a file of the
  // user's own, an edited text, or nothing yet).
  let shownExample = "";
  // Starts asked for so far: a collection that comes after a later start
  // was asked for (another example, a file, Apply) starts nothing, so that
  // the user's last choice stands however the loads end.
  let asked = 0;

  // Called as a load begins; the function it gives tells, once the load is
  // over, whether its start is still the one wanted.
  function askForStart() {
    const mine = ++asked;
    return () => mine === asked;
  }

  // Starts the viewer afresh on `bytes` as its collection file, and plays
  // `script` (as the event log keeps them) after its first frame. `link` is
  // what ?collection= would name it by (null for a file of the user's own,
  // or a text edited in the page); `label` is what the page calls it.
  /** @type {Collections["restart"]} */
  function restart(bytes, link, script, label = link ?? "the edited collection") {
    ++asked;
    instance.start(bytes, link === null ? "" : link, script, label);
    const example = link !== null && examples.includes(link);
    resetLink(example ? { example: link } : { bytes });
    shownExample = example ? link : "";
    chooser.value = shownExample;
  }

  // restart, on a collection from outside the editor, which the editor then
  // shows: `fileName` is the name of a file of the user's own (link null),
  // and the collection is saved under it, or under the last part of the link.
  /** @type {Collections["start"]} */
  function start(bytes, link, script, fileName = "") {
    restart(bytes, link, script, link ?? (fileName || kFileName));
    ownFile.textContent = link === null && fileName !== "" ? `Your file: ${fileName}` : "";
    const saveName = link === null ? fileName || kFileName : lastPart(link);
    events.emit("collection", { bytes, link, saveName });
  }

  // Starts the shipped example `name`, then `script`. Resolves to null once
  // started (or left for a later start), or to why it could not be had; the
  // chooser then goes on showing what runs.
  /** @type {Collections["startExample"]} */
  async function startExample(name, script) {
    const wanted = askForStart();
    let bytes;
    try {
      bytes = await exampleBytes(name);
    } catch (error) {
      if (!wanted()) return null;
      chooser.value = shownExample;
      return errorMessage(error);
    }
    if (wanted()) start(bytes, name, script);
    return null;
  }

  /** @param {File} file */
  async function startFile(file) {
    const wanted = askForStart();
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      if (wanted()) message.showMessage(
          `The file ${file.name} could not be read (${errorMessage(error)}). Choose it again, or another file.`,
        );
      return;
    }
    if (wanted()) startOwn(bytes, file.name);
  }

  // A collection of the user's own, read already: a file, or a paste too
  // large for the editor. `fileName` is "" for one without a name.
  /** @param {Uint8Array<ArrayBuffer>} bytes @param {string} fileName */
  function startOwn(bytes, fileName) {
    message.showMessage("");
    choosing();
    start(bytes, null, [], fileName);
  }

  const controller = new AbortController();
  const { signal } = controller;
  chooser.addEventListener(
    "change",
    async () => {
      const name = chooser.value;
      if (name === "") return;
      message.showMessage("");
      choosing();
      const failure = await startExample(name, []);
      if (failure !== null) {
        message.addMessage(exampleFailure(name, failure));
      }
    },
    { signal },
  );
  fileInput.addEventListener(
    "change",
    () => {
      const files = fileInput.files;
      if (files !== null && files.length > 0) startFile(files[0]);
      fileInput.value = "";
    },
    { signal },
  );
  root.addEventListener(
    "dragover",
    (event) => {
      if (event.dataTransfer?.types.includes("Files")) event.preventDefault();
    },
    { signal },
  );
  root.addEventListener(
    "drop",
    (event) => {
      const files = event.dataTransfer?.files;
      if (files === undefined || files.length === 0) return;
      event.preventDefault();
      startFile(files[0]);
    },
    { signal },
  );

  return {
    examples,
    askForStart,
    restart,
    start,
    startExample,
    startOwn,
    dispose: () => controller.abort(),
  };
}

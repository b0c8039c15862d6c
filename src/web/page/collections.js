// Where a collection comes from: a shipped example from the chooser, a file
// of the user's own (the file button, or dropped on the page), or an address
// on this site.
import { showCollection } from "./editor.js";
import { startInstance } from "./instance.js";
import { resetLink, showInAddress } from "./link_state.js";
import { addMessage, showMessage } from "./message.js";

const chooser = document.getElementById("collection");
const fileInput = document.getElementById("file");
const ownFile = document.getElementById("own-file");
export const examples = Array.from(chooser.options, (o) => o.value).filter((v) => v !== "");

// What the chooser shows: the example running, or "" (a file of the user's
// own, an edited text, or nothing yet).
let shownExample = "";
// Starts asked for so far: a collection that comes after a later start was
// asked for (another example, a file, Apply) starts nothing, so that the
// user's last choice stands however the loads end.
let asked = 0;

// Called as a load begins; the function it gives tells, once the load is
// over, whether its start is still the one wanted.
export function askForStart() {
  const mine = ++asked;
  return () => mine === asked;
}

// The text of a collection file, as the editor shows it.
export function collectionText(bytes) {
  return new TextDecoder("utf-8").decode(bytes);
}

// Starts the viewer afresh on `bytes` as its collection file, and plays
// `events` (as the event log keeps them) after its first frame. `link` is
// what ?collection= would name it by (null for a file of the user's own, or
// a text edited in the page); `label` is what the page calls it.
export function restart(bytes, link, events, label = link ?? "the edited collection") {
  ++asked;
  startInstance(bytes, link === null ? "" : link, events, label);
  const example = link !== null && examples.includes(link);
  resetLink(example ? { example: link } : { text: collectionText(bytes) });
  shownExample = example ? link : "";
  chooser.value = shownExample;
}

// restart, on a collection from outside the editor, which then shows it:
// `fileName` is the name of a file of the user's own (link null), and the
// collection is saved under it, or under the last part of the link.
export function start(bytes, link, events, fileName = "") {
  restart(bytes, link, events, link ?? (fileName || kFileName));
  ownFile.textContent = link === null && fileName !== "" ? `Your file: ${fileName}` : "";
  showCollection(bytes, link, link === null ? fileName || kFileName : lastPart(link));
}

const kFileName = "tovTrans1A.txt";

// The last part of an address's path.
function lastPart(link) {
  const name = link.split(/[/?#]/).filter((part) => part !== "").pop();
  return name === undefined ? kFileName : name;
}

export async function fetchBytes(url) {
  const response = await fetch(url, { cache: "no-cache" });
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

function exampleUrl(name) {
  return "examples/" + encodeURIComponent(name);
}

// Starts the shipped example `name`, then `events`. Resolves to null once
// started (or left for a later start), or to why it could not be had; the
// chooser then goes on showing what runs.
export async function startExample(name, events) {
  const wanted = askForStart();
  let bytes;
  try {
    bytes = await fetchBytes(exampleUrl(name));
  } catch (error) {
    if (!wanted()) return null;
    chooser.value = shownExample;
    return error.message;
  }
  if (wanted()) start(bytes, name, events);
  return null;
}

async function startFile(file) {
  const wanted = askForStart();
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    if (wanted()) showMessage(`The file ${file.name} could not be read (${error.message}).`);
    return;
  }
  if (!wanted()) return;
  showMessage("");
  start(bytes, null, [], file.name);
  showInAddress(null);
}

export function installCollectionChoice() {
  chooser.addEventListener("change", async () => {
    const name = chooser.value;
    if (name === "") return;
    showMessage("");
    const failure = await startExample(name, []);
    if (failure !== null) addMessage(`The example ${name} could not be loaded (${failure}).`);
    // Not when a later start has taken its place.
    else if (shownExample === name) showInAddress(name);
  });

  fileInput.addEventListener("change", () => {
    if (fileInput.files.length > 0) startFile(fileInput.files[0]);
    fileInput.value = "";
  });

  document.addEventListener("dragover", (event) => {
    if (event.dataTransfer.types.includes("Files")) event.preventDefault();
  });
  document.addEventListener("drop", (event) => {
    if (event.dataTransfer.files.length === 0) return;
    event.preventDefault();
    startFile(event.dataTransfer.files[0]);
  });
}

// Where a collection comes from: a shipped example from the chooser, a file
// of the user's own (the file button, or dropped on the page), or an address
// on this site.
import { showCollection } from "./editor.js";
import { startInstance } from "./instance.js";
import { resetLink, showInAddress } from "./link_state.js";
import { showMessage } from "./message.js";

const chooser = document.getElementById("collection");
const fileInput = document.getElementById("file");
export const examples = Array.from(chooser.options, (o) => o.value).filter((v) => v !== "");

// The text of a collection file, as the editor shows it.
export function collectionText(bytes) {
  return new TextDecoder("utf-8").decode(bytes);
}

// Starts the viewer afresh on `bytes` as its collection file, and plays
// `events` (as the event log keeps them) after its first frame. `link` is
// what ?collection= would name it by (null for a file of the user's own, or
// a text edited in the page).
export function restart(bytes, link, events) {
  startInstance(bytes, link === null ? "" : link, events);
  const example = link !== null && examples.includes(link);
  resetLink(example ? { example: link } : { text: collectionText(bytes) });
  chooser.value = example ? link : "";
}

// restart, on a collection from outside the editor, which then shows it:
// `saveName` is the file name it is saved under.
export function start(bytes, link, events, saveName = defaultSaveName(link)) {
  restart(bytes, link, events);
  showCollection(bytes, link, saveName);
}

// The last part of an address's path, or the file name the viewer reads.
function defaultSaveName(link) {
  const name = link === null ? "" : link.split(/[/?#]/).filter((part) => part !== "").pop();
  return name === undefined || name === "" ? "tovTrans1A.txt" : name;
}

export async function fetchBytes(url) {
  const response = await fetch(url, { cache: "no-cache" });
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

function exampleUrl(name) {
  return "examples/" + encodeURIComponent(name);
}

export async function startExample(name, events) {
  try {
    start(await fetchBytes(exampleUrl(name)), name, events);
  } catch (error) {
    showMessage(`The example ${name} could not be loaded (${error.message}).`);
  }
}

async function startFile(file) {
  try {
    start(new Uint8Array(await file.arrayBuffer()), null, [], file.name);
    showMessage("");
    showInAddress(null);
  } catch (error) {
    showMessage(`The file ${file.name} could not be read (${error.message}).`);
  }
}

export function installCollectionChoice() {
  chooser.addEventListener("change", () => {
    const name = chooser.value;
    if (name === "") return;
    showMessage("");
    showInAddress(name);
    startExample(name, []);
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

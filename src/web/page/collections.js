// Where a collection comes from: a shipped example from the chooser, a file
// of the user's own (the file button, or dropped on the page), or an address
// on this site.
import { startInstance } from "./instance.js";
import { resetLink, showInAddress } from "./link_state.js";
import { addMessage, showMessage } from "./message.js";

const chooser = document.getElementById("collection");
const fileInput = document.getElementById("file");
const ownFile = document.getElementById("own-file");
export const examples = Array.from(chooser.options, (o) => o.value).filter((v) => v !== "");

// What the chooser shows: the example running, or "" (a file of the user's
// own, or nothing yet).
let shownExample = "";

// Starts the viewer afresh on `bytes` as its collection file. `link` is what
// ?collection= would name it by (null for a file of the user's own, named
// `fileName`).
export function start(bytes, link, keys, fileName = "") {
  startInstance(bytes, link === null ? "" : link, keys);
  resetLink(link);
  shownExample = link !== null && examples.includes(link) ? link : "";
  chooser.value = shownExample;
  ownFile.textContent = link === null ? `Your file: ${fileName}` : "";
}

export async function fetchBytes(url) {
  const response = await fetch(url, { cache: "no-cache" });
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

function exampleUrl(name) {
  return "examples/" + encodeURIComponent(name);
}

// Starts the shipped example `name`. Resolves to null once started, or to
// why it could not be had; the chooser then goes on showing what runs.
export async function startExample(name, keys) {
  let bytes;
  try {
    bytes = await fetchBytes(exampleUrl(name));
  } catch (error) {
    chooser.value = shownExample;
    return error.message;
  }
  start(bytes, name, keys);
  return null;
}

async function startFile(file) {
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    showMessage(`The file ${file.name} could not be read (${error.message}).`);
    return;
  }
  showMessage("");
  start(bytes, null, "", file.name);
  showInAddress(null);
}

export function installCollectionChoice() {
  chooser.addEventListener("change", async () => {
    const name = chooser.value;
    if (name === "") return;
    showMessage("");
    const failure = await startExample(name, "");
    if (failure === null) showInAddress(name);
    else addMessage(`The example ${name} could not be loaded (${failure}).`);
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

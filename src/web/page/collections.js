// Where a collection comes from: a shipped example from the chooser, a file
// of the user's own (the file button, or dropped on the page), or an address
// on this site.
import { startInstance } from "./instance.js";
import { resetLink, showInAddress } from "./link_state.js";
import { showMessage } from "./message.js";

const chooser = document.getElementById("collection");
const fileInput = document.getElementById("file");
export const examples = Array.from(chooser.options, (o) => o.value).filter((v) => v !== "");

// Starts the viewer afresh on `bytes` as its collection file. `link` is what
// ?collection= would name it by (null for a file of the user's own).
export function start(bytes, link, keys) {
  startInstance(bytes, link === null ? "" : link, keys);
  resetLink(link);
  chooser.value = link !== null && examples.includes(link) ? link : "";
}

export async function fetchBytes(url) {
  const response = await fetch(url, { cache: "no-cache" });
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

function exampleUrl(name) {
  return "examples/" + encodeURIComponent(name);
}

export async function startExample(name, keys) {
  try {
    start(await fetchBytes(exampleUrl(name)), name, keys);
  } catch (error) {
    showMessage(`The example ${name} could not be loaded (${error.message}).`);
  }
}

async function startFile(file) {
  try {
    start(new Uint8Array(await file.arrayBuffer()), null, "");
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
    startExample(name, "");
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

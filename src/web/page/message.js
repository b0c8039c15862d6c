// The sentences under the view that say what went wrong, if anything.
const messageElement = document.getElementById("message");

// Replaces what the message says.
export function showMessage(text) {
  messageElement.textContent = text;
}

// Adds a sentence to the message, keeping what it already says.
export function addMessage(text) {
  if (text === "") return;
  const before = messageElement.textContent;
  messageElement.textContent = before === "" ? text : `${before} ${text}`;
}

// The one sentence under the view that says what went wrong, if anything.
const messageElement = document.getElementById("message");

export function showMessage(text) {
  messageElement.textContent = text;
}

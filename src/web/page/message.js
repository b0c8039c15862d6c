// The sentences under the view that say what went wrong, if anything.
import { elementById } from "./page_elements.js";

/**
 * @typedef {object} Message
 * @property {(text: string) => void} showMessage  replaces what it says
 * @property {(text: string) => void} addMessage  adds a sentence, keeping
 *   what it already says
 */

/**
 * @param {Document} [root]
 * @returns {Message}
 */
export function installMessage(root = document) {
  const messageElement = elementById(root, "message", HTMLElement);
  return {
    showMessage(text) {
      messageElement.textContent = text;
    },
    addMessage(text) {
      if (text === "") return;
      const before = messageElement.textContent;
      messageElement.textContent = before === "" ? text : `${before} ${text}`;
    },
  };
}

// The page's elements that the modules are built on, found by id or
// selector and of the kind they must be: a page without one is a page the
// modules were not written for, said at once rather than at its first use.

/**
 * @template {Element} E
 * @param {Element | null} found @param {string} what @param {{ new (): E, prototype: E }} kind
 * @returns {E}
 */
function ofKind(found, what, kind) {
  if (!(found instanceof kind)) {
    throw new Error(`page_elements.js: the page has no ${kind.name} ${what}`);
  }
  return found;
}

/**
 * The element of id `id`, a `kind`.
 * @template {Element} E
 * @param {Document} root @param {string} id @param {{ new (): E, prototype: E }} kind
 * @returns {E}
 */
export function elementById(root, id, kind) {
  return ofKind(root.getElementById(id), `#${id}`, kind);
}

/**
 * The first element that `selector` finds in `root`, a `kind`.
 * @template {Element} E
 * @param {ParentNode} root @param {string} selector @param {{ new (): E, prototype: E }} kind
 * @returns {E}
 */
export function firstElement(root, selector, kind) {
  return ofKind(root.querySelector(selector), selector, kind);
}

/**
 * Every element that `selector` finds in `root`, each a `kind`.
 * @template {Element} E
 * @param {ParentNode} root @param {string} selector @param {{ new (): E, prototype: E }} kind
 * @returns {E[]}
 */
export function allElements(root, selector, kind) {
  return Array.from(root.querySelectorAll(selector), (found) => ofKind(found, selector, kind));
}

/**
 * The value of `element`'s data attribute `name` (data-NAME), which the page
 * gives it.
 * @param {HTMLElement} element @param {string} name
 * @returns {string}
 */
export function dataOf(element, name) {
  const value = element.dataset[name];
  if (value === undefined) throw new Error(`page_elements.js: #${element.id} has no data-${name}`);
  return value;
}

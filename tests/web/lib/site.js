// The page's modules as the site serves them (the build writes them, with
// the module of the facts shared with the C++ code beside them), imported
// into Node: the pure ones need no browser, and the tests take the facts
// from there too.
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { WEB_DIR } from './paths.js';

/**
 * @param {string} name  a module of the page, e.g. 'view_link.js'
 * @returns {Promise<any>}
 */
export function pageModule(name) {
  return import(pathToFileURL(path.join(WEB_DIR, 'page', name)).href);
}

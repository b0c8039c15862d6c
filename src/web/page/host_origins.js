// The pages allowed to drive an embedded view by postMessage, named by the
// embed address: ?embed&host=https://a.example, the parameter repeated or
// its value a comma-separated list. Each is an origin alone (a scheme of
// http or https, a host and perhaps a port), compared with a message's
// origin as the browser serialises both: exactly, with no wildcards. With no
// host named, or without ?embed, no page may drive the view.

/**
 * The origin that `text` names, or null where it is no http or https origin
 * alone: no path, query, fragment, user or password, and no "*".
 * @param {string} text
 * @returns {string | null}
 */
export function originOf(text) {
  if (text.includes("*")) return null;
  let url;
  try {
    url = new URL(text);
  } catch (error) {
    return null;
  }
  if (url.protocol !== "http:" && url.protocol !== "https:") return null;
  if (url.username !== "" || url.password !== "" || url.search !== "" || url.hash !== "") return null;
  // "https://a.example/" names the origin; "https://a.example/x" a page.
  if (url.pathname !== "/" || text.endsWith("?") || text.endsWith("#")) return null;
  return url.origin;
}

/**
 * The origins that the address's query allows, and the host values that
 * name none (said on the console, and otherwise ignored).
 * @param {string} search  location.search
 * @returns {{ origins: string[], ignored: string[] }}
 */
export function hostOrigins(search) {
  const query = new URLSearchParams(search);
  /** @type {string[]} */
  const origins = [];
  /** @type {string[]} */
  const ignored = [];
  if (!query.has("embed")) return { origins, ignored };
  for (const value of query.getAll("host")) {
    for (const part of value.split(",")) {
      const text = part.trim();
      if (text === "") continue;
      const origin = originOf(text);
      if (origin === null) ignored.push(text);
      else if (!origins.includes(origin)) origins.push(origin);
    }
  }
  return { origins, ignored };
}

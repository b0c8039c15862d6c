// A classic script, not a module: it runs where the page's modules cannot
// (a page opened from file://, whose modules the browser refuses), and says
// why the view stays empty when they did not start.
"use strict";

window.addEventListener("load", function () {
  if (window.quadrivue !== undefined) return;
  var message = document.getElementById("message");
  if (message === null) return;
  if (location.protocol === "file:") {
    message.textContent =
      "This page must be served over HTTP: opened as a file, the browser runs " +
      "neither its script nor its WebAssembly. Open quadrivue.html beside it " +
      "instead, the viewer in one file, which runs from disk; or open this page " +
      "from a web server (for example python3 -m http.server started in its " +
      "folder) at that address.";
  } else if (self.origin === "null" && window.parent !== window) {
    // A frame sandboxed without allow-same-origin: the page's module is
    // fetched across origins, which the host refused or never allowed.
    message.textContent =
      "The viewer's files could not be loaded into this frame, which has no origin " +
      "of its own: the site must send them with the header " +
      "Access-Control-Allow-Origin: *. Or embed quadrivue.html?embed, the viewer in " +
      "one file, which needs no header.";
  } else {
    message.textContent =
      "The page's script could not be loaded, so the viewer cannot start. Reload " +
      "the page to try again; if it stays, the site is missing a file.";
  }
});

// A classic script, not a module: it runs where the page's modules cannot
// (a page opened from file://, whose modules the browser refuses), and says
// why the view stays empty when they did not start.
"use strict";

window.addEventListener("load", function () {
  if (window.quadrivue !== undefined) return;
  var message = document.getElementById("message");
  if (location.protocol === "file:") {
    message.textContent =
      "This page must be served over HTTP: opened as a file, the browser runs " +
      "neither its script nor its WebAssembly. Open quadrivue.html beside it " +
      "instead, the viewer in one file, which runs from disk; or serve the " +
      "folder (scripts/web.sh does, or python3 -m http.server in it) and open " +
      "the address.";
  } else {
    message.textContent = "The page's script could not be loaded, so the viewer cannot start.";
  }
});

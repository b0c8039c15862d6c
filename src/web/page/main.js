// The page around the viewer, started from its address: the collection and
// keys that ?collection= and ?keys= name, with one sentence under the view
// for a parameter that cannot be followed.
import { examples, fetchBytes, start, startExample, installCollectionChoice } from "./collections.js";
import { installConsoleControls } from "./console_controls.js";
import { installInput } from "./input.js";
import { recordInstanceListeners } from "./instance.js";
import { badKey, installLinkState, relativeUrl } from "./link_state.js";
import { showMessage } from "./message.js";

const kDefaultExample = "tovTrans1A.txt";

async function startFromUrl() {
  const query = new URLSearchParams(location.search);
  let keys = query.has("keys") ? query.get("keys") : "";
  const messages = [];
  const bad = badKey(keys);
  if (bad !== null) {
    const code = bad.codePointAt(0).toString(16).toUpperCase().padStart(4, "0");
    messages.push(
      `The keys parameter may hold only ASCII characters, and "${bad}" (U+${code}) is not one, so no keys were pressed.`,
    );
    keys = "";
  }
  const fallBack = (reason) => {
    messages.push(`${reason}, so the viewer shows ${kDefaultExample}.`);
    return startExample(kDefaultExample, keys);
  };
  if (!query.has("collection")) {
    await startExample(kDefaultExample, keys);
  } else {
    const name = query.get("collection");
    if (examples.includes(name)) {
      await startExample(name, keys);
    } else if (name === "") {
      await fallBack("The collection parameter is empty");
    } else {
      const url = relativeUrl(name);
      if (url === null) {
        await fallBack(
          `The collection "${name}" is neither a shipped example nor a relative address on this site`,
        );
      } else {
        let bytes = null;
        try {
          bytes = await fetchBytes(url);
        } catch (error) {
          await fallBack(`The collection "${name}" could not be loaded (${error.message})`);
        }
        if (bytes !== null) start(bytes, name, keys);
      }
    }
  }
  showMessage(messages.join(" "));
}

installInput();
installLinkState();
installCollectionChoice();
installConsoleControls();
// Every listener on the window or the document from here on is an instance's.
recordInstanceListeners();
startFromUrl();

// The page around the viewer, started from its address: the view that a
// link's fragment holds, or the collection and keys that ?collection= and
// ?keys= name, with one sentence under the view for what cannot be followed.
import { installAddressView } from "./address_view.js";
import { installCameraControls } from "./camera_controls.js";
import { exampleFailure, installCollections } from "./collections.js";
import { copyAndSay, installConsoleControls } from "./console_controls.js";
import { installConsoleJump } from "./console_jump.js";
import { installConsolePanes } from "./console_pane.js";
import { installDisclosures } from "./disclosure.js";
import { installEditor } from "./editor.js";
import { installFocusKeeper } from "./editor_focus.js";
import { installEmbed } from "./embed.js";
import { errorMessage } from "./error_message.js";
import { installEventLog } from "./event_log.js";
import { installFullscreen } from "./fullscreen.js";
import { hostOrigins } from "./host_origins.js";
import { installInput } from "./input.js";
import { createInstance } from "./instance.js";
import { installKeyHelp } from "./key_help.js";
import { installKeyPad } from "./key_pad.js";
import { installLessonDraft } from "./lesson_draft.js";
import { isLessonFragment } from "./lesson_link.js";
import { installLessonPane } from "./lesson_pane.js";
import { badKey, installLinkState, kMaxLinkKeys, relativeUrl } from "./link_state.js";
import { installMessage } from "./message.js";
import { installMessageApi } from "./message_api.js";
import { installPageApi } from "./page_api.js";
import { installPageShortcuts } from "./page_shortcuts.js";
import { installPicture } from "./picture.js";
import { installPlay } from "./play.js";
import { offerSiteServices } from "./site_services.js";
import { installProgressNote } from "./progress_note.js";
import { installReplay, playEvent } from "./replay.js";
import { installResetView } from "./reset_view.js";
import { installRestAnnouncer } from "./rest_announcer.js";
import { kCollectionFileName } from "./shared_facts.js";
import { fetchBytes } from "./shipped_examples.js";
import { installSkipLinks } from "./skip_links.js";
import { eventFrames, isViewFragment, kMaxViewEvents, readViewFragment } from "./view_link.js";
import { installViewerControls } from "./viewer_controls.js";
import { ViewerEvents } from "./viewer_events.js";
import { installViewSeparator } from "./view_separator.js";
import { installViewStatus, kFrameReportChars } from "./view_status.js";
import { installWithoutScreen } from "./without_screen.js";

// The page starts as the desktop viewer does, on the collection of this name.
const kDefaultExample = kCollectionFileName;

// Starts the default example, then `events`, in place of a collection that
// cannot be had for `reason`; resolves to the sentence that says so.
/** @param {string} reason @param {import("./viewer_events.js").ViewerEvent[]} events */
async function fallBack(reason, events) {
  const failure = await startExample(kDefaultExample, events);
  return failure === null
    ? `${reason}, so the viewer shows ${kDefaultExample}.`
    : `${reason}, and ${kDefaultExample} could not be loaded either (${failure}). ` +
        "Reload the page to try again.";
}

// The view of a link's fragment: the example it names, or its text as the
// user's own collection, with its events.
/** @param {string} hash */
async function startFromFragment(hash) {
  const wanted = askForStart();
  let view;
  try {
    view = await readViewFragment(hash);
  } catch (error) {
    if (wanted()) {
      addMessage(await fallBack(`The link's view could not be read: ${errorMessage(error)}`, []));
    }
    return;
  }
  if (!wanted()) return;
  const frames = eventFrames(view.events);
  if (frames > kMaxViewEvents) {
    addMessage(
      `The link holds ${frames.toLocaleString("en-US")} keys and drags, more than the ` +
        `${kMaxViewEvents.toLocaleString("en-US")} a link may play, so none were played.`,
    );
    view.events = [];
  }
  if ("bytes" in view) {
    start(view.bytes, null, view.events);
  } else if (examples.includes(view.example)) {
    const failure = await startExample(view.example, view.events);
    if (failure !== null) {
      addMessage(exampleFailure(view.example, failure));
    }
  } else {
    addMessage(
      await fallBack(`The link names "${view.example}", which is no shipped example`, []),
    );
  }
}

async function startFromUrl() {
  showMessage("");
  if (isLessonFragment(location.hash) && (await lessons.openFragment(location.hash))) return;
  if (isViewFragment(location.hash)) {
    await startFromFragment(location.hash);
    return;
  }
  const query = new URLSearchParams(location.search);
  // A lesson opens its first step's view in place of the start's.
  const lessonName = query.get("lesson");
  if (lessonName !== null && (await lessons.openShipped(lessonName))) return;
  let keys = query.get("keys") ?? "";
  const messages = [];
  const bad = badKey(keys);
  if (bad === "\0") {
    messages.push(
      "The keys parameter holds NUL (U+0000), for which the viewer has no key, so no keys were pressed.",
    );
    keys = "";
  } else if (bad !== null) {
    const code = (bad.codePointAt(0) ?? 0).toString(16).toUpperCase().padStart(4, "0");
    messages.push(
      `The keys parameter may hold only ASCII characters, and "${bad}" (U+${code}) is not one, so no keys were pressed.`,
    );
    keys = "";
  } else if (keys.length > kMaxLinkKeys) {
    messages.push(
      `The keys parameter holds ${keys.length.toLocaleString("en-US")} keys, more than the ` +
        `${kMaxLinkKeys.toLocaleString("en-US")} a link may press, so no keys were pressed.`,
    );
    keys = "";
  }
  /** @type {import("./viewer_events.js").ViewerEvent[]} */
  const keyEvents = keys === "" ? [] : [{ keys }];
  const startNamed = async (/** @type {string} */ name) => {
    const failure = await startExample(name, keyEvents);
    if (failure !== null) messages.push(exampleFailure(name, failure));
  };
  const collection = query.get("collection");
  if (collection === null) {
    await startNamed(kDefaultExample);
  } else {
    if (examples.includes(collection)) {
      await startNamed(collection);
    } else if (collection === "") {
      messages.push(await fallBack("The collection parameter is empty", keyEvents));
    } else {
      const url = relativeUrl(collection);
      if (url === null) {
        const reason =
          `The collection "${collection}" is neither a shipped example nor a relative ` +
          "address on this site";
        messages.push(await fallBack(reason, keyEvents));
      } else {
        const wanted = askForStart();
        let bytes = null;
        try {
          bytes = await fetchBytes(url);
        } catch (error) {
          if (wanted()) {
            const reason = `The collection "${collection}" could not be loaded (${errorMessage(error)})`;
            messages.push(await fallBack(reason, keyEvents));
          }
        }
        if (bytes !== null && wanted()) start(bytes, collection, keyEvents);
      }
    }
  }
  // After what the start itself may have said (no WebGL, no WebAssembly).
  addMessage(messages.join(" "));
}

// The modules, each installed on the page with what it needs of the
// others, which are installed first; the viewer's events carry the rest, and
// no module depends on the order in which the listeners of an event were
// installed.
const events = new ViewerEvents();
const message = installMessage();
const { showMessage, addMessage } = message;
const showProgress = installProgressNote();
const panes = installConsolePanes();
const instance = createInstance({ events, panes, showProgress, addMessage });
// Its calls are added once the modules they use are installed, below.
window.quadrivue = /** @type {Window["quadrivue"]} */ (instance.status);
// A button pressed keeps the focus: Copy and Copy link give it nowhere.
const keepFocus = () => {};
const replay = installReplay({ events, input: instance, showProgress });
const log = installEventLog({ events, unplayed: replay });
installInput({ events, instance });
const address = installAddressView();
const embed = installEmbed();
const link = installLinkState({
  events,
  log,
  status: instance.status,
  copy: (button, text) => copyAndSay(button, text, keepFocus),
  onView: (fragment, source) => {
    address.show(fragment, source);
    embed.show(fragment);
  },
});
const collections = installCollections({
  instance,
  events,
  resetLink: link.resetLink,
  choosing: address.choosing,
  message,
});
const { examples, askForStart, start, startExample } = collections;
installEditor({
  events,
  instance,
  log,
  restart: collections.restart,
  startLarge: (bytes) => collections.startOwn(bytes, ""),
});
installFocusKeeper();
installConsoleControls({ consolePane: panes.consolePane, focusView: keepFocus });
const lessons = installLessonPane({
  events,
  collections,
  message,
  unplayed: replay,
  consoleText: () => panes.consolePane.text(),
  keepAddress: address.keep,
});
installLessonDraft({ events, log, examples, message, play: lessons.openText });
installKeyPad({ instance });
const announcer = installRestAnnouncer({ events });
installPlay({ events, instance, say: announcer.say });
installPicture({ events, instance, addMessage, showProgress });
installFullscreen();
installViewSeparator();
installConsoleJump();
installViewerControls({ events });
installCameraControls({ events, play: (event) => playEvent(instance, event) });
installResetView({ events, log, restart: collections.restart, say: announcer.say });
installViewStatus({ events, consoleTail: () => panes.consolePane.tail(kFrameReportChars) });
installKeyHelp();
installPageShortcuts();
installSkipLinks();
installDisclosures();
// After the key table's: its ? is the page's while walking the cage too.
installWithoutScreen({ events, instance });
// The script API on window.quadrivue, beside its status, and by postMessage
// for the pages that the embed address names.
const { api } = installPageApi({
  events,
  instance,
  replay,
  log,
  collections,
  consoleText: () => panes.consolePane.text(),
  showMessage,
});
Object.assign(window.quadrivue, api);
const hosts = hostOrigins(location.search);
for (const ignored of hosts.ignored) {
  console.warn(`Quadrivue: the host "${ignored}" is no http or https origin, and may not drive the view.`);
}
installMessageApi({ api, origins: hosts.origins });
// A link of this page opened in the same tab changes only the fragment.
window.addEventListener("hashchange", () => {
  if (isViewFragment(location.hash) || isLessonFragment(location.hash)) startFromUrl();
});
// Once the first frame is shown, and not before, so that nothing delays it.
const offerOnce = events.on("firstframe", () => {
  offerOnce();
  offerSiteServices();
});
startFromUrl();

// Makes the page's site from its sources and the Emscripten program:
//   node site.mjs --tools DIR --page DIR --program DIR --single FILE
//                 --pictures DIR --examples DIR --lessons DIR --out SITE -- EXAMPLE...
// --tools holds the node_modules of this folder's package.json (the npm
// workspace's install of it);
// --page holds index.html (the chooser filled in), the modules, page.css and
// the manifest; --program quadrivue.js beside quadrivue.wasm; --single the
// program with its wasm inside; --pictures the icons (SIZExSIZE/quadrivue.png)
// and preview.png; --lessons the shipped lessons (*.md). SITE is made afresh:
//   index.html      the page, its small classic script inline
//   page.js         the modules bundled and minified, with page.js.map
//   codemirror_editor.js  the collection's code editor (CodeMirror, from the
//                   tools' packages), bundled on its own and loaded after
//                   the first frame, with codemirror_editor.js.map; its
//                   packages' licences in vendor/codemirror.LICENSE.txt
//   page.css        the style, minified
//   page/           the modules as written, for tools and tests only
//   vendor/         the recordings' muxer (mediabunny, from the tools'
//                   packages) with its licence, loaded when Record is first
//                   pressed, by the name the page's import map gives it
//   quadrivue.js, quadrivue.wasm, examples/, lessons/, manifest.webmanifest, icons/,
//   preview.png
//   sw.js           the service worker, precaching all of the above
//   quadrivue.html  the page in one file, for opening from disk
// and every text file and the wasm get .gz and .br siblings.
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import { parseArgs } from "node:util";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";
import { writeServiceWorker } from "./service_worker.mjs";

const { values: options, positionals: examples } = parseArgs({
  options: {
    tools: { type: "string" },
    page: { type: "string" },
    program: { type: "string" },
    single: { type: "string" },
    pictures: { type: "string" },
    examples: { type: "string" },
    lessons: { type: "string" },
    out: { type: "string" },
  },
  allowPositionals: true,
});
for (const name of ["tools", "page", "program", "single", "pictures", "examples", "lessons", "out"]) {
  if (options[name] === undefined) {
    console.error(`site.mjs: --${name} is missing`);
    process.exit(2);
  }
}
// The tools are installed in the build tree, where no import from here
// would look for them.
const require = createRequire(join(options.tools, "package.json"));
const { build, transform } = require("esbuild");
const site = options.out;
const iconSizes = [192, 512];
// What the page runs on: module scripts, CompressionStream and
// WebAssembly's streaming compile, whatever the syntax.
const browsers = ["chrome103", "firefox113", "safari16.4"];

function read(path) {
  return readFileSync(path, "utf8");
}

// Text that an inline <script> may hold: "</script" or "<!--" inside it
// would end or change the element.
function scriptText(code) {
  return code.replace(/<\/(script)/gi, "<\\/$1").replace(/<!--/g, "<\\!--");
}

// Replaces exactly one occurrence of `tag` in `html`, or fails the build:
// the template and this tool must agree.
function replaceTag(html, tag, replacement) {
  const at = html.indexOf(tag);
  if (at < 0 || html.indexOf(tag, at + 1) >= 0) {
    throw new Error(`site.mjs: index.html holds ${tag} other than once`);
  }
  return html.slice(0, at) + replacement + html.slice(at + tag.length);
}

// The code editor's module, which the served page fetches beside page.js
// once the first frame is shown.
const codeEditor = "./codemirror_editor.js";
const codeEditorApart = {
  name: "code-editor-apart",
  setup(plugin) {
    plugin.onResolve({ filter: /^\.\/codemirror_editor\.js$/ }, () => ({ path: codeEditor, external: true }));
  },
};

// Asks Chromium's V8 to compile every function of a script as it streams
// in, off the page's thread, in place of each on the page's thread as it
// first runs: most of both scripts runs before the first frame. Other
// browsers see only a comment.
const kCompiledOnLoad = "//# allFunctionsCalledOnLoad\n";

/** The served quadrivue.js, marked as above. */
function copyProgramScript(from, to) {
  writeFileSync(to, kCompiledOnLoad + read(from));
}

// The served page loads the recordings' muxer on its own (vendor/), only
// when a recording starts, and the code editor after the first frame; the
// page in one file has nothing beside it to load, so its bundle holds both.
async function bundle(format, outfile) {
  const muxerInside = format === "iife";
  const result = await build({
    entryPoints: [join(options.page, "main.js")],
    bundle: true,
    minify: true,
    format,
    target: browsers,
    sourcemap: outfile === undefined ? false : "linked",
    sourcesContent: true,
    outfile,
    write: outfile !== undefined,
    legalComments: "none",
    // The muxer's licence asks that its notice go with it.
    banner: muxerInside
      ? {
          js:
            "/* Includes Mediabunny, under the Mozilla Public License 2.0, and CodeMirror, " +
            "under the MIT licence (vendor/codemirror.LICENSE.txt of the served site). */",
        }
      : { js: kCompiledOnLoad.trimEnd() },
    logLevel: "warning",
    external: muxerInside ? [] : ["mediabunny"],
    plugins: muxerInside ? [] : [codeEditorApart],
    nodePaths: [join(options.tools, "node_modules")],
  });
  return outfile === undefined ? result.outputFiles[0].text : null;
}

// The code editor on its own, and the licences of the packages it holds,
// which ask that their notice go with them.
async function bundleCodeEditor() {
  const result = await build({
    entryPoints: [join(options.page, codeEditor)],
    bundle: true,
    minify: true,
    format: "esm",
    target: browsers,
    sourcemap: "linked",
    sourcesContent: true,
    outfile: join(site, codeEditor),
    legalComments: "none",
    banner: { js: "/* Includes CodeMirror, under the MIT licence: see vendor/codemirror.LICENSE.txt. */" },
    logLevel: "warning",
    metafile: true,
    nodePaths: [join(options.tools, "node_modules")],
  });
  const packages = new Set();
  for (const input of Object.keys(result.metafile.inputs)) {
    const at = input.lastIndexOf("node_modules/");
    if (at < 0) continue;
    const parts = input.slice(at + "node_modules/".length).split("/");
    packages.add(parts[0].startsWith("@") ? `${parts[0]}/${parts[1]}` : parts[0]);
  }
  const notices = [...packages].sort().map((name) => {
    const license = read(join(options.tools, "node_modules", name, "LICENSE"));
    return `${name}\n${"=".repeat(name.length)}\n\n${license.trim()}\n`;
  });
  writeFileSync(join(site, "vendor", "codemirror.LICENSE.txt"), notices.join("\n"));
}

async function minified(path, loader) {
  return (await transform(read(path), { loader, minify: true, target: browsers })).code;
}

rmSync(site, { recursive: true, force: true });
mkdirSync(join(site, "examples"), { recursive: true });
mkdirSync(join(site, "icons"));
mkdirSync(join(site, "lessons"));

await bundle("esm", join(site, "page.js"));
const style = await minified(join(options.page, "page.css"), "css");
writeFileSync(join(site, "page.css"), style);
const unstarted = await minified(join(options.page, "unstarted.js"), "js");

copyProgramScript(join(options.program, "quadrivue.js"), join(site, "quadrivue.js"));
copyFileSync(join(options.program, "quadrivue.wasm"), join(site, "quadrivue.wasm"));
for (const name of examples) copyFileSync(join(options.examples, name), join(site, "examples", name));
const lessons = readdirSync(options.lessons).filter((name) => name.endsWith(".md")).sort();
for (const name of lessons) copyFileSync(join(options.lessons, name), join(site, "lessons", name));
copyFileSync(join(options.page, "manifest.webmanifest"), join(site, "manifest.webmanifest"));
for (const size of iconSizes) {
  copyFileSync(
    join(options.pictures, `${size}x${size}`, "quadrivue.png"),
    join(site, "icons", `quadrivue-${size}.png`),
  );
}
copyFileSync(join(options.pictures, "preview.png"), join(site, "preview.png"));

// The muxer, as its package builds it for the browser, with its licence.
const muxer = join(options.tools, "node_modules", "mediabunny");
mkdirSync(join(site, "vendor"));
copyFileSync(join(muxer, "dist", "bundles", "mediabunny.min.mjs"), join(site, "vendor", "mediabunny.js"));
copyFileSync(join(muxer, "LICENSE"), join(site, "vendor", "mediabunny.LICENSE.txt"));
await bundleCodeEditor();

// The modules as written, which the page never loads: for the tools and
// tests that read them one by one.
mkdirSync(join(site, "page"));
for (const name of readdirSync(options.page).filter((file) => file.endsWith(".js"))) {
  copyFileSync(join(options.page, name), join(site, "page", name));
}
// Node takes them for modules, as the browser does, without guessing.
writeFileSync(join(site, "page", "package.json"), '{ "type": "module" }\n');

const template = read(join(options.page, "index.html"));
writeFileSync(
  join(site, "index.html"),
  replaceTag(template, '<script src="unstarted.js"></script>', `<script>${scriptText(unstarted)}</script>`),
);

// The page in one file: nothing it needs may be fetched, and no module
// script runs from disk, so its code is one classic script, its style and
// the examples are inside, and the site's links (the preloads, the icon)
// are left out.
let single = template;
for (const tag of [
  '<link rel="apple-touch-icon" href="icons/quadrivue-192.png">',
  '<link rel="preload" href="quadrivue.wasm" as="fetch" type="application/wasm" crossorigin>',
  '<link rel="preload" href="examples/tovTrans1A.txt" as="fetch" crossorigin>',
  '<script type="importmap">{ "imports": { "mediabunny": "./vendor/mediabunny.js" } }</script>',
]) {
  single = replaceTag(single, tag, "");
}
single = single.replace(/\n *<!-- Fetched at once[^\n]*-->/, "");
single = replaceTag(single, '<link rel="stylesheet" href="page.css">', `<style>${style}</style>`);
// As text, which gives the same bytes back only for UTF-8.
const utf8 = new TextDecoder("utf-8", { fatal: true });
const shipped = Object.fromEntries(
  examples.map((name) => [name, utf8.decode(readFileSync(join(options.examples, name)))]),
);
const shippedLessons = Object.fromEntries(
  lessons.map((name) => [name, utf8.decode(readFileSync(join(options.lessons, name)))]),
);
single = replaceTag(
  single,
  '<script src="unstarted.js"></script>',
  // JSON in a script element: "<" escaped, so no text can end it.
  `<script type="application/json" id="shipped-examples">${JSON.stringify(shipped).replace(/</g, "\\u003c")}</script>\n` +
    `  <script type="application/json" id="shipped-lessons">${JSON.stringify(shippedLessons).replace(/</g, "\\u003c")}</script>\n` +
    `  <script>${scriptText(unstarted)}</script>`,
);
single = replaceTag(single, '<script src="quadrivue.js"></script>', `<script>${scriptText(read(options.single))}</script>`);
single = replaceTag(
  single,
  '<script type="module" src="page.js"></script>',
  `<script>${scriptText(await bundle("iife"))}</script>`,
);
writeFileSync(join(site, "quadrivue.html"), single);

writeServiceWorker(site);

// Copies for hosts that serve precompressed files.
function filesUnder(dir) {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? filesUnder(path) : [path];
  });
}
const compressible = /\.(html|js|css|map|txt|md|webmanifest|json|svg|wasm)$/;
for (const file of filesUnder(site)) {
  if (!compressible.test(file) || file.startsWith(join(site, "page") + "/")) continue;
  const bytes = readFileSync(file);
  writeFileSync(`${file}.gz`, gzipSync(bytes, { level: 9 }));
  writeFileSync(
    `${file}.br`,
    brotliCompressSync(bytes, {
      params: {
        [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
        [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      },
    }),
  );
}

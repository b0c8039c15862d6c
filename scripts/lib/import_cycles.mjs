// The import graph of the page's modules (src/web/page/*.js): prints each
// module's imports among them and fails, naming it, on a cycle. It reads the
// static import and export-from statements of each file, the only kind of
// import the page uses.
//   node scripts/lib/import_cycles.mjs [DIR]
import fs from 'node:fs';
import path from 'node:path';

const dir = process.argv[2] ?? path.join(import.meta.dirname, '..', '..', 'src', 'web', 'page');
const kImport = /^\s*(?:import|export)\b[^;]*?\bfrom\s*["']\.\/([^"']+)["']|^\s*import\s*["']\.\/([^"']+)["']/gm;

/** @type {Map<string, string[]>} */
const graph = new Map();
for (const name of fs.readdirSync(dir).filter((n) => n.endsWith('.js')).sort()) {
  const text = fs.readFileSync(path.join(dir, name), 'utf8');
  const imports = [...text.matchAll(kImport)].map((m) => m[1] ?? m[2]);
  graph.set(name, [...new Set(imports)].sort());
}

// Depth first: a module met again while it is still on the path closes a
// cycle.
/** @type {Map<string, 'open' | 'done'>} */
const state = new Map();
/** @type {string[]} */
const trail = [];
/** @param {string} name @returns {string[] | null} */
function cycleFrom(name) {
  if (state.get(name) === 'done') return null;
  if (state.get(name) === 'open') return [...trail.slice(trail.indexOf(name)), name];
  state.set(name, 'open');
  trail.push(name);
  for (const next of graph.get(name) ?? []) {
    const cycle = cycleFrom(next);
    if (cycle !== null) return cycle;
  }
  trail.pop();
  state.set(name, 'done');
  return null;
}

for (const [name, imports] of graph) {
  console.log(`${name}: ${imports.length === 0 ? '-' : imports.join(', ')}`);
}
for (const name of graph.keys()) {
  const cycle = cycleFrom(name);
  if (cycle !== null) {
    console.error(`import cycle: ${cycle.join(' -> ')}`);
    process.exit(1);
  }
}

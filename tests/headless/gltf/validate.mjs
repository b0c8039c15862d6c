// node validate.mjs FILE.glb: the Khronos glTF validator's report of FILE,
// as one line of counts and a line for each error; the status is 1 when
// there is an error, 2 when the file cannot be read.
import { readFileSync } from 'node:fs';
import validator from 'gltf-validator';

const [path] = process.argv.slice(2);
let bytes;
try {
  bytes = new Uint8Array(readFileSync(path));
} catch (error) {
  console.error(`validate: cannot read ${path}: ${error.message}`);
  process.exit(2);
}
const report = await validator.validateBytes(bytes, { maxIssues: 0 });
const { numErrors, numWarnings, numInfos, numHints, messages } = report.issues;
console.log(`${numErrors} errors, ${numWarnings} warnings, ${numInfos} infos, ${numHints} hints`);
for (const message of messages) {
  if (message.severity === 0) console.log(`${message.code} at ${message.pointer}: ${message.message}`);
}
process.exitCode = numErrors === 0 ? 0 : 1;

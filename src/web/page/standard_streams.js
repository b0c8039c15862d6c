// The program's standard streams in the module's file system. The devices
// that the runtime's own set-up (FS.init) makes call back once per byte,
// and a large collection's echo is hundreds of megabytes; these devices hand
// over each write of the program whole, as a copy of its bytes.
//
// Made in the module's preRun, with the module started with noFSInit, in
// place of that set-up: standard input reads as empty (the viewer never
// reads it), standard output and standard error go to `onStdout(bytes)` and
// `onStderr(bytes)`: each write as a Uint8Array view of the module's memory,
// good only during the call (the program reuses its buffers), so that the
// callee copies only what it keeps.

// Device numbers from the range that Linux leaves to local use, clear of
// the runtime's own devices.
const kStdoutDevice = { major: 240, minor: 0 };
const kStderrDevice = { major: 241, minor: 0 };
const kWriteOnly = 0o222;

/** @typedef {import("./quadrivue_module.js").QuadrivueFileSystem} QuadrivueFileSystem */

/**
 * @param {QuadrivueFileSystem} FS
 * @param {string} path
 * @param {{ major: number, minor: number }} number
 * @param {(bytes: Uint8Array) => void} sink
 */
function makeWriter(FS, path, number, sink) {
  const dev = FS.makedev(number.major, number.minor);
  FS.registerDevice(dev, {
    open(stream) {
      stream.seekable = false;
    },
    close() {},
    write(stream, buffer, offset, length) {
      sink(new Uint8Array(buffer.buffer, buffer.byteOffset + offset, length));
      return length;
    },
  });
  FS.mkdev(path, kWriteOnly, dev);
}

/**
 * @param {QuadrivueFileSystem} FS
 * @param {(bytes: Uint8Array) => void} onStdout
 * @param {(bytes: Uint8Array) => void} onStderr
 */
export function openStandardStreams(FS, onStdout, onStderr) {
  FS.symlink("/dev/null", "/dev/stdin");
  makeWriter(FS, "/dev/stdout", kStdoutDevice, onStdout);
  makeWriter(FS, "/dev/stderr", kStderrDevice, onStderr);
  // Opened in this order, they are descriptors 0, 1 and 2.
  FS.open("/dev/stdin", "r");
  FS.open("/dev/stdout", "w");
  FS.open("/dev/stderr", "w");
}

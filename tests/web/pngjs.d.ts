// The part of pngjs (npm, no types of its own) that the tests use: PNG
// files read and written whole, 8 bits a channel, RGBA.
declare module 'pngjs' {
  export class PNG {
    constructor(options: { width: number; height: number });
    width: number;
    height: number;
    data: Buffer;
    static sync: {
      read(buffer: Uint8Array): PNG;
      write(png: PNG): Buffer;
    };
  }
}

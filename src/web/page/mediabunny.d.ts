// The type check's view of "mediabunny", Mediabunny's muxer, which the web
// build copies into the site from npm (src/web/build/package.json) as
// vendor/mediabunny.js, named so by the page's import map: the part of its
// API that the page uses. Its own declarations come with WebCodecs types
// of their own that clash with the DOM library's.
export class BufferTarget {
  buffer: ArrayBuffer | null;
}
export class WebMOutputFormat {}
export class Mp4OutputFormat {
  constructor(options?: { fastStart?: false | "in-memory" | "fragmented" });
}
export class EncodedPacket {
  static fromEncodedChunk(chunk: EncodedVideoChunk): EncodedPacket;
}
export class EncodedVideoPacketSource {
  constructor(codec: "avc" | "hevc" | "vp8" | "vp9" | "av1");
  add(packet: EncodedPacket, meta?: EncodedVideoChunkMetadata): Promise<void>;
}
export class Output {
  constructor(options: { format: WebMOutputFormat | Mp4OutputFormat; target: BufferTarget });
  addVideoTrack(source: EncodedVideoPacketSource, metadata?: { frameRate?: number }): unknown;
  start(): Promise<void>;
  finalize(): Promise<void>;
}

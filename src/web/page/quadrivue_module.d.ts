// The part of quadrivue.js (Emscripten 3.1.6, -sMODULARIZE=1 with
// -sEXPORT_NAME=createQuadrivue) that the page uses: the factory that
// quadrivue.js defines as a global, the options the page gives it, and the
// module object it resolves to (the viewer's exported functions, src/web/
// platform/web_main.cpp, and the runtime methods the link exports).

/** The runtime's file system, as much as the page uses of it. */
export interface QuadrivueFileSystem {
  writeFile(path: string, data: Uint8Array): void;
  symlink(target: string, path: string): void;
  makedev(major: number, minor: number): number;
  registerDevice(dev: number, ops: QuadrivueDeviceOps): void;
  mkdev(path: string, mode: number, dev: number): void;
  open(path: string, flags: string): unknown;
}

/** A character device's operations. */
export interface QuadrivueDeviceOps {
  open(stream: { seekable: boolean }): void;
  close(stream: unknown): void;
  write(stream: unknown, buffer: Uint8Array, offset: number, length: number): number;
}

export interface QuadrivueModule {
  FS: QuadrivueFileSystem;
  UTF8ToString(pointer: number): string;
  _quadrivueKey(code: number): void;
  _quadrivueMouseButton(button: number, state: number, x: number, y: number): void;
  _quadrivueMouseMotion(x: number, y: number): void;
  _quadrivueCollectionReport(): number;
  _quadrivueViewState(): number;
  _quadrivueReshape(width: number, height: number): void;
}

export interface QuadrivueOptions {
  canvas: HTMLCanvasElement;
  arguments: string[];
  noFSInit: boolean;
  /** The program's WebAssembly, in place of fetching it (program_binary.js). */
  wasmBinary?: Uint8Array<ArrayBuffer>;
  /** Read by the web layer before the first frame: [width, height]. */
  quadrivueCanvasSize: () => number[];
  preRun: ((module: QuadrivueModule) => void)[];
}

declare global {
  function createQuadrivue(options: QuadrivueOptions): Promise<QuadrivueModule>;
  interface Window {
    /** The page's status (instance.js) and its script API (page_api.js). */
    quadrivue: import("./instance.js").Status & import("./quadrivue_api.js").QuadrivueApi;
  }
}

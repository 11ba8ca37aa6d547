// Types of the vantry package: readBarcodes and its options and results.

/** The short names `symbologies` takes, as vantry-scan's --symbologies does. */
export type SymbologyName =
  | 'code128' | 'code39' | 'i2of5' | 'ean13' | 'ean8' | 'codabar' | 'code11' | 'upca' | 'upce'
  | 'code93' | 'databar' | 'databar-limited' | 'databar-expanded' | 'all';

/** Pixels in memory: 1 (grey, 0 black), 3 (RGB) or 4 (RGBA, alpha ignored) bytes a pixel, rows packed, top first. */
export interface PixelData {
  data: Uint8Array | Uint8ClampedArray | ArrayBuffer;
  width: number;
  height: number;
}

/**
 * What readBarcodes reads: ImageData or {data, width, height}; an encoded image as a Blob, a File,
 * an ArrayBuffer or a Uint8Array (PNG everywhere; in browsers every format they decode, in Node PNG
 * only); in browsers also an ImageBitmap, an image, canvas or video element, an OffscreenCanvas or a VideoFrame.
 */
export type ImageInput =
  | PixelData
  | ImageData
  | Blob
  | ArrayBuffer
  | Uint8Array
  | ImageBitmap
  | HTMLImageElement
  | HTMLCanvasElement
  | HTMLVideoElement
  | OffscreenCanvas
  | VideoFrame;

export interface ReadOptions {
  /** Symbologies to look for, e.g. ['ean13', 'code39'] or 'ean13,code39'; default all. */
  symbologies?: SymbologyName[] | string | null;
  /** How many barcodes to find at most (default 1). */
  count?: number;
  /**
   * Also run the thorough engine when the sweep finds fewer than count (default true, as vantry-scan);
   * false reads with the sweep alone, as the desktop application does with its defaults.
   */
  tryHarder?: boolean;
  /** Code 39 and Interleaved 2 of 5: accept only symbols whose last character is a right check character. */
  verifyCheckDigit?: boolean;
  /** Keep check characters in text (default true). */
  showCheckDigit?: boolean;
  /** Wrap text in the start and stop characters. */
  showStartStop?: boolean;
  /** Read Code 39 as Full ASCII. */
  code39Extended?: boolean;
  /** Report UPC-E as its UPC-A expansion. */
  upceToUpca?: boolean;
  /** Read the 2- or 5-digit add-on beside an EAN/UPC symbol, appended to text and data after a space. */
  addOns?: boolean;
  /** Report Interleaved 2 of 5 of at least this many digits, check digit included (default 6). */
  minItfDigits?: number | null;
  /** Decode only from column x, row y, width columns and height rows further (bounds included). */
  region?: [number, number, number, number] | { x: number; y: number; width: number; height: number } | null;
}

export interface Point {
  x: number;
  y: number;
}

export interface ReadResult {
  /** The name the application shows, e.g. "EAN-13". */
  symbology: string;
  /** A stable name for programs, as `symbologies` takes it, e.g. "ean13". */
  shortName: Exclude<SymbologyName, 'all'>;
  /** The text as the options formed it, one character per byte (Latin-1). */
  text: string;
  /** The decoded bytes, the check character included where there is one. */
  data: Uint8Array;
  /** The AIM symbology identifier, e.g. "]E0" ("]C1" for GS1-128). */
  aim: string;
  /** Whether the symbol is GS1-128 (Code 128 with FNC1 first). */
  gs1: boolean;
  /**
   * Four corners in image pixels: c0 and c1 on one side of the symbol, c2 and c3 on the other,
   * c0 and c2 at its first bar; the outline runs c0, c1, c3, c2.
   */
  corners: [Point, Point, Point, Point];
  /** Whether the symbol was read in its printed direction. */
  forward: boolean;
}

/**
 * Reads the barcodes in input; resolves to results, best first. Rejects with a TypeError or
 * RangeError for a wrong input, option or value, and an ImageFileError for encoded data that
 * cannot be decoded.
 */
export function readBarcodes(input: ImageInput, options?: ReadOptions): Promise<ReadResult[]>;

export interface ModuleOptions {
  /** Where the .wasm file is; relative URLs are resolved against the package's module. */
  wasmUrl?: string | URL;
  /** The .wasm file's bytes, in place of a URL. */
  wasmBinary?: ArrayBuffer | Uint8Array;
}

/** Sets where the .wasm comes from and loads it; optional, readBarcodes loads the default itself. */
export function prepareVantryModule(options?: ModuleOptions): Promise<void>;

/** An image file that cannot be read: the message is vantry-scan's for it, detail the decoder's own reason. */
export class ImageFileError extends Error {
  name: 'ImageFileError';
  detail?: string;
}

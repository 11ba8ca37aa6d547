// What readBarcodes takes, made into pixels for the module: ImageData and
// {data, width, height} as they are; encoded images (Blob, File, ArrayBuffer,
// a byte array) decoded first. PNG goes through the package's own decoder
// everywhere, so it gives vantry-scan's pixels; other formats are decoded by
// the browser (createImageBitmap), and in Node are refused.
import { decodePng, isPng, PngError } from './png.js';

export const CHANNEL_CHOICES = [1, 3, 4];

/** An image file that cannot be read: the message says why, as vantry-scan says it; detail what the decoder said. */
export class ImageFileError extends Error {
  constructor(message, detail) {
    super(message);
    this.name = 'ImageFileError';
    if (detail !== undefined) this.detail = detail;
  }
}

// Leading bytes of the formats browsers decode, to tell a damaged file of a
// known format from one of no format at all.
const SIGNATURES = [
  [0xff, 0xd8, 0xff],                   // JPEG
  [0x47, 0x49, 0x46, 0x38],             // GIF
  [0x42, 0x4d],                         // BMP
  [0x52, 0x49, 0x46, 0x46],             // RIFF (WebP)
  [0x00, 0x00, 0x01, 0x00],             // ICO
  [0x00, 0x00, 0x00, null, 0x66, 0x74, 0x79, 0x70],  // ISO media (AVIF)
];

function hasKnownSignature(bytes) {
  return SIGNATURES.some((signature) => signature.every((b, i) => b === null || bytes[i] === b));
}

function describe(value) {
  if (value === null) return 'null';
  if (typeof value === 'object') return value.constructor?.name ?? 'an object';
  return typeof value;
}

const EXPECTED_INPUT = 'expected ImageData, {data, width, height}, a Blob or File, or an ArrayBuffer of an encoded image';

function isByteArray(value) {
  return value instanceof Uint8Array || value instanceof Uint8ClampedArray;
}

function bytesOf(value) {
  if (value instanceof ArrayBuffer) return new Uint8Array(value);
  if (isByteArray(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  return null;
}

function checkSide(name, value) {
  if (!Number.isInteger(value) || value < 0) throw new TypeError(`image: ${name} must be a whole number, got ${value}`);
}

/** {data, width, height} (ImageData among them) as pixels: {data, width, height, channels}. */
export function rawPixels(image) {
  const { width, height } = image;
  checkSide('width', width);
  checkSide('height', height);
  const data = bytesOf(image.data);
  if (!data) throw new TypeError(`image: data must be a Uint8Array, Uint8ClampedArray or ArrayBuffer, got ${describe(image.data)}`);
  if (width === 0 || height === 0) throw new RangeError(`image: empty, ${width} x ${height} pixels`);
  return { data, width, height };
}

/** The bytes a pixel of pixels takes; RangeError when its data do not fit its size. */
export function channelsOf({ data, width, height }) {
  const channels = data.length / (width * height);
  if (!CHANNEL_CHOICES.includes(channels)) {
    throw new RangeError(`image: ${data.length} bytes of data do not make ${width} x ${height} pixels ` +
      'of 1 (grey), 3 (RGB) or 4 (RGBA) bytes');
  }
  return channels;
}

function isCanvasSource(value) {
  const kinds = ['ImageBitmap', 'HTMLImageElement', 'HTMLCanvasElement', 'HTMLVideoElement', 'OffscreenCanvas', 'VideoFrame'];
  return kinds.some((kind) => typeof globalThis[kind] === 'function' && value instanceof globalThis[kind]);
}

function sizeOf(source) {
  return {
    width: source.naturalWidth ?? source.videoWidth ?? source.displayWidth ?? source.width,
    height: source.naturalHeight ?? source.videoHeight ?? source.displayHeight ?? source.height,
  };
}

// The RGBA pixels of anything a canvas draws.
function pixelsOfCanvasSource(source) {
  const { width, height } = sizeOf(source);
  if (!width || !height) throw new RangeError(`image: empty, ${width} x ${height} pixels`);
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext('2d', { willReadFrequently: true });
  context.drawImage(source, 0, 0);
  return rawPixels(context.getImageData(0, 0, width, height));
}

async function decodeInBrowser(bytes, messages) {
  let bitmap;
  try {
    // The stored colours, as vantry-scan's loader reads them: no colour
    // profile applied, no premultiplied alpha.
    bitmap = await createImageBitmap(new Blob([bytes]), { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
  } catch (error) {
    if (hasKnownSignature(bytes)) throw new ImageFileError(messages.damaged(), error.message);
    throw new ImageFileError(messages.unknownFormat(), error.message);
  }
  try {
    return pixelsOfCanvasSource(bitmap);
  } finally {
    bitmap.close();
  }
}

const NODE_FORMATS_NOTE = 'Node decodes PNG files only: pass other images as {data, width, height}';

async function decodeEncoded(bytes, messages) {
  if (bytes.length === 0) throw new ImageFileError(messages.emptyInput());
  if (isPng(bytes)) {
    try {
      return await decodePng(bytes);
    } catch (error) {
      if (error instanceof PngError) throw new ImageFileError(messages.damaged(), error.message);
      throw error;
    }
  }
  if (typeof createImageBitmap === 'function' && typeof OffscreenCanvas === 'function') {
    return decodeInBrowser(bytes, messages);
  }
  throw new ImageFileError(`${messages.unknownFormat()} (${NODE_FORMATS_NOTE})`, NODE_FORMATS_NOTE);
}

/**
 * The pixels of any input readBarcodes takes: {data, width, height}.
 * messages gives the loader's wording: damaged(), unknownFormat(), emptyInput().
 */
export async function pixelsOf(input, messages) {
  if (typeof Blob === 'function' && input instanceof Blob) {
    return decodeEncoded(new Uint8Array(await input.arrayBuffer()), messages);
  }
  const bytes = bytesOf(input);
  if (bytes) return decodeEncoded(bytes, messages);
  if (isCanvasSource(input)) return pixelsOfCanvasSource(input);
  if (input !== null && typeof input === 'object' && 'data' in input && 'width' in input && 'height' in input) {
    return rawPixels(input);
  }
  throw new TypeError(`image: ${EXPECTED_INPUT}, got ${describe(input)}`);
}

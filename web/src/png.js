// A PNG decoder for the package's own use: PNG files become the pixels
// vantry-scan's loader gives for them (colour kept as it is stored, no gamma
// or colour profile applied, alpha ignored, 16-bit channels rounded to
// 8 bits), in browsers and in Node alike. Inflating is the platform's
// DecompressionStream.

const SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

// Colour types: which channels a pixel stores.
const GREY = 0;
const RGB = 2;
const PALETTE = 3;
const GREY_ALPHA = 4;
const RGB_ALPHA = 6;
const CHANNELS_OF = new Map([[GREY, 1], [RGB, 3], [PALETTE, 1], [GREY_ALPHA, 2], [RGB_ALPHA, 4]]);
const DEPTHS_OF = new Map([
  [GREY, [1, 2, 4, 8, 16]], [RGB, [8, 16]], [PALETTE, [1, 2, 4, 8]], [GREY_ALPHA, [8, 16]], [RGB_ALPHA, [8, 16]],
]);

// Adam7's seven passes: first column, first row, column step, row step.
const ADAM7 = [
  [0, 0, 8, 8], [4, 0, 8, 8], [0, 4, 4, 8], [2, 0, 4, 4], [0, 2, 2, 4], [1, 0, 2, 2], [0, 1, 1, 2],
];

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes, start, end) {
  let c = 0xffffffff;
  for (let i = start; i < end; i++) c = CRC_TABLE[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

/** Raised for a file that starts like a PNG but cannot be decoded; the message says why. */
export class PngError extends Error {}

export function isPng(bytes) {
  return bytes.length >= SIGNATURE.length && SIGNATURE.every((b, i) => bytes[i] === b);
}

function readChunks(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const chunks = [];
  let at = SIGNATURE.length;
  for (;;) {
    if (at + 12 > bytes.length) throw new PngError('truncated file');
    const length = view.getUint32(at);
    const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
    const end = at + 8 + length;
    if (end + 4 > bytes.length) throw new PngError(`truncated ${type} chunk`);
    if (crc32(bytes, at + 4, end) !== view.getUint32(end)) throw new PngError(`${type}: CRC error`);
    chunks.push({ type, data: bytes.subarray(at + 8, end) });
    at = end + 4;
    if (type === 'IEND') return chunks;
  }
}

function readHeader(chunk) {
  if (!chunk || chunk.type !== 'IHDR' || chunk.data.length !== 13) throw new PngError('no image header');
  const view = new DataView(chunk.data.buffer, chunk.data.byteOffset, 13);
  const header = {
    width: view.getUint32(0), height: view.getUint32(4), depth: chunk.data[8], colourType: chunk.data[9],
    compression: chunk.data[10], filter: chunk.data[11], interlace: chunk.data[12],
  };
  if (header.width === 0 || header.height === 0) throw new PngError('image has no pixels');
  if (!DEPTHS_OF.get(header.colourType)?.includes(header.depth)) {
    throw new PngError(`bit depth ${header.depth} with colour type ${header.colourType}`);
  }
  if (header.compression !== 0 || header.filter !== 0 || header.interlace > 1) {
    throw new PngError('unknown compression, filter or interlace method');
  }
  return header;
}

// The stream is fed directly: in browsers a Blob's stream goes through the
// browser's blob store first, which costs more than the inflating.
async function inflate(parts) {
  const stream = new DecompressionStream('deflate');
  const writer = stream.writable.getWriter();
  const written = (async () => {
    for (const part of parts) await writer.write(part);
    await writer.close();
  })();
  // A write fails only when the stream does; its reading below reports why.
  written.catch(() => {});
  try {
    return new Uint8Array(await new Response(stream.readable).arrayBuffer());
  } catch (error) {
    throw new PngError(`compressed data: ${error.message}`);
  }
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes one row's filter in place: row starts at raw[at], the row above at
// raw[above] (-1 for the first row of a pass).
function unfilterRow(raw, type, at, above, rowBytes, pixelBytes) {
  const end = at + rowBytes;
  switch (type) {
    case 0:
      return;
    case 1:
      for (let i = at + pixelBytes; i < end; i++) raw[i] = (raw[i] + raw[i - pixelBytes]) & 0xff;
      return;
    case 2:
      if (above < 0) return;
      for (let i = at, j = above; i < end; i++, j++) raw[i] = (raw[i] + raw[j]) & 0xff;
      return;
    case 3:
      for (let i = at, j = above; i < end; i++, j++) {
        const left = i - at >= pixelBytes ? raw[i - pixelBytes] : 0;
        const up = above >= 0 ? raw[j] : 0;
        raw[i] = (raw[i] + ((left + up) >> 1)) & 0xff;
      }
      return;
    case 4:
      for (let i = at, j = above; i < end; i++, j++) {
        const hasLeft = i - at >= pixelBytes;
        const left = hasLeft ? raw[i - pixelBytes] : 0;
        const up = above >= 0 ? raw[j] : 0;
        const upLeft = hasLeft && above >= 0 ? raw[j - pixelBytes] : 0;
        raw[i] = (raw[i] + paeth(left, up, upLeft)) & 0xff;
      }
      return;
    default:
      throw new PngError(`unknown row filter ${type}`);
  }
}

// Undoes the filters of rows rows of rowBytes bytes, in place in raw, which
// holds them from offset with a filter byte before each; returns the next offset.
function unfilter(raw, offset, rows, rowBytes, pixelBytes) {
  let previous = -1;
  for (let y = 0; y < rows; y++) {
    const row = offset + 1;
    if (row + rowBytes > raw.length) throw new PngError('not enough image data');
    unfilterRow(raw, raw[offset], row, previous, rowBytes, pixelBytes);
    previous = row;
    offset = row + rowBytes;
  }
  return offset;
}

// One sample of a row, scaled to 8 bits unless it is a palette index.
function sampleReader(header) {
  const { depth, colourType } = header;
  if (depth === 8) return (raw, row, index) => raw[row + index];
  if (depth === 16) return (raw, row, index) => Math.floor(((raw[row + 2 * index] << 8 | raw[row + 2 * index + 1]) + 128) / 257);
  const perByte = 8 / depth;
  const mask = (1 << depth) - 1;
  const scale = colourType === PALETTE ? 1 : 255 / mask;
  return (raw, row, index) => {
    const byte = raw[row + Math.floor(index / perByte)];
    const shift = 8 - depth * (index % perByte + 1);
    return ((byte >> shift) & mask) * scale;
  };
}

function readPalette(chunks, header) {
  if (header.colourType !== PALETTE) return null;
  const chunk = chunks.find((c) => c.type === 'PLTE');
  if (!chunk || chunk.data.length % 3 !== 0 || chunk.data.length === 0) throw new PngError('no palette');
  return chunk.data;
}

// A row of 8-bit palette indices as colours.
function copyPaletteRow(raw, row, out, target, columns, palette) {
  const entries = palette.length / 3;
  for (let c = 0; c < columns; c++, target += 3) {
    const index = raw[row + c];
    if (index >= entries) throw new PngError('palette index out of range');
    out[target] = palette[3 * index];
    out[target + 1] = palette[3 * index + 1];
    out[target + 2] = palette[3 * index + 2];
  }
}

function copyRow(raw, row, out, target, columns, storedChannels, channels) {
  if (storedChannels === channels) {
    out.set(raw.subarray(row, row + columns * channels), target);
    return;
  }
  for (let c = 0; c < columns; c++) {
    for (let k = 0; k < channels; k++) out[target + c * channels + k] = raw[row + c * storedChannels + k];
  }
}

/**
 * Decodes a PNG file's bytes into {data, width, height}: 1 byte a pixel for
 * grey (alpha dropped), 3 for colour and palette images.
 */
export async function decodePng(bytes) {
  if (!isPng(bytes)) throw new PngError('not a PNG file');
  const chunks = readChunks(bytes);
  const header = readHeader(chunks[0]);
  const palette = readPalette(chunks, header);
  const idat = chunks.filter((c) => c.type === 'IDAT').map((c) => c.data);
  if (idat.length === 0) throw new PngError('no image data');
  const raw = await inflate(idat);

  const storedChannels = CHANNELS_OF.get(header.colourType);
  const channels = header.colourType === GREY || header.colourType === GREY_ALPHA ? 1 : 3;
  const { width, height } = header;
  const pixelBytes = Math.max(1, (storedChannels * header.depth) >> 3);
  const out = new Uint8Array(width * height * channels);
  const sample = sampleReader(header);
  const passes = header.interlace ? ADAM7 : [[0, 0, 1, 1]];
  // Whole rows of 8-bit samples or palette indices, the common cases, are
  // copied without the per-sample reader.
  const fast = header.depth === 8 && !header.interlace;
  let offset = 0;
  for (const [x0, y0, dx, dy] of passes) {
    const columns = Math.ceil((width - x0) / dx);
    const rows = Math.ceil((height - y0) / dy);
    if (columns <= 0 || rows <= 0) continue;
    const rowBytes = Math.ceil((columns * storedChannels * header.depth) / 8);
    const start = offset;
    offset = unfilter(raw, offset, rows, rowBytes, pixelBytes);
    for (let r = 0; r < rows; r++) {
      const row = start + r * (rowBytes + 1) + 1;
      const y = y0 + r * dy;
      if (fast) {
        if (palette) copyPaletteRow(raw, row, out, y * width * channels, columns, palette);
        else copyRow(raw, row, out, y * width * channels, columns, storedChannels, channels);
        continue;
      }
      for (let c = 0; c < columns; c++) {
        const target = (y * width + x0 + c * dx) * channels;
        const first = c * storedChannels;
        if (palette) {
          const index = sample(raw, row, first);
          if (3 * index + 2 >= palette.length) throw new PngError('palette index out of range');
          out[target] = palette[3 * index];
          out[target + 1] = palette[3 * index + 1];
          out[target + 2] = palette[3 * index + 2];
        } else {
          for (let k = 0; k < channels; k++) out[target + k] = sample(raw, row, first + k);
        }
      }
    }
  }
  return { data: out, width, height };
}

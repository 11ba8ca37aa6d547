// The package's PNG decoder against files written here in every layout it
// reads: each colour type and bit depth, each row filter, Adam7 interlacing.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { deflateSync } from 'node:zlib';

import { decodePng } from '../src/png.js';

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'latin1'), Buffer.from(data)]);
  const out = Buffer.alloc(body.length + 8);
  out.writeUInt32BE(data.length, 0);
  body.copy(out, 4);
  out.writeUInt32BE(crc32(body), body.length + 4);
  return out;
}

function paeth(a, b, c) {
  const p = a + b - c;
  const [pa, pb, pc] = [Math.abs(p - a), Math.abs(p - b), Math.abs(p - c)];
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// One row filtered with type, given the unfiltered row above (or null).
function filterRow(row, above, type, bpp) {
  const out = Buffer.alloc(row.length + 1);
  out[0] = type;
  for (let i = 0; i < row.length; i++) {
    const left = i >= bpp ? row[i - bpp] : 0;
    const up = above ? above[i] : 0;
    const upLeft = above && i >= bpp ? above[i - bpp] : 0;
    const predictor = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][type];
    out[i + 1] = (row[i] - predictor) & 0xff;
  }
  return out;
}

const ADAM7 = [[0, 0, 8, 8], [4, 0, 8, 8], [0, 4, 4, 8], [2, 0, 4, 4], [0, 2, 2, 4], [1, 0, 2, 2], [0, 1, 1, 2]];

/**
 * A PNG of width x height whose pixel (x, y) has the samples samplesAt(x, y),
 * packed at depth bits; rows filtered with filterOf(rowIndex).
 */
function encode({ width, height, depth, colourType, samplesAt, palette, interlace = false, filterOf = () => 0 }) {
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[colourType];
  const bpp = Math.max(1, (channels * depth) >> 3);
  const passes = interlace ? ADAM7 : [[0, 0, 1, 1]];
  const rows = [];
  let rowIndex = 0;
  for (const [x0, y0, dx, dy] of passes) {
    let above = null;
    for (let y = y0; y < height; y += dy) {
      const samples = [];
      for (let x = x0; x < width; x += dx) samples.push(...samplesAt(x, y));
      if (samples.length === 0) continue;
      const row = Buffer.alloc(Math.ceil((samples.length * depth) / 8));
      samples.forEach((s, i) => {
        if (depth === 16) row.writeUInt16BE(s, 2 * i);
        else if (depth === 8) row[i] = s;
        else row[Math.floor((i * depth) / 8)] |= s << (8 - depth - ((i * depth) % 8));
      });
      rows.push(filterRow(row, above, filterOf(rowIndex++), bpp));
      above = row;
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([depth, colourType, 0, 0, interlace ? 1 : 0], 8);
  return new Uint8Array(Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    ...(palette ? [chunk('PLTE', palette)] : []), chunk('IDAT', deflateSync(Buffer.concat(rows))), chunk('IEND', []),
  ]));
}

// A picture of 13 x 9 pixels (odd sizes, so that interlacing passes and
// packed rows end part-way): grey g and colour [r, g, b] at each pixel.
const [W, H] = [13, 9];
const grey = (x, y) => (x * 37 + y * 91) % 256;
const colour = (x, y) => [grey(x, y), (x * 11) % 256, (y * 29 + 7) % 256];
const expectedGrey = () => Uint8Array.from({ length: W * H }, (_, i) => grey(i % W, Math.floor(i / W)));
const expectedColour = () => Uint8Array.from({ length: W * H * 3 }, (_, i) => colour(Math.floor(i / 3) % W, Math.floor(i / 3 / W))[i % 3]);

const cases = [
  ['grey, 8 bits', { depth: 8, colourType: 0, samplesAt: (x, y) => [grey(x, y)] }, expectedGrey],
  ['grey, 16 bits, rounded to 8', { depth: 16, colourType: 0, samplesAt: (x, y) => [Math.min(65535, grey(x, y) * 257 + (x % 2 ? 129 : 128))] },
    () => Uint8Array.from(expectedGrey(), (g, i) => (i % W) % 2 && g < 255 ? g + 1 : g)],
  ['grey, 1 bit', { depth: 1, colourType: 0, samplesAt: (x, y) => [grey(x, y) >> 7] }, () => expectedGrey().map((g) => (g >> 7) * 255)],
  ['grey, 2 bits', { depth: 2, colourType: 0, samplesAt: (x, y) => [grey(x, y) >> 6] }, () => expectedGrey().map((g) => (g >> 6) * 85)],
  ['grey, 4 bits', { depth: 4, colourType: 0, samplesAt: (x, y) => [grey(x, y) >> 4] }, () => expectedGrey().map((g) => (g >> 4) * 17)],
  ['grey and alpha, alpha dropped', { depth: 8, colourType: 4, samplesAt: (x, y) => [grey(x, y), x * 19] }, expectedGrey],
  ['RGB, 8 bits', { depth: 8, colourType: 2, samplesAt: colour }, expectedColour],
  ['RGB, 16 bits', { depth: 16, colourType: 2, samplesAt: (x, y) => colour(x, y).map((v) => v * 257) }, expectedColour],
  ['RGBA, alpha dropped', { depth: 8, colourType: 6, samplesAt: (x, y) => [...colour(x, y), 0] }, expectedColour],
  ['palette of 8 bits', {
    depth: 8, colourType: 3, samplesAt: (x, y) => [(x * 3 + y) % 40],
    palette: Uint8Array.from({ length: 120 }, (_, i) => (i * 7) % 256),
  }, () => Uint8Array.from({ length: W * H * 3 }, (_, i) => ((((Math.floor(i / 3) % W) * 3 + Math.floor(i / 3 / W)) % 40) * 3 + (i % 3)) * 7 % 256)],
  ['palette of 4 bits', {
    depth: 4, colourType: 3, samplesAt: (x, y) => [(x + y) % 16],
    palette: Uint8Array.from({ length: 48 }, (_, i) => (i * 5) % 256),
  }, () => Uint8Array.from({ length: W * H * 3 }, (_, i) => ((((Math.floor(i / 3) % W) + Math.floor(i / 3 / W)) % 16) * 3 + (i % 3)) * 5 % 256)],
];

for (const [name, layout, expected] of cases) {
  for (const interlace of [false, true]) {
    test(`${name}${interlace ? ', interlaced' : ''}, rows filtered every way`, async () => {
      const png = encode({ width: W, height: H, interlace, filterOf: (row) => row % 5, ...layout });
      const decoded = await decodePng(png);
      assert.equal(decoded.width, W);
      assert.equal(decoded.height, H);
      assert.deepEqual(decoded.data, expected());
    });
  }
}

test('a palette index beyond the palette is refused', async () => {
  const png = encode({ width: 4, height: 2, depth: 8, colourType: 3, samplesAt: () => [9], palette: new Uint8Array(6) });
  await assert.rejects(decodePng(png), { message: 'palette index out of range' });
});

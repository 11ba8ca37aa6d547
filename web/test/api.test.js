// readBarcodes in Node: the results are vantry-scan's for the same pixels and
// options, every input form gives the same results, and wrong inputs and
// options are refused with clear errors.
import assert from 'node:assert/strict';
import { readdir, readFile, writeFile, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { ImageFileError, readBarcodes } from '../src/vantry.js';
import { decodePng } from '../src/png.js';
import { comparable, CORPUS, EXAMPLES, FIXTURES, HAS_CORPUS, readPgm, scanNative, VANTRY_SCAN } from './native.js';

const needsScan = !VANTRY_SCAN && 'VANTRY_SCAN (the vantry-scan to compare with) is not set';
const needsFixtures = !FIXTURES && 'VANTRY_WEB_FIXTURES (the rendered pictures) is not set';

const example = (name) => join(EXAMPLES, name);

async function readFileBarcodes(file, options) {
  return (await readBarcodes(await readFile(file), options)).map(comparable);
}

describe('the same results as vantry-scan', { skip: needsScan }, () => {
  test('every example with the defaults', async () => {
    const files = (await readdir(EXAMPLES)).filter((f) => f.endsWith('.png'));
    assert.ok(files.length > 0);
    for (const file of files) {
      const ours = await readFileBarcodes(example(file));
      assert.deepEqual(ours, await scanNative(example(file)), file);
      assert.equal(ours.length, 1, `${file}: one barcode`);
    }
  });

  // Each option against the vantry-scan argument it stands for.
  const optionCases = [
    { file: 'several-angles.png', options: { count: 5 }, args: ['-n', '5'] },
    { file: 'several-angles.png', options: { count: 5, tryHarder: false }, args: ['-n', '5', '--fast'] },
    { file: 'several-angles.png', options: { count: 5, symbologies: ['code39', 'i2of5'] }, args: ['-n', '5', '-s', 'code39,i2of5'] },
    { file: 'several-angles.png', options: { count: 5, symbologies: 'ean13,upca' }, args: ['-n', '5', '-s', 'ean13,upca'] },
    { file: 'several-angles.png', options: { count: 5, region: [0, 0, 700, 400] }, args: ['-n', '5', '--region', '0,0,700,400'] },
    { file: 'several-angles.png', options: { count: 5, region: { x: 800, y: 500, width: 600, height: 500 } }, args: ['-n', '5', '--region', '800,500,600,500'] },
    { file: 'codabar.png', options: { showStartStop: true }, args: ['--show-start-stop'] },
    { file: 'upce.png', options: { upceToUpca: true }, args: ['--upce-to-upca'] },
    { file: 'i2of5.png', options: { minItfDigits: 12 }, args: ['--itf-min-digits', '12'] },
    { file: 'i2of5.png', options: { verifyCheckDigit: true, showCheckDigit: false }, args: ['--verify-check-digit', '--hide-check-digit'] },
    { file: 'code39.png', options: { verifyCheckDigit: true }, args: ['--verify-check-digit'] },
    { file: 'ean13.png', options: { showCheckDigit: false }, args: ['--hide-check-digit'] },
  ];
  for (const { file, options, args } of optionCases) {
    test(`${file} with ${JSON.stringify(options)}`, async () => {
      assert.deepEqual(await readFileBarcodes(example(file), options), await scanNative(example(file), args));
    });
  }

  const fixtureCases = [
    { file: 'gs1-128.pgm', options: {}, args: [], check: (r) => assert.equal(r[0].aim, ']C1') },
    { file: 'code39-full-ascii.pgm', options: { code39Extended: true }, args: ['--code39-extended'], check: (r) => assert.equal(r[0].text, 'Vantry+39') },
    { file: 'code39-full-ascii.pgm', options: {}, args: [] },
    { file: 'ean13-add-on.pgm', options: { addOns: true }, args: ['--add-ons'], check: (r) => assert.match(r[0].text, / 12345$/) },
    { file: 'code128-turned.pgm', options: {}, args: [], check: (r) => assert.match(r[0].text, /^turned 128/) },
  ];
  for (const { file, options, args, check } of fixtureCases) {
    test(`rendered ${file} with ${JSON.stringify(options)}`, { skip: needsFixtures }, async () => {
      const path = join(FIXTURES, file);
      const ours = (await readBarcodes(await readPgm(path), options)).map(comparable);
      assert.deepEqual(ours, await scanNative(path, args));
      assert.equal(ours.length, 1);
      check?.(ours);
    });
  }

  test('one photograph of each corpus folder', { skip: !HAS_CORPUS && `no corpus at ${CORPUS}` }, async () => {
    const folders = (await readdir(CORPUS, { withFileTypes: true })).filter((d) => d.isDirectory());
    for (const folder of folders) {
      const first = (await readdir(join(CORPUS, folder.name))).filter((f) => f.endsWith('.png')).sort()[0];
      const file = join(CORPUS, folder.name, first);
      assert.deepEqual(await readFileBarcodes(file), await scanNative(file), file);
    }
  });
});

describe('inputs', () => {
  let png;
  let grey;
  let expected;
  before(async () => {
    png = await readFile(example('ean13.png'));
    grey = await decodePng(png);
    assert.equal(grey.data.length, grey.width * grey.height, 'the example is grey');
    expected = (await readBarcodes(png)).map(comparable);
    assert.equal(expected[0].text, '5012345678900');
  });

  const spread = (channels, fill) => (g) => {
    const out = new Uint8Array(g.data.length * channels);
    g.data.forEach((v, i) => fill(out, i * channels, v));
    return out;
  };
  const forms = [
    ['a Buffer of the file', () => png],
    ['an ArrayBuffer of the file', () => png.buffer.slice(png.byteOffset, png.byteOffset + png.length)],
    ['a Uint8Array that starts inside its buffer', () => {
      const padded = new Uint8Array(png.length + 7);
      padded.set(png, 7);
      return padded.subarray(7);
    }],
    ['a Blob of the file', () => new Blob([png], { type: 'image/png' })],
    ['grey pixels', () => ({ data: grey.data, width: grey.width, height: grey.height })],
    ['RGB pixels', () => ({ data: spread(3, (o, at, v) => o.fill(v, at, at + 3))(grey), width: grey.width, height: grey.height })],
    ['RGBA pixels in a Uint8ClampedArray, as ImageData holds them', () => ({
      data: new Uint8ClampedArray(spread(4, (o, at, v) => { o.fill(v, at, at + 3); o[at + 3] = 255; })(grey)),
      width: grey.width, height: grey.height,
    })],
    ['RGBA pixels with alpha 0, which is ignored', () => ({
      data: spread(4, (o, at, v) => o.fill(v, at, at + 3))(grey), width: grey.width, height: grey.height,
    })],
    ['grey pixels in an ArrayBuffer', () => ({ data: grey.data.slice().buffer, width: grey.width, height: grey.height })],
  ];
  for (const [name, make] of forms) {
    test(name, async () => {
      assert.deepEqual((await readBarcodes(make())).map(comparable), expected);
    });
  }

  test('results carry every field, data as bytes', async () => {
    const [result] = await readBarcodes(png);
    assert.deepEqual(Object.keys(result).sort(), ['aim', 'corners', 'data', 'forward', 'gs1', 'shortName', 'symbology', 'text']);
    assert.equal(result.symbology, 'EAN-13');
    assert.equal(result.shortName, 'ean13');
    assert.ok(result.data instanceof Uint8Array);
    assert.equal(new TextDecoder().decode(result.data), '5012345678900');
    assert.equal(result.corners.length, 4);
  });

  // Bars (0, 100, 255) on spaces (255, 100, 0): darker only when red, green
  // and blue are weighed 299/587/114 in that order; with red and blue
  // swapped the picture is a negative, with equal weights one grey.
  test('colour goes to grey with the application\'s weights', { skip: needsScan }, async () => {
    const rgb = new Uint8Array(grey.data.length * 3);
    grey.data.forEach((v, i) => rgb.set(v < 128 ? [0, 100, 255] : [255, 100, 0], i * 3));
    const work = await mkdtemp(join(tmpdir(), 'vantry-web-'));
    try {
      const ppm = join(work, 'colour.ppm');
      await writeFile(ppm, Buffer.concat([Buffer.from(`P6\n${grey.width} ${grey.height}\n255\n`), rgb]));
      const ours = (await readBarcodes({ data: rgb, width: grey.width, height: grey.height })).map(comparable);
      assert.deepEqual(ours, await scanNative(ppm));
      assert.equal(ours[0]?.text, '5012345678900');
    } finally {
      await rm(work, { recursive: true });
    }
  });

  test('a picture without a barcode gives no results', async () => {
    assert.deepEqual(await readBarcodes({ data: new Uint8Array(64 * 48).fill(200), width: 64, height: 48 }), []);
  });
});

describe('errors', () => {
  const pixels = { data: new Uint8Array(40 * 30).fill(255), width: 40, height: 30 };

  const inputCases = [
    ['a number', 42, TypeError, /^image: expected ImageData, \{data, width, height\}, a Blob or File, or an ArrayBuffer of an encoded image, got number$/],
    ['a string (a path is not read)', 'label.png', TypeError, /got string/],
    ['null', null, TypeError, /got null/],
    ['nothing', undefined, TypeError, /got undefined/],
    ['an object without pixels', { width: 3 }, TypeError, /got Object/],
    ['data that are not bytes', { data: [1, 2, 3, 4], width: 2, height: 2 }, TypeError, /^image: data must be a Uint8Array, Uint8ClampedArray or ArrayBuffer, got Array$/],
    ['a fractional width', { data: new Uint8Array(4), width: 1.5, height: 2 }, TypeError, /^image: width must be a whole number, got 1.5$/],
    ['a zero-size image', { data: new Uint8Array(0), width: 0, height: 10 }, RangeError, /^image: empty, 0 x 10 pixels$/],
    ['data too short for the size', { data: new Uint8Array(10), width: 4, height: 4 }, RangeError, /^image: 10 bytes of data do not make 4 x 4 pixels of 1 \(grey\), 3 \(RGB\) or 4 \(RGBA\) bytes$/],
    ['an image over the size limit', { data: new Uint8Array(1), width: 20000, height: 20000 }, RangeError, /^the image is 20000 x 20000 pixels and would need 1526 MiB decoded, over the limit of 512 MiB$/],
    ['an empty ArrayBuffer', new ArrayBuffer(0), ImageFileError, /^the input is empty$/],
    ['bytes of no image format', new TextEncoder().encode('not an image at all'), ImageFileError, /^not an image in a format that can be read here \(Node decodes PNG files only/],
    ['a JPEG in Node', new Uint8Array([0xff, 0xd8, 0xff, 0xe0, 0, 16]), ImageFileError, /^not an image in a format that can be read here \(Node decodes PNG files only: pass other images as \{data, width, height\}\)$/],
  ];
  for (const [name, input, type, message] of inputCases) {
    test(name, async () => {
      await assert.rejects(readBarcodes(input), (error) => {
        assert.ok(error instanceof type, `${error.name}: ${error.message}`);
        assert.match(error.message, message);
        return true;
      });
    });
  }

  // Damaged copies of a PNG file: each is refused as vantry-scan refuses a
  // damaged file, with the decoder's reason in detail.
  const damages = [
    ['cut short in its image data', (png) => png.subarray(0, Math.floor(png.length * 0.6)), /truncated/],
    ['with a changed byte in its image data', (png) => {
      const copy = Uint8Array.from(png);
      copy[copy.length - 40] ^= 0x55;
      return copy;
    }, /CRC error/],
    ['with only its signature', (png) => png.subarray(0, 8), /truncated file/],
    ['whose header says 0 x 0 pixels', (png) => {
      const copy = Uint8Array.from(png);
      copy.fill(0, 16, 24);  // IHDR's width and height (its CRC then fails first or after)
      return copy;
    }, /CRC error|no pixels/],
  ];
  for (const [name, damage, detail] of damages) {
    test(`a PNG file ${name}`, async () => {
      const png = await readFile(example('ean13.png'));
      await assert.rejects(readBarcodes(damage(png)), (error) => {
        assert.ok(error instanceof ImageFileError, `${error.name}: ${error.message}`);
        assert.equal(error.message, 'damaged or truncated image data (Unable to read image data)');
        assert.match(error.detail, detail);
        return true;
      });
    });
  }

  const optionCases = [
    [{ count: 0 }, RangeError, /^count: '0' is not a whole number from 1 to 4294967295$/],
    [{ count: 2.5 }, TypeError, /^count: expected a whole number, got 2.5$/],
    [{ count: '3' }, TypeError, /^count: expected a whole number, got "3"$/],
    [{ symbologies: ['ean13', 'ean14'] }, RangeError, /^symbologies: unknown symbology 'ean14' \(choose from code128, code39, i2of5, ean13, ean8, codabar, code11, upca, upce, code93, databar, databar-limited, databar-expanded, all\)$/],
    [{ symbologies: [13] }, TypeError, /^symbologies: expected names such as 'ean13', got 13$/],
    [{ symbologies: 5 }, TypeError, /^symbologies: expected names such as 'ean13', got 5$/],
    [{ tryHarder: 'yes' }, TypeError, /^tryHarder: expected true or false, got "yes"$/],
    [{ addOns: 1 }, TypeError, /^addOns: expected true or false, got 1$/],
    [{ minItfDigits: 0 }, RangeError, /^minItfDigits: '0' is not a whole number from 1 to 255$/],
    [{ minItfDigits: 300 }, RangeError, /^minItfDigits: '300' is not a whole number from 1 to 255$/],
    [{ region: [0, 0, 10] }, RangeError, /^region: expected four numbers \(x, y, width, height\), got 3$/],
    [{ region: [0, 0, 10, 0.5] }, TypeError, /^region: expected whole numbers, got 0.5$/],
    [{ region: 'all' }, TypeError, /^region: expected \[x, y, width, height\] or \{x, y, width, height\}, got "all"$/],
    [{ region: [50, 0, 10, 10] }, RangeError, /^region 50,0,10,10 does not fit the 40 x 30 image: X and Y must lie before the last column and row, W and H must be above 0$/],
    [{ region: [0, 0, 0, 10] }, RangeError, /^region 0,0,0,10 does not fit the 40 x 30 image/],
    [{ tryHard: true }, TypeError, /^unknown option 'tryHard' \(choose from symbologies, count, tryHarder, /],
    [{ try_harder: true }, TypeError, /^unknown option 'try_harder'/],
  ];
  for (const [options, type, message] of optionCases) {
    test(`options ${JSON.stringify(options)}`, async () => {
      await assert.rejects(readBarcodes(pixels, options), (error) => {
        assert.ok(error instanceof type, `${error.name}: ${error.message}`);
        assert.match(error.message, message);
        return true;
      });
    });
  }

  test('options that are not an object', async () => {
    await assert.rejects(readBarcodes(pixels, 5), { name: 'TypeError', message: 'options: expected an object, got 5' });
  });

  test('the module reads on after refusing', async () => {
    await assert.rejects(readBarcodes(pixels, { count: 0 }));
    await assert.rejects(readBarcodes(new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])));
    const [result] = await readBarcodes(await readFile(example('code128.png')));
    assert.equal(result.text, 'Vantry-128^');
  });
});

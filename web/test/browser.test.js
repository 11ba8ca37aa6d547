// The package and the demo page in Debian's Chromium, headless: the page
// reads every example chosen or dropped as vantry-scan reads it, tells why a
// file is refused, reads formats only a browser decodes, and its camera mode
// reads a label from Chromium's fake camera fed with a rendered video.
// Screenshots of the page go to $VANTRY_WEB_SHOTS for a person to look at.
import assert from 'node:assert/strict';
import { mkdir, readdir } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { launch } from './browser.js';
import { comparable, EXAMPLES, FIXTURES, ROOT, scanNative, VANTRY_SCAN } from './native.js';
import { serve } from './static-server.js';

const SHOTS = process.env.VANTRY_WEB_SHOTS ?? join(ROOT, 'build-web', 'screenshots');
const WEB = join(ROOT, 'web');

let server;
before(async () => {
  await mkdir(SHOTS, { recursive: true });
  server = await serve({ '/': WEB, '/examples/': EXAMPLES });
});
after(() => server.close());

async function openDemo(browser) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1300, height: 800 });
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(`${server.url}/demo/`);
  return { page, problems };
}

// The page's state once the image it was given has been read.
async function readInPage(page, give) {
  const before = await page.evaluate(() => window.vantryDemo.image.done);
  await give();
  await page.waitForFunction((n) => window.vantryDemo.image.done > n, { timeout: 0 }, before);
  // Bytes leave the page as arrays.
  return page.evaluate(() => {
    const { image } = window.vantryDemo;
    return { ...image, results: image.results.map((r) => ({ ...r, data: Array.from(r.data) })) };
  });
}

// Results as vantry-scan gives them for the file, or as the package gives them in Node without it.
async function expectedFor(file) {
  if (VANTRY_SCAN) return scanNative(file, ['-n', '5']);
  const { readBarcodes } = await import('../src/vantry.js');
  const { readFile } = await import('node:fs/promises');
  return (await readBarcodes(await readFile(file), { count: 5 })).map(comparable);
}

describe('the demo page', () => {
  let browser;
  let page;
  let problems;
  before(async () => {
    browser = await launch();
    ({ page, problems } = await openDemo(browser));
  });
  after(() => browser.close());

  test('reads every example chosen, as vantry-scan does', async () => {
    const files = (await readdir(EXAMPLES)).filter((f) => f.endsWith('.png')).sort();
    const input = await page.$('#file');
    for (const file of files) {
      const path = join(EXAMPLES, file);
      const state = await readInPage(page, () => input.uploadFile(path));
      assert.equal(state.error, null, file);
      assert.deepEqual(state.results.map(comparable), await expectedFor(path), file);
      const listed = await page.$$eval('#results li', (items) => items.map((i) => i.textContent));
      assert.deepEqual(listed, state.results.map((r) => `${r.symbology}: ${r.text}`));
      if (file === 'several-angles.png') await page.screenshot({ path: join(SHOTS, 'demo-several-angles.png') });
    }
    assert.deepEqual(problems, []);
  });

  test('reads a dropped file', async () => {
    const state = await readInPage(page, () => page.evaluate(async () => {
      const bytes = await (await fetch('/examples/upca.png')).blob();
      const transfer = new DataTransfer();
      transfer.items.add(new File([bytes], 'upca.png', { type: 'image/png' }));
      document.getElementById('view').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
    }));
    assert.deepEqual(state.results.map((r) => r.text), ['036000291452']);
    await page.screenshot({ path: join(SHOTS, 'demo-dropped-upca.png') });
  });

  test('says why a file that is not an image is refused', async () => {
    const state = await readInPage(page, () => page.evaluate(() => {
      const transfer = new DataTransfer();
      transfer.items.add(new File(['just words'], 'notes.png', { type: 'image/png' }));
      document.getElementById('view').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
    }));
    assert.equal(state.error, 'not an image in a format that can be read here');
    assert.match(await page.$eval('#status', (s) => s.textContent), /^notes\.png: not an image in a format that can be read here$/);
  });

  test('shows the application\'s notice when nothing is found', async () => {
    const state = await readInPage(page, () => page.evaluate(async () => {
      const canvas = new OffscreenCanvas(300, 200);
      const context = canvas.getContext('2d');
      context.fillStyle = '#ccc';
      context.fillRect(0, 0, 300, 200);
      const blob = await canvas.convertToBlob({ type: 'image/png' });
      const transfer = new DataTransfer();
      transfer.items.add(new File([blob], 'blank.png', { type: 'image/png' }));
      document.getElementById('view').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
    }));
    assert.deepEqual(state.results, []);
    await page.screenshot({ path: join(SHOTS, 'demo-nothing-found.png') });
  });

  // JPEG, WebP and a damaged JPEG through the browser's own decoders; ImageData,
  // a canvas and an ImageBitmap as they are.
  test('reads what only a browser decodes, and canvas sources', async () => {
    const outcome = await page.evaluate(async () => {
      const { readBarcodes } = await import('/src/vantry.js');
      const bitmap = await createImageBitmap(await (await fetch('/examples/ean8.png')).blob());
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      const texts = async (input) => (await readBarcodes(input)).map((r) => r.text).join();
      const jpeg = await canvas.convertToBlob({ type: 'image/jpeg', quality: 0.9 });
      const damaged = new Blob([(await jpeg.arrayBuffer()).slice(0, 200)], { type: 'image/jpeg' });
      return {
        jpeg: await texts(jpeg),
        webp: await texts(await canvas.convertToBlob({ type: 'image/webp' })),
        jpegBuffer: await texts(await jpeg.arrayBuffer()),
        imageData: await texts(context.getImageData(0, 0, canvas.width, canvas.height)),
        canvas: await texts(canvas),
        bitmap: await texts(bitmap),
        damaged: await readBarcodes(damaged).then(() => 'read', (e) => `${e.name}: ${e.message}`),
      };
    });
    const text = '96385074';
    assert.deepEqual(outcome, {
      jpeg: text, webp: text, jpegBuffer: text, imageData: text, canvas: text, bitmap: text,
      damaged: 'ImageFileError: damaged or truncated image data (Unable to read image data)',
    });
  });
});

describe('the camera mode', { skip: !FIXTURES && 'VANTRY_WEB_FIXTURES (the camera video) is not set' }, () => {
  test('reads the label that slides into view of the camera', async () => {
    const browser = await launch([
      '--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream',
      `--use-file-for-fake-video-capture=${join(FIXTURES, 'camera.y4m')}`,
    ]);
    try {
      const { page, problems } = await openDemo(browser);
      await page.click('#camera');
      // As long as it takes: the test runner's own limit is the only one.
      await page.waitForFunction(() => window.vantryDemo.camera.firstRead, { timeout: 0, polling: 50 });
      // A few more frames, so that the screenshot shows the outline live.
      await page.waitForFunction((n) => window.vantryDemo.camera.frames > n, { timeout: 0 },
        await page.evaluate(() => window.vantryDemo.camera.frames + 10));
      await page.screenshot({ path: join(SHOTS, 'demo-camera.png') });
      const camera = await page.evaluate(() => window.vantryDemo.camera);
      assert.deepEqual(camera.reads, ['EAN-13: 5012345678900']);
      assert.deepEqual(await page.$$eval('#results li', (items) => items.map((i) => i.textContent)), camera.reads);
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  });
});

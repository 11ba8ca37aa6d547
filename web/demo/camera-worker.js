// Reads the camera's frames off the page's thread: one ImageBitmap a
// message, the results (or the error) back with the time the read took.
import { readBarcodes } from '../src/vantry.js';

self.onmessage = async ({ data: { bitmap, frameAt, options } }) => {
  const started = performance.now();
  try {
    const results = await readBarcodes(bitmap, options);
    self.postMessage({ results, frameAt, ms: performance.now() - started });
  } catch (error) {
    self.postMessage({ error: error.message, frameAt });
  } finally {
    bitmap.close();
  }
};

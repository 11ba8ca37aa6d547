// Vantry in JavaScript: readBarcodes over the WebAssembly engine, for
// browsers, workers and Node. The options and results are those of the Python
// package, in camelCase, and the results are vantry-scan's for the same pixels.
import * as core from './core.js';
import { optionMessage, scanArguments } from './options.js';
import { channelsOf, ImageFileError, pixelsOf } from './pixels.js';

export { ImageFileError };

/**
 * Where the .wasm file comes from, and starts loading it: {wasmUrl} (a URL,
 * resolved against this module; by default the file beside the package's
 * module) or {wasmBinary} (its bytes). Optional: readBarcodes loads the
 * default itself.
 */
export async function prepareVantryModule(options = {}) {
  await core.prepare(options);
}

function loaderMessages(module) {
  return {
    damaged: () => core.loadError(module, 'damaged', core.undecodableDataReason(module)),
    unknownFormat: () => core.loadError(module, 'unknown_format'),
    emptyInput: () => core.loadError(module, 'empty_input'),
  };
}

/**
 * Reads the barcodes in input; resolves to results, best first.
 * Rejects with TypeError or RangeError for a wrong input, option or value,
 * and ImageFileError for encoded data that cannot be decoded.
 */
export async function readBarcodes(input, options = {}) {
  const args = scanArguments(options);
  const module = await core.core();
  const pixels = await pixelsOf(input, loaderMessages(module));
  const tooLarge = core.sizeProblem(module, pixels.width, pixels.height);
  if (tooLarge) throw new RangeError(tooLarge);
  const reply = core.read(module, pixels.data, pixels.width, pixels.height, channelsOf(pixels), args);
  if (reply.error !== undefined) throw new RangeError(optionMessage(reply.error));
  return reply.barcodes;
}

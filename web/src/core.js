// The WebAssembly module: loading it (by URL in browsers and workers, from
// the file in Node, where the module's own loader would try to fetch a file
// path), and the calls into its C interface (web/native/binding.cpp).
import createVantryCore from '../dist/vantry-core.js';

const DEFAULT_WASM_URL = new URL('../dist/vantry-core.wasm', import.meta.url);

// Reply status bytes and layout, as binding.cpp writes them.
const REPLY_ERROR = 0;
const REPLY_RESULTS = 1;
const CORNER_COUNT = 4;

const utf8 = new TextDecoder();
const encoder = new TextEncoder();

let settings = { wasmUrl: DEFAULT_WASM_URL, wasmBinary: undefined };
let loading = null;

function isNode() {
  return typeof process === 'object' && typeof process.versions?.node === 'string' && typeof window === 'undefined';
}

async function wasmBytesInNode(url) {
  const { readFile } = await import('node:fs/promises');
  const { fileURLToPath } = await import('node:url');
  return readFile(fileURLToPath(url));
}

async function instantiate({ wasmUrl, wasmBinary }) {
  const url = new URL(wasmUrl, DEFAULT_WASM_URL);
  const overrides = { locateFile: () => url.href };
  if (wasmBinary) overrides.wasmBinary = wasmBinary;
  else if (isNode() && url.protocol === 'file:') overrides.wasmBinary = await wasmBytesInNode(url);
  return createVantryCore(overrides);
}

/** Where the .wasm comes from: {wasmUrl} or {wasmBinary}; starts loading it. */
export function prepare(options = {}) {
  settings = { wasmUrl: options.wasmUrl ?? DEFAULT_WASM_URL, wasmBinary: options.wasmBinary };
  loading = null;
  return core();
}

export function core() {
  if (!loading) {
    loading = instantiate(settings);
    // A failed load is tried again on the next call.
    loading.catch(() => { loading = null; });
  }
  return loading;
}

// A module that aborted (its memory exhausted, say) is not used again.
function discard(instance) {
  loading = null;
  return instance;
}

class ReplyReader {
  constructor(module, pointer) {
    this.bytes = module.HEAPU8;
    this.view = new DataView(this.bytes.buffer);
    this.at = pointer;
    this.end = pointer + this.u32();
  }
  u8() { return this.bytes[this.at++]; }
  u32() { const v = this.view.getUint32(this.at, true); this.at += 4; return v; }
  i32() { const v = this.view.getInt32(this.at, true); this.at += 4; return v; }
  f64() { const v = this.view.getFloat64(this.at, true); this.at += 8; return v; }
  raw(length) { const v = this.bytes.slice(this.at, this.at + length); this.at += length; return v; }
  bytesField() { return this.raw(this.u32()); }
  // The engine's texts are bytes, one character each (Latin-1).
  latin1Field() { return latin1(this.bytesField()); }
  rest() { return this.raw(this.end - this.at); }
}

function latin1(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
  return text;
}

function readBarcode(reply) {
  reply.u32();  // the symbology bit; the names below identify it
  const corners = [];
  for (let i = 0; i < CORNER_COUNT; i++) corners.push({ x: reply.i32(), y: reply.i32() });
  const forward = reply.u8() !== 0;
  const gs1 = reply.u8() !== 0;
  const symbology = reply.latin1Field();
  const shortName = reply.latin1Field();
  const aim = reply.latin1Field();
  const text = reply.latin1Field();
  const data = reply.bytesField();
  return { symbology, shortName, text, data, aim, gs1, corners, forward };
}

/** The reply at pointer as {error} or {seconds, barcodes}; releases it. */
function takeReply(module, pointer) {
  if (pointer === 0) return { error: noMemory(module) };
  try {
    const reply = new ReplyReader(module, pointer);
    const status = reply.u8();
    if (status === REPLY_ERROR) return { error: utf8.decode(reply.rest()) };
    if (status !== REPLY_RESULTS) throw new Error(`vantry: unknown reply ${status}`);
    const seconds = reply.f64();
    const count = reply.u32();
    const barcodes = [];
    for (let i = 0; i < count; i++) barcodes.push(readBarcode(reply));
    return { seconds, barcodes };
  } finally {
    module._vantry_release(pointer);
  }
}

function copyIn(module, bytes) {
  const pointer = module._malloc(Math.max(bytes.length, 1));
  if (pointer === 0) return 0;
  module.HEAPU8.set(bytes, pointer);
  return pointer;
}

function zeroEnded(strings) {
  return encoder.encode(strings.map((s) => `${s}\0`).join(''));
}

function guarded(module, call) {
  try {
    return call();
  } catch (error) {
    discard(module);
    throw new Error(`vantry: the decoder stopped (${error.message ?? error}); the next call starts a new one`);
  }
}

// The loader's words for it, when the module can still form them.
function noMemory(module) {
  return loadError(module, 'no_memory') ?? 'not enough memory';
}

/** Why a width x height image is not decoded, or null. */
export function sizeProblem(module, width, height) {
  const pointer = module._vantry_size_problem(width, height);
  return pointer === 0 ? null : takeReply(module, pointer).error;
}

/** The loader's message of that name (the Python package's names), with its detail; null without memory. */
export function loadError(module, name, detail = '') {
  const [namePointer, detailPointer] = [copyIn(module, zeroEnded([name])), copyIn(module, zeroEnded([detail]))];
  try {
    if (namePointer === 0 || detailPointer === 0) return null;
    const reply = module._vantry_load_error(namePointer, detailPointer);
    return reply === 0 ? null : takeReply(module, reply).error;
  } finally {
    module._free(namePointer);
    module._free(detailPointer);
  }
}

export function undecodableDataReason(module) {
  return module.UTF8ToString(module._vantry_undecodable_data_reason());
}

/**
 * Decodes pixels (Uint8Array of width x height x channels bytes) with the
 * vantry-scan arguments args: {error} or {seconds, barcodes}.
 */
export function read(module, pixels, width, height, channels, args) {
  return guarded(module, () => {
    const argBytes = zeroEnded(args);
    const pixelPointer = copyIn(module, pixels);
    const argPointer = copyIn(module, argBytes);
    try {
      if (pixelPointer === 0 || argPointer === 0) return { error: noMemory(module) };
      const reply = module._vantry_read(pixelPointer, width, height, channels, argPointer, argBytes.length);
      return takeReply(module, reply);
    } finally {
      module._free(pixelPointer);
      module._free(argPointer);
    }
  });
}

// What the tests compare the package with: vantry-scan ($VANTRY_SCAN) on the
// same file, its JSON records as readBarcodes results, and the pictures the
// tests read (examples/, the rendered fixtures in $VANTRY_WEB_FIXTURES, the
// corpus in $VANTRY_CORPUS).
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const run = promisify(execFile);

export const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const EXAMPLES = join(ROOT, 'examples');
export const VANTRY_SCAN = process.env.VANTRY_SCAN;
export const FIXTURES = process.env.VANTRY_WEB_FIXTURES;
export const CORPUS = process.env.VANTRY_CORPUS ?? join(ROOT, '..', 'shared', 'corpus');
export const HAS_CORPUS = existsSync(CORPUS);

/** vantry-scan's results for file with args, in the form readBarcodes gives them (symbology names aside). */
export async function scanNative(file, args = []) {
  const { stdout } = await run(VANTRY_SCAN, ['--format', 'json', ...args, file], {
    env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
  }).catch((error) => (error.code === 1 ? error : Promise.reject(error)));  // 1: nothing found
  const record = JSON.parse(stdout);
  if (!record.ok) throw new Error(`vantry-scan ${file}: ${record.error}`);
  return record.results.map(comparable);
}

/** A result reduced to what vantry-scan's JSON says, for deepEqual. */
export function comparable(result) {
  const bytes = (text) => Array.from(text, (c) => c.charCodeAt(0));
  return {
    symbology: result.symbology,
    aim: result.aim,
    text: result.text,
    data: typeof result.data === 'string' ? bytes(result.data) : Array.from(result.data),
    corners: result.corners.map((c) => (Array.isArray(c) ? c : [c.x, c.y])),
    forward: result.forward,
    gs1: result.gs1,
  };
}

/** A binary PGM (P5) file as {data, width, height}. */
export async function readPgm(file) {
  const bytes = await readFile(file);
  const header = bytes.subarray(0, 64).toString('latin1').match(/^P5\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) throw new Error(`${file}: not an 8-bit binary PGM`);
  const [whole, width, height] = header;
  return { data: new Uint8Array(bytes.subarray(whole.length)), width: Number(width), height: Number(height) };
}

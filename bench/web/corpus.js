// The web package on the corpus in headless Chromium, against zxing-wasm in
// the same page and against native vantry-scan, and the demo's camera mode on
// the rendered camera video. Run by bench/web/run.sh, which names the inputs:
//   node corpus.js CORPUS VANTRY_SCAN CAMERA_Y4M [--repeats N] [--folder NAME]...
// Prints a Markdown report.
import { execFile } from 'node:child_process';
import { readdir, readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { gzipSync } from 'node:zlib';

import { launch } from '../../web/test/browser.js';
import { serve } from '../../web/test/static-server.js';

const run = promisify(execFile);
const ROOT = new URL('../..', import.meta.url).pathname;
const [corpus, vantryScan, cameraVideo, ...rest] = process.argv.slice(2);
let repeats = 3;
const onlyFolders = [];
for (let i = 0; i < rest.length; i += 2) {
  if (rest[i] === '--repeats') repeats = Number(rest[i + 1]);
  else if (rest[i] === '--folder') onlyFolders.push(rest[i + 1]);
  else throw new Error(`unknown option ${rest[i]}`);
}

// The corpus folders' symbologies, by the prefix of their names.
const FOLDER_SYMBOLOGY = {
  codabar: 'codabar', code128: 'code128', code39: 'code39', ean13: 'ean13', ean8: 'ean8', itf: 'i2of5', upca: 'upca',
  upce: 'upce', falsepositives: null,
};

// The texts compared as bench/expected_text.cpp compares them: EAN/UPC numbers
// as GTIN-13, Codabar without its start and stop characters.
function upceToUpca(digits) {
  const [s, d1, d2, d3, d4, d5, d6, check] = [digits[0], ...digits.slice(1, 7), digits[7]];
  const body = d6 <= '2' ? `${d1}${d2}${d6}0000${d3}${d4}${d5}` : d6 === '3' ? `${d1}${d2}${d3}00000${d4}${d5}`
    : d6 === '4' ? `${d1}${d2}${d3}${d4}00000${d5}` : `${d1}${d2}${d3}${d4}${d5}0000${d6}`;
  return `${s}${body}${check}`;
}
function comparable(symbology, text) {
  if (['ean13', 'upca', 'upce'].includes(symbology)) {
    const digits = text.match(/^\d+/)?.[0] ?? text;
    if (digits.length === 13) return digits;
    if (digits.length === 12) return `0${digits}`;
    if (symbology === 'upce' && digits.length === 8) return `0${upceToUpca(digits)}`;
    return digits;
  }
  if (symbology === 'codabar') return text.replace(/^[ABCDTNE*](.*)[ABCDTNE*]$/i, '$1');
  return text;
}

async function corpusImages() {
  const images = [];
  const folders = (await readdir(corpus, { withFileTypes: true })).filter((d) => d.isDirectory()).map((d) => d.name).sort();
  for (const folder of folders) {
    if (onlyFolders.length && !onlyFolders.includes(folder)) continue;
    const symbology = FOLDER_SYMBOLOGY[folder.replace(/-\d+$/, '')];
    if (symbology === undefined) continue;
    for (const file of (await readdir(join(corpus, folder))).filter((f) => f.endsWith('.png')).sort()) {
      const stem = file.replace(/\.png$/, '');
      const expected = symbology ? (await readFile(join(corpus, folder, `${stem}.txt`), 'utf8').catch(() => null))?.replace(/\r?\n$/, '') : null;
      images.push({ folder, file, symbology, fullAscii: folder === 'code39-2', expected });
    }
  }
  return images;
}

// vantry-scan's texts and decoding seconds per image, with the page's options, one file at a time.
async function nativeReads(images) {
  const out = new Map();
  const groups = new Map();
  for (const image of images) {
    const key = `${image.symbology}|${image.fullAscii}`;
    if (!groups.has(key)) groups.set(key, []);
    groups.get(key).push(image);
  }
  for (const group of groups.values()) {
    const { symbology, fullAscii } = group[0];
    const args = ['--format', 'json', '-j', '1'];
    if (symbology) args.push('-s', symbology);
    if (fullAscii) args.push('--code39-extended');
    if (symbology === 'code128') args.push('--hide-check-digit');
    if (symbology === 'codabar') args.push('--show-start-stop');
    const files = group.map((i) => join(corpus, i.folder, i.file));
    const { stdout } = await run(vantryScan, [...args, ...files], {
      maxBuffer: 1 << 26, env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
    }).catch((e) => (e.code === 1 ? e : Promise.reject(e)));
    for (const line of stdout.trim().split('\n')) {
      const record = JSON.parse(line);
      out.set(record.file, { texts: record.results.map((r) => r.text), ms: record.seconds * 1000 });
    }
  }
  return out;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const n = sorted.length;
  return n % 2 ? sorted[(n - 1) / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
};
const mean = (values) => values.reduce((a, b) => a + b, 0) / values.length;
const fmt = (ms) => ms.toFixed(1);

async function cornerStats(images, server) {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.goto(`${server.url}/bench/page.html`);
    await page.waitForFunction(() => window.benchReady);
    // A first read loads both modules before anything is timed.
    await page.evaluate((url) => window.benchImage(url, { symbology: null, fullAscii: false, repeats: 1 }), `/corpus/${images[0].folder}/${encodeURIComponent(images[0].file)}`);
    const rows = [];
    for (const image of images) {
      const result = await page.evaluate((url, settings) => window.benchImage(url, settings),
        `/corpus/${image.folder}/${encodeURIComponent(image.file)}`, { symbology: image.symbology, fullAscii: image.fullAscii, repeats });
      rows.push({ ...image, ...result });
      process.stderr.write('.');
    }
    process.stderr.write('\n');
    return rows;
  } finally {
    await browser.close();
  }
}

async function cameraStats(server) {
  const browser = await launch(['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream',
    `--use-file-for-fake-video-capture=${cameraVideo}`]);
  try {
    const page = await browser.newPage();
    await page.goto(`${server.url}/demo/`);
    const result = {};
    for (const tryHarder of [true, false]) {
      await page.evaluate((on) => { document.getElementById('try-harder').checked = on; }, tryHarder);
      await page.click('#camera');
      await page.waitForFunction(() => window.vantryDemo.camera.firstRead, { timeout: 0, polling: 20 });
      await new Promise((done) => setTimeout(done, 3000));
      const camera = await page.evaluate(() => ({ ...window.vantryDemo.camera, now: performance.now() }));
      await page.click('#camera');
      result[tryHarder ? 'tryHarder' : 'fast'] = {
        firstReadSeconds: (camera.firstRead.at - camera.startedAt) / 1000,
        decodesPerSecond: camera.decodes / ((camera.now - camera.startedAt) / 1000),
        meanDecodeMs: camera.decodeMs / camera.decodes,
        framesShown: camera.frames,
      };
    }
    return result;
  } finally {
    await browser.close();
  }
}

async function packageSize() {
  const files = ['dist/vantry-core.wasm', 'dist/vantry-core.js', ...(await readdir(join(ROOT, 'web/src'))).filter((f) => f.endsWith('.js')).map((f) => `src/${f}`)];
  let raw = 0;
  let gzip = 0;
  for (const file of files) {
    const bytes = await readFile(join(ROOT, 'web', file));
    raw += bytes.length;
    gzip += gzipSync(bytes, { level: 9 }).length;
  }
  const wasm = await readFile(join(ROOT, 'web/dist/vantry-core.wasm'));
  return { raw, gzip, wasmGzip: gzipSync(wasm, { level: 9 }).length };
}

const images = await corpusImages();
const server = await serve({
  '/': join(ROOT, 'web'), '/bench/': join(ROOT, 'bench/web'), '/corpus/': corpus,
  '/zxing/': join(ROOT, 'web/node_modules/zxing-wasm/dist'),
});
try {
  const native = await nativeReads(images);
  const rows = await cornerStats(images, server);
  const camera = await cameraStats(server);
  const size = await packageSize();

  const found = (row, texts) => row.expected !== null && texts.some((t) => comparable(row.symbology, t) === comparable(row.symbology, row.expected));
  let same = 0;
  const differing = [];
  const counts = { vantry: 0, zxing: 0, native: 0, vantryWrong: 0, zxingWrong: 0 };
  const times = { vantryFile: [], vantryPixels: [], zxingFile: [], zxingPixels: [], native: [] };
  const withBarcode = rows.filter((r) => r.symbology);
  for (const row of rows) {
    const nat = native.get(join(corpus, row.folder, row.file));
    if (JSON.stringify(nat.texts) === JSON.stringify(row.vantryFile.texts)) same += 1;
    else differing.push(`${row.folder}/${row.file}: package ${JSON.stringify(row.vantryFile.texts)}, vantry-scan ${JSON.stringify(nat.texts)}`);
    if (found(row, row.vantryFile.texts)) counts.vantry += 1;
    if (found(row, row.zxingFile.texts)) counts.zxing += 1;
    if (found(row, nat.texts)) counts.native += 1;
    if (!row.symbology) {
      counts.vantryWrong += row.vantryFile.texts.length;
      counts.zxingWrong += row.zxingFile.texts.length;
    }
    for (const key of ['vantryFile', 'vantryPixels', 'zxingFile', 'zxingPixels']) times[key].push(row[key].ms);
    times.native.push(nat.ms);
  }
  const chromium = (await run(process.env.CHROMIUM ?? '/usr/bin/chromium', ['--version'])).stdout.trim();
  const lines = [
    `Corpus: ${rows.length} images (${withBarcode.length} with a barcode) in ${chromium}, headless; median of ${repeats} reads per image and reader, readers taking turns.`,
    '',
    '| | package (tryHarder) | zxing-wasm 2.2.4 (tryHarder) | native vantry-scan |',
    '|---|---|---|---|',
    `| images read (expected text found) | ${counts.vantry} of ${withBarcode.length} | ${counts.zxing} of ${withBarcode.length} | ${counts.native} of ${withBarcode.length} |`,
    `| results on images without a barcode | ${counts.vantryWrong} | ${counts.zxingWrong} | |`,
    `| ms per image from the PNG file, mean / median | ${fmt(mean(times.vantryFile))} / ${fmt(median(times.vantryFile))} | ${fmt(mean(times.zxingFile))} / ${fmt(median(times.zxingFile))} | |`,
    `| ms per image from decoded pixels (ImageData), mean / median | ${fmt(mean(times.vantryPixels))} / ${fmt(median(times.vantryPixels))} | ${fmt(mean(times.zxingPixels))} / ${fmt(median(times.zxingPixels))} | ${fmt(mean(times.native))} / ${fmt(median(times.native))} (decoding, loading excluded) |`,
    '',
    `Package against vantry-scan: the same texts on ${same} of ${rows.length} images; time from pixels ${(mean(times.vantryPixels) / mean(times.native)).toFixed(2)} × native (mean), against zxing-wasm ${(mean(times.vantryPixels) / mean(times.zxingPixels)).toFixed(2)} ×.`,
    ...differing.map((d) => `- differs: ${d}`),
    '',
    '| camera mode (640 x 480 fake camera: 1 s of blank frames, then the label slides in from the right, its first pixels showing at about 1.5 s) | first read, s after the camera started | frames read per second | mean ms per frame |',
    '|---|---|---|---|',
    ...Object.entries(camera).map(([mode, c]) => `| ${mode} | ${c.firstReadSeconds.toFixed(2)} | ${c.decodesPerSecond.toFixed(1)} | ${c.meanDecodeMs.toFixed(1)} |`),
    '',
    `Package size: ${(size.raw / 1024).toFixed(0)} kB, ${(size.gzip / 1024).toFixed(1)} kB gzip (.wasm alone ${(size.wasmGzip / 1024).toFixed(1)} kB gzip).`,
  ];
  console.log(lines.join('\n'));
} finally {
  await server.close();
}

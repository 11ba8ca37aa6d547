// The demo page: an image chosen or dropped is read and drawn with its
// results as the desktop application draws them; the camera mode sends
// frames to a worker that reads them one after another, outlines what it
// finds live and lists what it has read.
import { readBarcodes } from '../src/vantry.js';
import { drawNotFound, drawResults, fitScale } from './overlay.js';

// The largest picture shown, as the application's window would show it.
const VIEW_WIDTH = 960;
const VIEW_HEIGHT = 640;

const canvas = document.getElementById('picture');
const context = canvas.getContext('2d');
const video = document.getElementById('video');
const view = document.getElementById('view');
const status = document.getElementById('status');
const resultList = document.getElementById('results');
const cameraButton = document.getElementById('camera');

// What the tests and the bench read back: the state of the last image read
// and of the camera.
const state = {
  image: { done: 0, results: [], error: null },
  camera: { running: false, startedAt: 0, frames: 0, decodes: 0, decodeMs: 0, firstRead: null, reads: [] },
};
window.vantryDemo = state;

function options() {
  return {
    count: Number(document.getElementById('count').value) || 1,
    tryHarder: document.getElementById('try-harder').checked,
  };
}

function listResults(results) {
  resultList.replaceChildren(...results.map((r) => {
    const item = document.createElement('li');
    item.textContent = `${r.symbology}: ${r.text}`;
    return item;
  }));
}

async function showFile(file) {
  stopCamera();
  status.textContent = `Reading ${file.name}…`;
  let bitmap;
  try {
    bitmap = await createImageBitmap(file);
  } catch {
    bitmap = null;
  }
  const started = performance.now();
  try {
    const results = await readBarcodes(file, options());
    const seconds = (performance.now() - started) / 1000;
    const scale = bitmap ? fitScale(VIEW_WIDTH, VIEW_HEIGHT, bitmap.width, bitmap.height) : 1;
    canvas.width = bitmap ? Math.trunc(bitmap.width * scale) : VIEW_WIDTH;
    canvas.height = bitmap ? Math.trunc(bitmap.height * scale) : VIEW_HEIGHT;
    if (bitmap) context.drawImage(bitmap, 0, 0, canvas.width, canvas.height);
    if (results.length) drawResults(context, results, seconds, scale);
    else drawNotFound(context);
    listResults(results);
    status.textContent = `${file.name}: ${results.length} found in ${seconds.toFixed(3)} s`;
    Object.assign(state.image, { results, error: null });
  } catch (error) {
    status.textContent = `${file.name}: ${error.message}`;
    Object.assign(state.image, { results: [], error: error.message });
  } finally {
    bitmap?.close();
    state.image.done += 1;
  }
}

document.getElementById('file').addEventListener('change', (event) => {
  const [file] = event.target.files;
  if (file) showFile(file);
  event.target.value = '';
});

view.addEventListener('dragover', (event) => {
  event.preventDefault();
  view.classList.add('dragging');
});
view.addEventListener('dragleave', () => view.classList.remove('dragging'));
view.addEventListener('drop', (event) => {
  event.preventDefault();
  view.classList.remove('dragging');
  const [file] = event.dataTransfer.files;
  if (file) showFile(file);
});

// The camera: frames go to the worker one at a time, the newest results are
// drawn over every frame shown.
let camera = null;

function addRead(result) {
  const key = `${result.symbology}: ${result.text}`;
  if (state.camera.reads.includes(key)) return;
  state.camera.reads.push(key);
  const item = document.createElement('li');
  item.textContent = key;
  resultList.append(item);
}

function onWorkerMessage({ data }) {
  const c = state.camera;
  camera.busy = false;
  if (data.error) {
    status.textContent = `Camera: ${data.error}`;
    return;
  }
  c.decodes += 1;
  c.decodeMs += data.ms;
  camera.results = data.results;
  camera.lastSeconds = data.ms / 1000;
  if (data.results.length && !c.firstRead) {
    c.firstRead = { at: performance.now(), frameAt: data.frameAt, text: data.results[0].text };
  }
  data.results.forEach(addRead);
  const fps = c.decodes / ((performance.now() - c.startedAt) / 1000);
  status.textContent = `Camera: ${fps.toFixed(1)} frames read a second, ${c.reads.length} read`;
}

async function sendFrame() {
  if (!camera || camera.busy || video.readyState < 2) return;
  camera.busy = true;
  const frameAt = performance.now();
  const bitmap = await createImageBitmap(video);
  camera.worker.postMessage({ bitmap, frameAt, options: options() }, [bitmap]);
}

function drawFrame() {
  if (!camera) return;
  const scale = fitScale(VIEW_WIDTH, VIEW_HEIGHT, video.videoWidth, video.videoHeight);
  const [w, h] = [Math.trunc(video.videoWidth * scale), Math.trunc(video.videoHeight * scale)];
  if (w && h) {
    if (canvas.width !== w || canvas.height !== h) [canvas.width, canvas.height] = [w, h];
    context.drawImage(video, 0, 0, w, h);
    drawResults(context, camera.results, camera.lastSeconds ?? 0, scale);
    state.camera.frames += 1;
  }
  sendFrame();
  camera.frame = requestAnimationFrame(drawFrame);
}

async function startCamera() {
  resultList.replaceChildren();
  state.camera = { running: true, startedAt: 0, frames: 0, decodes: 0, decodeMs: 0, firstRead: null, reads: [] };
  status.textContent = 'Starting the camera…';
  try {
    const stream = await navigator.mediaDevices.getUserMedia({ video: { facingMode: 'environment' } });
    video.srcObject = stream;
    await video.play();
  } catch (error) {
    status.textContent = `Camera: ${error.message}`;
    state.camera.running = false;
    return;
  }
  state.camera.startedAt = performance.now();
  camera = { worker: new Worker(new URL('camera-worker.js', import.meta.url), { type: 'module' }), busy: false, results: [] };
  camera.worker.onmessage = onWorkerMessage;
  cameraButton.textContent = 'Stop camera';
  camera.frame = requestAnimationFrame(drawFrame);
}

function stopCamera() {
  if (!camera) return;
  cancelAnimationFrame(camera.frame);
  camera.worker.terminate();
  video.srcObject?.getTracks().forEach((track) => track.stop());
  video.srcObject = null;
  camera = null;
  state.camera.running = false;
  cameraButton.textContent = 'Start camera';
}

cameraButton.addEventListener('click', () => (camera ? stopCamera() : startCamera()));

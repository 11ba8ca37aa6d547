// Draws results over a picture on a canvas as the desktop application draws
// them: each outline in red, the symbol tinted pale blue, and a label of
// name, text and seconds centred on it with the corner coordinates beneath.
// The values are the application's (app/core/overlay.h); the web tests check
// that they still agree.

export const OVERLAY = {
  outlineColour: 'rgba(255, 0, 0, 1)',
  tintColour: 'rgba(230, 230, 255, 0.549)',  // alpha 140 of 255
  textColour: 'rgba(0, 0, 0, 1)',
  noticeColour: 'rgba(255, 0, 0, 1)',
  outlineWidth: 3,
  fontFamily: 'Arial',
  labelPoints: 12,
  cornerPoints: 8,
  noticePoints: 18,
  notFoundText: 'No barcodes was found.',
  // Corner index pairs of the outline's segments, and the order once round the symbol.
  outlineSegments: [[0, 1], [2, 3], [0, 2], [1, 3]],
  perimeterOrder: [0, 2, 3, 1],
};

// Points to CSS pixels at the 96 dots per inch the application assumes.
const PIXELS_PER_POINT = 96 / 72;

function font(points) {
  return `bold ${points * PIXELS_PER_POINT}px ${OVERLAY.fontFamily}, 'Liberation Sans', sans-serif`;
}

/** "name\ntext\nS.SSS seconds", as the application labels a result. */
export function labelText(result, seconds) {
  return `${result.symbology}\n${result.text}\n${seconds.toFixed(3)} seconds`;
}

/** "(x0,y0),(x2,y2),\n(x3,y3),(x1,y1)": the corners once round the symbol. */
export function cornerText(corners) {
  const points = OVERLAY.perimeterOrder.map((i) => `(${corners[i].x},${corners[i].y})`);
  return `${points[0]},${points[1]},\n${points[2]},${points[3]}`;
}

/** The scale that fits an image into the space, never enlarging it. */
export function fitScale(spaceWidth, spaceHeight, width, height) {
  if (width <= spaceWidth && height <= spaceHeight) return 1;
  return Math.min(spaceWidth / width, spaceHeight / height);
}

function symbolCentre(corners) {
  const xs = corners.map((c) => c.x);
  const ys = corners.map((c) => c.y);
  const [minX, maxX, minY, maxY] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
  return { x: minX + Math.trunc((maxX - minX) / 2), y: minY + Math.trunc((maxY - minY) / 2) };
}

function lineHeight(context) {
  const m = context.measureText('Hg');
  return Math.ceil((m.fontBoundingBoxAscent ?? m.actualBoundingBoxAscent) + (m.fontBoundingBoxDescent ?? m.actualBoundingBoxDescent));
}

function textBox(context, text) {
  const lines = text.split('\n');
  const height = lineHeight(context);
  return { lines, lineHeight: height, width: Math.max(...lines.map((l) => context.measureText(l).width)), height: height * lines.length };
}

function drawLines(context, box, x, y) {
  box.lines.forEach((line, i) => context.fillText(line, x, y + i * box.lineHeight));
}

function drawOutline(context, corners, scale) {
  context.strokeStyle = OVERLAY.outlineColour;
  context.lineWidth = OVERLAY.outlineWidth;
  context.beginPath();
  for (const [from, to] of OVERLAY.outlineSegments) {
    context.moveTo(corners[from].x * scale, corners[from].y * scale);
    context.lineTo(corners[to].x * scale, corners[to].y * scale);
  }
  context.stroke();
}

function fillTint(context, corners, scale) {
  context.fillStyle = OVERLAY.tintColour;
  context.beginPath();
  OVERLAY.perimeterOrder.forEach((i, n) => {
    const [x, y] = [Math.trunc(corners[i].x * scale), Math.trunc(corners[i].y * scale)];
    if (n === 0) context.moveTo(x, y);
    else context.lineTo(x, y);
  });
  context.closePath();
  context.fill();
}

function drawResult(context, result, seconds, scale) {
  drawOutline(context, result.corners, scale);
  const centre = symbolCentre(result.corners);
  context.font = font(OVERLAY.labelPoints);
  const label = textBox(context, labelText(result, seconds));
  const x = centre.x * scale - label.width / 2;
  const y = centre.y * scale - label.height / 2;
  fillTint(context, result.corners, scale);
  context.fillStyle = OVERLAY.textColour;
  context.textBaseline = 'top';
  drawLines(context, label, x, y);
  context.font = font(OVERLAY.cornerPoints);
  drawLines(context, textBox(context, cornerText(result.corners)), x, y + label.height);
}

/** The notice the application shows when nothing was found, centred in the canvas. */
export function drawNotFound(context) {
  const { width, height } = context.canvas;
  context.font = font(OVERLAY.noticePoints);
  context.textBaseline = 'top';
  const box = textBox(context, OVERLAY.notFoundText);
  const x = Math.trunc(width / 2) - box.width / 2;
  const y = Math.trunc(height / 2) - box.height / 2;
  context.fillStyle = OVERLAY.tintColour;
  context.fillRect(x, y, box.width, box.height);
  context.fillStyle = OVERLAY.noticeColour;
  drawLines(context, box, x, y);
}

/** Every result over the picture already drawn at scale; later results over earlier ones. */
export function drawResults(context, results, seconds, scale) {
  for (const result of results) drawResult(context, result, seconds, scale);
}

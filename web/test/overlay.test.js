// The demo draws results as the desktop application does: its colours, pen,
// fonts, texts and corner orders are the application's own (app/core/overlay.h),
// and so are its label and corner texts.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { test } from 'node:test';

import { cornerText, fitScale, labelText, OVERLAY } from '../demo/overlay.js';
import { ROOT } from './native.js';

const header = await readFile(join(ROOT, 'app', 'core', 'overlay.h'), 'utf8');

function constant(name) {
  const match = header.match(new RegExp(`constexpr [^=]*\\b${name} = ([^;]+);`));
  assert.ok(match, `${name} in overlay.h`);
  return match[1].trim();
}

// 0xAARRGGBB as the CSS colour the demo uses.
function cssOf(argb) {
  const value = Number(argb);
  const [a, r, g, b] = [value >>> 24, (value >>> 16) & 255, (value >>> 8) & 255, value & 255];
  return `rgba(${r}, ${g}, ${b}, ${a === 255 ? 1 : Number((a / 255).toFixed(3))})`;
}

const pairs = (text) => JSON.parse(text.replace(/\{/g, '[').replace(/\}/g, ']'));

test('the application\'s colours, pen, fonts and texts', () => {
  assert.equal(OVERLAY.outlineColour, cssOf(constant('kOutlineColour')));
  assert.equal(OVERLAY.tintColour, cssOf(constant('kTintColour')));
  assert.equal(OVERLAY.textColour, cssOf(constant('kTextColour')));
  assert.equal(OVERLAY.noticeColour, cssOf(constant('kNoticeColour')));
  assert.equal(OVERLAY.outlineWidth, parseFloat(constant('kOutlineWidth')));
  assert.equal(`"${OVERLAY.fontFamily}"`, constant('kOverlayFontFamily'));
  assert.equal(OVERLAY.labelPoints, parseFloat(constant('kLabelFontPoints')));
  assert.equal(OVERLAY.cornerPoints, parseFloat(constant('kCornerFontPoints')));
  assert.equal(OVERLAY.noticePoints, parseFloat(constant('kNoticeFontPoints')));
  assert.equal(`"${OVERLAY.notFoundText}"`, constant('kNotFoundText'));
  assert.deepEqual(OVERLAY.outlineSegments, pairs(constant('kOutlineSegments').replace(/^\{\{(.*)\}\}$/, '[$1]')));
  assert.deepEqual(OVERLAY.perimeterOrder, pairs(constant('kPerimeterOrder')));
});

test('label and corner texts', () => {
  const corners = [{ x: 10, y: 20 }, { x: 110, y: 22 }, { x: 9, y: 80 }, { x: 108, y: -3 }];
  assert.equal(labelText({ symbology: 'EAN-13', text: '5012345678900' }, 0.0425), 'EAN-13\n5012345678900\n0.043 seconds');
  assert.equal(labelText({ symbology: 'Code 39', text: '' }, 2), 'Code 39\n\n2.000 seconds');
  assert.equal(cornerText(corners), '(10,20),(9,80),\n(108,-3),(110,22)');
});

test('pictures are shrunk to fit, never enlarged', () => {
  const cases = [
    [960, 640, 400, 300, 1],
    [960, 640, 1920, 640, 0.5],
    [960, 640, 960, 1280, 0.5],
    [960, 640, 960, 640, 1],
  ];
  for (const [w, h, iw, ih, scale] of cases) assert.equal(fitScale(w, h, iw, ih), scale, `${iw} x ${ih}`);
});

// Reading and comparing the game's shots (PNG), for the web tests.
'use strict';
const zlib = require('zlib');

// PNG: enough of a reader for the shots (8 bits, RGB or RGBA, not interlaced)
function readPng(bytes) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (pos < bytes.length) {
    const length = bytes.readUInt32BE(pos), type = bytes.toString('latin1', pos + 4, pos + 8);
    const body = bytes.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error('PNG kind not read here');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data)), stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      pixels[y * stride + x] = (row[x] + predictor) & 255;
    }
  }
  return { width, height, channels, pixels };
}

// Mean and largest difference a colour channel, and the share of pixels off by more than a quarter of the
// range.
function compare(a, b) {
  if (a.width !== b.width || a.height !== b.height) return { mean: 255, max: 255, far: 1 };
  let sum = 0, far = 0, max = 0;
  for (let i = 0; i < a.width * a.height; i++) {
    let worst = 0;
    for (let c = 0; c < 3; c++) {
      const d = Math.abs(a.pixels[i * a.channels + c] - b.pixels[i * b.channels + c]);
      sum += d;
      worst = Math.max(worst, d);
    }
    if (worst > 64) far++;
    max = Math.max(max, worst);
  }
  return { mean: sum / (3 * a.width * a.height), max, far: far / (a.width * a.height) };
}

module.exports = { readPng, compare };

// Just enough PNG for the browser test: reading the replay tool's snapshots
// (palette images of 1, 2, 4 or 8 bits, also truecolour ones) as RGBA, and
// writing a truecolour PNG of a browser frame when it differs.
'use strict';

const zlib = require('node:zlib');

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes the per-row filters in place; `bpp` is the whole bytes per pixel
// (at least 1), `stride` the bytes of one row without its filter byte.
function unfilter(data, height, stride, bpp) {
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = data[y * (stride + 1)];
    const row = data.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const o = y * stride;
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? out[o + i - bpp] : 0;
      const b = y > 0 ? out[o - stride + i] : 0;
      const c = i >= bpp && y > 0 ? out[o - stride + i - bpp] : 0;
      let v;
      switch (filter) {
        case 0: v = row[i]; break;
        case 1: v = row[i] + a; break;
        case 2: v = row[i] + b; break;
        case 3: v = row[i] + ((a + b) >> 1); break;
        case 4: v = row[i] + paeth(a, b, c); break;
        default: throw new Error(`PNG row ${y} has the unknown filter ${filter}`);
      }
      out[o + i] = v & 0xff;
    }
  }
  return out;
}

// Returns { width, height, rgba: Buffer, indices: Buffer|null, palette }.
function decodePng(file) {
  if (file.length < 8 || !file.subarray(0, 8).equals(SIGNATURE)) throw new Error('not a PNG file');
  let pos = 8;
  let header = null;
  let palette = null;
  const idat = [];
  while (pos + 8 <= file.length) {
    const length = file.readUInt32BE(pos);
    const type = file.toString('latin1', pos + 4, pos + 8);
    const body = file.subarray(pos + 8, pos + 8 + length);
    if (body.length !== length) throw new Error(`PNG chunk ${type} is cut short`);
    if (type === 'IHDR') {
      header = {
        width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8],
        colourType: body[9], interlace: body[12],
      };
    } else if (type === 'PLTE') {
      palette = [];
      for (let i = 0; i + 2 < body.length; i += 3) palette.push([body[i], body[i + 1], body[i + 2]]);
    } else if (type === 'IDAT') {
      idat.push(body);
    } else if (type === 'IEND') {
      break;
    }
    pos += 12 + length;
  }
  if (!header) throw new Error('PNG without IHDR');
  if (header.interlace !== 0) throw new Error('interlaced PNG');
  const { width, height, depth, colourType } = header;
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[colourType];
  if (!channels) throw new Error(`PNG colour type ${colourType}`);
  if (colourType !== 3 && depth !== 8) throw new Error(`PNG colour type ${colourType} at ${depth} bits`);
  if (colourType === 3 && !palette) throw new Error('palette PNG without PLTE');
  const bits = depth * channels;
  const stride = Math.ceil((width * bits) / 8);
  const raw = unfilter(zlib.inflateSync(Buffer.concat(idat)), height, stride, Math.max(1, bits >> 3));

  const rgba = Buffer.alloc(width * height * 4);
  const indices = colourType === 3 ? Buffer.alloc(width * height) : null;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const p = y * width + x;
      let r, g, b, a = 255;
      if (colourType === 3) {
        const bit = x * depth;
        const byte = raw[y * stride + (bit >> 3)];
        const index = (byte >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        indices[p] = index;
        if (index >= palette.length) throw new Error(`PNG pixel ${x},${y} outside the palette`);
        [r, g, b] = palette[index];
      } else {
        const s = raw.subarray(y * stride + x * channels, y * stride + (x + 1) * channels);
        if (channels <= 2) { r = g = b = s[0]; if (channels === 2) a = s[1]; }
        else { [r, g, b] = s; if (channels === 4) a = s[3]; }
      }
      rgba[p * 4] = r; rgba[p * 4 + 1] = g; rgba[p * 4 + 2] = b; rgba[p * 4 + 3] = a;
    }
  }
  return { width, height, rgba, indices, palette };
}

const CRC_TABLE = (() => {
  const table = new Int32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c;
  }
  return table;
})();

function crc32(buffer) {
  let c = -1;
  for (const byte of buffer) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ -1) >>> 0;
}

function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, crc]);
}

// An RGBA image as an 8-bit truecolour-with-alpha PNG, rows unfiltered.
function encodePng(width, height, rgba) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = 6;
  const raw = Buffer.alloc(height * (width * 4 + 1));
  for (let y = 0; y < height; ++y) {
    Buffer.from(rgba.buffer, rgba.byteOffset + y * width * 4, width * 4).copy(raw, y * (width * 4 + 1) + 1);
  }
  return Buffer.concat([SIGNATURE, chunk('IHDR', ihdr), chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

module.exports = { decodePng, encodePng };

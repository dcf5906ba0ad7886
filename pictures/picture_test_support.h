// Writers of small picture files in every format, for the tests, the benchmarks and the fuzz corpus.
//
// Header only, not part of the library. Pixels are given top row first; each
// writer lays them out the way its format stores them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include "platform/little_endian.h"

namespace pictures::testing {

using Bytes = std::vector<uint8_t>;

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};

inline void Put16(Bytes& b, unsigned v) {
  b.resize(b.size() + 2);
  platform::WriteU16(b.data() + b.size() - 2, uint16_t(v));
}
inline void Put32(Bytes& b, uint32_t v) {
  b.resize(b.size() + 4);
  platform::WriteU32(b.data() + b.size() - 4, v);
}

// ---- GIF ----

// GIF LZW: codes least significant bit first, widening as the table fills.
// With `clearWhenFull` a clear code follows when the table reaches 4096
// entries; without it the full table is used as it stands.
inline Bytes EncodeLzw(const uint8_t* pixels, size_t count, unsigned minCodeSize, bool clearWhenFull = true) {
  Bytes out;
  uint64_t buffer = 0;
  unsigned bits = 0;
  auto write = [&](unsigned code, unsigned width) {
    buffer |= uint64_t(code) << bits;
    bits += width;
    while (bits >= 8) {
      out.push_back(uint8_t(buffer));
      buffer >>= 8;
      bits -= 8;
    }
  };
  const unsigned clear = 1u << minCodeSize, end = clear + 1;
  unsigned width = minCodeSize + 1, next = clear + 2;
  std::unordered_map<uint32_t, unsigned> table;
  write(clear, width);
  if (count > 0) {
    unsigned prefix = pixels[0];
    for (size_t i = 1; i < count; ++i) {
      const uint32_t key = prefix << 8 | pixels[i];
      auto found = table.find(key);
      if (found != table.end()) {
        prefix = found->second;
        continue;
      }
      write(prefix, width);
      if (next < 4096) {
        table[key] = next++;
        if (next > (1u << width) && width < 12) ++width;
        if (next == 4096 && clearWhenFull) {
          write(clear, width);
          table.clear();
          width = minCodeSize + 1;
          next = clear + 2;
        }
      }
      prefix = pixels[i];
    }
    write(prefix, width);
    // The reader defines one more entry on reading the last code, which may widen the end code.
    if (next < 4096 && ++next > (1u << width) && width < 12) ++width;
  }
  write(end, width);
  if (bits > 0) out.push_back(uint8_t(buffer));
  return out;
}

inline void PutSubBlocks(Bytes& b, const Bytes& data) {
  for (size_t i = 0; i < data.size(); i += 255) {
    const size_t n = std::min<size_t>(255, data.size() - i);
    b.push_back(uint8_t(n));
    b.insert(b.end(), data.begin() + i, data.begin() + i + n);
  }
  b.push_back(0);
}

// The table-size field for a table of `entries` colours (padded to a power of two, at least 2).
inline unsigned GifTableBits(size_t entries) {
  unsigned n = 0;
  while ((2u << n) < entries) ++n;
  return n;
}

inline void PutGifTable(Bytes& b, const std::vector<Rgb>& table) {
  const size_t entries = 2u << GifTableBits(table.size());
  for (size_t i = 0; i < entries; ++i) {
    const Rgb c = i < table.size() ? table[i] : Rgb{};
    b.insert(b.end(), {c.red, c.green, c.blue});
  }
}

struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width x height indexes, top row first
  std::vector<Rgb> localTable;  // empty: the global table
  bool interlaced = false;
  bool control = true;          // write a graphic control extension before the image
  unsigned disposalMethod = 0;  // 0-7, written into bits 2-4
  bool transparent = false;
  uint8_t transparentIndex = 0;
  uint16_t delay = 0;
  unsigned minCodeSize = 8;
  bool clearWhenFull = true;
};

inline Bytes BuildGif(int screenWidth, int screenHeight, const std::vector<Rgb>& globalTable,
                      const std::vector<GifFrame>& frames, bool trailer = true, uint8_t background = 0) {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(b, screenWidth);
  Put16(b, screenHeight);
  b.push_back(globalTable.empty() ? 0 : uint8_t(0x80 | 0x70 | GifTableBits(globalTable.size())));
  b.push_back(background);
  b.push_back(0);
  if (!globalTable.empty()) PutGifTable(b, globalTable);
  for (const GifFrame& f : frames) {
    if (f.control) {
      b.insert(b.end(), {0x21, 0xF9, 4, uint8_t((f.disposalMethod & 7) << 2 | (f.transparent ? 1 : 0))});
      Put16(b, f.delay);
      b.insert(b.end(), {f.transparentIndex, 0});
    }
    b.push_back(0x2C);
    Put16(b, f.left);
    Put16(b, f.top);
    Put16(b, f.width);
    Put16(b, f.height);
    uint8_t flags = f.interlaced ? 0x40 : 0;
    if (!f.localTable.empty()) flags |= uint8_t(0x80 | GifTableBits(f.localTable.size()));
    b.push_back(flags);
    if (!f.localTable.empty()) PutGifTable(b, f.localTable);
    b.push_back(uint8_t(f.minCodeSize));
    std::vector<uint8_t> order;
    if (f.interlaced) {
      const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < f.height; y += step[pass])
          order.insert(order.end(), f.pixels.begin() + y * f.width, f.pixels.begin() + (y + 1) * f.width);
    } else {
      order = f.pixels;
    }
    PutSubBlocks(b, EncodeLzw(order.data(), order.size(), f.minCodeSize, f.clearWhenFull));
  }
  if (trailer) b.push_back(0x3B);
  return b;
}

// ---- BMP ----

// `values` are palette indexes for 1, 4 and 8 bits and 0xRRGGBB for 24 and 32
// (0xAARRGGBB with `alpha`; otherwise the fourth byte of a 32-bit pixel is filler).
// The colours-used field is `colorsUsed`, or the palette size when it is -1.
inline Bytes BuildBmp(int width, int height, unsigned bitCount, const std::vector<uint32_t>& values,
                      const std::vector<Rgb>& palette = {}, bool topDown = false, int64_t colorsUsed = -1,
                      uint32_t compression = 0, bool alpha = false) {
  const size_t stride = (size_t(width) * bitCount + 31) / 32 * 4;
  const size_t tableBytes = bitCount <= 8 ? palette.size() * 4 : 0;
  const uint32_t pixelOffset = uint32_t(54 + tableBytes);
  Bytes b = {'B', 'M'};
  Put32(b, uint32_t(pixelOffset + stride * height));
  Put32(b, 0);
  Put32(b, pixelOffset);
  Put32(b, 40);
  Put32(b, uint32_t(width));
  Put32(b, uint32_t(topDown ? -height : height));
  Put16(b, 1);
  Put16(b, bitCount);
  Put32(b, compression);
  Put32(b, uint32_t(stride * height));
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, uint32_t(colorsUsed < 0 ? (bitCount <= 8 ? palette.size() : 0) : colorsUsed));
  Put32(b, 0);
  if (bitCount <= 8)
    for (const Rgb& c : palette) b.insert(b.end(), {c.blue, c.green, c.red, 0});
  for (int i = 0; i < height; ++i) {
    const int y = topDown ? i : height - 1 - i;
    Bytes row(stride, 0);
    for (int x = 0; x < width; ++x) {
      const uint32_t v = values[size_t(y) * width + x];
      switch (bitCount) {
        case 1: row[x / 8] |= uint8_t((v & 1) << (7 - x % 8)); break;
        case 4: row[x / 2] |= uint8_t((v & 15) << (x % 2 ? 0 : 4)); break;
        case 8: row[x] = uint8_t(v); break;
        case 24: row[3 * x] = uint8_t(v), row[3 * x + 1] = uint8_t(v >> 8), row[3 * x + 2] = uint8_t(v >> 16); break;
        case 32:
          row[4 * x] = uint8_t(v), row[4 * x + 1] = uint8_t(v >> 8), row[4 * x + 2] = uint8_t(v >> 16);
          row[4 * x + 3] = alpha ? uint8_t(v >> 24) : 0xA5;
          break;
      }
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

// ---- PCX ----

inline void PutRunLength(Bytes& b, const uint8_t* line, size_t n) {
  for (size_t i = 0; i < n;) {
    size_t run = 1;
    while (i + run < n && run < 63 && line[i + run] == line[i]) ++run;
    if (run > 1 || line[i] >= 0xC0) b.push_back(uint8_t(0xC0 + run));
    b.push_back(line[i]);
    i += run;
  }
}

inline Bytes PcxHeader(int width, int height, unsigned version, unsigned bitsPerPixel, size_t bytesPerLine) {
  Bytes b(128, 0);
  b[0] = 0x0A;
  b[1] = uint8_t(version);
  b[2] = 1;
  b[3] = uint8_t(bitsPerPixel);
  platform::WriteU16(&b[8], uint16_t(width - 1));
  platform::WriteU16(&b[10], uint16_t(height - 1));
  b[65] = 1;
  platform::WriteU16(&b[66], uint16_t(bytesPerLine));
  return b;
}

// An 8-bit PCX; without a palette the trailing colour table is left out.
inline Bytes BuildPcx8(int width, int height, const std::vector<uint8_t>& indexes, const std::vector<Rgb>& palette) {
  const size_t bytesPerLine = (size_t(width) + 1) / 2 * 2;
  Bytes b = PcxHeader(width, height, 5, 8, bytesPerLine);
  Bytes line(bytesPerLine, 0);
  for (int y = 0; y < height; ++y) {
    std::memcpy(line.data(), indexes.data() + size_t(y) * width, size_t(width));
    PutRunLength(b, line.data(), line.size());
  }
  if (!palette.empty()) {
    b.push_back(12);
    for (int i = 0; i < 256; ++i) {
      const Rgb c = i < int(palette.size()) ? palette[i] : Rgb{};
      b.insert(b.end(), {c.red, c.green, c.blue});
    }
  }
  return b;
}

// A 1-bit PCX (version 3); `bits` holds 0 or 1 per pixel.
inline Bytes BuildPcx1(int width, int height, const std::vector<uint8_t>& bits) {
  const size_t bytesPerLine = (size_t(width) + 15) / 16 * 2;
  Bytes b = PcxHeader(width, height, 3, 1, bytesPerLine);
  for (int y = 0; y < height; ++y) {
    Bytes line(bytesPerLine, 0);
    for (int x = 0; x < width; ++x) line[x / 8] |= uint8_t((bits[size_t(y) * width + x] & 1) << (7 - x % 8));
    PutRunLength(b, line.data(), line.size());
  }
  return b;
}

// ---- ICO and CUR ----

// One icon image as a device-independent bitmap: `values` as for BuildBmp
// (with alpha at 32 bits), `mask` 1 where the target shows through.
inline Bytes BuildIconDib(int width, int height, unsigned bitCount, const std::vector<uint32_t>& values,
                          const std::vector<uint8_t>& mask, const std::vector<Rgb>& palette = {}) {
  Bytes bmp = BuildBmp(width, height, bitCount, values, palette, false, -1, 0, /*alpha=*/true);
  Bytes image(bmp.begin() + 14, bmp.end());
  platform::WriteU16(&image[8], uint16_t(2 * height));  // colour and mask rows
  const size_t stride = (size_t(width) + 31) / 32 * 4;
  for (int i = 0; i < height; ++i) {
    const int y = height - 1 - i;
    Bytes row(stride, 0);
    for (int x = 0; x < width; ++x) row[x / 8] |= uint8_t((mask[size_t(y) * width + x] & 1) << (7 - x % 8));
    image.insert(image.end(), row.begin(), row.end());
  }
  return image;
}

struct IconEntry {
  uint8_t widthByte = 0, heightByte = 0, colorCount = 0;
  Bytes image;
};

inline Bytes BuildIco(const std::vector<IconEntry>& entries, unsigned type = 1) {
  Bytes b;
  Put16(b, 0);
  Put16(b, type);
  Put16(b, unsigned(entries.size()));
  uint32_t offset = uint32_t(6 + 16 * entries.size());
  for (const IconEntry& e : entries) {
    b.insert(b.end(), {e.widthByte, e.heightByte, e.colorCount, 0});
    Put16(b, 1);
    Put16(b, 32);
    Put32(b, uint32_t(e.image.size()));
    Put32(b, offset);
    offset += uint32_t(e.image.size());
  }
  for (const IconEntry& e : entries) b.insert(b.end(), e.image.begin(), e.image.end());
  return b;
}

// ---- PNG and JPEG through their libraries ----

// `bgra`: width x height x 4 bytes, top row first.
inline Bytes EncodePng(int width, int height, const std::vector<uint8_t>& bgra) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = uint32_t(width);
  image.height = uint32_t(height);
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, bgra.data(), 0, nullptr)) return {};
  Bytes out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, bgra.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

inline void PutBigEndian32(Bytes& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
}

inline void PutPngChunk(Bytes& b, const std::string& type, const Bytes& data) {
  Bytes chunk(type.begin(), type.end());
  chunk.insert(chunk.end(), data.begin(), data.end());
  PutBigEndian32(b, uint32_t(data.size()));
  b.insert(b.end(), chunk.begin(), chunk.end());
  PutBigEndian32(b, uint32_t(crc32(0, chunk.data(), uInt(chunk.size()))));
}

// A 16-bit PNG built chunk by chunk (libpng's simplified writer always adds
// gamma information to 16-bit files). Colour type 0 grey, 2 RGB, 4 grey and
// alpha, 6 RGB and alpha; `samples` in that order per pixel, top row first;
// `extra` chunks (such as "gAMA") go before the image data.
inline Bytes BuildPng16(int width, int height, int colourType, const std::vector<uint16_t>& samples,
                        const std::vector<std::pair<std::string, Bytes>>& extra = {}) {
  const int channels = colourType == 0 ? 1 : colourType == 2 ? 3 : colourType == 4 ? 2 : 4;
  Bytes raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    for (int i = 0; i < width * channels; ++i) {
      const uint16_t v = samples[size_t(y) * width * channels + i];
      raw.push_back(uint8_t(v >> 8));
      raw.push_back(uint8_t(v));
    }
  }
  uLongf size = compressBound(uLong(raw.size()));
  Bytes compressed(size);
  if (compress(compressed.data(), &size, raw.data(), uLong(raw.size())) != Z_OK) return {};
  compressed.resize(size);
  Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes header;
  PutBigEndian32(header, uint32_t(width));
  PutBigEndian32(header, uint32_t(height));
  header.insert(header.end(), {16, uint8_t(colourType), 0, 0, 0});
  PutPngChunk(b, "IHDR", header);
  for (const auto& [type, data] : extra) PutPngChunk(b, type, data);
  PutPngChunk(b, "IDAT", compressed);
  PutPngChunk(b, "IEND", {});
  return b;
}

// `samples`: width x height x components bytes (red, green, blue; grey; or
// cyan, magenta, yellow, black), top row first.
inline Bytes EncodeJpeg(int width, int height, int components, const std::vector<uint8_t>& samples,
                        int quality = 95) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = unsigned(width);
  info.image_height = unsigned(height);
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(samples.data()) + size_t(info.next_scanline) * width * components;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  free(buffer);
  return out;
}

}  // namespace pictures::testing

// Build step: reads the VGA 8x14 console font (PSF1 with a Unicode table, gzip-compressed) and
// writes the glyph table of code page 437 as C++ source. Each code is looked up by its Unicode
// character; a few characters sit under other code points in the font (the triangles 16 and 17
// under U+25B6 and U+25C0, where this font keeps arrows); the handful the font lacks get a glyph
// made from a related one (mirrored or flipped) or, failing that, a small drawn one, so that
// every code shows. The box-drawing codes 181..216 (the double-line and mixed ones among them)
// come from a second font: the first maps them to its single-line glyphs.
//
// usage: make_font <font.psf.gz> <box-font.psf.gz> <out.inc>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "screen/surface/cp437.h"

namespace {

using Glyph = std::array<std::uint8_t, 14>;

int Fail(const std::string& message) {
  std::fprintf(stderr, "make_font: %s\n", message.c_str());
  return 1;
}

std::vector<std::uint8_t> ReadGzip(const char* path, std::string& error) {
  std::vector<std::uint8_t> data;
  gzFile f = gzopen(path, "rb");
  if (f == nullptr) {
    error = std::string("cannot open ") + path +
            " (install the console-setup-linux package: apt-get install console-setup-linux)";
    return data;
  }
  std::uint8_t buf[4096];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
  if (n < 0) error = std::string("cannot read ") + path;
  gzclose(f);
  return data;
}

// Mirror left to right.
Glyph Mirror(const Glyph& g) {
  Glyph out{};
  for (int r = 0; r < 14; ++r) {
    std::uint8_t v = 0;
    for (int b = 0; b < 8; ++b)
      if (g[r] & (1u << b)) v = static_cast<std::uint8_t>(v | (0x80u >> b));
    out[r] = v;
  }
  return out;
}

void Bounds(const Glyph& g, int& top, int& bottom) {
  top = 14;
  bottom = -1;
  for (int r = 0; r < 14; ++r)
    if (g[r] != 0) {
      if (top == 14) top = r;
      bottom = r;
    }
}

// Upside down within the rows the glyph uses (so it keeps its height on the line).
Glyph FlipInPlace(const Glyph& g) {
  int top, bottom;
  Bounds(g, top, bottom);
  Glyph out{};
  for (int r = top; r <= bottom; ++r) out[r] = g[top + bottom - r];
  return out;
}


// Characters with no related glyph in the font, drawn in the style of the VGA font (strokes
// two pixels wide, x-height rows 5..11).
const std::map<int, Glyph> kDrawn = {
    {20, {0x00, 0x00, 0x7F, 0xDB, 0xDB, 0xDB, 0x7B, 0x1B, 0x1B, 0x1B, 0x1B, 0x00, 0x00, 0x00}},   // pilcrow
    {158, {0x00, 0x00, 0xF8, 0xCC, 0xCC, 0xF8, 0xC4, 0xCF, 0xC4, 0xC4, 0xC4, 0xC3, 0x00, 0x00}},  // peseta
    {236, {0x00, 0x00, 0x00, 0x00, 0x00, 0x66, 0xDB, 0xDB, 0xDB, 0x66, 0x00, 0x00, 0x00, 0x00}},  // infinity
    {252, {0x00, 0xD8, 0x6C, 0x6C, 0x6C, 0x6C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},  // superscript n
    // Mixed box characters the box font lacks, on its lines: single horizontal row 7, double
    // rows 5 and 7, single vertical 0x18, double vertical 0x36.
    {182, {0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0xF6, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36}},  // double vertical, single left
    {183, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFE, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36}},  // double down, single left
    {184, {0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x18, 0xF8, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18}},  // single down, double left
    {189, {0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0xFE, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},  // double up, single left
    {209, {0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18}},  // single down, double horizontal
    {210, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36}},  // double down, single horizontal
    {214, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3F, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36}},  // double down, single right
    {215, {0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0xFF, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36}},  // double vertical, single horizontal
};

// Three bars from the two of "=" at the same spacing.
Glyph ThreeBars(const Glyph& g) {
  std::vector<int> bars;
  for (int r = 0; r < 14; ++r)
    if (g[r] != 0) bars.push_back(r);
  Glyph out{};
  if (bars.size() < 2) return g;
  int gap = bars.back() - bars.front();
  std::uint8_t bar = g[bars.front()];
  int first = bars.front() - gap / 2;
  if (first < 0) first = 0;
  for (int k = 0; k < 3; ++k) {
    int r = first + k * gap;
    if (r < 14) out[r] = bar;
  }
  return out;
}

// A PSF1 font of 14-row glyphs with its Unicode table.
struct Font {
  std::vector<std::uint8_t> d;
  std::map<char32_t, int> by_unicode;

  // A blank glyph counts as missing for any character but a blank.
  bool Find(char32_t u, Glyph& out) const {
    auto it = by_unicode.find(u);
    if (it == by_unicode.end()) return false;
    bool ink = false;
    for (int r = 0; r < 14; ++r) {
      out[r] = d[4 + static_cast<std::size_t>(it->second) * 14 + r];
      ink = ink || out[r] != 0;
    }
    return ink || u == 0x0020 || u == 0x00A0;
  }
};

bool ReadFont(const char* path, Font& font, std::string& error) {
  std::vector<std::uint8_t>& d = font.d;
  d = ReadGzip(path, error);
  if (!error.empty()) return false;
  if (d.size() < 4 || d[0] != 0x36 || d[1] != 0x04) return error = std::string(path) + " is not a PSF1 font", false;
  int mode = d[2];
  int height = d[3];
  int count = (mode & 0x01) ? 512 : 256;
  if (height != 14) return error = std::string(path) + ": glyphs are " + std::to_string(height) + " rows, not 14", false;
  if (!(mode & 0x02)) return error = std::string(path) + " has no Unicode table", false;
  std::size_t table = 4 + static_cast<std::size_t>(count) * 14;
  if (d.size() < table) return error = std::string(path) + " is truncated", false;

  // Unicode table: per glyph a list of 16-bit code points, 0xFFFE starts combining sequences
  // (skipped), 0xFFFF ends the glyph's entry.
  int glyph = 0;
  bool in_sequence = false;
  for (std::size_t i = table; i + 1 < d.size() && glyph < count; i += 2) {
    unsigned v = d[i] | (d[i + 1] << 8);
    if (v == 0xFFFF) {
      ++glyph;
      in_sequence = false;
    } else if (v == 0xFFFE) {
      in_sequence = true;
    } else if (!in_sequence) {
      font.by_unicode.emplace(static_cast<char32_t>(v), glyph);
    }
  }
  return true;
}

// The codes of the box-drawing block taken from the second font.
constexpr int kFirstBoxCode = 181, kLastBoxCode = 216;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Fail("usage: make_font <font.psf.gz> <box-font.psf.gz> <out.inc>");
  std::string error;
  Font font, box_font;
  if (!ReadFont(argv[1], font, error) || !ReadFont(argv[2], box_font, error)) return Fail(error);
  auto find = [&](char32_t u, Glyph& out) { return font.Find(u, out); };
  // The second font must draw a double line apart from a single one, or it is no use here.
  {
    Glyph single{}, twice{};
    if (!box_font.Find(0x2502, single) || !box_font.Find(0x2551, twice) || single == twice) {
      return Fail(std::string(argv[2]) + " has no double-line box characters");
    }
  }
  // Other code points under which the font keeps a character.
  const std::map<char32_t, std::vector<char32_t>> alternates = {
      {0x25BA, {0x25B6}}, {0x25C4, {0x25C0}}, {0x2022, {0x2219}}, {0x00A0, {0x0020}},
      {0x25AC, {0x2582}}, {0x221F, {0x2514}}, {0x2302, {0x0394}},
  };

  std::array<Glyph, 256> glyphs{};
  std::string made;
  for (int code = 0; code < 256; ++code) {
    char32_t u = screen::kCp437ToUnicode[static_cast<std::size_t>(code)];
    Glyph g{};
    // Fix: the double-line and mixed box characters come from the font that has them; the
    // first font shows them all as single lines (the title's frames, the score grid's wall).
    bool ok = code >= kFirstBoxCode && code <= kLastBoxCode ? box_font.Find(u, g) : find(u, g);
    if (!ok) {
      auto alt = alternates.find(u);
      if (alt != alternates.end())
        for (char32_t a : alt->second)
          if ((ok = find(a, g))) break;
    }
    if (!ok) {
      Glyph base{};
      switch (code) {
        case 169: ok = find(0x00AC, base) && (g = Mirror(base), true); break;     // reversed not
        case 239: ok = find(U'U', base) && (g = FlipInPlace(base), true); break;  // intersection
        case 240: ok = find(U'=', base) && (g = ThreeBars(base), true); break;    // identical to
        default: break;
      }
      if (!ok && kDrawn.count(code)) {
        g = kDrawn.at(code);
        ok = true;
      }
      if (!ok) ok = find(0xFFFD, g) || find(U'?', g);
      if (!ok) return Fail("no glyph for code " + std::to_string(code));
      made += " " + std::to_string(code);
    }
    glyphs[code] = g;
  }

  FILE* out = std::fopen(argv[3], "w");
  if (out == nullptr) return Fail(std::string("cannot write ") + argv[3]);
  std::fprintf(out, "// Generated by make_font from %s (codes %d..%d from %s). Do not edit.\n", argv[1],
               kFirstBoxCode, kLastBoxCode, argv[2]);
  std::fprintf(out, "// Codes given a made glyph:%s\n", made.c_str());
  for (int code = 0; code < 256; ++code) {
    std::fprintf(out, "{{");
    for (int r = 0; r < 14; ++r) std::fprintf(out, "0x%02X%s", glyphs[code][r], r < 13 ? "," : "");
    std::fprintf(out, "}},  // %d\n", code);
  }
  if (std::fclose(out) != 0) return Fail(std::string("cannot write ") + argv[3]);
  return 0;
}

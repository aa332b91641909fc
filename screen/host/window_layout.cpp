/*
 * Turns a window size into rectangles and fills them with pixels, using integer arithmetic
 * throughout. LayoutWindow asks LayoutPicture for the picture and gives the coach what is left;
 * CoachText breaks the words into coloured lines for that place, PaintAside turns lines into a
 * pixel block, and Blit copies the block into the window. ComposeWindow runs this chain, with the
 * card last because it covers part of the picture. The functions share no state, and a window
 * without room yields a picture of width 0, which callers test before going on.
 */
#include "screen/host/window_layout.h"

#include <algorithm>

#include "screen/surface/surface.h"

namespace screen {

PictureLayout LayoutPicture(int width, int height) {
  PictureLayout p;
  int room = height - kHintStripHeight;
  if (width <= 0 || room <= 0) return p;
  // Cross-multiplying compares the shapes without losing a fraction, and long long keeps large
  // sizes from overflowing. At 1920x1080 the room is 1062 high: 5760 > 4248, so the height decides
  // and the picture is 1416x1062 at x = 252.
  if (static_cast<long long>(width) * 3 > static_cast<long long>(room) * 4) {
    p.height = room;
    p.width = static_cast<int>(static_cast<long long>(room) * 4 / 3);
  } else {
    p.width = width;
    p.height = static_cast<int>(static_cast<long long>(width) * 3 / 4);
  }
  p.x = (width - p.width) / 2;
  p.y = (room - p.height) / 2;
  // Just above the shown size, so the bilinear step only ever shrinks, and by half at most.
  p.factor_x = std::max(1, (p.width + kWidth - 1) / kWidth);
  // Both divisions round up: a height of 1062 gives (1062 + 349) / 350 = 4, while an exact 350
  // stays at 1.
  p.factor_y = std::max(1, (p.height + kHeight - 1) / kHeight);
  return p;
}

// The panel is tried first, with the picture at full height. At 1066x618 the picture is 800x600
// and 266 pixels remain, enough for the panel; at 1024x786 nothing remains, so the layout is
// computed again for the strip.
WindowLayout LayoutWindow(int width, int height) {
  WindowLayout w;
  w.picture = LayoutPicture(width, height);
  if (w.picture.width > 0 && width - w.picture.width >= kCoachMinWidth) {
    w.beside = true;
    // The picture came back centred; moving it to the left edge joins both side bars into one
    // panel.
    w.picture.x = 0;
    w.coach = AsideRect{w.picture.width, 0, width - w.picture.width, height};
    return w;
  }
  // The coach strip comes off the height before the picture is fitted, so picture, hint strip and
  // coach strip together stay within the window. If no picture fits, the coach keeps its empty
  // rectangle.
  w.picture = LayoutPicture(width, height - kCoachStripHeight);
  if (w.picture.width > 0) {
    w.coach = AsideRect{0, w.picture.y + w.picture.height + kHintStripHeight, width, kCoachStripHeight};
  }
  return w;
}

int CoachFactor(const WindowLayout& layout) {
  return layout.beside && layout.coach.width >= 2 * kCoachMinWidth + 4 * kCellWidth ? 2 : 1;
}

namespace {

// Words wrapped into lines of at most columns characters, in one colour.
void Wrap(std::vector<AsideLine>& out, const std::string& text, int columns, int colour, const std::string& indent = "") {
  // Greedy filling: a word goes on the current line unless it and its blank would pass the
  // columns. The indent is put only on continuation lines, so a wrapped play can be told from the
  // next one.
  if (columns <= 0 || text.empty()) return;
  std::string line;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(i, end - i);
    i = end + 1;
    const std::size_t room = static_cast<std::size_t>(columns);
    if (!line.empty() && line.size() + 1 + word.size() > room) {
      out.push_back({{colour, line}});
      line = indent;
    }
    // A word longer than a whole line is cut, and its tail is not carried over.
    if (word.size() > room) word.resize(room);
    line += (line.empty() || line == indent ? "" : " ") + word;
  }
  if (!line.empty()) out.push_back({{colour, line}});
}

}  // namespace

std::vector<AsideLine> CoachText(const CoachView& view, int columns, int rows, bool panel) {
  std::vector<AsideLine> out;
  if (columns <= 0 || rows <= 0) return out;
  Wrap(out, view.asked, columns, 14);
  if (view.any_key && view.asked.empty()) Wrap(out, "Press any key to go on.", columns, 14);
  if (!panel) {
    Wrap(out, view.said, columns, 15);
    if (static_cast<int>(out.size()) > rows) out.resize(static_cast<std::size_t>(rows));
    return out;
  }
  std::vector<AsideLine> codes;
  if (!view.codes.empty()) {
    codes.push_back({});
    for (const AsideLine& line : view.codes) codes.push_back(line);
  }
  std::vector<AsideLine> news;
  // News that equals the newest account entry is left out here, because the account starts with
  // that same text.
  if (!view.said.empty() && (view.account.empty() || view.account.back() != view.said)) {
    news.push_back({});
    Wrap(news, view.said, columns, 15);
  }
  // The account, newest first, as far as the rows go.
  std::vector<AsideLine> account;
  // Question, codes and news are counted before the account, which gets the remainder; the 2 is
  // its blank line and heading. With 5 rows, 3 of question and 2 of codes, left is -2, so no play
  // is taken and the heading is dropped too.
  const int left = rows - static_cast<int>(out.size() + codes.size() + news.size()) - 2;
  for (auto it = view.account.rbegin(); it != view.account.rend(); ++it) {
    std::vector<AsideLine> play;
    Wrap(play, *it, columns, it == view.account.rbegin() ? 15 : 7, "  ");
    // Plays go in whole or not at all, and the first that does not fit ends the list, so no gap
    // appears among the plays shown.
    if (static_cast<int>(account.size() + play.size()) > left) break;
    account.insert(account.end(), play.begin(), play.end());
  }
  out.insert(out.end(), news.begin(), news.end());
  if (!account.empty()) {
    out.push_back({});
    out.push_back({{11, "Last plays, newest first:"}});
    out.insert(out.end(), account.begin(), account.end());
  }
  out.insert(out.end(), codes.begin(), codes.end());
  if (static_cast<int>(out.size()) > rows) out.resize(static_cast<std::size_t>(rows));
  return out;
}

AsideRect HintStrip(const PictureLayout& picture, int window_width) {
  return AsideRect{0, picture.y + picture.height, window_width, kHintStripHeight};
}

// Only the first occurrence of the code is picked out. The short form needs 5 columns for "room "
// besides the code: a code of 16 letters takes it at 21 columns and stands alone at 20.
AsideLine RoomLine(const std::string& code, const std::string& line, int columns) {
  if (code.empty() || columns <= 0) return {};
  const std::size_t room = static_cast<std::size_t>(columns);
  const std::size_t at = line.find(code);
  if (!line.empty() && line.size() <= room) {
    if (at == std::string::npos) return {{7, line}};
    return {{7, line.substr(0, at)}, {14, code}, {7, line.substr(at + code.size())}};
  }
  if (code.size() + 5 <= room) return {{7, "room "}, {14, code}};
  return {{14, code.substr(0, room)}};
}

AsideRect CardArea(const PictureLayout& picture) {
  // Rows 8 to 25 of the 25 text rows.
  const int top = static_cast<int>(static_cast<long long>(picture.height) * 7 * kCellHeight / kHeight);
  // The height is what remains below top, so rounding cannot move the area's lower edge off the
  // picture's.
  return AsideRect{picture.x, picture.y + top, picture.width, picture.height - top};
}

AsideRect PlaceAside(const AsideRect& area, int width, int height, int max_factor) {
  AsideRect r;
  if (width <= 0 || height <= 0 || area.width <= 0 || area.height <= 0) return r;
  // Integer division gives 0 when the block is larger than the area, which leads to the shrinking
  // branches. A 624x448 block in 320x258 is limited by its width and becomes 320x229, at y = 14.
  int factor = std::min({max_factor, area.width / width, area.height / height});
  if (factor >= 1) {
    r.width = width * factor;
    r.height = height * factor;
  } else if (static_cast<long long>(area.width) * height < static_cast<long long>(area.height) * width) {
    r.width = area.width;
    r.height = static_cast<int>(static_cast<long long>(height) * area.width / width);
  } else {
    r.height = area.height;
    r.width = static_cast<int>(static_cast<long long>(width) * area.height / height);
  }
  r.x = area.x + (area.width - r.width) / 2;
  r.y = area.y + (area.height - r.height) / 2;
  return r;
}

AsidePicture PaintAside(const std::vector<AsideLine>& lines, int background, int opacity, int frame) {
  int columns = 0;
  for (const AsideLine& line : lines) columns = std::max(columns, AsideWidth(line));
  AsidePicture pic;
  // The glyph loop writes without bounds checks, so it relies on this width covering the longest
  // line. Two columns and two lines give 32x42 pixels.
  pic.width = (columns + 2) * kCellWidth;
  pic.height = (static_cast<int>(lines.size()) + 1) * kCellHeight;
  const std::uint32_t alpha = static_cast<std::uint32_t>(std::clamp(opacity, 0, 255)) << 24;
  pic.argb.assign(static_cast<std::size_t>(pic.width) * static_cast<std::size_t>(pic.height),
                  alpha | ColourRgb(background & 15));
  for (std::size_t row = 0; row < lines.size(); ++row) {
    int x0 = kCellWidth;
    int y0 = kCellHeight / 2 + static_cast<int>(row) * kCellHeight;
    for (const AsideSpan& span : lines[row]) {
      const std::uint32_t ink = 0xFF000000u | ColourRgb(span.colour & 15);
      // Unsigned, so that character codes above 127 do not reach Glyph as negative numbers.
      for (unsigned char c : span.text) {
        const auto& glyph = Glyph(c);
        for (int gy = 0; gy < kCellHeight; ++gy) {
          for (int gx = 0; gx < kCellWidth; ++gx) {
            if (glyph[static_cast<std::size_t>(gy)] & (0x80 >> gx)) {
              pic.argb[static_cast<std::size_t>((y0 + gy) * pic.width + x0 + gx)] = ink;
            }
          }
        }
        x0 += kCellWidth;
      }
    }
  }
  // Drawn after the text, but it touches only the outermost pixels, which lie in the margin. Like
  // the glyphs, it is opaque whatever the opacity.
  if (frame >= 0) {
    const std::uint32_t ink = 0xFF000000u | ColourRgb(frame & 15);
    for (int x = 0; x < pic.width; ++x) {
      pic.argb[static_cast<std::size_t>(x)] = ink;
      pic.argb[static_cast<std::size_t>((pic.height - 1) * pic.width + x)] = ink;
    }
    for (int y = 0; y < pic.height; ++y) {
      pic.argb[static_cast<std::size_t>(y * pic.width)] = ink;
      pic.argb[static_cast<std::size_t>(y * pic.width + pic.width - 1)] = ink;
    }
  }
  return pic;
}

namespace {

// Copies a painted block onto the picture at (x, y), enlarged by factor (whole) or scaled to
// width x height; see-through pixels (alpha 0) leave what is under them.
void Blit(std::vector<std::uint32_t>& out, int out_w, int out_h, const AsidePicture& block, int x, int y, int width,
          int height) {
  if (block.width <= 0 || width <= 0 || height <= 0) return;
  // Clipping limits the loop, not the sampling: source positions still count from x and y, so a
  // block that crosses the window's edge is cropped, not squeezed.
  for (int oy = std::max(0, y); oy < std::min(out_h, y + height); ++oy) {
    const int by = (oy - y) * block.height / height;
    for (int ox = std::max(0, x); ox < std::min(out_w, x + width); ++ox) {
      const int bx = (ox - x) * block.width / width;
      const std::uint32_t p = block.argb[static_cast<std::size_t>(by * block.width + bx)];
      // Alpha is a yes or no here, with no blending: any value but 0 copies the colour at full
      // strength, and the alpha byte is then removed.
      if ((p >> 24) != 0) out[static_cast<std::size_t>(oy * out_w + ox)] = p & 0xFFFFFFu;
    }
  }
}

}  // namespace

std::vector<std::uint32_t> ComposeWindow(const Surface& surface, const CoachView& coach,
                                         const std::vector<AsideLine>* card, int width, int height) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height)), 0);
  const WindowLayout w = LayoutWindow(width, height);
  const PictureLayout& p = w.picture;
  if (p.width <= 0) return out;
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(kWidth) * kHeight);
  Render(surface, true, picture.data());
  for (int y = 0; y < p.height; ++y) {
    const int sy = y * kHeight / p.height;
    for (int x = 0; x < p.width; ++x) {
      out[static_cast<std::size_t>((p.y + y) * width + p.x + x)] = picture[static_cast<std::size_t>(sy * kWidth + x * kWidth / p.width)];
    }
  }
  const int factor = CoachFactor(w);
  // The 2 columns and 1 row taken off are the margins PaintAside adds again. A panel 266 pixels
  // wide at factor 1 holds 33 cells, so the text gets 31 columns.
  std::vector<AsideLine> lines =
      CoachText(coach, w.coach.width / (kCellWidth * factor) - 2, w.coach.height / (kCellHeight * factor) - 1, w.beside);
  if (w.beside) lines.insert(lines.begin(), {{{10, "COACH"}}, {}});
  if (w.beside) {
    for (int y = w.coach.y; y < std::min(height, w.coach.y + w.coach.height); ++y) {
      out[static_cast<std::size_t>(y * width + w.coach.x)] = ColourRgb(8);
    }
  }
  if (!lines.empty()) {
    AsidePicture text = PaintAside(lines, 0, 255, -1);
    // In a panel the text starts 2 pixels in, since its opaque background would otherwise paint
    // over the dividing line drawn above.
    Blit(out, width, height, text, w.coach.x + (w.beside ? 2 : 0), w.coach.y, text.width * factor, text.height * factor);
  }
  if (card != nullptr && !card->empty()) {
    AsidePicture block = PaintAside(*card, 1, 255, 11);
    AsideRect at = PlaceAside(CardArea(p), block.width, block.height, 4);
    Blit(out, width, height, block, at.x, at.y, at.width, at.height);
  }
  return out;
}

}  // namespace screen

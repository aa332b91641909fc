// Lines, boxes, ellipses and the pen command language.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "screen/services.h"
#include "screen/services/runtime.h"

namespace screen {
namespace detail {

// Bresenham from (x1, y1) to (x2, y2), both ends included; the style bit of the n-th pixel
// along the line (highest bit first) decides whether it is set. Pixels off the screen are
// skipped but still count for the style.
void PlotLine(int x1, int y1, int x2, int y2, int colour, std::optional<std::uint16_t> style) {
  if (R().blind) return;
  Surface& s = *R().surface;
  long long dx = std::llabs(static_cast<long long>(x2) - x1);
  long long dy = -std::llabs(static_cast<long long>(y2) - y1);
  int sx = x1 < x2 ? 1 : -1;
  int sy = y1 < y2 ? 1 : -1;
  long long err = dx + dy;
  int x = x1, y = y1;
  unsigned n = 0;
  std::uint8_t c = static_cast<std::uint8_t>(colour);
  for (;;) {
    bool on = !style || ((*style >> (15 - (n & 15))) & 1u);
    if (on && OnScreen(x, y)) s.Pixel(x, y) = c;
    ++n;
    if (x == x2 && y == y2) break;
    long long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

namespace {

void Plot(int x, int y, std::uint8_t c) {
  if (OnScreen(x, y)) R().surface->Pixel(x, y) = c;
}

// The ellipse with radii a (x) and b (y): for every column the nearest row on the curve, and for
// every row the nearest column, in each quadrant. Together they give a closed 8-connected
// outline (which a 4-connected Paint cannot leak through) at any aspect.
void PlotEllipse(int cx, int cy, long long a, long long b, std::uint8_t c) {
  if (R().blind) return;
  auto four = [&](long long x, long long y) {
    int px = static_cast<int>(x), py = static_cast<int>(y);
    Plot(cx + px, cy + py, c);
    Plot(cx - px, cy + py, c);
    Plot(cx + px, cy - py, c);
    Plot(cx - px, cy - py, c);
  };
  double da = static_cast<double>(a), db = static_cast<double>(b);
  for (long long x = 0; x <= a; ++x) {
    double t = a == 0 ? 0.0 : static_cast<double>(x) / da;
    four(x, std::llround(db * std::sqrt(std::max(0.0, 1.0 - t * t))));
  }
  for (long long y = 0; y <= b; ++y) {
    double t = b == 0 ? 0.0 : static_cast<double>(y) / db;
    four(std::llround(da * std::sqrt(std::max(0.0, 1.0 - t * t))), y);
  }
}

// A figure from (x1, y1) to (x2, y2): its colour and corners in pixels.
struct Figure {
  int colour, x1, y1, x2, y2;
};

// The start of a line or box service: a check point, and the graphics screen, the colour and
// the corners checked, each refusal naming the service.
Figure StartFigure(const char* service, float x1, float y1, float x2, float y2, int colour) {
  CheckPoint();
  RequireGraphics(service);
  Figure f{};
  f.colour = GraphicsColour(colour, service);
  f.x1 = Px(x1, service);
  f.y1 = Px(y1, service);
  f.x2 = Px(x2, service);
  f.y2 = Px(y2, service);
  return f;
}

// The end of a drawing service: the pen stands at (x, y) and the picture has changed.
void EndFigure(float x, float y) {
  R().pen_x = x;
  R().pen_y = y;
  Touch();
}

}  // namespace
}  // namespace detail

using detail::Px;
using detail::R;

void DrawLine(float x1, float y1, float x2, float y2, int colour, std::optional<std::uint16_t> style) {
  const detail::Figure f = detail::StartFigure("DrawLine", x1, y1, x2, y2, colour);
  detail::PlotLine(f.x1, f.y1, f.x2, f.y2, f.colour, style);
  detail::EndFigure(x2, y2);
}

void DrawBox(float x1, float y1, float x2, float y2, int colour, std::optional<std::uint16_t> style) {
  const detail::Figure f = detail::StartFigure("DrawBox", x1, y1, x2, y2, colour);
  detail::PlotLine(f.x1, f.y1, f.x2, f.y1, f.colour, style);
  detail::PlotLine(f.x2, f.y1, f.x2, f.y2, f.colour, style);
  detail::PlotLine(f.x2, f.y2, f.x1, f.y2, f.colour, style);
  detail::PlotLine(f.x1, f.y2, f.x1, f.y1, f.colour, style);
  detail::EndFigure(x2, y2);
}

void FillBox(float x1, float y1, float x2, float y2, int colour, std::optional<std::uint16_t> style) {
  const detail::Figure f = detail::StartFigure("FillBox", x1, y1, x2, y2, colour);
  const int c = f.colour;
  int left = f.x1, top = f.y1, right = f.x2, bottom = f.y2;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  Surface& s = *R().surface;
  int y0 = std::max(top, 0), y1c = std::min(bottom, kHeight - 1);
  int x0 = std::max(left, 0), x1c = std::min(right, kWidth - 1);
  if (R().blind) y1c = y0 - 1;  // nobody sees the screen: no pixels
  for (int y = y0; y <= y1c; ++y) {
    for (int x = x0; x <= x1c; ++x) {
      // The style restarts at each row's left end.
      unsigned n = static_cast<unsigned>(x - left);
      if (!style || ((*style >> (15 - (n & 15))) & 1u)) s.Pixel(x, y) = static_cast<std::uint8_t>(c);
    }
  }
  detail::EndFigure(x2, y2);
}

void DrawCircle(float x, float y, float r, int colour, float aspect) {
  detail::CheckPoint();
  detail::RequireGraphics("DrawCircle");
  int c = detail::GraphicsColour(colour, "DrawCircle");
  if (!std::isfinite(r) || r < 0.0f || r > 100000.0f) Fatal("DrawCircle: radius " + std::to_string(r) + " out of range");
  if (!std::isfinite(aspect) || aspect < 0.0f || aspect > 1000.0f) {
    Fatal("DrawCircle: aspect " + std::to_string(aspect) + " out of range");
  }
  // Larger radii lie wholly off the screen; the limit keeps the integer arithmetic exact.
  int rx = std::min(Round(r, "DrawCircle"), 20000);
  int ry = std::min(Round(r * aspect, "DrawCircle"), 20000);
  detail::PlotEllipse(Px(x, "DrawCircle"), Px(y, "DrawCircle"), rx, ry, static_cast<std::uint8_t>(c));
  detail::EndFigure(x, y);
}

namespace {

[[noreturn]] void Malformed(std::string_view text, std::size_t at, const std::string& what) {
  // Positions are zero-based in the parser and one-based in the message.
  Fatal("Draw \"" + std::string(text) + "\": " + what + " at character " + std::to_string(at + 1));
}

// Executes commands while reading them, with i_ always at the next unread character. Lines and pen
// moves before a malformed command have therefore already taken effect when the error is raised.
class DrawParser {
 public:
  explicit DrawParser(std::string_view text) : text_(text) {}

  void Run() {
    detail::Runtime& r = R();
    for (;;) {
      SkipBlanks();
      if (i_ >= text_.size()) break;
      std::size_t at = i_;
      char cmd = Upper(text_[i_++]);
      bool move_only = false;
      bool come_back = false;
      // Prefixes may come in either order and combine: with both, nothing is drawn and the pen
      // stays. Moving at along makes later errors point to the command letter.
      while (cmd == 'B' || cmd == 'N') {
        (cmd == 'B' ? move_only : come_back) = true;
        SkipBlanks();
        if (i_ >= text_.size()) Malformed(text_, at, "a prefix without a command");
        at = i_;
        cmd = Upper(text_[i_++]);
      }
      // Looked up again for each command, so a C affects the very next line.
      int colour = r.draw_colour ? *r.draw_colour : (r.foreground & 15);
      int px = detail::Px(r.pen_x, "Draw"), py = detail::Px(r.pen_y, "Draw");
      int nx = px, ny = py;
      switch (cmd) {
        case 'U': case 'D': case 'L': case 'R': case 'E': case 'F': case 'G': case 'H': {
          long long n = OptionalNumber(at);
          long long dx = 0, dy = 0;
          if (cmd == 'U') dy = -n;
          if (cmd == 'D') dy = n;
          if (cmd == 'L') dx = -n;
          if (cmd == 'R') dx = n;
          // Diagonals move n along both axes, and y grows downward: E10 from (100,100) ends at
          // (110,90).
          if (cmd == 'E') { dx = n; dy = -n; }
          if (cmd == 'F') { dx = n; dy = n; }
          if (cmd == 'G') { dx = -n; dy = n; }
          if (cmd == 'H') { dx = -n; dy = -n; }
          nx = Clamp(px + dx);
          ny = Clamp(py + dy);
          break;
        }
        case 'M': {
          SkipBlanks();
          // The sign of x alone decides for both axes. From (100,100), "M+5,10" ends at (105,110),
          // while "M5,-10" goes to the absolute point (5,-10).
          bool relative = i_ < text_.size() && (text_[i_] == '+' || text_[i_] == '-');
          long long x = SignedNumber(at);
          SkipBlanks();
          if (i_ >= text_.size() || text_[i_] != ',') Malformed(text_, at, "M without \",\" between x and y");
          ++i_;
          long long y = SignedNumber(at);
          nx = Clamp(relative ? px + x : x);
          ny = Clamp(relative ? py + y : y);
          break;
        }
        case 'C': {
          if (move_only || come_back) Malformed(text_, at, "a prefix before C");
          long long c = RequiredNumber(at);
          // No lower check is needed, since RequiredNumber accepts digits only.
          if (c > 15) Malformed(text_, at, "colour " + std::to_string(c) + " out of range 0..15");
          r.draw_colour = static_cast<int>(c);
          // Goes on with the outer loop, skipping the line and the pen update below.
          continue;
        }
        default:
          Malformed(text_, at, std::string("unknown command \"") + text_[at] + "\"");
      }
      if (!move_only) detail::PlotLine(px, py, nx, ny, colour, std::nullopt);
      if (!come_back) {
        r.pen_x = static_cast<float>(nx);
        r.pen_y = static_cast<float>(ny);
      }
    }
  }

 private:
  static char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
  // PlotLine steps through pixels off the screen too, so bounding the target also bounds its work.
  // Values of this size are exact in the float pen.
  static int Clamp(long long v) { return static_cast<int>(std::clamp(v, -100000ll, 100000ll)); }
  void SkipBlanks() {
    while (i_ < text_.size() && (text_[i_] == ' ' || text_[i_] == ';')) ++i_;
  }
  bool Digit() const { return i_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[i_])); }
  long long Digits(std::size_t at) {
    long long v = 0;
    int count = 0;
    while (Digit()) {
      // Counts digits rather than size, so seven digits fail even with leading zeros.
      if (++count > 6) Malformed(text_, at, "a number too large");
      v = v * 10 + (text_[i_++] - '0');
    }
    return v;
  }
  long long OptionalNumber(std::size_t at) {
    SkipBlanks();
    // "U" moves by 1, but "U0" moves by 0 and sets just the pen's pixel.
    return Digit() ? Digits(at) : 1;
  }
  long long RequiredNumber(std::size_t at) {
    SkipBlanks();
    if (!Digit()) Malformed(text_, at, "a number missing");
    return Digits(at);
  }
  long long SignedNumber(std::size_t at) {
    SkipBlanks();
    long long sign = 1;
    if (i_ < text_.size() && (text_[i_] == '+' || text_[i_] == '-')) {
      if (text_[i_] == '-') sign = -1;
      ++i_;
    }
    return sign * RequiredNumber(at);
  }

  // A view, not a copy: the caller's text must outlive the parser.
  std::string_view text_;
  std::size_t i_ = 0;
};

}  // namespace

void Draw(std::string_view commands) {
  detail::CheckPoint();
  detail::RequireGraphics("Draw");
  DrawParser(commands).Run();
  detail::Touch();
}

}  // namespace screen

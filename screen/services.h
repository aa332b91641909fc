// The screen, keyboard and sound services: the only way the programs draw, print, sound,
// wait and read keys. They model an 80x25 colour text screen and a 640x350 sixteen-colour
// graphics screen with the same text grid laid over it, function-key traps, a one-voice tone
// generator and a clock.
//
// Every call is a check point for function-key traps: a trapped key that has arrived runs its
// handler before the call does its work. While a handler runs no other handler starts: keys
// arriving meanwhile are remembered and their handlers run once it returns (F1 first).
//
// Errors end the program through Fatal (one line naming the routine and the value); nothing a
// caller passes can crash the services.
//
// Colours: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey,
// 8 dark grey, 9 light blue, 10 light green, 11 light cyan, 12 light red, 13 light magenta,
// 14 yellow, 15 white. Characters are code page 437.
//
// Graphics coordinates are floats because the programs compute them in single precision; they
// are rounded half-even to whole pixels. Text rows and columns are 1-based.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/numeric.h"

namespace screen {

// ---------------------------------------------------------------- screen and text

// Mode 9: the 640x350 graphics screen; mode 0: the 80x25 text screen. Setting a mode clears
// the screen, puts the cursor at 1,1 and the graphics pen at the centre, and resets the colours
// as the adapter does (text 7 on 0, graphics 15 with colour 0 black). Other modes are an error.
void SetScreen(int mode);
// Text width; only 80 is supported (anything else is an error). Changes nothing.
void SetWidth(int columns);
// Text screen: foreground 0..31 (16..31 blink), background 0..15 (low three bits used),
// border 0..15. Graphics: foreground 0..255 taken modulo 16; background is the 6-bit palette
// value (0..63) that colour number 0 shows (at once, also for what is already drawn).
// Omitted arguments keep their value; out of range is an error.
void SetColor(std::optional<int> foreground, std::optional<int> background = std::nullopt,
              std::optional<int> border = std::nullopt);
// Fills the screen with the background colour (graphics: colour 0); cursor to 1,1.
void ClearScreen();
// Moves the text cursor; outside 1..25 / 1..80 is an error.
void Locate(int row, int column);
// Writes the characters at the cursor in the current colours; every code 0..255 is a glyph
// (no control characters). Past column 80 the text wraps (when the next character comes, so
// filling row 25 to its end does not scroll); a line end or wrap on row 25 scrolls the grid up
// one row. On the graphics screen each character replaces its whole 8x14 cell: glyph pixels in
// the foreground, the rest colour 0 (the cell grid also records the character, for tests).
void PrintText(std::string_view text, bool line_end = false);
// " 3 ", "-3 ", " 0.5 ": sign place, at most seven significant digits, one blank after.
void PrintNumber(float value);
// Writes the numbers through a picture format ("##.##", " ###.#", "### YD PENALTY" ...).
void PrintUsing(std::string_view format, std::initializer_list<float> values);
// The text PrintUsing writes, without printing it.
std::string FormatUsing(std::string_view format, std::initializer_list<float> values);
// The text PrintNumber writes.
std::string FormatNumber(float value);
// Writes n modulo 80 blanks; a negative n is an error.
void Spaces(int n);
// n copies of a character (n >= 0); the one-character text of a code 0..255.
std::string StringOf(int n, char c);
std::string Chr(int code);

// The current cursor (for callers that continue a line). After a text reaching column 80 the
// column stays 80 until the next character wraps.
int CursorRow();
int CursorColumn();

// ---------------------------------------------------------------- graphics (mode 9 only)

// Colours of the graphics operations are 0..15 (else an error); points off the screen are
// clipped; a coordinate that is not a number is an error. Each operation leaves the pen at its
// last point (lines and boxes: the second corner; circles and paint: the centre/start).
//
// A line between the two points, both drawn; the end becomes the pen. Style: 16-bit pattern,
// highest bit first, repeated; a 0 bit leaves the pixel unchanged.
void DrawLine(float x1, float y1, float x2, float y2, int colour,
              std::optional<std::uint16_t> style = std::nullopt);
// The outline of the rectangle, as four lines.
void DrawBox(float x1, float y1, float x2, float y2, int colour,
             std::optional<std::uint16_t> style = std::nullopt);
// The filled rectangle, one horizontal line per row; a style restarts at each row's left end.
void FillBox(float x1, float y1, float x2, float y2, int colour,
             std::optional<std::uint16_t> style = std::nullopt);
// An ellipse with horizontal radius r and vertical radius r * aspect.
void DrawCircle(float x, float y, float r, int colour, float aspect);
// 4-connected flood fill from (x, y) over pixels not of the border colour. A start pixel of the
// border colour paints nothing. No recursion: any region size is safe.
void Paint(float x, float y, int paint_colour, int border_colour);
// The pen command language: U D L R E F G H n (n omitted: 1; B prefix: move only; N prefix:
// the pen returns afterwards), M x,y (BM: move only; a signed x makes the move relative),
// C n (0..15). Blanks and ";" between commands are ignored; letters in either case. The colour
// carries over to later command texts; before the first C it is the foreground. A malformed
// text is an error naming the text and the place.
void Draw(std::string_view commands);

// A captured block of pixels. Its capacity is fixed when it is made (in 16-bit words, as the
// programs dimension their image buffers: 2 words of size plus 4 planes of ceil(width/8) bytes
// per row); a capture larger than the capacity, or a put of an image never captured, is an error.
class Image {
 public:
  explicit Image(int words = 0);
  // Words a capture of width x height needs.
  static int WordsFor(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  bool captured() const { return captured_; }
  std::uint8_t pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }

 private:
  friend void GetImage(float, float, float, float, Image&);
  friend void PutImage(float, float, const Image&);
  int capacity_words_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool captured_ = false;
  std::vector<std::uint8_t> pixels_;  // colour numbers 0..15, row by row
};

// Copies the rectangle with these corners (both included) into the image.
void GetImage(float x1, float y1, float x2, float y2, Image& image);
// Exclusive-or of the image's colour numbers onto the screen, top-left at (x, y). Putting it
// twice at the same place restores the screen exactly. An image reaching past an edge is
// clipped (and a WARN line goes to the trace) instead of stopping the program.
void PutImage(float x, float y, const Image& image);

// ---------------------------------------------------------------- keys, sound, time

// Waits for n typed characters and returns them, without echo. Armed function keys are not
// returned: their handlers run while waiting, and the wait goes on for the same count.
// Enter arrives as "\r", Backspace as "\b", Escape as "\x1b".
std::string InputKeys(int n);
// "? ", a line read with echo in the current colour until Enter (Backspace removes and blanks
// the last character; the line never runs past the row's end), then the next line. The value
// is read from the start of the line (sign, digits, one point) up to the first other
// character; no number gives 0; a value too large for a float reads as a huge number.
float InputNumber();
// The handler of function key Fn (1..10). A trap fires only while armed (KeyOn); while its
// handler runs the trap is held, and it is armed again when the handler returns.
void OnKey(int n, std::function<void()> handler);
void KeyOn(int n);
void KeyOff(int n);
// Queues a tone (frequency >= 37 Hz, duration in clock ticks of 1/18.2 s). Waits only when
// the queue of 32 tones is full. Duration 0: no tone and no wait; a duration shorter than a
// tick gives one tick. A bad frequency or a negative or non-finite duration is an error.
void Sound(float frequency_hz, float duration_ticks);
// Waits that long on the program clock; trapped keys are served during the wait. A negative
// wait is none; a wait that is not a number is an error.
void Delay(float seconds);
// Uniform in the open interval (0, 1), from 24 random bits (tests may script the values: see
// screen/testing.h).
float Rnd();
// Restarts the random sequence. When the FIELDCALL_SEED setting is given, that seed is used
// instead of the argument (the programs seed once at start with Timer()).
void Randomize(double seed);
// Seconds since midnight of the time of day (on the virtual clock: the time of day at start-up
// plus program time). Never used for waits.
float Timer();
// Num Lock and Caps Lock on: in a window, keypad keys give digits and letters arrive as
// capitals. Key-script characters arrive exactly as written.
void SetLockKeys();
// Ends the program normally; the screen keeps what it shows.
[[noreturn]] void EndProgram();
// A survivable oddity a test should see (trace WARN line).
void Warn(const std::string& message);
// A file the program writes beside its work (a log) cannot be written: the one line goes to
// stderr at once (and to the trace), the program goes on, and it ends with status 1 where it
// would have ended normally.
void OutputFailed(const std::string& message);
// False only headless with FIELDCALL_DRAW=off: animations then skip their drawing and waiting
// (their deciding step still runs).
bool DrawingEnabled();
// A check point; then true when nobody sees the screen (headless, drawing off, no trace, no
// screenshot, no coach reading the texts) and no further trapped key is due. Routines that only draw (no waits, no match
// values written) may then return at once: every trap due is served here, as their service
// calls would have served it.
bool ScreenUnseen();

}  // namespace screen

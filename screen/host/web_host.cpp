// The web host: the emulated monitor on the page's canvas, the browser's keyboard, tones through
// Web Audio and the browser's clock. It stands in for the window host in the browser build
// (MakeWindowHost makes it: the page is the window). The page side is web/fieldcall_pre.js,
// reached through the imports of web/fieldcall_web.js.
//
// Waiting: the programs are blocking code, and a browser tab must return to its event loop to
// show a picture or see a key. fieldcall_wait is an asynchronous import: Asyncify unwinds the
// program's stack into memory, the browser runs, and a timer or a key rewinds it. A waiting
// program costs nothing; blinking text blinks in the page's own timer, without waking it.
//
// Pictures: Present keeps a copy of the surface; the copy is rendered and put on the canvas
// just before the program yields to the browser, so a wait shows exactly the frame drawn last
// (on the virtual clock, where waits pass at once, only the frames the browser can show).
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screen/host/aside_text.h"
#include "screen/host/blink.h"
#include "screen/host/host.h"
#include "screen/host/window_audio.h"
#include "screen/host/window_layout.h"

extern "C" {
// web/fieldcall_web.js
double fieldcall_now_ms();
// Returns after ms milliseconds, or at once when a key arrives and wake_on_key is set; 0 ms
// only lets the browser run.
void fieldcall_wait(double ms, int wake_on_key);
int fieldcall_poll_key();  // -1: none; 1..255 a character; 256 + n: function key Fn
int fieldcall_keys_waiting();
double fieldcall_last_press_ms();
void fieldcall_clear_keys();
// Two 640x350 RGBA pictures: blinking text shown and hidden (null when nothing blinks).
void fieldcall_present(const std::uint8_t* shown, const std::uint8_t* hidden);
int fieldcall_audio_rate();  // 0 until the first key has started the audio
int fieldcall_audio_idle();  // 1 when every tone handed over has finished playing
void fieldcall_play(const float* samples, int count);
void fieldcall_set_lock_keys(int on);
// The play card, RGBA (null: none); F11 shows and hides it over the page.
void fieldcall_set_card(const std::uint8_t* rgba, int width, int height);
void fieldcall_hint(const char* text);  // null: the page's own hint
void fieldcall_hint_brief(const char* text);  // the page's own hint again after a few seconds
void fieldcall_holding(int on);  // a program holds its last picture until a key comes
// The room of a match on two machines: its code ("" none) and the line of how to join it; the
// page makes the link to send of the code.
void fieldcall_room(const char* code, const char* line);
// The coach: what is asked, the keys it takes (the page's touch keys), whether any key goes
// on, what happened ("" when nothing new), and the last plays, oldest first, a line each.
void fieldcall_coach(const char* asked, const char* keys, int any_key, const char* said, const char* account);
}

namespace screen {
namespace {

constexpr double kForeverS = 1.0e9;
// On the virtual clock the program yields to the browser at least this often (real time).
constexpr double kYieldIntervalMs = 12.0;
// The longest tone handed to Web Audio at once; the services never ask for more than seconds.
constexpr std::int64_t kMaxToneSamples = 48000 * 30;

// 0xRRGGBB pixels to the canvas's RGBA bytes.
void ToRgba(const std::uint32_t* rgb, std::uint8_t* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    out[4 * i] = static_cast<std::uint8_t>(rgb[i] >> 16);
    out[4 * i + 1] = static_cast<std::uint8_t>(rgb[i] >> 8);
    out[4 * i + 2] = static_cast<std::uint8_t>(rgb[i]);
    out[4 * i + 3] = 255;
  }
}

class WebHost final : public Host {
 public:
  explicit WebHost(bool virtual_clock) : virtual_clock_(virtual_clock), start_ms_(fieldcall_now_ms()) {}

  double Now() override { return virtual_clock_ ? virtual_now_s_ : RealS(); }
  void Present(const Surface& surface) override;
  void WaitUntil(double until_s, bool wake_on_key) override;
  std::optional<KeyEvent> PollKey() override;
  bool HasLiveKeyboard() const override { return true; }
  void QueueTone(float frequency_hz, double duration_s) override;
  void SetLockKeys(bool on) override { fieldcall_set_lock_keys(on ? 1 : 0); }
  void HoldFinalPicture(const Surface& surface) override;

  // Beside the picture: the play card over the page (never in the surface or a screenshot),
  // painted as the window paints it; hints and questions in the page's hint line.
  void SetPlayCard(const std::vector<AsideLine>& lines) override;
  void ShowHint(const std::string& text) override { fieldcall_hint_brief(text.c_str()); }
  void ShowRoom(const std::string& code, const std::string& line) override {
    fieldcall_room(code.c_str(), line.c_str());
  }
  void ShowQuestion(const std::string& text) override { fieldcall_hint(text.empty() ? nullptr : text.c_str()); }
  // The coach as text under or beside the canvas, and the touch keys from its keys.
  bool ShowsCoach() const override { return true; }
  void SetCoach(const CoachView& view) override {
    std::string account;
    for (const std::string& play : view.account) account += play + "\n";
    fieldcall_coach(view.asked.c_str(), view.keys.c_str(), view.any_key ? 1 : 0, view.said.c_str(), account.c_str());
  }

 private:
  double RealS() const { return (fieldcall_now_ms() - start_ms_) / 1000.0; }
  // Puts the latest picture on the canvas, then lets the browser run.
  void Wait(double ms, bool wake_on_key);
  void Flush();

  const bool virtual_clock_;
  const double start_ms_;
  double virtual_now_s_ = 0.0;
  double last_yield_ms_ = 0.0;

  std::unique_ptr<Surface> shown_ = std::make_unique<Surface>();
  bool have_picture_ = false;
  bool dirty_ = false;
  double picture_since_ms_ = 0.0;     // when the shown picture last changed
  double last_delivered_ms_ = -1.0;   // when PollKey last handed a key to the program
  std::vector<std::uint32_t> rgb_ = std::vector<std::uint32_t>(kWidth * kHeight);
  std::vector<std::uint8_t> rgba_[2] = {std::vector<std::uint8_t>(kWidth * kHeight * 4),
                                        std::vector<std::uint8_t>(kWidth * kHeight * 4)};

  std::unique_ptr<ToneSynth> synth_;
  std::vector<float> samples_;
};

void WebHost::Present(const Surface& surface) {
  if (!have_picture_ || surface.version != shown_->version) picture_since_ms_ = fieldcall_now_ms();
  *shown_ = surface;
  have_picture_ = true;
  dirty_ = true;
}

void WebHost::Flush() {
  if (!dirty_) return;
  dirty_ = false;
  const bool blink = AnythingBlinks(*shown_);
  for (int phase = 0; phase < (blink ? 2 : 1); ++phase) {
    Render(*shown_, phase == 0, rgb_.data());
    ToRgba(rgb_.data(), rgba_[phase].data(), rgb_.size());
  }
  fieldcall_present(rgba_[0].data(), blink ? rgba_[1].data() : nullptr);
}

void WebHost::Wait(double ms, bool wake_on_key) {
  Flush();
  fieldcall_wait(ms, wake_on_key ? 1 : 0);
  last_yield_ms_ = fieldcall_now_ms();
}

void WebHost::WaitUntil(double until_s, bool wake_on_key) {
  const bool forever = !(until_s < kForeverS);
  if (virtual_clock_) {
    // Program time jumps to the end of the wait. As in the window, a wait that a key may cut
    // short naps a tenth of its length (at most 0.1 s); any other wait lets the browser run
    // only every few milliseconds, so a virtual-clock match runs as fast as the page can draw.
    if (wake_on_key) {
      double length = forever ? 1.0 : std::max(0.0, until_s - virtual_now_s_);
      if (!fieldcall_keys_waiting()) Wait(std::min(100.0, length * 100.0), true);
    } else if (forever) {
      for (;;) Wait(1000.0, false);
    } else if (fieldcall_now_ms() - last_yield_ms_ >= kYieldIntervalMs) {
      Wait(0.0, false);
    }
    if (!forever) virtual_now_s_ = std::max(virtual_now_s_, until_s);
    return;
  }
  for (;;) {
    if (wake_on_key && fieldcall_keys_waiting()) return;
    double now = RealS();
    if (!forever && now >= until_s) return;
    double ms = forever ? 1000.0 : std::ceil((until_s - now) * 1000.0);
    Wait(std::min(ms, 1000.0), wake_on_key);
  }
}

std::optional<KeyEvent> WebHost::PollKey() {
  int code = fieldcall_poll_key();
  if (code < 0) return std::nullopt;
  last_delivered_ms_ = fieldcall_now_ms();
  if (code >= 256) return KeyEvent{KeyEvent::Kind::Function, 0, code - 256};
  return KeyEvent{KeyEvent::Kind::Char, static_cast<char>(code), 0};
}

void WebHost::QueueTone(float frequency_hz, double duration_s) {
  // Browsers start sound only after the player has touched the page: tones before the first
  // key are not heard (the services keep their timing all the same).
  int rate = fieldcall_audio_rate();
  if (rate <= 0) return;
  if (!synth_ || synth_->sample_rate() != rate) synth_ = std::make_unique<ToneSynth>(rate);
  // Each tone is made whole and handed over at once, so the synthesiser's queue is empty
  // between tones. After silence the next tone starts its wave afresh, as in the window: an
  // empty fill tells the synthesiser the silence came.
  if (fieldcall_audio_idle()) {
    float silence = 0.0f;
    synth_->Fill(&silence, 1);
  }
  synth_->Queue(frequency_hz, duration_s);
  std::int64_t n = std::min(synth_->PendingSamples(), kMaxToneSamples);
  if (n <= 0) return;
  samples_.resize(static_cast<std::size_t>(n));
  synth_->Fill(samples_.data(), samples_.size());
  fieldcall_play(samples_.data(), static_cast<int>(n));
}

void WebHost::HoldFinalPicture(const Surface& surface) {
  Present(surface);
  // Keys typed before the picture appeared, and the key the program read last, do not dismiss
  // it; one pressed since does, and goes no further.
  const double since = std::max(picture_since_ms_, last_delivered_ms_);
  fieldcall_holding(1);
  while (!(fieldcall_last_press_ms() > since)) Wait(1000.0, true);
  fieldcall_holding(0);
  fieldcall_clear_keys();
}

void WebHost::SetPlayCard(const std::vector<AsideLine>& lines) {
  if (lines.empty()) {
    fieldcall_set_card(nullptr, 0, 0);
    return;
  }
  // Blue, opaque, a light cyan frame: the window's card.
  AsidePicture card = PaintAside(lines, 1, 255, 11);
  std::vector<std::uint8_t> rgba(card.argb.size() * 4);
  for (std::size_t i = 0; i < card.argb.size(); ++i) {
    std::uint32_t p = card.argb[i];
    rgba[4 * i] = static_cast<std::uint8_t>(p >> 16);
    rgba[4 * i + 1] = static_cast<std::uint8_t>(p >> 8);
    rgba[4 * i + 2] = static_cast<std::uint8_t>(p);
    rgba[4 * i + 3] = static_cast<std::uint8_t>(p >> 24);
  }
  fieldcall_set_card(rgba.data(), card.width, card.height);
}

}  // namespace

std::unique_ptr<Host> MakeWindowHost(bool virtual_clock, std::string&) {
  // The browser's C library starts with the file-creation mask 0777, so a file written through
  // a temporary one and given the usual permissions would have none and could not be read
  // again. The mask of an ordinary login instead.
  ::umask(022);
  return std::make_unique<WebHost>(virtual_clock);
}

}  // namespace screen

// The blink's half period, for the page's own blink timer: the window's.
extern "C" EMSCRIPTEN_KEEPALIVE double fieldcall_blink_half_period_ms() { return screen::kBlinkHalfPeriodS * 1000.0; }

// Where the play card goes over the picture at x, y, width x height (CSS pixels), as in the
// window: on the field and drive-chart bands, so the scoreboard and the message row stay in sight.
extern "C" EMSCRIPTEN_KEEPALIVE const int* fieldcall_place_card(int x, int y, int width, int height, int card_width,
                                                                 int card_height) {
  static int box[4];
  screen::PictureLayout picture;
  picture.x = x;
  picture.y = y;
  picture.width = width;
  picture.height = height;
  screen::AsideRect at = screen::PlaceAside(screen::CardArea(picture), card_width, card_height, 4);
  box[0] = at.x;
  box[1] = at.y;
  box[2] = at.width;
  box[3] = at.height;
  return box;
}

// The SDL2 window host: the emulated monitor in a resizable window, the keyboard, a square-wave
// tone generator and the real clock. SDL stays inside the window host's files: this one, the
// aside beside the picture (window_aside.*) and the key translation (window_keys.*).
//
// Picture: the 640x350 frame is shown with the 4:3 shape of the monitor it was made for, so its
// pixels are taller than wide. To keep it crisp at any size it is first enlarged by whole
// factors with nearest-neighbour sampling to just above the shown size, then scaled down the
// rest of the way with bilinear filtering: every emulated pixel keeps its size and only its
// edges are softened by less than one window pixel. Black bars fill the rest of the window.
//
// Waiting sleeps in SDL_WaitEventTimeout until the wait is over, an event arrives or blinking
// text is due to change phase; nothing spins.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "screen/host/blink.h"
#include "screen/host/host.h"
#include "screen/host/window_aside.h"
#include "screen/host/window_audio.h"
#include "screen/host/window_keys.h"
#include "screen/host/window_layout.h"
#include "screen/host/window_watch.h"

namespace screen {
namespace {

// Live keys waiting to be read; the BIOS kept fewer, more would only replay a held key forever.
constexpr std::size_t kMaxPendingKeys = 64;
// Longest single sleep; the loops wake this often at most when nothing happens.
constexpr int kMaxSleepMs = 1000;
// PollKey pumps the event queue at most this often (it is called at every service call).
constexpr double kPumpIntervalS = 0.005;
// A wait at least this long counts as "until a key comes".
constexpr double kForeverS = 1.0e9;

class SteadyClock {
 public:
  SteadyClock() : start_(std::chrono::steady_clock::now()) {}
  double Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

// The first free name fieldcall-NNN.png in the current directory.
std::string ScreenshotName() {
  for (int n = 1;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "fieldcall-%03d.png", n);
    std::error_code ec;
    if (!std::filesystem::exists(name, ec) && !ec) return name;
    if (n > 99999) return "fieldcall-last.png";
  }
}

// Runs fn with stderr sent to /dev/null: the sound libraries print pages of diagnostics on a
// machine without a sound card, and our stderr is for the programs' own error line.
template <typename Fn>
void WithoutStderr(Fn fn) {
  std::fflush(stderr);
  int saved = dup(STDERR_FILENO);
  int null = open("/dev/null", O_WRONLY);
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  fn();
  std::fflush(stderr);
  if (saved >= 0 && null >= 0) dup2(saved, STDERR_FILENO);
  if (null >= 0) close(null);
  if (saved >= 0) close(saved);
}

// True when the renderer is OpenGL rasterised in software (llvmpipe, softpipe, swrast).
bool SoftwareOpenGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name).rfind("opengl", 0) != 0) {
    return false;
  }
  using GetString = const unsigned char* (*)(unsigned int);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get_string) return false;
  const unsigned char* name = get_string(0x1F01);  // GL_RENDERER
  if (!name) return false;
  std::string gl(reinterpret_cast<const char*>(name));
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (gl.find(soft) != std::string::npos) return true;
  }
  return false;
}

class WindowHost final : public Host {
 public:
  explicit WindowHost(bool virtual_clock) : virtual_clock_(virtual_clock) {}
  ~WindowHost() override;

  bool Open(std::string& error);

  double Now() override { return virtual_clock_ ? virtual_now_s_ : clock_.Seconds(); }
  void Present(const Surface& surface) override;
  void WaitUntil(double until_s, bool wake_on_key) override;
  std::optional<KeyEvent> PollKey() override;
  bool HasLiveKeyboard() const override { return true; }
  void QueueTone(float frequency_hz, double duration_s) override;
  void SetLockKeys(bool on) override { lock_keys_ = on; }
  void HoldFinalPicture(const Surface& surface) override;
  void SetPlayCard(const std::vector<AsideLine>& lines) override {
    aside_.SetPlayCard(lines);
    Redraw();
  }
  void ShowHint(const std::string& text) override {
    aside_.ShowHint(text, clock_.Seconds());
    Redraw();
  }
  void ShowRoom(const std::string& code, const std::string& line) override {
    aside_.ShowRoom(code, line);
    Redraw();
  }
  void ShowQuestion(const std::string& text) override {
    aside_.ShowQuestion(text);
    Redraw();
  }
  void SetCoach(const CoachView& view) override {
    aside_.SetCoach(view);
    Redraw();
  }
  bool ShowsCoach() const override { return true; }
  int StopSignal() const override { return stop_signal_; }
  std::string LostDisplay() const override { return lost_display_; }

 private:
  // A stop signal or a lost display, noticed after every wait and poll, ends the program as a
  // close does; once the display is gone nothing calls into it again.
  void NoticeOutsideStops();
  void OpenAudio();
  bool OpenAudioDevice();
  void PumpEvents();
  void HandleEvent(const SDL_Event& event);
  void HandleKeyDown(const SDL_KeyboardEvent& key);
  void HandleText(const char* text);
  void PushKey(const KeyEvent& key);
  void PushChar(char c) { PushKey(KeyEvent{KeyEvent::Kind::Char, c, 0}); }
  void CloseRequested();
  void ToggleFullScreen();
  void Screenshot();
  void UpdateBlink();
  // Sleeps on the event queue until real time deadline_s at most and handles what wakes it.
  void SleepUntilReal(double deadline_s);
  void UploadPicture();
  void MarkEnlargedStale() { enlarged_stale_[0] = enlarged_stale_[1] = true; }
  int Phase() const { return has_blink_ && !blink_visible_ ? 1 : 0; }
  void Redraw();
  void UpdateHint() {
    if (aside_.Update(clock_.Seconds())) Redraw();
  }

  const bool virtual_clock_;
  SteadyClock clock_;
  double virtual_now_s_ = 0.0;
  double last_pump_s_ = -1.0;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  // One picture per blink phase (index 0 shows blinking text, 1 hides it), so that a blink
  // costs one copy to the window and nothing else.
  SDL_Texture* picture_[2] = {nullptr, nullptr};   // 640x350, nearest-neighbour
  SDL_Texture* enlarged_[2] = {nullptr, nullptr};  // whole-factor enlargement, bilinear
  bool enlarged_stale_[2] = {true, true};
  int enlarged_x_ = 0, enlarged_y_ = 0;
  bool targets_ = false;

  SDL_AudioDeviceID audio_ = 0;
  std::unique_ptr<ToneSynth> synth_;

  std::unique_ptr<Surface> shown_ = std::make_unique<Surface>();
  bool have_picture_ = false;
  bool has_blink_ = false;
  bool blink_visible_ = true;
  std::vector<std::uint32_t> rgb_ = std::vector<std::uint32_t>(kWidth * kHeight);

  std::deque<KeyEvent> keys_;
  bool quit_ = false;
  int stop_signal_ = 0;
  std::string lost_display_;
  bool lock_keys_ = false;
  bool shift_at_press_ = false;
  // Set when a key ended the final picture: its typed character must not reach the next program.
  bool swallow_text_ = false;
  // When the picture shown last changed, and when the last key that can end the final picture
  // was pressed (as the host saw them, real clock).
  double picture_since_s_ = 0.0;
  double last_press_s_ = -1.0;
  double last_delivered_s_ = -1.0;  // when PollKey last handed a key to the program

  // Help beside the picture: hint, card, question and coach.
  WindowAside aside_;
  bool full_screen_ = false;
  SDL_Rect windowed_{0, 0, 0, 0};  // the window's place before full screen
};

WindowHost::~WindowHost() {
  if (audio_ != 0) SDL_CloseAudioDevice(audio_);
  // A dead display is left alone: SDL's teardown would wait on it for ever.
  if (!lost_display_.empty()) return;
  for (SDL_Texture* t : {enlarged_[0], enlarged_[1], picture_[0], picture_[1]}) {
    if (t) SDL_DestroyTexture(t);
  }
  aside_.SetRenderer(nullptr);
  aside_.ReleaseTextures();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool WindowHost::Open(std::string& error) {
  // A player thinking over a call for long may see the screen saver, as with any program.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // An ordinary desktop window: the desktop's compositor stays on while it is open.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // SIGINT and SIGTERM are ours (window_watch.h); SDL's threads start with them blocked.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  window_watch::CatchStopSignals();
  window_watch::BlockedSignals blocked;
  bool video = false;
  WithoutStderr([&] { video = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0; });
  if (!video) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  // Without a display SDL falls back to drivers that draw nowhere; a window nobody can see
  // would wait for a key forever. They are used only when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && !SDL_getenv("SDL_VIDEODRIVER") &&
      (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) {
    const char* display = SDL_getenv("DISPLAY");
    error = display && *display ? std::string("cannot open a window: the display ") + display + " cannot be reached"
                                : std::string("cannot open a window: DISPLAY is not set");
    return false;
  }
  // A default size that fits the desktop with room to spare: a 4:3 picture with the coach's
  // panel beside it where the desktop is wide enough, else with the coach's strip under it.
  int w = 1280, h = 720 + kHintStripHeight;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    static const int kHeights[] = {1200, 1080, 960, 768, 720, 600, 480};
    bool found = false;
    for (bool wide : {true, false}) {
      for (int picture_h : kHeights) {
        const int picture_w = picture_h * 4 / 3;
        w = wide ? picture_w + std::max(kCoachMinWidth, picture_w / 3) : picture_w;
        h = picture_h + kHintStripHeight + (wide ? 0 : kCoachStripHeight);
        found = w <= usable.w * 9 / 10 && h <= usable.h * 9 / 10;
        if (found) break;
      }
      if (found) break;
    }
  }
  window_ = SDL_CreateWindow("FIELDCALL", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  window_watch::WatchDisplay(window_);
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (renderer_ && SoftwareOpenGl(renderer_) && !SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
    // OpenGL drawn by the processor (a virtual display, a machine without a driver) costs ten
    // times what SDL's own software renderer does for the same picture.
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (!renderer_) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  for (SDL_Texture*& picture : picture_) {
    picture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                kWidth, kHeight);
    if (!picture) {
      error = std::string("cannot make the picture texture: ") + SDL_GetError();
      return false;
    }
    SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
  }
  targets_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
  aside_.SetRenderer(renderer_);
  // The programs know no mouse: its events are dropped inside SDL and never wake a wait.
  for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL,
                      SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION}) {
    SDL_EventState(type, SDL_IGNORE);
  }
  SDL_StartTextInput();
  OpenAudio();
  Redraw();
  return true;
}

void WindowHost::OpenAudio() {
  // Without a sound device the programs run silently.
  bool ok = false;
  WithoutStderr([&] { ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && OpenAudioDevice(); });
  if (ok) SDL_PauseAudioDevice(audio_, 0);
}

bool WindowHost::OpenAudioDevice() {
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = [](void* self, Uint8* stream, int len) {
    static_cast<ToneSynth*>(self)->Fill(reinterpret_cast<float*>(stream),
                                        static_cast<std::size_t>(len) / sizeof(float));
  };
  // The synthesiser must exist before the callback can run; its rate is fixed here and SDL
  // converts if the device wants another.
  synth_ = std::make_unique<ToneSynth>(want.freq);
  want.userdata = synth_.get();
  SDL_AudioSpec have{};
  audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (audio_ == 0) synth_.reset();
  return audio_ != 0;
}

void WindowHost::QueueTone(float frequency_hz, double duration_s) {
  if (synth_) synth_->Queue(frequency_hz, duration_s);
}

void WindowHost::PushKey(const KeyEvent& key) {
  if (keys_.size() < kMaxPendingKeys) keys_.push_back(key);
}

void WindowHost::CloseRequested() {
  // The program ends at once: every later read and wait sees the Quit.
  quit_ = true;
  if (window_ && lost_display_.empty()) SDL_HideWindow(window_);
  if (synth_) synth_->Clear();
}

void WindowHost::ToggleFullScreen() {
  // Full screen is a window without a frame that covers the display, not the system's full
  // screen mode: without a window manager that mode changes nothing on the screen while SDL
  // lays out for the display's size, so the picture was drawn for a size the window did not
  // have. A window the size of the display is the same with a window manager and without.
  full_screen_ = !full_screen_;
  if (full_screen_) {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect display;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) {
      full_screen_ = false;
      return;
    }
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
    SDL_RaiseWindow(window_);
  } else {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
  // Full screen, the pointer would only stand in the picture.
  SDL_ShowCursor(full_screen_ ? SDL_DISABLE : SDL_ENABLE);
  MarkEnlargedStale();
  Redraw();
}

void WindowHost::Screenshot() {
  std::string name = ScreenshotName();
  std::error_code ec;
  const std::string where = (std::filesystem::current_path(ec) / name).string();
  if (WritePng(*shown_, name.c_str())) {
    std::printf("screenshot written: %s\n", name.c_str());
    aside_.Note("F12: the picture is saved in " + where + ".");
  } else {
    std::fprintf(stderr, "screenshot %s could not be written\n", name.c_str());
    aside_.Note("F12: the picture could not be saved in " + where + ".");
  }
  std::fflush(stdout);
  Redraw();
}

void WindowHost::HandleKeyDown(const SDL_KeyboardEvent& key) {
  // The text of this key follows it in the queue; Shift is taken as it was at the press, since
  // by the time the text is handled the key may long be released.
  shift_at_press_ = (key.keysym.mod & KMOD_SHIFT) != 0;
  const WindowKey k = TranslateKeyDown(key, lock_keys_);
  if (k.press) last_press_s_ = clock_.Seconds();
  switch (k.kind) {
    case WindowKey::Kind::FullScreen: return ToggleFullScreen();
    case WindowKey::Kind::Screenshot: return Screenshot();
    case WindowKey::Kind::PlayCard:
      if (aside_.ToggleCard()) Redraw();
      return;
    case WindowKey::Kind::Program: break;
    case WindowKey::Kind::None: return;
  }
  PushKey(k.key);
  if (k.keypad) {
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1 &&
        next.text.text[0] == k.key.ch && next.text.text[1] == 0) {
      SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    }
  }
}

void WindowHost::HandleText(const char* text) {
  if (swallow_text_) return;
  for (char c : TranslateText(text, lock_keys_, shift_at_press_)) PushChar(c);
}

void WindowHost::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      CloseRequested();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          CloseRequested();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          MarkEnlargedStale();
          Redraw();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          Redraw();
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      if (have_picture_) UploadPicture();
      Redraw();
      break;
    case SDL_KEYDOWN:
      swallow_text_ = false;
      HandleKeyDown(event.key);
      break;
    case SDL_KEYUP:
      swallow_text_ = false;
      break;
    case SDL_TEXTINPUT:
      HandleText(event.text.text);
      break;
    default:
      break;
  }
}

void WindowHost::PumpEvents() {
  SDL_Event event;
  while (lost_display_.empty() && SDL_PollEvent(&event)) HandleEvent(event);
  last_pump_s_ = clock_.Seconds();
  NoticeOutsideStops();
}

void WindowHost::NoticeOutsideStops() {
  if (quit_) return;
  if (int sig = window_watch::CaughtSignal()) {
    stop_signal_ = sig;
    CloseRequested();
  } else if (std::string lost = window_watch::LostDisplay(); !lost.empty()) {
    lost_display_ = lost;
    if (synth_) synth_->Clear();
    quit_ = true;
  }
}

void WindowHost::UploadPicture() {
  if (!lost_display_.empty()) return;
  for (int phase = 0; phase < (has_blink_ ? 2 : 1); ++phase) {
    Render(*shown_, phase == 0, rgb_.data());
    SDL_UpdateTexture(picture_[phase], nullptr, rgb_.data(),
                      kWidth * static_cast<int>(sizeof(std::uint32_t)));
  }
  MarkEnlargedStale();
}

void WindowHost::Redraw() {
  if (!renderer_ || quit_) return;
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const WindowLayout window = LayoutWindow(out_w, out_h);
  const PictureLayout& layout = window.picture;
  if (have_picture_ && layout.width > 0 && layout.height > 0) {
    SDL_Rect dst{layout.x, layout.y, layout.width, layout.height};
    int fx = layout.factor_x, fy = layout.factor_y;
    int phase = Phase();
    if (!targets_) {
      SDL_RenderCopy(renderer_, picture_[phase], nullptr, &dst);
    } else {
      if (enlarged_x_ != fx || enlarged_y_ != fy) {
        for (SDL_Texture*& t : enlarged_) {
          if (t) SDL_DestroyTexture(t);
          t = nullptr;
        }
        enlarged_x_ = fx;
        enlarged_y_ = fy;
      }
      SDL_Texture*& enlarged = enlarged_[phase];
      if (!enlarged) {
        enlarged = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                     kWidth * fx, kHeight * fy);
        enlarged_stale_[phase] = true;
        if (enlarged) SDL_SetTextureScaleMode(enlarged, SDL_ScaleModeLinear);
      }
      if (enlarged && enlarged_stale_[phase] && SDL_SetRenderTarget(renderer_, enlarged) == 0) {
        SDL_RenderCopy(renderer_, picture_[phase], nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        enlarged_stale_[phase] = false;
      }
      SDL_RenderCopy(renderer_, enlarged ? enlarged : picture_[phase], nullptr, &dst);
    }
  }
  aside_.Draw(out_w, out_h, window);
  SDL_RenderPresent(renderer_);
}

void WindowHost::Present(const Surface& surface) {
  if (!have_picture_ || surface.version != shown_->version) picture_since_s_ = clock_.Seconds();
  *shown_ = surface;
  have_picture_ = true;
  has_blink_ = AnythingBlinks(surface);
  blink_visible_ = BlinkVisibleAt(clock_.Seconds());
  UploadPicture();
  Redraw();
}

void WindowHost::UpdateBlink() {
  if (!has_blink_ || !have_picture_) return;
  bool visible = BlinkVisibleAt(clock_.Seconds());
  if (visible == blink_visible_) return;
  blink_visible_ = visible;
  Redraw();
}

void WindowHost::SleepUntilReal(double deadline_s) {
  double now = clock_.Seconds();
  if (has_blink_) deadline_s = std::min(deadline_s, NextBlinkChange(now));
  if (aside_.Fading()) deadline_s = std::min(deadline_s, aside_.NextChange(now));
  double ms = std::ceil((deadline_s - now) * 1000.0);
  int timeout = ms <= 0.0 ? 0 : ms >= kMaxSleepMs ? kMaxSleepMs : static_cast<int>(ms);
  SDL_Event event;
  if (!quit_ && SDL_WaitEventTimeout(&event, timeout)) HandleEvent(event);
  PumpEvents();
  UpdateBlink();
  UpdateHint();
}

void WindowHost::WaitUntil(double until_s, bool wake_on_key) {
  const bool forever = !(until_s < kForeverS);
  PumpEvents();
  UpdateBlink();
  if (virtual_clock_) {
    // Program time jumps to the end of the wait. A wait that a key may cut short still naps a
    // tenth of its length (at most 0.1 s) on the event queue: a program idling for a key then
    // sleeps instead of spinning, and its animations run ten times as fast as on the real clock.
    if (wake_on_key) {
      double length = forever ? 1.0 : std::max(0.0, until_s - virtual_now_s_);
      double nap_end = clock_.Seconds() + std::min(0.1, length / 10.0);
      while (!quit_ && keys_.empty() && clock_.Seconds() < nap_end) SleepUntilReal(nap_end);
    } else if (forever) {
      while (!quit_) SleepUntilReal(clock_.Seconds() + kMaxSleepMs / 1000.0);
    }
    if (!forever) virtual_now_s_ = std::max(virtual_now_s_, until_s);
    return;
  }
  for (;;) {
    if (quit_) return;
    if (wake_on_key && !keys_.empty()) return;
    double now = clock_.Seconds();
    if (!forever && now >= until_s) return;
    SleepUntilReal(forever ? now + kMaxSleepMs / 1000.0 : until_s);
  }
}

std::optional<KeyEvent> WindowHost::PollKey() {
  if (quit_) return KeyEvent{KeyEvent::Kind::Quit, 0, 0};
  if (keys_.empty() && clock_.Seconds() - last_pump_s_ >= kPumpIntervalS) {
    PumpEvents();
    UpdateBlink();
    UpdateHint();
    if (quit_) return KeyEvent{KeyEvent::Kind::Quit, 0, 0};
  }
  if (keys_.empty()) return std::nullopt;
  KeyEvent key = keys_.front();
  keys_.pop_front();
  last_delivered_s_ = clock_.Seconds();
  return key;
}

void WindowHost::HoldFinalPicture(const Surface& surface) {
  if (quit_) return;
  // Nothing on the screen says the program waits for a key: the coach says it while it waits.
  Present(surface);
  // Keys typed before the picture appeared, and the key the program read last, do not
  // dismiss it; one pressed since does.
  const double since = std::max(picture_since_s_, last_delivered_s_);
  while (!quit_ && !(last_press_s_ > since)) {
    SleepUntilReal(clock_.Seconds() + kMaxSleepMs / 1000.0);
  }
  keys_.clear();
  swallow_text_ = true;
}

}  // namespace

std::unique_ptr<Host> MakeWindowHost(bool virtual_clock, std::string& error) {
  auto host = std::make_unique<WindowHost>(virtual_clock);
  if (!host->Open(error)) return nullptr;
  return host;
}

}  // namespace screen

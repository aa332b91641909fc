#include "screen/host/window_aside.h"

#include <algorithm>
#include <cmath>

namespace screen {
namespace {

// A hint stays this long, then fades out over kHintFadeS in kHintFadeSteps steps.
constexpr double kHintShowS = 4.0;
constexpr double kHintFadeS = 1.0;
constexpr int kHintFadeSteps = 10;

}  // namespace

WindowAside::~WindowAside() { ReleaseTextures(); }

namespace {

// One row of text for the strip: the half-row margins of the painted block cut off, the rest
// see-through but the glyphs.
AsidePicture StripRow(const AsideLine& line) {
  AsidePicture picture = PaintAside({line}, 0, 0, -1);
  AsidePicture row;
  row.width = picture.width;
  row.height = kCellHeight;
  row.argb.assign(picture.argb.begin() + (kCellHeight / 2) * picture.width,
                  picture.argb.begin() + (kCellHeight / 2 + kCellHeight) * picture.width);
  return row;
}

}  // namespace

void WindowAside::ReleaseTextures() {
  for (SDL_Texture** t : {&card_, &hint_, &question_, &coach_text_, &room_}) Drop(*t);
  coach_stale_ = true;
  room_columns_ = -1;
}

SDL_Texture* WindowAside::Make(const AsidePicture& picture, int* w, int* h) {
  *w = picture.width;
  *h = picture.height;
  if (!renderer_ || picture.width <= 0 || picture.height <= 0) return nullptr;
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     picture.width, picture.height);
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, picture.argb.data(), picture.width * static_cast<int>(sizeof(std::uint32_t)));
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  return t;
}

void WindowAside::SetPlayCard(const std::vector<AsideLine>& lines) {
  card_lines_ = lines;
  Drop(card_);
  if (card_lines_.empty()) {
    card_shown_ = false;
  } else {
    card_ = Make(PaintAside(card_lines_, 1, 255, 11), &card_w_, &card_h_);
  }
}

bool WindowAside::ToggleCard() {
  if (card_lines_.empty()) return false;
  card_shown_ = !card_shown_;
  return true;
}

void WindowAside::ShowHint(const std::string& text, double now_s) {
  Drop(hint_);
  hint_alpha_ = 0;
  if (text.empty()) return;
  hint_ = Make(StripRow({{7, text}}), &hint_w_, &hint_h_);
  hint_since_s_ = now_s;
  hint_alpha_ = HintAlphaAt(now_s);
}

void WindowAside::ShowRoom(const std::string& code, const std::string& line) {
  room_code_ = code;
  room_line_ = line;
  Drop(room_);
  room_columns_ = -1;
}

void WindowAside::ShowQuestion(const std::string& text) {
  Drop(question_);
  if (!text.empty()) question_ = Make(PaintAside({{}, {{14, "  " + text + "  "}}, {}}, 0, 255, 15), &question_w_, &question_h_);
}

void WindowAside::SetCoach(const CoachView& view) {
  coach_ = view;
  coach_stale_ = true;
}

void WindowAside::Note(const std::string& text) {
  coach_.said = text;
  coach_stale_ = true;
}

int WindowAside::HintAlphaAt(double now_s) const {
  if (!hint_) return 0;
  double age = now_s - hint_since_s_;
  if (age < kHintShowS) return 255;
  int step = static_cast<int>(std::floor((age - kHintShowS) / kHintFadeS * kHintFadeSteps)) + 1;
  if (step >= kHintFadeSteps) return 0;
  return 255 * (kHintFadeSteps - step) / kHintFadeSteps;
}

double WindowAside::NextChange(double now_s) const {
  double age = now_s - hint_since_s_;
  if (age < kHintShowS) return hint_since_s_ + kHintShowS;
  double step = kHintFadeS / kHintFadeSteps;
  return hint_since_s_ + kHintShowS + (std::floor((age - kHintShowS) / step) + 1.0) * step;
}

bool WindowAside::Update(double now_s) {
  if (!Fading()) return false;
  int alpha = HintAlphaAt(now_s);
  if (alpha == hint_alpha_) return false;
  hint_alpha_ = alpha;
  if (alpha == 0) Drop(hint_);
  return true;
}

void WindowAside::DrawCoach(const WindowLayout& layout) {
  const AsideRect& area = layout.coach;
  if (area.width <= 0 || area.height <= 0) return;
  // Text at twice the font's size where the panel is wide enough for 30 columns of it.
  const int factor = CoachFactor(layout);
  const int columns = area.width / (kCellWidth * factor) - 2;
  const int rows = area.height / (kCellHeight * factor) - 1;
  if (coach_stale_ || coach_for_.width != area.width || coach_for_.height != area.height) {
    Drop(coach_text_);
    std::vector<AsideLine> lines = CoachText(coach_, columns, rows, layout.beside);
    if (layout.beside) lines.insert(lines.begin(), {{{10, "COACH"}}, {}});
    if (!lines.empty()) coach_text_ = Make(PaintAside(lines, 0, 255, -1), &coach_w_, &coach_h_);
    coach_for_ = area;
    coach_stale_ = false;
  }
  if (layout.beside) {
    // A dark grey edge parts the panel from a picture that is black at its side.
    const std::uint32_t edge = ColourRgb(8);
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(edge >> 16), static_cast<Uint8>(edge >> 8), static_cast<Uint8>(edge), 255);
    SDL_RenderDrawLine(renderer_, area.x, area.y, area.x, area.y + area.height - 1);
  }
  if (!coach_text_) return;
  SDL_Rect dst{area.x + (layout.beside ? 2 : 0), area.y, coach_w_ * factor, coach_h_ * factor};
  SDL_RenderCopy(renderer_, coach_text_, nullptr, &dst);
}

void WindowAside::DrawRoom(const AsideRect& strip) {
  if (room_code_.empty()) return;
  // As much of the line as the strip holds at the font's own size.
  const int columns = strip.width / kCellWidth - 2;
  if (columns != room_columns_) {
    Drop(room_);
    room_ = Make(StripRow(RoomLine(room_code_, room_line_, columns)), &room_w_, &room_h_);
    room_columns_ = columns;
  }
  if (!room_) return;
  AsideRect at = PlaceAside(strip, room_w_, room_h_, 1);
  SDL_Rect dst{at.x, at.y, at.width, at.height};
  SDL_RenderCopy(renderer_, room_, nullptr, &dst);
}

void WindowAside::Draw(int out_w, int out_h, const WindowLayout& layout) {
  const PictureLayout& picture = layout.picture;
  // The hint strip: under the picture, the text centred on it, never over the picture; the
  // room stands there while no hint does.
  const AsideRect strip = HintStrip(picture, out_w);
  if (picture.height > 0 && !(hint_ && hint_alpha_ > 0)) DrawRoom(strip);
  if (hint_ && hint_alpha_ > 0 && picture.height > 0) {
    AsideRect at = PlaceAside(strip, hint_w_, hint_h_, 1);
    // The text row alone: the margin cells of the painted block are transparent.
    SDL_Rect dst{at.x, at.y, at.width, at.height};
    SDL_SetTextureAlphaMod(hint_, static_cast<Uint8>(hint_alpha_));
    SDL_RenderCopy(renderer_, hint_, nullptr, &dst);
  }
  DrawCoach(layout);
  AsideRect window{0, 0, out_w, out_h};
  if (card_ && card_shown_) {
    // Over the field band only: the scoreboard, row 7 and the side panels stay in sight.
    AsideRect area = picture.width > 0 ? CardArea(picture) : window;
    AsideRect at = PlaceAside(area, card_w_, card_h_, 4);
    SDL_Rect dst{at.x, at.y, at.width, at.height};
    SDL_RenderCopy(renderer_, card_, nullptr, &dst);
  }
  if (question_) {
    AsideRect area{picture.x, picture.y, picture.width, picture.height};
    AsideRect at = PlaceAside(area.width > 0 ? area : window, question_w_, question_h_, 2);
    SDL_Rect dst{at.x, at.y, at.width, at.height};
    SDL_RenderCopy(renderer_, question_, nullptr, &dst);
  }
}

}  // namespace screen

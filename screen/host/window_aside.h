// What the window shows beside the emulated picture, never in it: the hint strip under the
// picture (a hint fading after a few seconds, else the room of a match on two machines), the
// play card F11 shows over the field band, a question in a box over the picture, and the coach
// beside the picture or in a strip under it. Painted from the VGA font into SDL textures; only
// the window host uses it.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "screen/host/aside_text.h"
#include "screen/host/host.h"
#include "screen/host/window_layout.h"

namespace screen {

class WindowAside {
 public:
  WindowAside() = default;
  ~WindowAside();
  WindowAside(const WindowAside&) = delete;
  WindowAside& operator=(const WindowAside&) = delete;

  // The renderer the textures are made for (before anything is set).
  void SetRenderer(SDL_Renderer* renderer) { renderer_ = renderer; }
  // Destroys the textures (before the renderer goes).
  void ReleaseTextures();

  void SetPlayCard(const std::vector<AsideLine>& lines);
  // F11: shows or hides the card; false when there is no card.
  bool ToggleCard();
  // A hint, shown from real time now_s; "" takes it away.
  void ShowHint(const std::string& text, double now_s);
  // The room of a match on two machines, in the hint strip whenever no hint stands there; an
  // empty code takes it away.
  void ShowRoom(const std::string& code, const std::string& line);
  void ShowQuestion(const std::string& text);
  void SetCoach(const CoachView& view);
  // News of the window's own (a screenshot written): the coach's latest line until it next speaks.
  void Note(const std::string& text);

  // Draws everything over the frame being composed.
  void Draw(int out_w, int out_h, const WindowLayout& layout);
  // The hint's fade: the real time it next changes (a sleep wakes for it), and the step to it;
  // Update is true when the window must be drawn again.
  bool Fading() const { return hint_ != nullptr && hint_alpha_ > 0; }
  double NextChange(double now_s) const;
  bool Update(double now_s);

 private:
  SDL_Texture* Make(const AsidePicture& picture, int* w, int* h);
  static void Drop(SDL_Texture*& texture) {
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
  }
  int HintAlphaAt(double now_s) const;
  void DrawCoach(const WindowLayout& layout);
  void DrawRoom(const AsideRect& strip);

  SDL_Renderer* renderer_ = nullptr;
  std::vector<AsideLine> card_lines_;
  bool card_shown_ = false;
  SDL_Texture* card_ = nullptr;
  int card_w_ = 0, card_h_ = 0;
  SDL_Texture* hint_ = nullptr;
  int hint_w_ = 0, hint_h_ = 0;
  double hint_since_s_ = 0.0;
  int hint_alpha_ = 0;
  std::string room_code_, room_line_;
  // The room's texture, made for one width of the strip.
  SDL_Texture* room_ = nullptr;
  int room_w_ = 0, room_h_ = 0, room_columns_ = -1;
  SDL_Texture* question_ = nullptr;
  int question_w_ = 0, question_h_ = 0;
  CoachView coach_;
  // The coach's texture, made for one size of its area.
  SDL_Texture* coach_text_ = nullptr;
  int coach_w_ = 0, coach_h_ = 0;
  AsideRect coach_for_;
  bool coach_stale_ = true;
};

}  // namespace screen

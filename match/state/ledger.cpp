/*
 * Keeps the record of shown images in step with the screen, relying on the fact that a second
 * exclusive-or put of the same image at the same place undoes the first. Show and Toggle erase
 * through Hide, which puts the recorded image again and then clears its entry. The Forget
 * functions can clear entries without drawing, so they belong with code that overwrites those
 * pixels.
 */
#include "match/state/ledger.h"

#include <string>

#include "match/state/images.h"
#include "match/state/state.h"
#include "screen/services.h"

namespace match {

int FigureItem(float team, float slot) {
  int t = screen::Round(team, "FigureItem team");
  int s = screen::Round(slot, "FigureItem slot");
  // Without the slot check, team 1 slot 8 would give item 7, which is team 2 slot 1.
  if (t < 1 || t > 2 || s < 1 || s > 7) {
    screen::Fatal("FigureItem(" + std::to_string(t) + ", " + std::to_string(s) +
                  "): team 1..2, slot 1..7");
  }
  // Team 2 slot 3 gives 7 + 2 = 9.
  return (t - 1) * 7 + (s - 1);
}

namespace {

LedgerEntry& At(DisplayLedger& ledger, int item) {
  if (item < 0 || item >= kLedgerItemCount) {
    screen::Fatal("DisplayLedger: item " + std::to_string(item) + " out of range");
  }
  return ledger.entries[static_cast<std::size_t>(item)];
}

void PutEntry(const FieldImages& images, const LedgerEntry& e) {
  screen::PutImage(static_cast<float>(e.x), static_cast<float>(e.y),
                   images.Get(static_cast<ImageId>(e.image)));
}

}  // namespace

bool IsShown(const DisplayLedger& ledger, int item) {
  // At hands out a writable entry for the functions that change it; the cast is harmless here
  // because the entry is only read.
  return At(const_cast<DisplayLedger&>(ledger), item).image != 0;
}

bool ShowsAt(const DisplayLedger& ledger, int item, ImageId image, float x, float y) {
  const LedgerEntry& e = At(const_cast<DisplayLedger&>(ledger), item);
  // The request is rounded as Show rounds it, so a move too small to change the whole pixel counts
  // as no move.
  return e.image == static_cast<int>(image) && e.x == screen::Round(x, "ledger x") &&
         e.y == screen::Round(y, "ledger y");
}

void Hide(DisplayLedger& ledger, const FieldImages& images, int item) {
  LedgerEntry& e = At(ledger, item);
  // Putting an image that is not on the screen would draw it instead of erasing it.
  if (e.image == 0) return;
  // The put needs the recorded image and place, so the entry is cleared only afterwards.
  PutEntry(images, e);
  e = LedgerEntry{};
}

void Show(DisplayLedger& ledger, const FieldImages& images, int item, ImageId image, float x,
          float y) {
  if (image == ImageId::kNone) {
    Hide(ledger, images, item);
    return;
  }
  if (ShowsAt(ledger, item, image, x, y)) return;
  // The old image must go before its entry is overwritten, or nothing would remember where to
  // erase it.
  Hide(ledger, images, item);
  LedgerEntry& e = At(ledger, item);
  e.image = static_cast<int>(image);
  // The rounded place is stored first and PutEntry draws from it, so a later Hide hits exactly the
  // same pixels.
  e.x = screen::Round(x, "ledger x");
  e.y = screen::Round(y, "ledger y");
  PutEntry(images, e);
}

void Toggle(DisplayLedger& ledger, const FieldImages& images, int item, ImageId image, float x,
            float y) {
  if (ShowsAt(ledger, item, image, x, y)) {
    Hide(ledger, images, item);
  } else {
    Show(ledger, images, item, image, x, y);
  }
}

void HideAll(DisplayLedger& ledger, const FieldImages& images) {
  for (int i = 0; i < kLedgerItemCount; ++i) Hide(ledger, images, i);
}

// Draws nothing: on a cleared screen, putting the images again would make them appear.
void ForgetAll(DisplayLedger& ledger) { ledger.entries.fill(LedgerEntry{}); }

void ForgetBand(DisplayLedger& ledger, const FieldImages& images, int y1, int y2) {
  for (int i = 0; i < kLedgerItemCount; ++i) {
    LedgerEntry& e = ledger.entries[static_cast<std::size_t>(i)];
    if (e.image == 0) continue;
    const screen::Image& img = images.Get(static_cast<ImageId>(e.image));
    // Both ends are inclusive: a figure 7 rows high at y 96 covers rows 96 to 102.
    int top = e.y, bottom = e.y + img.height() - 1;
    if (bottom < y1 || top > y2) continue;  // untouched
    if (top >= y1 && bottom <= y2) {
      e = LedgerEntry{};  // wholly overwritten
    } else {
      // This has to happen while the old pixels are still there, since the put only cancels
      // against them.
      Hide(ledger, images, i);  // restore the part outside the band
    }
  }
}

void Show(MatchState& m, int item, ImageId image, float x, float y) {
  Show(m.Ledger, m.Images, item, image, x, y);
}
void Hide(MatchState& m, int item) { Hide(m.Ledger, m.Images, item); }
void Toggle(MatchState& m, int item, ImageId image, float x, float y) {
  Toggle(m.Ledger, m.Images, item, image, x, y);
}

}  // namespace match

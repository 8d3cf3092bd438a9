// The elements of the loading screen, the cloud loading hint and the cloud loading window.
#include "content/loading_screens.h"

#include <algorithm>

#include "content/cloud_loading_handler.h"
#include "content/cloud_loading_window_handler.h"
#include "content/loading_screen_loader.h"
#include "platform/element.h"
#include "platform/engine.h"
#include "platform/texture.h"
#include "platform/ui_kit.h"

namespace qm {

using look::kCard;
using look::kInk;
using look::kSecondary;

Element& addLoadingScreen(Element& parent) {
  Element& screen = parent.addChild("LoadingScreen");
  Vec2 size = screenCanvasSize(parent);
  screen.setSize(size);
  ui::panel(screen, "LoadingBackground", size, {}, kInk, 0);
  // A light dim keeps the white words readable on any picture; the piece stays above it, rimmed.
  ui::panel(screen, "LoadingDim", size, {}, {0, 0, 0, 0.3f}, 0);
  TexturePtr shape = parent.engine() ? parent.engine()->images().asset("Helpers/BasicMask") : nullptr;
  Element& rim = screen.addChild("PieceRim");
  rim.setSize({316, 316});
  if (shape) rim.setSprite(Sprite::whole(shape));
  rim.setOpacity(0);

  Element& mask = screen.addChild("PieceMask");
  mask.setSize({300, 300});
  mask.isMask = true;
  if (shape) mask.setSprite(Sprite::whole(shape));
  Element& piece = mask.addChild("PieceImage");
  piece.setSize({300, 300});

  // Short screens (a landscape window) keep the header and the loading line apart.
  const float margin = std::min(look::kTopMargin, size.y * 0.06f);
  ui::text(screen, "Header", "Quillmoor", look::kTitle, {size.x - 2 * look::kSideMargin, 140},
           {0, size.y * 0.5f - margin - 70, 0}, look::kWhite, true, 3);

  Element& back = ui::panel(screen, "LoadingBack", {520, 120}, {0, -size.y * 0.5f + margin + 150, 0},
                            {0, 0, 0, 0.45f}, 60);
  ui::text(back, "Loading", "loading", look::kLabel, {480, 80}, {}, look::kWhite);
  ui::text(screen, "LoadingLabel", "Getting your pictures ready", look::kSmall, {size.x - 2 * look::kSideMargin, 60},
           {0, -size.y * 0.5f + margin + 30, 0}, look::kWhite, false, 2);

  screen.addComponent<LoadingScreenLoader>();
  return screen;
}

Element& addCloudLoadingHint(Element& parent) {
  Vec2 size = screenCanvasSize(parent);
  // In the bottom safe margin, clear of the piece, which rests at the top between the heads-up pills.
  const float h = 76;
  Element& hint = ui::panel(parent, "CloudLoadingHint", {520, h}, {0, -size.y * 0.5f + look::kTopMargin / 2, 0},
                            {0, 0, 0, 0.55f}, h / 2);
  ui::text(hint, "CloudLoadingText", "Downloading levels…", look::kSmall, {480, h - 16}, {}, look::kWhite);
  hint.addComponent<CloudLoadingHandler>();
  return hint;
}

Element& addCloudLoadingWindow(Element& parent) {
  Vec2 size = screenCanvasSize(parent);
  Element& window = parent.addChild("CloudLoadingWindow");
  window.setSize(size);
  ui::dim(window, "Dim", size);  // the board below takes no input while the window is up

  const Vec2 cardSize{size.x * 0.9f, 760};
  ui::panel(window, "Shadow", cardSize, {0, -12, 0}, {0, 0, 0, 0.25f}, 48);
  Element& card = ui::panel(window, "Card", cardSize, {}, kCard, 48);

  ui::text(card, "Title", "Downloading levels", 96, {cardSize.x - 96, 120}, {0, 250, 0}, kInk);
  ui::text(card, "Body", "The next level is on its way.\nIt starts as soon as it has arrived.", 40,
           {cardSize.x - 96, 160}, {0, 90, 0}, kInk, false);
  ui::text(card, "CheckInternetLabel", "Check your internet connection", 40, {cardSize.x - 96, 70}, {0, -60, 0},
           look::kLocked);

  Element& button = ui::panel(card, "BackToMenuButton", {560, 140}, {0, -240, 0}, kSecondary, 48);
  button.raycastTarget = true;
  ui::text(button, "BackToMenuLabel", "Back to menu", 56, {520, 100}, {}, look::kWhite);

  // Hidden before its controller exists: a controller added to a live scene wakes at once, and an
  // opening window starts the downloads.
  window.setActive(false);
  window.addComponent<CloudLoadingWindowHandler>();
  return window;
}

}  // namespace qm

// The daily window is a card window of the kit; the handler is attached once its parts exist.
#include "daily/daily_window.h"

#include "daily/daily_window_handler.h"
#include "feedback/scene_loader.h"
#include "feedback/screen_builder.h"
#include "platform/engine.h"

namespace qm {

Element& buildDailyWindow(const ScreenBuilder& b, Element& parent, bool isFromGame) {
  // Each holds its rows with the card padding below the last button.
  const float cardH = isFromGame ? 1200 : 860;
  Element& card = b.cardWindow(parent, "DailyWindow", cardH);
  Element& window = *card.parent();
  const float w = 2 * b.halfW * 0.9f, top = cardH / 2;
  b.label(card, "DailyTitle", isFromGame ? "DAILY CHALLENGE" : "TODAY'S PICTURES", look::kLabel + 8, {0, top - 110, 0},
          look::kInk, false)
      .setSize({w - 2 * (80 + look::kCloseSize / 2 + 24), 90});  // clear of the close button
  auto& handler = window.addComponent<DailyWindowHandler>();
  DailyWindowHandler* h = &handler;
  handler.isFromGame = isFromGame;
  // On the classic screen the window stands over a solved board: it is left by one of its choices.
  if (!isFromGame) {
    b.closeButton(card, "CloseDailyButton", {w / 2 - 80, top - 80, 0}, [h] { h->CloseDailyWindow(); });
  }

  // The poster band: 1008 × 248 in the picture's pixels.
  const Vec2 band{w - 96, (w - 96) * 248.f / 1008.f};
  Element& frame = b.panel(card, "DailyPosterFrame", band, {0, top - 230 - band.y / 2, 0}, Color::hex("#E8E6EE"), 24);
  frame.isMask = true;
  frame.setSprite(b.roundedShape(band, 24));
  Element& poster = b.node(frame, "DailyPoster", band);
  float y = top - 230 - band.y - 70;
  Element& loading = b.label(card, "LoadingLabel", "Getting today's pictures ...", look::kBodySize, {0, y, 0},
                             look::kBody, false, false);
  loading.setSize({w - 120, 60});
  Element& bar = b.node(card, "DailyLoadingSlider", {w - 200, 20}, {0, y - 60, 0});
  bar.slider.emplace();
  bar.slider->backColor = Color::hex("#E8E6EE");
  bar.cornerRadius = 10;
  Element& ready = b.label(card, "DailyReadyText", "", look::kBodySize, {0, y - 30, 0}, look::kBody, false, false);
  ready.setSize({w - 120, 60});
  ready.setActive(false);
  handler.readyText = &ready;
  handler.loadingSlider = &bar;
  handler.LoadingLabel = &loading;
  handler.poster = &poster;

  y -= 200;
  if (isFromGame) {
    Element& again = b.button(card, "DailyPlayAgainButton", "button", {620, 150}, {0, y, 0},
                              [h] { h->OnPlayDailyAgainPress(); }, "PLAY AGAIN");
    handler.replayDailyButton = &again;
    b.button(card, "DailyPlayRandomButton", "button_secondary", {620, 130}, {0, y - 180, 0},
             [h] { h->OnPlayRandomPress(); }, "RANDOM PLAY");
    Engine* e = &b.engine;
    b.button(card, "DailyMenuButton", "button_secondary", {620, 130}, {0, y - 340, 0}, [e] {
      if (auto* nav = e->findComponent<SceneLoader>()) nav->GoToMainScreen();
    }, "MAIN MENU");
  } else {
    Element& play = b.button(card, "DailyPlayButton", "button", {620, 150}, {0, y, 0}, [h] { h->OnPressPlay(); }, "PLAY");
    handler.PlayButton = &play;
  }
  return window;
}

}  // namespace qm

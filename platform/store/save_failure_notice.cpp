// The "progress cannot be saved" card and the save retries behind it.
#include "platform/store/save_failure_notice.h"

#include <cctype>

#include "platform/element.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store/store.h"
#include "platform/ui_kit.h"

namespace qm {

void SaveFailureNotice::install(Engine& engine) {
  Element& root = engine.persistentRoot();
  Element& notice = root.addChild("SaveFailureNotice");
  const Vec2 screen = screenCanvasSize(engine);
  const Vec2 cardSize{screen.x - 2 * look::kSideMargin, 280};
  notice.setLocalPosition({0, screen.y * 0.5f - look::kTopMargin - cardSize.y * 0.5f, 0});
  // A light card with its shadow: it stands over any screen, dark ones too, and reads as in front.
  Element& card = ui::node(notice, "SaveFailureCard", cardSize);
  Element& face = ui::card(card, "SaveFailureFace", cardSize);
  ui::text(face, "SaveFailureTitle", "Progress cannot be saved", look::kLabel, {cardSize.x - 64, 70}, {0, 57, 0},
           look::kInk);
  ui::text(face, "SaveFailureText", "", look::kSmall, {cardSize.x - 64, 90}, {0, -47, 0}, look::kBody, false);
  notice.addComponent<SaveFailureNotice>();
  card.setActive(false);
  // A hidden game may be ended without a word: what it saved goes to the disk now.
  engine.visibilityHooks.push_back([&engine](bool shown) {
    if (Store* store = engine.storePtr(); store && !shown) store->flush();
  });
}

std::string SaveFailureNotice::reasonText(const std::string& failure) {
  std::string lower = failure;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto has = [&](const char* s) { return lower.find(s) != std::string::npos; };
  // SQLite says "full"; a sync of the log says what the system said (ENOSPC, EDQUOT).
  const bool full = has("full") || has("too large") || has("big") || has("no space") || has("quota");
  const bool readOnly = has("readonly") || has("read-only") || has("permission");
  std::string why = full       ? "The device's storage is full."
                    : readOnly ? "The progress file is read-only."
                               : "The progress file cannot be written.";
  return why + " Your progress is kept and saved as soon as it can be.";
}

Json SaveFailureNotice::inspect() const {
  const Element* card = element().findInChildren("SaveFailureCard");
  const Store* store = engine().storePtr();
  return Json{{"shown", shown_},
              {"visible", isShown(card)},
              {"failing", store && !store->saveFailure().empty()}};
}

void SaveFailureNotice::show(const std::string& failure) {
  shown_ = true;
  hideAt_ = engine().unscaledTime() + kShowSec;
  if (Element* text = element().findInChildren("SaveFailureText"))
    if (text->text) text->text->text = reasonText(failure);
  if (Element* card = element().findInChildren("SaveFailureCard")) card->setActive(true);
  logLine("progress cannot be saved (" + failure + "); told the player, retrying every " +
          std::to_string(static_cast<int>(kRetryIntervalSec)) + " s");
}

void SaveFailureNotice::update() {
  Store* store = engine().storePtr();
  if (!store) return;
  store->collectSyncs();
  const double now = engine().unscaledTime();
  Element* card = element().findInChildren("SaveFailureCard");
  if (store->saveFailure().empty()) {
    nextRetryAt_ = now + kRetryIntervalSec;
    if (isShown(card)) card->setActive(false);
    return;
  }
  if (!shown_) show(store->saveFailure());
  if (isShown(card) && now >= hideAt_) card->setActive(false);
  if (now >= nextRetryAt_) {
    nextRetryAt_ = now + kRetryIntervalSec;
    store->save();
  }
}

}  // namespace qm

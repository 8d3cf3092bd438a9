// OnboardingsHandler: each reveal is a fixed plan of child indices, shown step by step under a fading white cover.
#include "onboarding/onboardings_handler.h"

#include <initializer_list>

#include "feedback/audio_handler.h"
#include "feedback/fade_in_on_enable.h"
#include "feedback/vibro_handler.h"
#include "platform/element.h"
#include "platform/engine.h"
#include "platform/fade.h"
#include "platform/log.h"
#include "services/event_logger.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

namespace {

// Opens and closes the one-time windows and plays their timed reveals. onEnable turns pending
// global flags into open windows; opening one of these starts two sequences, one fading the white
// cover and one showing the parts from a list of child indices. Those indices must match the order
// in which the window's elements were added. The pro-unlocked window skips the reveal and clears a
// stored flag instead.
void showChildren(Element* parent, std::initializer_list<int> indices, bool on) {
  if (!parent) return;
  for (int i : indices)
    if (Element* c = parent->child(static_cast<size_t>(i))) c->setActive(on);
}

// Needs a non-null window. The group element itself stays active and only its children are hidden,
// so showing a child later is enough to make it visible.
void hideRevealedParts(Element* window) {
  showChildren(window, {2, 3, 5, 6}, false);
  if (Element* group = window->child(OnboardingsHandler::kGroupChild))
    for (auto& c : group->children()) c->setActive(false);
}

void fadeOutAndHide(Element* window) {
  if (auto* f = window->getComponent<FadeInOnEnable>())
    f->FadeOutAndDisable();
  else
    window->setActive(false);
}

}  // namespace

void OnboardingsHandler::awake() {
  // These names must equal the ones the windows are built with.
  findElements({{&OnboardingCompletedWindow, "OnboardingCompletedWindow"},
                 {&ProModeIntroductionWindow, "ProModeIntroductionWindow"},
                 {&ProModeUnlockedWindow, "ProModeUnlockedWindow"}});
}

Json OnboardingsHandler::inspect() const {
  // A missing window, or one under an inactive parent, reports false.
  auto shown = [](const Element* w) { return w && w->activeInHierarchy(); };
  return Json{{"OnboardingCompletedWindow", shown(OnboardingCompletedWindow)},
              {"ProModeIntroductionWindow", shown(ProModeIntroductionWindow)},
              {"ProModeUnlockedWindow", shown(ProModeUnlockedWindow)},
              {"opened", opened_}};
}

void OnboardingsHandler::onEnable() {
  // The flag is cleared before opening, so enabling the menu again does not repeat the window.
  // Both windows can open in one pass.
  if (StaticFields::isShowOnboardingCompleted) {
    StaticFields::isShowOnboardingCompleted = false;
    OpenOnboardingCompletedWindow();
  }
  if (StaticFields::isShowProModeIntroduction) {
    StaticFields::isShowProModeIntroduction = false;
    OpenProModeIntroductionWindow();
  }
}

void OnboardingsHandler::tap() { tapFeedback(engine()); }

bool OnboardingsHandler::openWindow(Element* w, const char* what, const char* title) {
  if (!w) {
    logLine(std::string("menu: no ") + what + " window on this screen");
    return false;
  }
  w->setActive(true);
  // Titles are joined by commas: "onboarding" followed by "promode" gives "onboarding,promode".
  opened_ += (opened_.empty() ? "" : ",") + std::string(title);
  return true;
}

void OnboardingsHandler::OpenOnboardingCompletedWindow() {
  if (!openWindow(OnboardingCompletedWindow, "tutorial-finished", "onboarding")) return;
  // Reached only if the window exists, so a screen without it logs no completion event.
  if (EventLogger* log = EventLogger::find(engine())) log->LogOnboardingCompleted();
  startSequence(FadeOutWhiteLabel(OnboardingCompletedWindow, "onboarding"));
}

void OnboardingsHandler::OpenProModeIntroductionWindow() {
  if (!openWindow(ProModeIntroductionWindow, "pro mode introduction", "promode")) return;
  if (EventLogger* log = EventLogger::find(engine())) log->LogProModeUnlocked();
  startSequence(FadeOutWhiteLabel(ProModeIntroductionWindow, "promode"));
}

void OnboardingsHandler::OpenProModeUnlockedWindow() {
  tap();
  if (ProModeUnlockedWindow) ProModeUnlockedWindow->setActive(true);
  opened_ += opened_.empty() ? "prounlocked" : ",prounlocked";
  Prefs prefs(engine().store());
  prefs.setBool(keys::isShowProUnlocked, false);
  // A failed save is only logged; the window stays open.
  if (!prefs.save()) logLine("menu: the shown pro-mode-unlocked window could not be recorded");
}

Sequence OnboardingsHandler::FadeOutWhiteLabel(Element* window, std::string windowTitle) {
  // The title picks the plan, and any other title means the pro mode plan. The reveal starts
  // before the cover is looked up, so a window without a cover still shows its parts.
  if (windowTitle == "onboarding")
    startSequence(revealOnboarding(window));
  else
    startSequence(revealProMode(window));
  Element* cover = window->child(kCoverChild);
  if (!cover) co_return;
  cover->setActive(true);
  cover->setOpacity(1);
  co_await fadeOpacity(*cover, 1, 0, kCoverFadeSec);
  // The confetti waits until the cover has faded, since it would be hidden behind the white.
  if (Element* p = window->child(kParticlesChild)) p->playParticles();
  cover->setActive(false);
}

Sequence OnboardingsHandler::revealOnboarding(Element* w) {
  // Each entry lists window children first, then group children. With 0.4 s per step, title and
  // line come at 0.4 s, the bubble rows at 0.8, 1.2 and 1.6 s, the caption with the last row, and
  // the button at 2.0 s. The button comes last, so it cannot close the window in mid-reveal.
  static const RevealStep steps[] = {{{2, 3}, {}}, {{}, {0, 1, 2}}, {{}, {3, 4, 5}}, {{6}, {6}}, {{5}, {}}};
  co_await reveal(w, steps);
}

Sequence OnboardingsHandler::revealProMode(Element* w) {
  static const RevealStep steps[] = {{{2, 3}, {}}, {{}, {0, 1}}, {{}, {2}}, {{6}, {3}}, {{5}, {}}};
  co_await reveal(w, steps);
}

Sequence OnboardingsHandler::reveal(Element* w, std::span<const RevealStep> steps) {
  Element* group = w->child(kGroupChild);
  // Hidden before the first wait, so nothing shows ahead of its step.
  hideRevealedParts(w);
  for (const RevealStep& step : steps) {
    co_await wait(kRevealStepSec);
    // showChildren takes an initializer list while the plan holds vectors, so indices are passed
    // one at a time.
    for (int i : step.group) showChildren(group, {i}, true);
    for (int i : step.window) showChildren(w, {i}, true);
  }
}

void OnboardingsHandler::closeRevealed(Element* window) {
  tap();
  if (!window) return;
  if (Element* p = window->child(kParticlesChild)) p->stopParticles();
  fadeOutAndHide(window);
}

void OnboardingsHandler::CloseOnboardingCompletedWindow() { closeRevealed(OnboardingCompletedWindow); }

void OnboardingsHandler::CloseProModeIntroductionWindow() { closeRevealed(ProModeIntroductionWindow); }

void OnboardingsHandler::CloseProModeUnlockedWindow() {
  tap();
  // Calling an empty std::function would throw, so an unconnected selection is logged and the
  // window still closes.
  if (openHardcoreSelection)
    openHardcoreSelection();
  else
    logLine("menu: no pro level selection to open");
  if (ProModeUnlockedWindow) fadeOutAndHide(ProModeUnlockedWindow);
}

}  // namespace qm

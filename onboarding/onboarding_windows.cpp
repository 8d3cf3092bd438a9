// The one-time windows' content: a title, a line, a group revealed in steps, a caption and a button, under a white cover.
#include "onboarding/onboarding_windows.h"

#include <string>
#include <vector>

#include "feedback/fade_in_on_enable.h"
#include "onboarding/onboardings_handler.h"
#include "feedback/screen_builder.h"
#include "platform/engine.h"

namespace qm {

namespace {

// Builds the three hidden windows and the handler that runs them, all under one root element. Two
// windows get a common frame from revealWindow, which hands back an empty group for proRules or
// levelPath to fill; the pro-unlocked window is laid out directly because it has no stepwise
// reveal. The handler later finds the windows by name and shows their parts by child index, so
// names and the order of adding elements must stay in step with it. The buttons call back into the
// same handler.
constexpr float kCardH = 1280;

// Child 0 confetti, 1 the card, 2 title, 3 line, 4 the group, 5 button, 6 caption, 7 white cover.
Element& revealWindow(ScreenBuilder& b, Element& parent, const std::string& name, const std::string& title,
                      const std::string& line, const std::string& caption, const std::string& buttonText,
                      std::function<void()> onClose, Element*& group) {
  const float cardW = 2 * b.halfW * 0.9f;
  Element& w = b.node(parent, name, b.full());
  w.addComponent<FadeInOnEnable>().fadingTime = 0.3f;
  ui::particles(w, name + "Confetti", {cardW, kCardH}, ParticleStyle::Confetti, look::kGold, 2.5f, 70, {0, 200, 0});

  Element& back = b.node(w, name + "Back", b.full());
  ui::dim(back, name + "Dim", b.full());
  b.panel(back, name + "Shadow", {cardW, kCardH}, {0, -14, 0}, {0, 0, 0, 0.25f}, 48);
  b.panel(back, name + "Card", {cardW, kCardH}, {}, look::kCard, 48);

  // Heights are measured from the card's centre: with a top of 640 the title sits at 490, the line
  // at 370, the caption at -320 and the button at -490.
  const float top = kCardH / 2;
  b.label(w, name + "Title", title, look::kTitle, {0, top - 150, 0}, look::kInk, false).setSize({cardW - 96, 130});
  Element& l = b.label(w, name + "Line", line, look::kBodySize, {0, top - 270, 0}, look::kBody, false, false);
  l.setSize({cardW - 96, 70});
  // Handed back empty for the caller to fill. The handler reveals its children by index, so the
  // filling order decides what appears in which step.
  group = &b.node(w, name + "Group", {cardW - 96, 520}, {0, 20, 0});
  // Added before the caption although it lies below it, because the reveal plans expect the button
  // at index 5 and the caption at 6.
  Element& go = b.button(w, name + "Button", "button", {560, 200}, {0, -top + 150, 0}, std::move(onClose));
  b.label(go, name + "ButtonText", buttonText, look::kLabel, {}, look::kWhite, false).setSize({520, 90});
  Element& c = b.label(w, name + "Caption", caption, look::kSmall, {0, -top + 320, 0}, look::kBody, false, false);
  c.setSize({cardW - 96, 60});
  // Added last so that it keeps index 7. It stays off until the handler shows it opaque and fades
  // it out.
  Element& cover = b.panel(w, name + "Cover", b.full(), {}, look::kWhite, 0);
  cover.setActive(false);
  w.setActive(false);
  return w;
}

// The path ahead, revealed row by row: levels 2 to 7 as the first six entries, then one entry with
// 8, 9 and the first pro level's place at 10, so no number is skipped.
void levelPath(ScreenBuilder& b, Element& group) {
  auto bubble = [&](Element& parent, int level, float x, float y) {
    const bool pro = level == 10;
    Element& e = b.panel(parent, "LevelBubble" + std::to_string(level), {150, 150}, {x, y, 0},
                         pro ? look::kInk : look::kSecondary, 75);
    if (pro) {
      b.image(e, "ProBubbleStar", "star_active", {86, 86}, {0, 12, 0});
      b.label(e, "ProBubbleText", "10", look::kSmall, {0, -42, 0}, look::kGold, false).setSize({110, 40});
    } else {
      b.label(e, "LevelBubbleText", std::to_string(level), look::kLabel, {}, look::kWhite, false).setSize({120, 80});
    }
  };
  // Two rows of three, 220 units apart, which become group children 0 to 5. For i = 4 the level is
  // 6, x is (1 - 1) * 220 = 0 and y is 0, the middle of the second row.
  for (int i = 0; i < 6; ++i) bubble(group, 2 + i, (static_cast<float>(i % 3) - 1) * 220, i < 3 ? 190.f : 0.f);
  // The last three bubbles share one parent, so they are a single group child, index 6, and one
  // reveal step shows them together.
  Element& last = b.node(group, "LevelBubblesToPro", {group.size().x, 150}, {0, -190, 0});
  for (int i = 0; i < 3; ++i) bubble(last, 8 + i, (static_cast<float>(i) - 1) * 220, 0);
}

// Four lines, each an icon and a short text.
void proRules(ScreenBuilder& b, Element& group) {
  struct Row {
    const char* name;
    const char* icon;  // a sprite, or empty for the badge text
    const char* badge;
    const char* text;
  };
  // The order matters: revealProMode shows rows 0 and 1 together, then row 2, then row 3.
  const Row rows[] = {{"Turns", "", "10", "10 turns on one picture"},
                      {"Time", "", "60s", "60 seconds for all of them"},
                      {"Bonuses", "compass", "", "Bonuses: freeze, size, compass"},
                      {"Stars", "star_active", "", "3 stars open the next level"}};
  // Rows are 130 apart and centred on the group: 195, 65, -65 and -195.
  float y = 195;
  for (const Row& r : rows) {
    Element& row = b.node(group, std::string("ProRule") + r.name, {group.size().x, 120}, {0, y, 0});
    // The disc's centre is 70 units in from the row's left edge, which leaves 15 units beside its
    // radius of 55.
    Element& disc = b.panel(row, "ProRuleDisc", {110, 110}, {-group.size().x / 2 + 70, 0, 0}, look::kSecondary, 55);
    if (*r.icon)
      b.image(disc, "ProRuleIcon", r.icon, {70, 70});
    else
      b.label(disc, "ProRuleBadge", r.badge, look::kBodySize, {0, 2, 0}, look::kWhite, false).setSize({100, 60});
    b.leftLabel(row, "ProRuleText", r.text, look::kBodySize, {group.size().x - 160, 70}, {60, 0, 0}, look::kInk, false);
    y -= 130;
  }
}

}  // namespace

OnboardingsHandler& addOnboardingWindows(Element& parent) {
  ScreenBuilder b(*parent.engine());
  Element& root = b.node(parent, "OnboardingsHandler", b.full());
  auto& handler = root.addComponent<OnboardingsHandler>();
  // The button callbacks capture this pointer, so the handler must live as long as the buttons can
  // be pressed.
  OnboardingsHandler* h = &handler;

  // Both revealWindow calls overwrite this pointer, so each group must be filled before the next
  // window is built.
  Element* group = nullptr;
  revealWindow(b, root, "ProModeIntroductionWindow", "PRO MODE", "Your first pro level is ready.",
               "Pro levels wait for you in the pro list", "LET'S GO", [h] { h->CloseProModeIntroductionWindow(); },
               group);
  proRules(b, *group);
  // Built after the pro introduction, which places it on top when both windows are open.
  revealWindow(b, root, "OnboardingCompletedWindow", "WELL DONE!", "You have finished the tutorial.",
               "Every tenth level unlocks a pro level", "CONTINUE", [h] { h->CloseOnboardingCompletedWindow(); },
               group);
  levelPath(b, *group);

  const float cardW = 2 * b.halfW * 0.9f;
  Element& unlocked = b.node(root, "ProModeUnlockedWindow", b.full());
  unlocked.addComponent<FadeInOnEnable>().fadingTime = 0.3f;
  ui::dim(unlocked, "ProModeUnlockedDim", b.full());
  b.panel(unlocked, "ProModeUnlockedShadow", {cardW, 900}, {0, -14, 0}, {0, 0, 0, 0.25f}, 48);
  Element& card = b.panel(unlocked, "ProModeUnlockedCard", {cardW, 900}, {}, look::kCard, 48);
  b.label(card, "ProModeUnlockedTitle", "PRO MODE UNLOCKED", 64, {0, 320, 0}, look::kInk, false).setSize({cardW - 96, 120});
  Element& stars = b.node(card, "ProModeUnlockedStars", {600, 160}, {0, 130, 0});
  // The stars stand at x = -170, 0 and 170, the middle one raised by 20.
  for (int i = 0; i < 3; ++i)
    b.image(stars, "ProModeUnlockedStar" + std::to_string(i), "star_active", {140, 140}, {(i - 1) * 170.f, i == 1 ? 20.f : 0.f, 0});
  Element& body = b.label(card, "ProModeUnlockedText", "Ten turns, one minute, one picture.\nEarn three stars to open the next level.",
                          look::kBodySize, {0, -70, 0}, look::kBody, false, false);
  body.setSize({cardW - 96, 140});
  Element& open = b.button(card, "ProModeUnlockedButton", "button", {560, 200}, {0, -300, 0},
                           [h] { h->CloseProModeUnlockedWindow(); });
  b.label(open, "ProModeUnlockedButtonText", "SHOW LEVELS", look::kLabel, {}, look::kWhite, false).setSize({520, 90});
  unlocked.setActive(false);
  return handler;
}

}  // namespace qm

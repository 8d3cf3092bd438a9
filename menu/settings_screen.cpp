// The settings screen's layout: the switches and buttons on one card, and the about, what's-new,
// code, result and processing windows over it; SettingsHandler runs it.
#include "menu/settings_screen.h"

#include "adventure/scroll_view.h"
#include "feedback/audio_handler.h"
#include "feedback/screen_builder.h"
#include "feedback/switch_panel.h"
#include "feedback/vibro_handler.h"
#include "menu/code_rules.h"
#include "menu/settings_handler.h"
#include "menu/setup_contributors_list.h"
#include "platform/engine.h"

namespace qm {

namespace {

// Margin between a card's edge and what it holds; widths subtract it twice, once for each side.
constexpr float kPad = 48;

// y is the centre of the title, measured from the card's centre. The box is 110 high, hence the 55
// in the callers' sums: on a 1560 card y is 780 - 48 - 55 = 677, so the top edge lies at 732,
// exactly kPad below the card's edge.
Element& windowTitle(const ScreenBuilder& b, Element& card, const std::string& name, const std::string& text, float y) {
  Element& t = b.label(card, name, text, look::kTitle * 0.8f, {0, y, 0}, look::kInk, false);
  t.setSize({card.size().x - 2 * kPad, 110});
  return t;
}

// The caller picks the height, because the text box is centred on y and has to stay clear of the
// title above and the button below.
Element& bodyText(const ScreenBuilder& b, Element& card, const std::string& name, const std::string& text, float y,
                  float height) {
  Element& t = b.label(card, name, text, look::kBodySize, {0, y, 0}, look::kBody, false, false);
  t.setSize({card.size().x - 2 * kPad, height});
  return t;
}

void buildAboutWindow(const ScreenBuilder& b, Element& root, SettingsHandler& h) {
  const float cardH = 1560;
  Element& card = b.cardWindow(root, "AboutWindow", cardH);
  // cardWindow returns the card itself; its parent is the whole window, and that is what the
  // handler shows and hides. The other windows here are wired the same way.
  h.AboutWindow = card.parent();
  SettingsHandler* s = &h;
  const float w = card.size().x;
  windowTitle(b, card, "AboutTitle", "ABOUT", cardH / 2 - kPad - 55);
  bodyText(b, card, "AboutBody", "Quillmoor is made with pictures by these authors:", cardH / 2 - 230, 110);
  const Vec2 listSize{w - 2 * kPad, 920};
  auto [list, content, scroll] = addScrollList(b, card, "ContributorsList", "ContributorsContent", listSize, 24);

  // The templates are built once and switched off, so they do not show themselves. The list clones
  // them and switches the clones on.
  Element& templates = b.node(card, "AboutTemplates", {});
  Element& row = b.node(templates, "ContributorPrefab", {listSize.x, SetupContributorsList::kRowHeight});
  // SetupContributor finds this label by the name "ContributorName"; rename it in both places or
  // the rows stay blank.
  b.label(row, "ContributorName", "", look::kBodySize, {}, look::kInk, false).setSize({listSize.x - 40, 70});
  row.setActive(false);
  Element& logo = b.node(templates, "LogoPrefab", {listSize.x, SetupContributorsList::kLogoHeight});
  b.label(logo, "LogoTitle", "QUILLMOOR", look::kLabel, {0, 20, 0}, look::kGoldShade, false).setSize({600, 80});
  b.label(logo, "LogoSubtitle", "Quillmoor Studio", look::kSmall, {0, -45, 0}, look::kBody, false, false)
      .setSize({600, 50});
  logo.setActive(false);

  // The list's pointers are filled only after the component exists. Should onEnable come before
  // that, RenderContributors finds no content and returns without adding rows.
  auto& contributors = list.addComponent<SetupContributorsList>();
  contributors.contributorPrefab = &row;
  contributors.logoPrefab = &logo;
  contributors.content = &content;
  contributors.scroll = &scroll;
  // The button is 140 high, so 70 is its half: -780 + 48 + 70 = -662 puts its lower edge at -732,
  // kPad above the bottom of the card.
  b.button(card, "CloseAboutButton", "button", {560, 140}, {0, -cardH / 2 + kPad + 70, 0}, [s] { s->closeAbout(); },
           "Close");
}

void buildWhatsNewWindow(const ScreenBuilder& b, Element& root, SettingsHandler& h) {
  const float cardH = 900;
  Element& card = b.cardWindow(root, "WhatsNewWindow", cardH);
  h.WhatsNewWindow = card.parent();
  SettingsHandler* s = &h;
  windowTitle(b, card, "WhatsNewTitle", "WHAT'S NEW", cardH / 2 - kPad - 55);
  // Centred at 40 and 360 high, the text spans -140 to 220. The title ends at 292 and the button
  // begins at -262, so longer text has little room before it needs a taller card.
  bodyText(b, card, "WhatsNewBody",
           "The star track: every five stars open a reward.\nCodes from our friends give coins and stars.\n"
           "Daily reminders can be switched off here.",
           40, 360);
  b.button(card, "CloseWhatsNewButton", "button", {560, 140}, {0, -cardH / 2 + kPad + 70, 0},
           [s] { s->CloseWhatsNewWindow(); }, "Close");
}

// Builds the three steps of the code flow: typing, waiting for the check and the result. Each is a
// separate window that the handler shows or hides.
void buildCodeWindows(const ScreenBuilder& b, Element& root, SettingsHandler& h) {
  SettingsHandler* s = &h;
  const float codeH = 740;
  Element& card = b.cardWindow(root, "EnterCodeWindow", codeH);
  h.EnterCodeWindow = card.parent();
  // The first card's width also sizes the texts of the result and processing windows.
  const float w = card.size().x;
  windowTitle(b, card, "EnterCodeTitle", "ENTER CODE", codeH / 2 - kPad - 55);
  // The border is made of two panels: the white face is 8 smaller both ways, which leaves a rim of
  // 4 all round, and its corner radius is smaller to match.
  Element& field = b.panel(card, "CodeInputField", {w - 2 * kPad, 130}, {0, 110, 0}, look::kLocked, 30);
  b.panel(field, "CodeInputFace", {w - 2 * kPad - 8, 122}, {}, look::kWhite, 27);
  Element& input = b.label(field, "codeInput", "", look::kLabel, {}, look::kInk, false);
  input.setSize({w - 2 * kPad - 60, 90});
  input.raycastTarget = true;  // a press focuses it
  input.input.emplace();
  input.input->placeholder = "Type your code";
  input.input->maxChars = kMaxCodeLength;
  // Submitting from the keyboard and pressing Confirm both end in ConfirmCodeInput; the submitted
  // string passed here is not used.
  input.input->onSubmit = [s](const std::string&) { s->ConfirmCodeInput(); };
  h.codeInput = &input;
  bodyText(b, card, "EnterCodeHint", "Codes with an @ come from our friends and events.", -40, 110);
  b.button(card, "ConfirmCodeButton", "button", {420, 140}, {-w / 4 + 20, -codeH / 2 + kPad + 70, 0},
           [s] { s->ConfirmCodeInput(); }, "Confirm");
  b.button(card, "CloseEnterCodeButton", "button_secondary", {420, 140}, {w / 4 - 20, -codeH / 2 + kPad + 70, 0},
           [s] { s->CloseEnterCodeWindow(); }, "Cancel");

  const float resultH = 600;
  Element& result = b.cardWindow(root, "CodeResultWindow", resultH);
  h.CodeResultWindow = result.parent();
  Element& text = b.label(result, "CodeResultText", "", look::kLabel, {0, 90, 0}, look::kInk, false);
  text.setSize({w - 2 * kPad, 140});
  h.CodeResultText = &text;
  b.button(result, "CloseCodeResultButton", "button", {420, 140}, {0, -resultH / 2 + kPad + 70, 0},
           [s] { s->CloseCodeResult(); }, "OK");

  // This window has no button, so a player cannot dismiss it; the handler has to hide it when the
  // check ends.
  Element& processing = b.cardWindow(root, "ProcessingWindow", 420);
  h.ProcessingWindow = processing.parent();
  Element& checking = b.label(processing, "ProcessingText", "Checking the code...", look::kLabel, {}, look::kInk, false);
  checking.setSize({w - 2 * kPad, 100});
}

}  // namespace

// The screen must already belong to an engine, as the pointer is dereferenced at once. Everything
// is built and wired in a separate content tree, which joins the screen only in the last step.
void buildSettingsScreen(Element& screen) {
  Engine& engine = *screen.engine();
  ScreenBuilder b(engine);
  auto content = screenContent(engine, "SettingsContent");
  Element& root = *content;
  // The handler sits on its own child of the root, beside the settings window and not inside it,
  // so hiding the window does not switch the handler off.
  auto& handler = root.addChild("SettingsController").addComponent<SettingsHandler>();
  SettingsHandler* h = &handler;
  // Must be set before start() runs, because refreshSwitches draws the images through it.
  handler.switchLook = b.switchLook();

  b.panel(root, "SettingsBackdrop", b.full(), {}, look::kInk, 0);
  Element& window = b.node(root, "SettingsWindow", b.full());
  handler.SettingsWindow = &window;
  const float topY = b.halfH - look::kTopMargin - 55;
  Element& back = b.button(window, "SettingsBackButton", "button_secondary", {250, 110},
                           {-b.halfW + look::kSideMargin + 125, topY, 0}, [h] { h->CloseWindow(); });
  b.label(back, "SettingsBackText", "BACK", look::kBodySize, {0, 2, 0}, look::kWhite, false).setSize({230, 60});
  b.label(window, "SettingsTitle", "SETTINGS", look::kLabel, {0, topY, 0}, look::kGold, false).setSize({460, 80});

  // The card: five switch rows, then the buttons, its height following what it holds.
  const float cardW = 2 * b.halfW * 0.9f;
  // The 5 has to match the rows table below: the card's height uses this number, while the walk
  // down to the buttons uses std::size(rows).
  const float rowsH = 5 * kSwitchRowHeight;
  const float buttonH = 140, gap = 28;
  // Apart from the rows this comes to 48 + 56 + 420 + 56 + 48 = 628: two pads, a double gap above
  // the buttons, three button lines and the two gaps between them.
  const float cardH = kPad + rowsH + 2 * gap + 3 * buttonH + 2 * gap + kPad;
  const float cardY = -40;
  b.panel(window, "SettingsCardShadow", {cardW, cardH}, {0, cardY - 14, 0}, {0, 0, 0, 0.25f}, 48);
  Element& card = b.panel(window, "SettingsCard", {cardW, cardH}, {0, cardY, 0}, look::kCard, 48);
  const float rowW = cardW - 2 * 72;
  const SwitchRowOf<SettingsHandler> rows[] = {
      {"SoundSwitch", "Sound", &SettingsHandler::OnSoundPress, &SettingsHandler::SoundSwitchImage},
      {"VibrateSwitch", "Vibration", &SettingsHandler::OnVibratePress, &SettingsHandler::VibrateSwitchImage},
      {"ParallaxSwitch", "Background drift", &SettingsHandler::OnParallaxPress, &SettingsHandler::ParallaxSwitchImage},
      {"PushSwitch", "Daily reminders", &SettingsHandler::OnPushPress, &SettingsHandler::PushSwitchImage},
      {"SyncSwitch", "Download levels", &SettingsHandler::OnSyncPress, &SettingsHandler::SyncSwitchImage},
  };
  float y = cardH / 2 - kPad - kSwitchRowHeight / 2;
  addSwitchRows<SettingsHandler>(b, card, handler, rows, rowW, y);
  y -= std::size(rows) * kSwitchRowHeight;
  // After the subtraction above, y is the centre of a sixth row that does not exist. Half a row up
  // is the last row's lower edge; from there it is 56 of gap and 70 of half button down.
  y += kSwitchRowHeight / 2 - 2 * gap - buttonH / 2;  // from the next row's centre to the first button's
  // Two such buttons and one gap fill the same width as the full-width button. With centres at
  // (halfButton + gap) / 2 either side, their inner edges are 14 from the middle.
  const float halfButton = (cardW - 2 * kPad - gap) / 2;
  b.button(card, "EnterCodeButton", "button", {cardW - 2 * kPad, buttonH}, {0, y, 0}, [h] { h->OpenEnterCodeWindow(); },
           "Enter a code");
  y -= buttonH + gap;
  b.button(card, "AboutButton", "button_secondary", {halfButton, buttonH}, {-(halfButton + gap) / 2, y, 0},
           [h] { h->openAbout(); }, "About");
  b.button(card, "WhatsNewButton", "button_secondary", {halfButton, buttonH}, {(halfButton + gap) / 2, y, 0},
           [h] { h->OpenWhatsNewWindow(); }, "What's new");
  y -= buttonH + gap;
  b.button(card, "SupportEmailButton", "button_secondary", {cardW - 2 * kPad, buttonH}, {0, y, 0},
           [h] { h->SendEmail(); }, "Write to us");

  // The windows hang from the root, after the settings window, so they lie over it and are not
  // part of it.
  buildAboutWindow(b, root, handler);
  buildWhatsNewWindow(b, root, handler);
  buildCodeWindows(b, root, handler);
  // Ownership of the tree moves to the screen. The handler's raw pointers stay good because the
  // elements themselves do not move.
  screen.adopt(std::move(content));
}

}  // namespace qm

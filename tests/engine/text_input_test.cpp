// Text fields: what typing keeps, and how the engine routes the keyboard to the focused field.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/text_input.h"

using namespace qm;

// Checks which typed characters are kept, how the length limit counts them, and how the engine
// carries keyboard input to a field. The first two tests call the text functions directly on plain
// values. The last one drives a whole engine, where presses, text and keys wait for the next step
// and then act on the field that has the focus by that time.
TEST(TextInput, TypedTextKeepsValidCharactersOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"ABC123", "ABC123"},
      {"line\nbreak\ttab\x7f", "linebreaktab"},
      {"caf\xc3\xa9 \xe2\x98\x85", "caf\xc3\xa9 \xe2\x98\x85"},  // é and ★ stay
      {"a\xc3", "a"},                                             // cut sequence
      {"\xc0\xafx", "x"},                                         // overlong "/"
      {"\xed\xa0\x80y", "y"},                                     // surrogate
      {"\xc2\x85z", "z"},                                         // C1 control
      {"\xff\xfe", ""},
  };
  for (auto& [in, want] : cases) EXPECT_EQ(cleanTypedText(in), want) << in;
}

TEST(TextInput, TheLimitCountsCharactersAndBackspaceRemovesOneWhole) {
  InputFieldInfo f;
  f.maxChars = 4;
  EXPECT_TRUE(typeInto(f, "\xc3\xa9\xc3\xa9"));
  // Two of the four characters are taken, so only "a" and "b" fit; a partly accepted text still
  // returns true.
  EXPECT_TRUE(typeInto(f, "abc"));
  // The literal is split because a hex escape would run on into the letters "ab", which are hex
  // digits too.
  EXPECT_EQ(f.value, "\xc3\xa9\xc3\xa9" "ab");
  EXPECT_FALSE(typeInto(f, "z")) << "full";
  EXPECT_TRUE(eraseLast(f));
  EXPECT_TRUE(eraseLast(f));
  EXPECT_TRUE(eraseLast(f));
  EXPECT_EQ(f.value, "\xc3\xa9") << "a two-byte character goes at once";
  EXPECT_TRUE(eraseLast(f));
  EXPECT_FALSE(eraseLast(f));
}

TEST(TextInput, KeyboardReachesOnlyTheFocusedFieldFromTheNextFrame) {
  setLogToStderr(false);
  const std::string dir = (std::filesystem::temp_directory_path() / ("qm-input-" + std::to_string(::getpid()))).string();
  Engine engine{1080, 2340, AssetFolder(dir), AppDataFolder(dir)};
  engine.registerScene({"Test", 0, [](Element&) {}});
  engine.loadScene("Test");
  auto step = [&] { engine.step(1.0 / 60); };
  step();
  Element& root = *engine.sceneRoot();
  root.setSize({1080, 2340});
  auto field = [&](const char* name, float y) -> Element& {
    Element& e = root.addChild(name);
    e.setSize({600, 120});
    // The fields lie 600 apart and are 120 high, so a press on one cannot hit the other.
    e.setLocalPosition({0, y, 0});
    e.raycastTarget = true;
    e.input.emplace();
    e.input->placeholder = "CODE";
    return e;
  };
  Element& a = field("A", 300);
  Element& b = field("B", -300);
  std::vector<std::string> changes, submits;
  a.input->onChanged = [&](const std::string& v) { changes.push_back(v); };
  a.input->onSubmit = [&](const std::string& v) { submits.push_back(v); };

  // Text typed without a focus is dropped, not kept: otherwise A would later read "lostGIFT".
  engine.typeText("lost");
  step();
  EXPECT_EQ(a.input->value, "") << "nothing is focused yet";

  Vec2 c = a.screenCenter();
  engine.pointerPress(c.x, c.y);
  engine.pointerRelease(c.x, c.y);
  engine.typeText("GIFT");
  EXPECT_EQ(a.input->value, "") << "typing arrives with the next frame";
  step();
  EXPECT_EQ(engine.focusedInput(), &a);
  EXPECT_EQ(a.input->value, "GIFT");
  EXPECT_EQ(a.text->text, "GIFT") << "the field shows what was typed";
  // Both keys go into one step and act in order, so Enter submits "GIF", the value after the
  // Backspace. The four typed letters count as one change, the Backspace as a second.
  engine.pressKey(Key::Backspace);
  engine.pressKey(Key::Enter);
  step();
  EXPECT_EQ(changes, (std::vector<std::string>{"GIFT", "GIF"}));
  EXPECT_EQ(submits, std::vector<std::string>{"GIF"});

  Vec2 elsewhere{10, 10};
  engine.pointerPress(elsewhere.x, elsewhere.y);
  engine.typeText("X");
  step();
  EXPECT_EQ(engine.focusedInput(), nullptr) << "a press elsewhere drops the focus";
  EXPECT_EQ(a.input->value, "GIF");
  EXPECT_EQ(b.input->value, "");

  // The focus can also be set without a press; three Backspaces then empty "GIF".
  engine.focusInput(&a);
  engine.pressKey(Key::Backspace);
  engine.pressKey(Key::Backspace);
  engine.pressKey(Key::Backspace);
  step();
  EXPECT_EQ(a.text->text, "CODE") << "an empty field shows its placeholder";
  // Escape acts before the "Y" queued behind it in the same step, so the letter finds no field.
  engine.pressKey(Key::Escape);
  engine.typeText("Y");
  step();
  EXPECT_EQ(a.input->value, "") << "escape drops the focus";

  engine.focusInput(&b);
  // B is destroyed while it holds the focus, and the text typed afterwards must not reach it.
  b.destroy();
  step();
  engine.typeText("Z");
  step();
  EXPECT_EQ(engine.focusedInput(), nullptr) << "a destroyed field lets go of the focus";
  std::filesystem::remove_all(dir);
}

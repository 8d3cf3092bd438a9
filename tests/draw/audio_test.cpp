// The SDL_mixer device on a machine without a sound card: every call runs, nothing crashes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <SDL2/SDL.h>

#include "platform/log.h"
#include "platform/sdl/sdl_audio.h"

using namespace qm;
namespace fs = std::filesystem;

namespace {

// A 16-bit mono sine, `seconds` long.
void writeWav(const std::string& path, double seconds) {
  const int rate = 22050;
  int n = static_cast<int>(rate * seconds);
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + n * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(n * 2);
  for (int i = 0; i < n; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.06))));
}

size_t countContaining(const std::vector<std::string>& lines, const std::string& s) {
  return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](auto& l) { return l.find(s) != std::string::npos; }));
}

}  // namespace

TEST(MixerAudio, EveryCallRunsWithoutASoundCard) {
  setLogToStderr(false);
  std::string dir = (fs::temp_directory_path() / ("qm-audio-" + std::to_string(::getpid()))).string();
  fs::create_directories(dir + "/Sounds");
  writeWav(dir + "/Sounds/Chime.wav", 3);
  std::ofstream(dir + "/Sounds/Broken.wav") << "not a wave";
  AssetFolder assets(dir);
  takeLogLines();
  {
    auto dev = makeMixerAudioDevice(assets);
    ASSERT_TRUE(dev);
    auto opened = takeLogLines();
    EXPECT_EQ(countContaining(opened, "audio:"), 1u) << "one line says which driver plays";

    int music = dev->openChannel(), common = dev->openChannel();
    EXPECT_NE(music, common);
    dev->play(music, "Chime", 0.5f, true);
    EXPECT_TRUE(dev->isPlaying(music));
    EXPECT_FALSE(dev->isPlaying(common));
    dev->setVolume(music, 0.2f);
    dev->pause(music);
    EXPECT_FALSE(dev->isPlaying(music));
    dev->resume(music);
    EXPECT_TRUE(dev->isPlaying(music));
    dev->stop(music);
    EXPECT_FALSE(dev->isPlaying(music));

    // One-shots layer over the source without taking it over.
    dev->play(music, "Chime", 1, false);
    for (int i = 0; i < 40; ++i) dev->playOneShot(music, "Chime", 0.3f);
    EXPECT_TRUE(dev->isPlaying(music));
    dev->stop(music);
    EXPECT_FALSE(dev->isPlaying(music));

    // Many sources: channels are added as needed.
    std::vector<int> more;
    for (int i = 0; i < 40; ++i) more.push_back(dev->openChannel());
    dev->play(more.back(), "Chime", 1, true);
    EXPECT_TRUE(dev->isPlaying(more.back()));

    // A missing or unreadable clip says so once and plays nothing; so does a channel never opened.
    for (int i = 0; i < 3; ++i) {
      dev->play(common, "Nope", 1, false);
      dev->playOneShot(common, "Broken", 1);
      dev->play(99, "Chime", 1, false);
      dev->pause(-1);
      EXPECT_FALSE(dev->isPlaying(99));
    }
    EXPECT_FALSE(dev->isPlaying(common));
    auto lines = takeLogLines();
    EXPECT_EQ(countContaining(lines, "Sounds/Nope.wav"), 1u);
    EXPECT_EQ(countContaining(lines, "Sounds/Broken.wav"), 1u);
    EXPECT_EQ(countContaining(lines, "channel 99"), 1u);
  }
  // A second device after the first one closed opens again.
  auto again = makeMixerAudioDevice(assets);
  int ch = again->openChannel();
  again->play(ch, "Chime", 1, false);
  EXPECT_TRUE(again->isPlaying(ch));
  again.reset();
  SDL_Quit();  // SDL keeps the driver hint until then
  fs::remove_all(dir);
}

// The sound set: every clip the audio handler names is a 16-bit mono PCM WAV; music loops join without a step or a
// fade; effects are short, end quietly and differ from one another; the level-up chime rises.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/artgen/artgen_test_util.h"
#include "tools/artgen/profile.h"
#include "tools/artgen/sounds.h"

namespace qm::artgen::test {
namespace {

// Judges clips by measured samples from two sources: WAV files that loadClip reads from the
// fixture assets, and buffers that renderSound returns for the full profile. The two name lists
// drive the loops, while rms, zeroCrossings and expectSeamlessLoop reduce samples to the numbers
// being asserted. The tests pass no state to one another, so their order does not matter.
const std::vector<std::string> kMusic = {"MainMenuMusic", "ZenModeMusic", "ArcadeModeMusic", "TimeOutMusic"};
const std::vector<std::string> kEffects = {
    "ArcadeClockSound", "DropComeSound",   "DropPickSound",   "DropFadeSound",   "TimeOutSound",   "ArcadeStarSound",
    "CommonTapSound",   "EnterZenSound",   "EnterArcadeSound", "LevelupSound",   "DropBoxSound",   "ZenTapSound1",
    "ZenTapSound2",     "ZenTapSound3",    "ArcadeTapSound1", "ArcadeTapSound2", "ArcadeTapSound3"};

// Root mean square over the half-open range from..to. The caller must keep from <= to <= s.size(),
// because the unsigned subtraction would wrap otherwise. An empty range divides by 1 and gives 0.
double rms(const std::vector<int16_t>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / std::max<size_t>(1, to - from));
}

// The jump from the last sample back to the first, against the steps inside the clip.
void expectSeamlessLoop(const std::vector<int16_t>& s, int rateHz, const std::string& name) {
  ASSERT_GT(s.size(), 1000u) << name;
  std::vector<int> steps;
  for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
  std::sort(steps.begin(), steps.end());
  int seam = std::abs(s.front() - s.back());
  // The limit is the 99.9th percentile of the sorted steps, not the largest one, so a lone spike
  // cannot excuse a bad seam. With 2000 samples there are 1999 steps and the index is 1997, the
  // second largest.
  EXPECT_LE(seam, steps[steps.size() * 999 / 1000]) << name << ": the loop point clicks";
  // A twentieth of a second at either end must keep more than a fifth of the whole clip's
  // loudness.
  const size_t edge = static_cast<size_t>(rateHz / 20);
  double whole = rms(s, 0, s.size());
  EXPECT_GT(rms(s, 0, edge), 0.2 * whole) << name << ": fades in";
  EXPECT_GT(rms(s, s.size() - edge, s.size()), 0.2 * whole) << name << ": fades out";
}

int zeroCrossings(const std::vector<int16_t>& s, size_t from, size_t to) {
  int n = 0;
  // Zero counts as positive, so 5, 0, -3 is one crossing, not two.
  for (size_t i = from + 1; i < to && i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  return n;
}

std::vector<int16_t> loadClip(const std::string& name, int& rateHz) {
  Wav w = parseWav(readBytes(kFixtureAssets / "Sounds" / (name + ".wav")));
  // EXPECT rather than ASSERT, since gtest's fatal checks cannot be used in a function that
  // returns a value.
  EXPECT_TRUE(w.ok) << name << ": " << w.problem;
  EXPECT_EQ(w.format, 1) << name;
  EXPECT_EQ(w.channels, 1) << name;
  EXPECT_EQ(w.bits, 16) << name;
  rateHz = w.rateHz;
  return w.samples;
}

TEST(Sounds, MusicClipsLoopWithoutAClick) {
  for (const std::string& name : kMusic) {
    int rate = 0;
    std::vector<int16_t> s = loadClip(name, rate);
    EXPECT_EQ(rate, profileByName("small")->audioRateHz);
    EXPECT_NEAR(static_cast<double>(s.size()) / rate, 2.0, 0.01) << name;
    expectSeamlessLoop(s, rate, name);
  }
}

TEST(Sounds, FullProfileMusicIsEightToSixteenSecondsAndLoops) {
  const Profile full = *profileByName("full");
  for (const std::string& name : kMusic) {
    std::vector<int16_t> s = renderSound(name, full);
    double seconds = static_cast<double>(s.size()) / full.audioRateHz;
    EXPECT_GE(seconds, 8.0) << name;
    EXPECT_LE(seconds, 16.0) << name;
    expectSeamlessLoop(s, full.audioRateHz, name);
  }
}

TEST(Sounds, EffectsAreShortEndQuietlyAndAreDistinct) {
  std::vector<std::vector<int16_t>> clips;
  for (const std::string& name : kEffects) {
    int rate = 0;
    std::vector<int16_t> s = loadClip(name, rate);
    // Must stop the test here: s.back() below is undefined on an empty clip.
    ASSERT_FALSE(s.empty()) << name;
    double seconds = static_cast<double>(s.size()) / rate;
    EXPECT_GT(seconds, 0.02) << name;
    EXPECT_LE(seconds, 1.5) << name;
    EXPECT_LT(std::abs(s.back()), 200) << name << " stops on a step";
    EXPECT_GT(rms(s, 0, s.size()), 300.0) << name << " is silent";
    clips.push_back(std::move(s));
  }
  for (size_t a = 0; a < clips.size(); ++a) {
    for (size_t b = a + 1; b < clips.size(); ++b) {
      size_t n = std::min(clips[a].size(), clips[b].size());
      double ab = 0, aa = 0, bb = 0;
      for (size_t i = 0; i < n; ++i) {
        ab += static_cast<double>(clips[a][i]) * clips[b][i];
        aa += static_cast<double>(clips[a][i]) * clips[a][i];
        bb += static_cast<double>(clips[b][i]) * clips[b][i];
      }
      // Normalised correlation over the shorter clip's length: 1 for the same waveform at a
      // different volume, and fabs catches an inverted copy too. The added 1 keeps the divisor
      // above zero for silence.
      EXPECT_LT(std::fabs(ab) / std::sqrt(aa * bb + 1), 0.9) << kEffects[a] << " sounds like " << kEffects[b];
    }
  }
}

TEST(Sounds, LevelUpChimeRises) {
  int rate = 0;
  std::vector<int16_t> s = loadClip("LevelupSound", rate);
  const size_t window = static_cast<size_t>(rate * 0.06);
  const size_t lastNote = static_cast<size_t>(rate * 0.275);
  // Both windows last 60 ms, so crossing counts compare as pitches do. The later one must exceed
  // one and a half times the first, in integer arithmetic: 53 crossings at the start require at
  // least 80.
  EXPECT_GT(zeroCrossings(s, lastNote, lastNote + window), zeroCrossings(s, 0, window) * 3 / 2);
}

}  // namespace
}  // namespace qm::artgen::test

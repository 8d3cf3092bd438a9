// Additive synthesis with envelopes. Music is rendered into a ring buffer of exactly one loop: a note that runs past
// the end continues at the start, so the seam is an ordinary pair of neighbouring samples.
#include "tools/artgen/sounds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "tools/artgen/random.h"

namespace qm::artgen {
namespace {

// Renders a named sound to 16-bit samples and packs samples into WAV bytes. renderSound picks a
// music function or an entry of the effects table; these mix notes, noise and drones into a Track,
// and finish then scales the sum to a chosen peak. Music plans are first cut into beats, which
// place the notes in time. The noise generator is seeded from the sound's name, so rendering a
// sound again draws the same noise.
constexpr double kTwoPi = 6.283185307179586;

// Note 69 is 440 Hz and twelve steps double the frequency, so 81 gives 880 Hz and 57 gives 220 Hz.
double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// One sine of a timbre: ratio multiplies the note's frequency and weight its level. The tables
// below give higher partials a smaller decayScale, so a note grows duller as it fades.
struct Partial {
  double ratio, weight, decayScale;  // decayScale multiplies the note's decay time
};

const std::vector<Partial> kSoft = {{1, 1, 1}, {2, 0.3, 0.7}};
const std::vector<Partial> kPluck = {{1, 1, 1}, {2, 0.5, 0.6}, {3, 0.25, 0.4}};
// Ratios that are not whole numbers make the tone metallic rather than a plain harmonic one.
const std::vector<Partial> kBell = {{1, 1, 1}, {2.76, 0.45, 0.6}, {5.4, 0.25, 0.35}, {8.93, 0.12, 0.2}};
const std::vector<Partial> kBright = {{1, 1, 1}, {3, 0.33, 0.6}, {5, 0.2, 0.4}};

// Callers fill this by position, so reordering the doubles would still compile but change the
// sounds. A glideTo of 0 keeps the pitch constant. timbre is not owned and must stay alive until
// add returns.
struct Note {
  double startSec = 0, hz = 440, holdSec = 0.1, attackSec = 0.005, decaySec = 0.3, amp = 0.1, glideTo = 0;
  const std::vector<Partial>* timbre = &kSoft;
};

class Track {
 public:
  // The length is rounded to whole samples and is at least one, since put takes the index modulo
  // the buffer size.
  Track(int rate, double seconds, bool loop)
      : rate_(rate), loop_(loop), buf_(static_cast<size_t>(std::max(1.0, std::round(seconds * rate))), 0.0) {}

  size_t size() const { return buf_.size(); }
  double seconds() const { return static_cast<double>(buf_.size()) / rate_; }

  // Attack, hold, then exponential decay; the tail is cut once it is inaudible.
  void add(const Note& n) {
    // After seven decay times the level is down to e^-7, about 0.0009 of the note's peak.
    const double tailSec = n.decaySec * 7.0;
    const size_t len = static_cast<size_t>((n.attackSec + n.holdSec + tailSec) * rate_);
    const size_t start = static_cast<size_t>(std::llround(n.startSec * rate_));
    std::vector<double> phase(n.timbre->size(), 0.0);
    for (size_t i = 0; i < len; ++i) {
      double t = static_cast<double>(i) / rate_;
      // The glide moves by equal ratios in equal times and ends with the first decay time. From
      // 120 to 45 Hz it passes 73.5 Hz halfway, not 82.5, and then stays at 45.
      double hz = n.glideTo > 0 ? n.hz * std::pow(n.glideTo / n.hz, std::min(1.0, t / (n.attackSec + n.holdSec + n.decaySec))) : n.hz;
      double v = 0;
      for (size_t k = 0; k < n.timbre->size(); ++k) {
        const Partial& p = (*n.timbre)[k];
        // Phase is summed sample by sample so that a changing frequency bends the wave without a
        // jump; hz * t would not give the gliding pitch.
        phase[k] += kTwoPi * hz * p.ratio / rate_;
        double env;
        // With a zero attack this branch is never entered, so there is no division by zero.
        if (t < n.attackSec) {
          env = t / n.attackSec;
        } else if (t < n.attackSec + n.holdSec) {
          env = 1.0;
        } else {
          env = std::exp(-(t - n.attackSec - n.holdSec) / (n.decaySec * p.decayScale));
        }
        v += p.weight * env * std::sin(phase[k]);
      }
      put(start + i, v * n.amp);
    }
  }

  // Noise burst (differenced white noise: bright, like a hat or a click's body).
  void addNoise(double startSec, double decaySec, double amp, Rng& rng) {
    const size_t len = static_cast<size_t>(decaySec * 7.0 * rate_);
    const size_t start = static_cast<size_t>(std::llround(startSec * rate_));
    double prev = 0;
    for (size_t i = 0; i < len; ++i) {
      double t = static_cast<double>(i) / rate_;
      double w = rng.range(-1.0, 1.0);
      // The difference of two values in -1 .. 1 can reach 2 in size, and the 0.5 brings it back to
      // 1. Each sample takes one draw from rng, so the number of draws depends on the sample rate.
      put(start + i, (w - prev) * 0.5 * amp * std::exp(-t / decaySec));
      prev = w;
    }
  }

  // A sine whose frequency is a whole number of cycles per loop, so it needs no envelope at the seam.
  void addDrone(double hz, double amp, double wobbleCycles) {
    // Note 48 is 130.81 Hz, or 1569.75 cycles in 12 s; rounding to 1570 shifts it to 130.83 Hz and
    // closes the wave at the seam. wobbleCycles is not rounded, so callers must pass a whole
    // number for the swell to close as well.
    const double cycles = std::max(1.0, std::round(hz * seconds()));
    for (size_t i = 0; i < buf_.size(); ++i) {
      double x = static_cast<double>(i) / static_cast<double>(buf_.size());
      double swell = 1.0 + 0.25 * std::sin(kTwoPi * wobbleCycles * x);
      buf_[i] += amp * swell * std::sin(kTwoPi * cycles * x);
    }
  }

  // Works on a copy, scaled so that its loudest sample reaches peak. Note amplitudes therefore
  // matter only relative to one another within a track.
  std::vector<int16_t> finish(double peak) const {
    std::vector<double> out = buf_;
    if (!loop_) {
      // A few milliseconds of fade at the very end so one-shots never stop on a step.
      size_t fade = std::min(out.size(), static_cast<size_t>(rate_ * 0.004));
      // Counts back from the end: the very last sample is multiplied by 0, earlier ones by more.
      // This comes before the peak search, so the faded result is what gets scaled.
      for (size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= static_cast<double>(i) / fade;
    }
    // The tiny starting value keeps a silent track from dividing by zero.
    double maxAbs = 1e-9;
    for (double v : out) maxAbs = std::max(maxAbs, std::fabs(v));
    std::vector<int16_t> pcm(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
      double v = std::clamp(out[i] / maxAbs * peak, -1.0, 1.0);
      pcm[i] = static_cast<int16_t>(std::lround(v * 32767.0));
    }
    return pcm;
  }

 private:
  // Adds to what is there, so overlapping sounds mix. In a loop an index past the end wraps,
  // several times if the note outlasts the loop; a one-shot drops it.
  void put(size_t index, double v) {
    if (loop_) {
      buf_[index % buf_.size()] += v;
    } else if (index < buf_.size()) {
      buf_[index] += v;
    }
  }

  int rate_;
  bool loop_;
  std::vector<double> buf_;
};

// ---------------------------------------------------------------- music

struct MusicPlan {
  double loopSec;     // full-profile loop length
  double beatSec;
  // Must not be empty: beatsOf takes an index modulo its size.
  std::vector<std::vector<int>> chords;  // midi notes, 4 beats each
};

struct Beat {
  int index;       // beat number in the loop
  double start;    // seconds
  // Points into the plan's chords, so the MusicPlan must outlive its beats.
  const std::vector<int>* chord;
};

// Beats of the loop: the loop is cut to whole beats, so every pattern repeats exactly.
std::vector<Beat> beatsOf(const MusicPlan& plan, double loopSec, double& beatSec) {
  // At 0.75 s a beat, a 12 s loop has 16 beats. A 2 s loop comes to 2.67, rounded to 3, and the
  // beat shrinks to 0.667 s to fill it exactly.
  int count = std::max(2, static_cast<int>(std::lround(loopSec / plan.beatSec)));
  beatSec = loopSec / count;
  std::vector<Beat> beats;
  for (int b = 0; b < count; ++b) {
    // The chord changes every fourth beat and the list starts over when used up. A loop of four
    // beats or fewer hears just the first chord.
    beats.push_back({b, b * beatSec, &plan.chords[static_cast<size_t>(b / 4) % plan.chords.size()]});
  }
  return beats;
}

double loopLength(const MusicPlan& plan, const Profile& profile) {
  return profile.musicLoopOverrideSec > 0 ? profile.musicLoopOverrideSec : plan.loopSec;
}

std::vector<int16_t> mainMenuMusic(const Profile& profile) {
  // C major, A minor, F major and G major; 4 chords x 4 beats x 0.75 s fill the 12 s.
  MusicPlan plan{12.0, 0.75, {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}};
  double loop = loopLength(plan, profile), beat = 0;
  Track t(profile.audioRateHz, loop, true);
  // beatsOf runs once before the first pass and sets beat, so the body can already use it.
  for (const Beat& b : beatsOf(plan, loop, beat)) {
    const auto& chord = *b.chord;
    if (b.index % 4 == 0) {
      // At full length the chord rises for 0.4 s and holds for 2.4 s, so its decay overlaps the
      // next chord, which starts at 3 s.
      for (int n : chord) t.add({b.start, noteHz(n), beat * 3.2, 0.4, 0.8, 0.05, 0, &kSoft});
    }
    if (b.index % 2 == 0) t.add({b.start, noteHz(chord[0] - 12), 0.05, 0.01, 0.5, 0.14, 0, &kSoft});
    static const int pattern[4] = {0, 1, 2, 1};
    for (int half = 0; half < 2; ++half) {
      // Two half-beat notes per beat walk the chord tones 0, 1 and then 2, 1 over two beats, an
      // octave up.
      int tone = chord[static_cast<size_t>(pattern[(b.index * 2 + half) % 4])] + 12;
      t.add({b.start + half * beat / 2, noteHz(tone), 0.01, 0.004, 0.3, 0.08, 0, &kPluck});
    }
  }
  t.addDrone(noteHz(48), 0.025, 2);
  return t.finish(0.45);
}

std::vector<int16_t> zenMusic(const Profile& profile) {
  // A minor, F major, C major and G major, sixteen beats of one second.
  MusicPlan plan{16.0, 1.0, {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}}};
  double loop = loopLength(plan, profile), beat = 0;
  Track t(profile.audioRateHz, loop, true);
  static const int melody[16] = {76, 0, 74, 72, 0, 69, 72, 0, 67, 0, 72, 74, 0, 76, 79, 0};  // A minor pentatonic
  for (const Beat& b : beatsOf(plan, loop, beat)) {
    if (b.index % 4 == 0) {
      for (int n : *b.chord) t.add({b.start, noteHz(n), beat * 3.5, 0.8, 1.0, 0.05, 0, &kSoft});
    }
    // One entry per beat, 0 being a rest. A 2 s loop plays the first two entries only: note 76 and
    // a rest.
    int m = melody[b.index % 16];
    if (m > 0) t.add({b.start + beat * 0.05, noteHz(m), 0.0, 0.003, 0.6, 0.09, 0, &kBell});
  }
  t.addDrone(noteHz(45), 0.03, 1);
  return t.finish(0.4);
}

std::vector<int16_t> arcadeMusic(const Profile& profile, Rng& rng) {
  // E minor, C major, G major and D major, sixteen beats of half a second.
  MusicPlan plan{8.0, 0.5, {{52, 55, 59}, {48, 52, 55}, {55, 59, 62}, {50, 54, 57}}};
  double loop = loopLength(plan, profile), beat = 0;
  Track t(profile.audioRateHz, loop, true);
  for (const Beat& b : beatsOf(plan, loop, beat)) {
    const auto& chord = *b.chord;
    t.add({b.start, 120.0, 0.0, 0.002, 0.06, 0.45, 45.0, &kSoft});  // kick
    // rng moves on with each burst, so the hats differ from one another within the loop.
    t.addNoise(b.start + beat / 2, 0.012, 0.12, rng);                // off-beat hat
    for (int e = 0; e < 2; ++e) t.add({b.start + e * beat / 2, noteHz(chord[0] - 12), 0.02, 0.004, 0.12, 0.16, 0, &kPluck});
    for (int s = 0; s < 4; ++s) {
      // Four notes a beat run over three chord tones: 0, 1, 2, 0, then 1, 2, 0, 1. The figure thus
      // shifts against the beat and lines up again after three beats.
      int tone = chord[static_cast<size_t>((b.index * 4 + s) % 3)] + 24;
      t.add({b.start + s * beat / 4, noteHz(tone), 0.0, 0.002, 0.07, 0.05, 0, &kBright});
    }
  }
  return t.finish(0.45);
}

std::vector<int16_t> timeOutMusic(const Profile& profile) {
  // D minor, B flat major, G minor and A major.
  MusicPlan plan{8.0, 0.5, {{50, 53, 57}, {46, 50, 53}, {43, 46, 50}, {45, 49, 52}}};
  double loop = loopLength(plan, profile), beat = 0;
  Track t(profile.audioRateHz, loop, true);
  for (const Beat& b : beatsOf(plan, loop, beat)) {
    const auto& chord = *b.chord;
    if (b.index % 4 == 0) {
      for (int n : chord) t.add({b.start, noteHz(n), beat * 3.4, 0.3, 0.6, 0.04, 0, &kSoft});
    }
    t.add({b.start, noteHz(chord[0] - 12), 0.02, 0.003, 0.18, 0.2, 0, &kPluck});
    // Two notes a semitone apart, 880 and 932 Hz, alternate each half beat like a ticking alarm.
    for (int e = 0; e < 2; ++e) t.add({b.start + e * beat / 2, noteHz(e == 0 ? 81 : 82), 0.0, 0.003, 0.08, 0.04, 0, &kBright});
  }
  return t.finish(0.45);
}

// ---------------------------------------------------------------- effects

Track effect(const Profile& p, double seconds) { return Track(p.audioRateHz, seconds, false); }

std::vector<int16_t> click(const Profile& p, double hz, double decay, const std::vector<Partial>& timbre, double noise,
                           Rng& rng) {
  // Leaves room for the whole note: a decay of 0.014 s gives a 0.122 s track, while attack and
  // tail take 0.1 s.
  Track t = effect(p, decay * 8 + 0.01);
  t.add({0.0, hz, 0.0, 0.002, decay, 0.5, 0, &timbre});  // a 2 ms attack keeps the click soft
  t.addNoise(0.0, decay * 0.3, noise, rng);
  return t.finish(0.6);
}

using EffectFn = std::function<std::vector<int16_t>(const Profile&, Rng&)>;

// Built on the first call. The map keeps its keys sorted, which also sets the order of the effects
// in soundNames.
const std::map<std::string, EffectFn>& effects() {
  static const std::map<std::string, EffectFn> table = {
      {"CommonTapSound", [](const Profile& p, Rng& r) { return click(p, 1300, 0.014, kSoft, 0.05, r); }},
      {"ZenTapSound1", [](const Profile& p, Rng& r) { return click(p, 880, 0.025, kSoft, 0.04, r); }},
      {"ZenTapSound2", [](const Profile& p, Rng& r) { return click(p, 1100, 0.022, kSoft, 0.04, r); }},
      {"ZenTapSound3", [](const Profile& p, Rng& r) { return click(p, 1320, 0.02, kSoft, 0.04, r); }},
      {"ArcadeTapSound1", [](const Profile& p, Rng& r) { return click(p, 1600, 0.018, kBright, 0.06, r); }},
      {"ArcadeTapSound2", [](const Profile& p, Rng& r) { return click(p, 1900, 0.016, kBright, 0.06, r); }},
      {"ArcadeTapSound3", [](const Profile& p, Rng& r) { return click(p, 2250, 0.014, kBright, 0.06, r); }},
      {"ArcadeClockSound",
       [](const Profile& p, Rng& r) {
         Track t = effect(p, 1.0);  // tick and tock, one second: the clock source repeats it
         t.add({0.0, 3200, 0.0, 0.0005, 0.008, 0.5, 0, &kBright});
         t.addNoise(0.0, 0.003, 0.4, r);
         t.add({0.5, 2100, 0.0, 0.0005, 0.01, 0.45, 0, &kBright});
         t.addNoise(0.5, 0.003, 0.35, r);
         return t.finish(0.5);
       }},
      {"DropPickSound",
       [](const Profile& p, Rng&) {
         Track t = effect(p, 0.18);
         // The note would last 0.003 + 0.02 + 7 * 0.04 = 0.303 s, longer than the 0.18 s track.
         // put drops the rest, and the fade in finish smooths the cut.
         t.add({0.0, 520, 0.02, 0.003, 0.04, 0.5, 820, &kPluck});
         return t.finish(0.6);
       }},
      {"DropComeSound",
       [](const Profile& p, Rng& r) {
         Track t = effect(p, 0.35);
         t.add({0.0, 300, 0.15, 0.08, 0.05, 0.4, 620, &kSoft});
         // Bursts start 20 ms apart and grow from 0.05 to 0.15; each decays over 30 ms, so they
         // merge into one swelling rush.
         for (int i = 0; i < 6; ++i) t.addNoise(0.02 * i, 0.03, 0.05 + 0.02 * i, r);
         return t.finish(0.55);
       }},
      {"DropFadeSound",
       [](const Profile& p, Rng&) {
         Track t = effect(p, 0.45);
         // Falls an octave, the reverse direction of the two sounds above.
         t.add({0.0, 700, 0.08, 0.01, 0.08, 0.5, 350, &kSoft});
         return t.finish(0.5);
       }},
      {"DropBoxSound",
       [](const Profile& p, Rng&) {
         Track t = effect(p, 0.6);
         // A low thud sliding from 140 to 70 Hz, followed 40 ms later by a quieter bell note.
         t.add({0.0, 140, 0.0, 0.002, 0.07, 0.6, 70, &kSoft});
         t.add({0.04, noteHz(88), 0.0, 0.002, 0.12, 0.2, 0, &kBell});
         return t.finish(0.7);
       }},
      {"TimeOutSound",
       [](const Profile& p, Rng&) {
         Track t = effect(p, 0.9);
         t.add({0.0, noteHz(69), 0.18, 0.005, 0.06, 0.4, 0, &kBright});
         // Starts at 0.28 s, when the first note has largely died away, and sits a fourth lower.
         t.add({0.28, noteHz(64), 0.3, 0.005, 0.1, 0.4, 0, &kBright});
         return t.finish(0.65);
       }},
      {"ArcadeStarSound",
       [](const Profile& p, Rng&) {
         Track t = effect(p, 0.7);
         const int notes[3] = {88, 91, 95};
         // Notes start 70 ms apart but decay over 90 ms, so they ring into each other.
         for (int i = 0; i < 3; ++i) t.add({0.07 * i, noteHz(notes[i]), 0.0, 0.002, 0.09, 0.3, 0, &kBell});
         return t.finish(0.6);
       }},
      {"EnterZenSound",
       [](const Profile& p, Rng&) {
         Track t = effect(p, 0.9);
         for (int n : {60, 64, 67}) t.add({0.0, noteHz(n), 0.15, 0.12, 0.12, 0.25, 0, &kSoft});
         return t.finish(0.55);
       }},
      {"EnterArcadeSound",
       [](const Profile& p, Rng&) {
         Track t = effect(p, 0.7);
         const int notes[4] = {67, 71, 74, 79};
         for (int i = 0; i < 4; ++i) t.add({0.06 * i, noteHz(notes[i]), 0.02, 0.003, 0.06, 0.3, 0, &kBright});
         return t.finish(0.6);
       }},
      {"LevelupSound",
       [](const Profile& p, Rng&) {
         Track t = effect(p, 1.2);
         const int notes[4] = {72, 76, 79, 84};  // a rising chime: C E G C
         // The last note decays over 0.16 s instead of 0.05, letting the chime ring out on its top
         // note.
         for (int i = 0; i < 4; ++i) t.add({0.09 * i, noteHz(notes[i]), 0.0, 0.003, i == 3 ? 0.16 : 0.05, 0.3, 0, &kBell});
         return t.finish(0.65);
       }},
  };
  return table;
}

// A name added here also needs its own branch in renderSound, or it is looked up among the effects
// and yields no samples.
const std::vector<std::string> kMusic = {"MainMenuMusic", "ZenModeMusic", "ArcadeModeMusic", "TimeOutMusic"};

}  // namespace

const std::vector<std::string>& soundNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out = kMusic;
    for (const auto& [name, fn] : effects()) out.push_back(name);
    return out;
  }();
  return names;
}

bool isMusic(const std::string& name) { return std::find(kMusic.begin(), kMusic.end(), name) != kMusic.end(); }

std::vector<int16_t> renderSound(const std::string& name, const Profile& profile) {
  Rng rng(hashName(name, 0));  // sounds do not vary with the picture seed
  if (name == "MainMenuMusic") return mainMenuMusic(profile);
  if (name == "ZenModeMusic") return zenMusic(profile);
  if (name == "ArcadeModeMusic") return arcadeMusic(profile, rng);
  if (name == "TimeOutMusic") return timeOutMusic(profile);
  auto it = effects().find(name);
  // An unknown name ends here with an empty result, not an error.
  if (it == effects().end()) return {};
  return it->second(profile, rng);
}

std::vector<uint8_t> wavBytes(const std::vector<int16_t>& samples, int rateHz) {
  std::vector<uint8_t> out;
  // The byte order is written out by shifts, lowest byte first, so it does not depend on the
  // machine.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  // Two bytes per sample: 2 s at 22050 Hz are 44100 samples and 88200 bytes. The size has to fit
  // in 32 bits.
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out.reserve(44 + dataBytes);
  tag("RIFF");
  // Counts what follows this field: the 44-byte header less the 8 bytes written up to here, plus
  // the data.
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(rateHz));
  // Bytes per second: one channel of two bytes per sample, as the next two fields also state.
  // Changing the channels or the sample width means changing all of these together.
  u32(static_cast<uint32_t>(rateHz) * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(dataBytes);
  // The cast keeps the bit pattern of negative samples: -1 is written as FF FF.
  for (int16_t s : samples) u16(static_cast<uint16_t>(s));
  return out;
}

}  // namespace qm::artgen

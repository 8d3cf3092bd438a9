// SDL_mixer audio device: cached clips, source channels, a pool of channels for one-shots. The
// module loaded when the window opens its sound.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "platform/sdl/mixer_audio.h"

namespace qm {

namespace {

// Set by the module's open before anything else runs. While it is null, lines are dropped. Every
// device made by this module shares it, so a later open redirects the log of them all.
void (*logTo)(std::string_view line) = nullptr;
void logLine(std::string_view line) {
  if (logTo) logTo(line);
}

// Looks for directory entries that begin with "pcm", since /dev/snd can hold other nodes, such as
// timers, when no card is there. A missing directory yields an empty walk and so false, as the
// error code overload does not throw on opening.
bool hasSoundCard() {
  std::error_code ec;
  for (auto& entry : std::filesystem::directory_iterator("/dev/snd", ec))
    if (entry.path().filename().string().rfind("pcm", 0) == 0) return true;
  return false;
}

// On failure it fills error and leaves the audio subsystem as it found it, so the caller can
// change the driver and try again. On success the caller owes the closing calls, which
// MixerAudioDevice's destructor makes.
bool openMixer(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *error = SDL_GetError();
    return false;
  }
  // A buffer of 1024 frames at 44100 Hz is about 23 ms of sound.
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    *error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

// Maps the engine's source channels onto mixer channels. Each source owns one mixer channel for
// its main clip; one-shots go to a separate pool, so they never cut off a main clip. Construct it
// only after openMixer succeeded, since the destructor closes what that opened.
class MixerAudioDevice : public AudioDevice {
 public:
  explicit MixerAudioDevice(MixerAudioModule::ReadFile readFile) : readFile_(std::move(readFile)) {}
  ~MixerAudioDevice() override {
    // -1 addresses every channel. Playback stops first, then the chunks go, and the mixer closes
    // last.
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : clips_)
      if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  int openChannel() override {
    sourceMix_.push_back(newMixChannel());
    return static_cast<int>(sourceMix_.size()) - 1;
  }

  void play(int channel, const std::string& clip, float volume, bool loop) override {
    int mix = mixOf(channel);
    if (mix < 0) return;
    // Halting comes before loading, so a clip that cannot be loaded still silences what the source
    // played before.
    Mix_HaltChannel(mix);
    Mix_Chunk* chunk = load(clip);
    if (!chunk) return;
    Mix_Volume(mix, toMixVolume(volume));
    if (Mix_PlayChannel(mix, chunk, loop ? -1 : 0) < 0) logOnce("audio: cannot play " + clip + ": " + Mix_GetError());
  }

  // Plays over whatever the source is playing, on a channel of the one-shot pool.
  void playOneShot(int channel, const std::string& clip, float volume) override {
    if (mixOf(channel) < 0) return;
    // Loaded before a channel is picked, so a missing clip does not cost a busy pool its playing
    // sound.
    Mix_Chunk* chunk = load(clip);
    if (!chunk) return;
    int mix = freeOneShotChannel();
    // Lets pause, resume and stop on the source reach this sound too; the channel's former owner
    // loses its hold on it.
    oneShotOwner_[mix] = channel;
    Mix_Volume(mix, toMixVolume(volume));
    if (Mix_PlayChannel(mix, chunk, 0) < 0) logOnce("audio: cannot play " + clip + ": " + Mix_GetError());
  }

  void pause(int channel) override {
    forSource(channel, [](int mix) { Mix_Pause(mix); });
  }
  void resume(int channel) override {
    forSource(channel, [](int mix) { Mix_Resume(mix); });
  }
  void stop(int channel) override {
    forSource(channel, [](int mix) { Mix_HaltChannel(mix); });
  }
  // Changes the main clip only; one-shots keep the volume they started with.
  void setVolume(int channel, float volume) override {
    int mix = mixOf(channel);
    if (mix >= 0) Mix_Volume(mix, toMixVolume(volume));
  }
  // One-shots do not count, and a paused clip reads as not playing. The range is checked here
  // because mixOf logs, which a const method cannot do.
  bool isPlaying(int channel) const override {
    if (channel < 0 || channel >= static_cast<int>(sourceMix_.size())) return false;
    int mix = sourceMix_[channel];
    return Mix_Playing(mix) != 0 && Mix_Paused(mix) == 0;
  }

 private:
  // Rounds to the nearest mixer step: with a maximum of 128, 0.7 gives 90.
  static int toMixVolume(float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f); }

  // Hands out mixer channels in order and never takes one back. The mixer grows by doubling: the
  // first call allocates 16, the seventeenth 32. The owner table grows with it, so any channel
  // handed out is a valid index there.
  int newMixChannel() {
    int ch = used_++;
    if (used_ > allocated_) {
      allocated_ = std::max(16, allocated_ * 2);
      Mix_AllocateChannels(allocated_);
    }
    oneShotOwner_.resize(allocated_, -1);
    return ch;
  }

  int freeOneShotChannel() {
    // A paused one-shot still counts as playing, so its channel is not reused here.
    for (int mix : oneShots_)
      if (!Mix_Playing(mix)) return mix;
    if (oneShots_.size() < 32) {
      oneShots_.push_back(newMixChannel());
      return oneShots_.back();
    }
    // All busy: the oldest gives way.
    int mix = oneShots_.front();
    // Moving the channel to the back makes the next overflow take a different one.
    std::rotate(oneShots_.begin(), oneShots_.begin() + 1, oneShots_.end());
    Mix_HaltChannel(mix);
    return mix;
  }

  // Callers must stop on -1, because SDL_mixer would take it to mean all channels.
  int mixOf(int channel) {
    if (channel >= 0 && channel < static_cast<int>(sourceMix_.size())) return sourceMix_[channel];
    logOnce("audio: no sound channel " + std::to_string(channel));
    return -1;
  }

  template <class F>
  void forSource(int channel, F f) {
    int mix = mixOf(channel);
    if (mix < 0) return;
    f(mix);
    for (int o : oneShots_)
      if (oneShotOwner_[o] == channel) f(o);
  }

  // Null means the clip could not be loaded. Chunks stay cached until the device goes, so a
  // channel can keep playing one without owning it.
  Mix_Chunk* load(const std::string& clip) {
    auto it = clips_.find(clip);
    if (it != clips_.end()) return it->second;
    std::string path = "Sounds/" + clip + ".wav";
    Mix_Chunk* chunk = nullptr;
    if (auto bytes = readFile_(path); !bytes || bytes->empty()) {
      logLine("audio: no sound file " + path);
    } else {
      // The stream reads straight from bytes, which must outlive this call; the final 1 has
      // SDL_mixer close the stream. The mixer must already be open, as samples are converted to
      // its format.
      chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
      if (!chunk) logLine("audio: cannot read " + path + ": " + Mix_GetError());
    }
    clips_[clip] = chunk;  // a clip that failed is not tried again
    return chunk;
  }

  void logOnce(const std::string& line) {
    if (logged_.insert(line).second) logLine(line);
  }

  MixerAudioModule::ReadFile readFile_;
  std::map<std::string, Mix_Chunk*> clips_;
  std::vector<int> sourceMix_;    // source channel → mixer channel
  std::vector<int> oneShots_;     // the one-shot pool's mixer channels
  std::vector<int> oneShotOwner_; // mixer channel → source that last played a one-shot there
  int used_ = 0, allocated_ = 0;
  std::set<std::string> logged_;
};

// Tries the driver SDL would choose, then the dummy one, and returns null if neither opens. With
// no card and no driver named in the environment, only the dummy is tried.
std::unique_ptr<AudioDevice> openMixerAudio(MixerAudioModule::ReadFile assets) {
  std::string error;
  const char* chosen = std::getenv("SDL_AUDIODRIVER");
  bool dummy = false;
  // Without a sound card ALSA would only fail, noisily: go straight to the silent driver.
  if ((!chosen || !*chosen) && !hasSoundCard()) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    dummy = true;
    if (openMixer(&error)) {
      logLine("audio: no sound card, sounds play on SDL's silent dummy driver");
      return std::make_unique<MixerAudioDevice>(std::move(assets));
    }
  } else if (openMixer(&error)) {
    const char* driver = SDL_GetCurrentAudioDriver();
    logLine(std::string("audio: SDL_mixer on ") + (driver ? driver : "?"));
    return std::make_unique<MixerAudioDevice>(std::move(assets));
  }
  if (!dummy) {
    // Kept because the next attempt overwrites error, and the log should say why the real device
    // failed.
    std::string first = error;
    // Override priority is needed since a driver named in the environment outranks an ordinary
    // hint.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (openMixer(&error)) {
      logLine("audio: no sound device (" + first + "), sounds play on SDL's silent dummy driver");
      return std::make_unique<MixerAudioDevice>(std::move(assets));
    }
  }
  logLine("audio: no audio at all (" + error + "), sounds are only recorded");
  return nullptr;
}

}  // namespace
}  // namespace qm

extern "C" __attribute__((visibility("default"))) const qm::MixerAudioModule* qm_mixer_audio_module() {
  // Built on the first call and static, so the pointer handed out stays good after returning.
  static const qm::MixerAudioModule module = [] {
    qm::MixerAudioModule m;
    m.open = [](qm::MixerAudioModule::ReadFile readFile, void (*log)(std::string_view line)) {
      // Set before opening, so the lines about driver choice are logged as well.
      qm::logTo = log;
      return qm::openMixerAudio(std::move(readFile));
    };
    return m;
  }();
  return &module;
}

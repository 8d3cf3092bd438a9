// Sound: clips are names of files in the package's "Sounds/" folder; sources play them.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace qm {

// What a back end must offer. The headless one only records; the window one plays through SDL_mixer.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual int openChannel() = 0;
  // A source that goes away gives its channel back, so screens opened again and again do not pile them up.
  virtual void closeChannel(int channel) { stop(channel); }
  virtual void play(int channel, const std::string& clip, float volume, bool loop) = 0;
  virtual void playOneShot(int channel, const std::string& clip, float volume) = 0;
  virtual void pause(int channel) = 0;
  virtual void resume(int channel) = 0;
  virtual void stop(int channel) = 0;
  virtual void setVolume(int channel, float volume) = 0;
  virtual bool isPlaying(int channel) const = 0;
};

// Records what was played and pretends to play it: the headless back end and the silent fallback.
class RecordingAudioDevice : public AudioDevice {
 public:
  int openChannel() override;
  void closeChannel(int channel) override;
  void play(int channel, const std::string& clip, float volume, bool loop) override;
  void playOneShot(int channel, const std::string& clip, float volume) override;
  void pause(int channel) override;
  void resume(int channel) override;
  void stop(int channel) override;
  void setVolume(int, float) override {}
  bool isPlaying(int channel) const override;

 private:
  struct Channel {
    bool playing = false, paused = false, open = true;
  };
  std::vector<Channel> channels_;
};

// One sound source of a screen (music, clock ticking, one-off sounds).
class SoundSource {
 public:
  explicit SoundSource(class Engine& engine);
  ~SoundSource();
  SoundSource(const SoundSource&) = delete;
  SoundSource& operator=(const SoundSource&) = delete;
  void setClip(const std::string& clip) { clip_ = clip; }
  const std::string& clip() const { return clip_; }
  bool loop = false;
  void play();
  void playOneShot(const std::string& clip, float volume = 1);
  void pause();
  void unPause();
  void stop();
  float volume() const { return volume_; }
  void setVolume(float v);
  bool isPlaying() const;

 private:
  Engine& engine_;
  int channel_;
  std::string clip_;
  float volume_ = 1;
};

}  // namespace qm

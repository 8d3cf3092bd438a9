/*
 * Hands out playback channels and drives them for sound sources. A SoundSource takes a channel
 * from the engine's device when built and gives it back when destroyed, so the engine must outlive
 * it. Its plays are also recorded with the engine. The recording device makes no sound and keeps
 * only flags for each channel.
 */
#include "platform/audio.h"

#include "platform/engine.h"

namespace qm {

// Reuses the first closed slot before growing: with 0, 1 and 2 handed out and 1 closed, the next
// call returns 1. The list does not shrink, so numbers in use stay valid.
int RecordingAudioDevice::openChannel() {
  for (size_t i = 0; i < channels_.size(); ++i)
    if (!channels_[i].open) {
      channels_[i] = {};
      return static_cast<int>(i);
    }
  channels_.emplace_back();
  return static_cast<int>(channels_.size()) - 1;
}
void RecordingAudioDevice::closeChannel(int ch) {
  if (ch >= 0 && ch < static_cast<int>(channels_.size())) channels_[ch] = {false, false, false};
}
void RecordingAudioDevice::play(int ch, const std::string&, float, bool loop) {
  // Only a looping clip counts as playing, since nothing here would ever end a one-time clip.
  if (ch >= 0 && ch < static_cast<int>(channels_.size())) channels_[ch] = {loop, false, true};
}
void RecordingAudioDevice::playOneShot(int, const std::string&, float) {}
void RecordingAudioDevice::pause(int ch) {
  if (ch >= 0 && ch < static_cast<int>(channels_.size())) channels_[ch].paused = true;
}
void RecordingAudioDevice::resume(int ch) {
  if (ch >= 0 && ch < static_cast<int>(channels_.size())) channels_[ch].paused = false;
}
void RecordingAudioDevice::stop(int ch) {
  if (ch >= 0 && ch < static_cast<int>(channels_.size())) channels_[ch].playing = channels_[ch].paused = false;
}
bool RecordingAudioDevice::isPlaying(int ch) const {
  return ch >= 0 && ch < static_cast<int>(channels_.size()) && channels_[ch].playing && !channels_[ch].paused;
}

SoundSource::SoundSource(Engine& engine) : engine_(engine), channel_(engine.audio().openChannel()) {}
SoundSource::~SoundSource() { engine_.audio().closeChannel(channel_); }

void SoundSource::play() {
  if (clip_.empty()) return;
  engine_.recordSound(clip_);
  engine_.audio().play(channel_, clip_, volume_, loop);
}

void SoundSource::playOneShot(const std::string& clip, float volume) {
  if (clip.empty()) return;
  engine_.recordSound(clip);
  // The two volumes multiply: 0.5 on a source at 0.5 plays at 0.25.
  engine_.audio().playOneShot(channel_, clip, volume * volume_);
}

void SoundSource::pause() { engine_.audio().pause(channel_); }
void SoundSource::unPause() { engine_.audio().resume(channel_); }
void SoundSource::stop() { engine_.audio().stop(channel_); }
void SoundSource::setVolume(float v) {
  volume_ = v;
  engine_.audio().setVolume(channel_, v);
}
bool SoundSource::isPlaying() const { return engine_.audio().isPlaying(channel_); }

}  // namespace qm

// AudioHandler: three sources and the sound switch in one place, so no screen plays around it.
#include "feedback/audio_handler.h"

#include "feedback/vibro_handler.h"

#include "platform/element.h"
#include "platform/engine.h"
#include "state/global_state.h"

namespace qm {

// Plays music, the arcade clock and one-off sounds through three sources that are created
// together. Requests to play do nothing while StaticFields::soundOn is false, whereas the stop
// methods act either way. One-off sounds pass through PlaySound, and every music track through
// playMusic, which reuses a single source so that a new track replaces the old one. The free
// functions at the end give buttons their tap feedback.
void AudioHandler::awake() { ensureSources(); }

void AudioHandler::onDestroy() {
  if (musicSource) musicSource->stop();
  if (arcadeClockSource) arcadeClockSource->stop();
}

void AudioHandler::ensureSources() {
  // musicSource stands for all three, since they are made in one go. Returning early also keeps
  // the existing objects, whose raw pointers PauseScreenHandler holds on to.
  if (musicSource) return;
  musicSource = std::make_unique<SoundSource>(engine());
  musicSource->loop = true;
  arcadeClockSource = std::make_unique<SoundSource>(engine());
  arcadeClockSource->loop = true;
  commonSource = std::make_unique<SoundSource>(engine());
}

Json AudioHandler::inspect() const {
  return Json{{"music", musicSource ? musicSource->clip() : ""},
              {"musicPlaying", musicSource && musicSource->isPlaying()},
              {"clockPlaying", arcadeClockSource && arcadeClockSource->isPlaying()}};
}

void AudioHandler::PlaySound(const std::string& clip, float volume) {
  if (!StaticFields::soundOn) return;
  ensureSources();
  commonSource->playOneShot(clip, volume);
}

void AudioHandler::PlayTapMenuSound() { PlaySound(CommonTapSound, 1); }

void AudioHandler::PlayZenTapSound() {
  // PlaySound tests the switch again, but testing it here means a muted tap draws no random
  // number. The empty test keeps the index below from reaching into an empty list.
  if (!StaticFields::soundOn || ZenTapSounds.empty()) return;
  PlaySound(ZenTapSounds[engine().random().rangeInt(0, static_cast<int>(ZenTapSounds.size()))], 1);
}

void AudioHandler::PlayArcadeTapSound() {
  if (!StaticFields::soundOn || ArcadeTapSounds.empty()) return;
  PlaySound(ArcadeTapSounds[engine().random().rangeInt(0, static_cast<int>(ArcadeTapSounds.size()))], 1);
}

void AudioHandler::PlayLevelupSound() { PlaySound(LevelupSound, 1); }
void AudioHandler::PlayDropboxSound() { PlaySound(DropBoxSound, 1); }
void AudioHandler::PlayEnterArcadeound() { PlaySound(EnterArcadeSound, 1); }
void AudioHandler::PlayEnterZenSound() { PlaySound(EnterZenSound, 1); }
void AudioHandler::PlayArcadeStarSound() { PlaySound(ArcadeStarSound, 1); }
void AudioHandler::PlayTimeOutSound() { PlaySound(TimeOutSound, 1); }
void AudioHandler::PlayDropFadeSound() { PlaySound(DropFadeSound, 1); }
void AudioHandler::PlayDropComeSound() { PlaySound(DropComeSound, 1); }
void AudioHandler::PlayDropPickSound(const std::string& clip) { PlaySound(clip, 1); }

void AudioHandler::playMusic(const std::string& clip) {
  // Leaving before setClip means a screen opened with sound off keeps an empty clip, which
  // applySoundSwitch takes as the sign to start that screen's music.
  if (!StaticFields::soundOn) return;
  ensureSources();
  musicSource->stop();
  musicSource->setClip(clip);
  musicSource->play();
}

void AudioHandler::playMenuMusic(float) { playMusic(MainMenuMusic); }
void AudioHandler::playZenMusic(float) { playMusic(ZenModeMusic); }
void AudioHandler::playArcadeMusic(float) { playMusic(ArcadeModeMusic); }
void AudioHandler::playTimeOutMusic(float) { playMusic(TimeOutMusic); }

void AudioHandler::playArcadeClockSound(float) {
  if (!StaticFields::soundOn) return;
  ensureSources();
  arcadeClockSource->stop();
  arcadeClockSource->setClip(ArcadeClockSound);
  arcadeClockSource->play();
}

void AudioHandler::stopArcadeClockSound(float) {
  ensureSources();
  // The clip stays set after the stop, so a later sound-on in applySoundSwitch sees a non-empty
  // clip and does not start the clock afresh.
  arcadeClockSource->stop();
}

void AudioHandler::StopHardcoreMusic() {
  ensureSources();
  musicSource->stop();
}

void tapFeedback(Engine& engine) {
  // The vibration request comes first and does not depend on an AudioHandler being found.
  vibrateLight(engine);
  if (auto* a = engine.findComponent<AudioHandler>()) a->PlayTapMenuSound();
}

void tapAndShow(Engine& engine, Element* window, bool on) {
  tapFeedback(engine);
  show(window, on);
}

}  // namespace qm

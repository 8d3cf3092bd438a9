// The screen's sound player: music, the pro clock and one-off sounds, silent while sound is off.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/component.h"

namespace qm {

class AudioHandler : public Component {
 public:
  const char* className() const override { return "AudioHandler"; }
  Json inspect() const override;
  void awake() override;
  // The screen's sources end with it, as sources that belong to a scene do.
  void onDestroy() override;

  // Clips are the names of the package's sound files.
  std::string MainMenuMusic = "MainMenuMusic";
  std::string ZenModeMusic = "ZenModeMusic";
  std::string ArcadeModeMusic = "ArcadeModeMusic";
  std::string TimeOutMusic = "TimeOutMusic";
  std::vector<std::string> ZenTapSounds{"ZenTapSound1", "ZenTapSound2", "ZenTapSound3"};
  std::vector<std::string> ArcadeTapSounds{"ArcadeTapSound1", "ArcadeTapSound2", "ArcadeTapSound3"};
  std::string ArcadeClockSound = "ArcadeClockSound";
  std::string DropComeSound = "DropComeSound";
  std::string DropPickSound = "DropPickSound";
  std::string DropFadeSound = "DropFadeSound";
  std::string TimeOutSound = "TimeOutSound";
  std::string ArcadeStarSound = "ArcadeStarSound";
  std::string CommonTapSound = "CommonTapSound";
  std::string EnterZenSound = "EnterZenSound";
  std::string EnterArcadeSound = "EnterArcadeSound";
  std::string LevelupSound = "LevelupSound";
  std::string DropBoxSound = "DropBoxSound";

  std::unique_ptr<SoundSource> musicSource;
  std::unique_ptr<SoundSource> arcadeClockSource;
  std::unique_ptr<SoundSource> commonSource;

  void PlaySound(const std::string& clip, float volume);
  void PlayTapMenuSound();
  void PlayZenTapSound();
  void PlayArcadeTapSound();
  void PlayLevelupSound();
  void PlayDropboxSound();
  void PlayEnterArcadeound();
  void PlayEnterZenSound();
  void PlayArcadeStarSound();
  void PlayTimeOutSound();
  void PlayDropFadeSound();
  void PlayDropComeSound();
  void PlayDropPickSound(const std::string& clip);
  // The volume argument has no effect: music plays at the source's own volume.
  void playMenuMusic(float volume = 1);
  void playZenMusic(float volume = 1);
  void playArcadeMusic(float volume = 1);
  void playTimeOutMusic(float volume = 1);
  void playArcadeClockSound(float volume = 1);
  // The two stop operations stop whatever the sound switch says.
  void stopArcadeClockSound(float volume = 1);
  void StopHardcoreMusic();

 private:
  void playMusic(const std::string& clip);
  void ensureSources();
};

// A menu button's tap: the light vibration and the tap sound of the screen's AudioHandler.
void tapFeedback(Engine& engine);
// A button that opens or closes a window: the tap, then the window (which may be absent).
void tapAndShow(Engine& engine, Element* window, bool on);

}  // namespace qm

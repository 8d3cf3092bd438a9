// Where the window's sound meets SDL_mixer, built into a module of its own
// (platform/module_loader.h) loaded when the window opens its sound.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/module_loader.h"

namespace qm {

struct MixerAudioModule {
  static constexpr int kAbi = 1;  // raised whenever the shapes below or of AudioDevice change
  static constexpr const char* kSymbol = "qm_mixer_audio_module";
  static constexpr const char* kFile = "libqm_mixer_audio.so";
  static constexpr const char* kWhat = "audio";
  static constexpr const char* kWithout = "sounds are only recorded";
  using ReadFile = std::function<std::optional<std::vector<uint8_t>>(const std::string& path)>;
  ModuleStamp stamp = stampOf<MixerAudioModule>();
  // A device over SDL_mixer reading clips through readFile, or null when there is no audio at all
  // (the module has logged why). It logs through log.
  std::unique_ptr<AudioDevice> (*open)(ReadFile readFile, void (*log)(std::string_view line)) = nullptr;
  bool complete() const { return open; }
};

}  // namespace qm

extern "C" const qm::MixerAudioModule* qm_mixer_audio_module();

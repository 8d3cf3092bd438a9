// The window's sound: the SDL_mixer module, or a device that only records without it.
#include "platform/sdl/sdl_audio.h"

#include "platform/log.h"
#include "platform/sdl/mixer_audio.h"

// Defined when the SDL_mixer code is linked into the program itself; the game loads it.
extern "C" __attribute__((weak)) const qm::MixerAudioModule* qm_mixer_audio_module();

namespace qm {

namespace {
void logFromModule(std::string_view line) { logLine(line); }
}  // namespace

std::unique_ptr<AudioDevice> makeMixerAudioDevice(const AssetFolder& assets) {
  std::unique_ptr<AudioDevice> device;
  if (const MixerAudioModule* m = sharedModule<MixerAudioModule>(qm_mixer_audio_module))
    device = m->open([assets](const std::string& path) -> std::optional<Bytes> { return assets.read(path); },
                     &logFromModule);
  return device ? std::move(device) : std::make_unique<RecordingAudioDevice>();
}

}  // namespace qm

// Sound through SDL_mixer: clips are "Sounds/<clip>.wav" in the package, one mixer channel per
// sound source, and a silent driver when the machine has no sound card.
#pragma once
#include <memory>

#include "platform/audio.h"
#include "platform/files.h"

namespace qm {

// Never fails: without any audio it logs one line and returns a device that only pretends.
std::unique_ptr<AudioDevice> makeMixerAudioDevice(const AssetFolder& assets);

}  // namespace qm

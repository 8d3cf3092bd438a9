// Synthesized sound set: music loops that repeat without a click, and short effects; written as 16-bit mono WAV.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/artgen/profile.h"

namespace qm::artgen {

// File base names in the Sounds folder, music first.
const std::vector<std::string>& soundNames();
bool isMusic(const std::string& name);

// Samples at the profile's rate; an unknown name gives no samples.
std::vector<int16_t> renderSound(const std::string& name, const Profile& profile);

// A canonical 44-byte-header PCM WAV file.
std::vector<uint8_t> wavBytes(const std::vector<int16_t>& samples, int rateHz);

}  // namespace qm::artgen

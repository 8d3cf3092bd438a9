// Helpers for the generator tests: running the executable, reading files, decoding JPEG, PNG and WAV.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qm::artgen::test {

namespace fs = std::filesystem;

inline const fs::path kFixtureAssets = QM_ARTGEN_FIXTURE_ASSETS;
inline const fs::path kFixtureServer = QM_ARTGEN_FIXTURE_SERVER;

struct ProcessResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// Runs the generator with the given arguments (each passed as one word).
ProcessResult runArtgen(const std::vector<std::string>& args);

std::vector<uint8_t> readBytes(const fs::path& path);

// Every regular file under root, relative, '/' separated, sorted.
std::vector<std::string> listFiles(const fs::path& root);

struct Jpeg {
  bool ok = false;
  int width = 0, height = 0, subsampling = -1;
  std::vector<uint8_t> rgb;
};
Jpeg decodeJpeg(const fs::path& path);

struct Png {
  bool ok = false;
  int width = 0, height = 0, bitDepth = 0, colorType = -1;
  std::vector<uint8_t> rgba;
};
Png decodePng(const fs::path& path);

struct Wav {
  bool ok = false;
  std::string problem;
  int format = 0, channels = 0, rateHz = 0, bits = 0;
  std::vector<int16_t> samples;
};
Wav parseWav(const std::vector<uint8_t>& bytes);

// A temporary folder removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace qm::artgen::test

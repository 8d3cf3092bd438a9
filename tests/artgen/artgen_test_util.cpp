// Test helpers: process runs, file reading and decoders.
#include "tests/artgen/artgen_test_util.h"

#include <spng.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

namespace qm::artgen::test {

// Runs the generator through the shell and turns what it wrote into plain values that tests can
// compare: byte vectors, sorted path lists, pixels and 16-bit samples. The JPEG and PNG decoders
// load their file through readBytes, while the WAV parser takes bytes already in memory. Failed
// decoding is not thrown but returned as a result whose ok is false, so a test has to check ok
// before it relies on the other fields.
ProcessResult runArtgen(const std::vector<std::string>& args) {
  std::string command = "'" QM_ARTGEN_EXE "'";
  for (const std::string& a : args) {
    std::string quoted = "'";
    // A single quote cannot be escaped inside single quotes, so it closes the string, adds an
    // escaped quote and opens the string again.
    for (char c : a) quoted += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    command += " " + quoted + "'";
  }
  // popen passes on only standard output, so error text has to be merged in here to reach the
  // result.
  command += " 2>&1";
  ProcessResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) result.output.append(buf, n);
  int status = pclose(pipe);
  // Only a normal exit carries a status; anything else becomes -1, the same value as when popen
  // fails.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::vector<uint8_t> readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> listFiles(const fs::path& root) {
  std::vector<std::string> out;
  std::error_code ec;
  // With an error code, a root that cannot be opened gives the end iterator, so the list is empty
  // and nothing is thrown.
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (it->is_regular_file()) out.push_back(fs::relative(it->path(), root).generic_string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

Jpeg decodeJpeg(const fs::path& path) {
  Jpeg j;
  std::vector<uint8_t> bytes = readBytes(path);
  if (bytes.empty()) return j;
  tjhandle h = tjInitDecompress();
  int colorspace = 0;
  if (tjDecompressHeader3(h, bytes.data(), bytes.size(), &j.width, &j.height, &j.subsampling, &colorspace) == 0) {
    j.rgb.resize(static_cast<size_t>(j.width) * j.height * 3);
    j.ok = tjDecompress2(h, bytes.data(), bytes.size(), j.rgb.data(), j.width, j.width * 3, j.height, TJPF_RGB, 0) == 0;
  }
  tjDestroy(h);
  return j;
}

Png decodePng(const fs::path& path) {
  Png p;
  std::vector<uint8_t> bytes = readBytes(path);
  if (bytes.empty()) return p;
  spng_ctx* ctx = spng_ctx_new(0);
  spng_ihdr ihdr{};
  size_t size = 0;
  if (spng_set_png_buffer(ctx, bytes.data(), bytes.size()) == 0 && spng_get_ihdr(ctx, &ihdr) == 0 &&
      spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0) {
    p.width = static_cast<int>(ihdr.width);
    p.height = static_cast<int>(ihdr.height);
    p.bitDepth = ihdr.bit_depth;
    p.colorType = ihdr.color_type;
    // The size is that of the RGBA8 output, whatever the file stores; bitDepth and colorType
    // describe the file, not these pixels.
    p.rgba.resize(size);
    p.ok = spng_decode_image(ctx, p.rgba.data(), size, SPNG_FMT_RGBA8, 0) == 0;
  }
  spng_ctx_free(ctx);
  return p;
}

namespace {
// The top byte is widened first because shifting it by 24 as an int could reach the sign bit.
uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

Wav parseWav(const std::vector<uint8_t>& b) {
  Wav w;
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    w.problem = "not a RIFF/WAVE file";
    return w;
  }
  // The stored size leaves out the first eight bytes: a 44-byte file must say 36.
  if (le32(b.data() + 4) + 8 != b.size()) {
    w.problem = "RIFF size does not match the file";
    return w;
  }
  bool haveFormat = false;
  for (size_t pos = 12; pos + 8 <= b.size();) {
    uint32_t size = le32(b.data() + pos + 4);
    const uint8_t* body = b.data() + pos + 8;
    if (pos + 8 + size > b.size()) {
      w.problem = "chunk runs past the end";
      return w;
    }
    if (std::memcmp(b.data() + pos, "fmt ", 4) == 0 && size >= 16) {
      w.format = le16(body);
      w.channels = le16(body + 2);
      w.rateHz = static_cast<int>(le32(body + 4));
      w.bits = le16(body + 14);
      haveFormat = true;
    } else if (std::memcmp(b.data() + pos, "data", 4) == 0) {
      if (!haveFormat) {
        w.problem = "data before fmt";
        return w;
      }
      w.samples.resize(size / 2);
      for (size_t i = 0; i < w.samples.size(); ++i) w.samples[i] = static_cast<int16_t>(le16(body + i * 2));
      w.ok = true;
      return w;
    }
    // Chunks start on even offsets, so an odd body has a padding byte: size 5 advances by 8 + 5 +
    // 1 = 14.
    pos += 8 + size + (size & 1);
  }
  w.problem = "no data chunk";
  return w;
}

TempDir::TempDir() {
  std::random_device rd;
  path_ = fs::temp_directory_path() / ("artgen-test-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  // The error code keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace qm::artgen::test

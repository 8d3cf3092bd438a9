// Runs a fuzz target over files and folders of inputs, each whole and cut in half.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

// Adds two to the caller's running total, one for each call of the target.
static void runFile(const fs::path& p, size_t& count) {
  std::ifstream in(p, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  // The half rounds down, so a file of 7 bytes is run again as its first 3.
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size() / 2);
  count += 2;
}

int main(int argc, char** argv) {
  size_t count = 0;
  for (int i = 1; i < argc; ++i) {
    fs::path p(argv[i]);
    // Folders are read one level deep; a folder inside one is skipped without a message.
    if (fs::is_directory(p)) {
      for (auto& e : fs::directory_iterator(p))
        if (e.is_regular_file()) runFile(e.path(), count);
    } else if (fs::is_regular_file(p)) {
      runFile(p, count);
    } else {
      std::fprintf(stderr, "no input at %s\n", argv[i]);
      return 1;
    }
  }
  // Empty folders or no arguments count as a failure, so a run that tested nothing cannot pass.
  if (count == 0) {
    std::fprintf(stderr, "no inputs\n");
    return 1;
  }
  std::printf("%zu inputs ran\n", count);
  return 0;
}

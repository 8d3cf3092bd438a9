// Runs a job list on a thread pool, writes the files atomically, and keeps the stamp and manifest of the tree.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "tools/artgen/profile.h"

namespace qm::artgen {

// Raised whenever any output changes for the same profile and seed, so old trees are regenerated.
constexpr int kGeneratorVersion = 1;

enum class Mode { Assets, ServerContent };

struct RunOptions {
  Mode mode = Mode::Assets;
  std::filesystem::path dir;
  Profile profile;
  uint64_t seed = 1;
  int jobs = 1;
  std::string only;  // a folder of the tree; empty for everything
};

// The stamp's text: a tree generated with other settings or by another build of the generator does not match.
std::string stampText(const RunOptions& options);

// Returns the process exit code: 0 done (or already up to date), 1 failed.
int runGenerator(const RunOptions& options);

}  // namespace qm::artgen

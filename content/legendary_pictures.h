// The legendary pictures come with the package: the ".jpg" files of one folder, in name order, which
// is the order they unlock in.
#pragma once
#include <cstddef>
#include <string>

#include "state/global_state.h"

namespace qm {

class AssetFolder;

inline constexpr const char* kLegendaryFolder = "Legendary";
inline constexpr size_t kMaxLegendaryPictures = 100;
inline constexpr const char* kLegendaryPackTitle = "legendary";

// One record per picture: its file name without ".jpg" as the title, its package path, local, by the
// built-in author.
ImageList packageLegendaryPictures(const AssetFolder& assets, const std::string& authorId);

}  // namespace qm

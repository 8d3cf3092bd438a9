// Pack download hooks: no downloader is built into this tree yet, so none runs.
#include "packs/pack_download.h"

namespace qm {

PackLoader* findPackDownload(Engine&, const std::string&) { return nullptr; }
PackLoader* startPackDownload(Engine&, const PackPtr&, PackCard*) { return nullptr; }
float packDownloadProgress(const PackLoader&) { return 0; }
void hookPackDownload(PackLoader&, PackCard*) {}
void unhookPackDownload(PackLoader&, PackCard*) {}

}  // namespace qm

// Listed entries of every kind: a name that escapes its folder must never come out.
#include <cstdlib>
#include <string>

#include "content/level_files.h"
#include "platform/files.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qm::setLogToStderr(false);
  std::string entry(reinterpret_cast<const char*>(data), size);
  for (auto kind : {qm::EntryKind::Adventure, qm::EntryKind::Hardcore, qm::EntryKind::Lootbox, qm::EntryKind::Season}) {
    auto e = qm::splitListedEntry(entry, kind);
    if (e && !qm::isSafeFileName(e->name, false)) std::abort();
  }
  qm::clearLogLines();
  return 0;
}

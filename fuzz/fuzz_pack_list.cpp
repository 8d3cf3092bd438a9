// The pack list answer, read pack by pack and picture by picture as start-up reads it.
#include <string>

#include "content/pack_list.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qm::setLogToStderr(false);
  auto packs = qm::readPackList(std::string(reinterpret_cast<const char*>(data), size));
  if (packs)
    for (const auto& pack : *packs)
      for (const auto& entry : pack->imagesIds)
        if (!qm::splitPackPicture(entry)) __builtin_trap();  // a kept entry must split
  qm::clearLogLines();
  return 0;
}

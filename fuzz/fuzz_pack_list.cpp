// The pack list answer, read pack by pack and picture by picture as start-up reads it. What comes
// out is what the game then names files after and counts on, so its bounds are checked here.
#include <set>
#include <string>

#include "content/pack_list.h"
#include "platform/files.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qm::setLogToStderr(false);
  auto packs = qm::readPackList(std::string(reinterpret_cast<const char*>(data), size));
  if (packs) {
    if (packs->size() > qm::kMaxPacks) __builtin_trap();
    std::set<std::string> ids;
    for (const auto& pack : *packs) {
      if (!ids.insert(pack->packPurchaseId).second || !qm::isSafeFileName(pack->packPurchaseId, false))
        __builtin_trap();  // ids key stored records and downloader names
      if (pack->imagesIds.size() > qm::kMaxPackPictures) __builtin_trap();
      std::set<std::string> names;
      for (const auto& entry : pack->imagesIds) {
        auto picture = qm::splitPackPicture(entry);
        if (!picture || !names.insert(picture->name).second) __builtin_trap();  // a kept entry must split, once
      }
      for (const std::string* url : {&pack->posterId, &pack->bigPosterId, &pack->promoVideoUrl, &pack->promoVideoMinUrl})
        if (!url->empty() && (url->size() <= qm::kPackPictureNameStart - qm::kPackPictureUrlStart ||
                              !qm::isSafeFileName(url->substr(qm::kPackPictureNameStart - qm::kPackPictureUrlStart),
                                                  false)))
          __builtin_trap();  // saved under the address from character 30
    }
  }
  qm::clearLogLines();
  return 0;
}

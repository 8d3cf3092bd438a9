// Server list answers through the list envelope, as every loader parses them.
#include <string>

#include "platform/log.h"
#include "state/json_helper.h"
#include "state/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qm::setLogToStderr(false);
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string wrapped = qm::fixJson(text);
  (void)qm::JsonHelper::FromJson<std::string>(wrapped);
  (void)qm::JsonHelper::FromJson<qm::AuthorInfo>(wrapped);
  (void)qm::JsonHelper::FromJson<qm::PromocodeInfo>(wrapped);
  (void)qm::JsonHelper::FromJson<qm::Pack>(wrapped);
  qm::clearLogLines();
  return 0;
}

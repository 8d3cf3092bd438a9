// The settings file: anything parses to settings, never a crash.
#include <string>

#include "platform/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto s = qm::Settings::parse(std::string(reinterpret_cast<const char*>(data), size), &error);
  (void)s.toJsonRedacted().dump(-1, ' ', false, qm::Json::error_handler_t::replace);
  return 0;
}

// The bounded reader every outside JSON text goes through: whatever it accepts is shallow enough
// for the recursive operations (dump, compare, copy) to run over it.
#include <string_view>

#include "platform/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto doc = qm::parseJson(text, &error);
  if (!doc) return 0;
  if (qm::jsonNestingDepth(text, qm::kJsonMaxDepth) > qm::kJsonMaxDepth) __builtin_trap();
  qm::Json copy = *doc;
  if (copy != *doc) __builtin_trap();
  (void)doc->dump(-1, ' ', false, qm::Json::error_handler_t::replace);
  return 0;
}

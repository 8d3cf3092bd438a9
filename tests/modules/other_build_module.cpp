// The web-request module's entry with the stamp of another build's shapes.
#include "platform/http/http_transfers.h"

extern "C" __attribute__((visibility("default"))) const qm::HttpModule* qm_http_module() {
  static const qm::HttpModule module = [] {
    qm::HttpModule m;
    m.stamp.abi += 1;
    m.make = [](void (*)(std::string_view)) -> std::unique_ptr<qm::HttpTransfers> { return nullptr; };
    return m;
  }();
  return &module;
}

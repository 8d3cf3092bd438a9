// The services' script driver commands.
#include "services/driver_commands.h"

#include "platform/engine.h"
#include "platform/services/analytics.h"
#include "platform/services/platform_services.h"
#include "services/ads_controller.h"

namespace qm {

// An empty or unknown command returns nullopt, which tells the caller it was not handled here; a
// malformed "ads" command counts as handled and returns an error object.
std::optional<Json> servicesDriverCommand(Engine& engine, const std::vector<std::string>& words) {
  if (words.empty()) return std::nullopt;
  if (words[0] == "events") {
    Json list = Json::array();
    for (auto& e : PlatformServices::of(engine).analytics().takeFeed())
      list.push_back(Json{{"service", e.service},
                          {"name", e.name},
                          {"value", e.value ? Json(*e.value) : Json(nullptr)},
                          {"params", e.params}});
    return Json{{"events", list}};
  }
  if (words[0] == "ads") {
    if (words.size() != 3 || words[1] != "show" || (words[2] != "true" && words[2] != "false"))
      return Json{{"error", "expects show true|false"}};
    auto* ads = AdsController::find(engine);
    if (!ads) return Json{{"error", "no live AdsController"}};
    // False does not mean that nothing happened: ShowRewarded may have requested a new advert or,
    // without an advertising service, already passed on the reward.
    return Json{{"shown", ads->ShowRewarded(words[2] == "true")}};
  }
  return std::nullopt;
}

}  // namespace qm

// Start-up of the service controllers.
#include "services/service_controllers.h"

#include "platform/engine.h"
#include "platform/services/analytics.h"
#include "platform/services/platform_services.h"
#include "services/ads_controller.h"
#include "services/event_logger.h"
#include "services/push_initialize.h"

namespace qm {

// Each controller is made only when find returns none, so a second call adds no duplicate. The
// events start depends on startEvents alone and is requested again by every call that passes true.
void createServiceControllers(Engine& engine, bool startEvents) {
  if (startEvents) PlatformServices::of(engine).events().start();
  Element& root = engine.persistentRoot();
  if (!AdsController::find(engine)) root.addChild("AdsController").addComponent<AdsController>();
  if (!EventLogger::find(engine)) root.addChild("EventLogger").addComponent<EventLogger>();
  if (!PushInitialize::find(engine)) root.addChild("PushInitialize").addComponent<PushInitialize>();
}

}  // namespace qm

// PushInitialize: the push service's start with the game's own permission timing.
#include "services/push_initialize.h"

#include "platform/engine.h"
#include "platform/services/platform_services.h"
#include "platform/services/push_service.h"

namespace qm {

PushInitialize* PushInitialize::find(const Engine& engine) { return engine.findComponent<PushInitialize>(); }

void PushInitialize::start() {
  if (!engine().keepSingleInstance(*this)) return;
  Engine& e = engine();
  // The handler looks the live starter up when a notification is opened, so it never outlives it.
  PushStartOptions options;
  options.autoPromptForPermission = false;
  PlatformServices::of(e).push().start(
      e.settings().pushAppId,
      [&e](const std::string&) {
        if (auto* self = find(e)) self->NotificationOpened();
      },
      options);
  isInitialized = true;
}

void PushInitialize::NotificationOpened() {
  Component* button = engine().findComponentByClass(kDailyButton);
  if (button && restartDailyButton) restartDailyButton(*button);
}

}  // namespace qm

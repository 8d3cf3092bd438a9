// Shared fixture of the pro screen tests: the screen fixture kit's engine on the small package assets,
// with the service controllers and the pro scene registered.
#pragma once
#include "platform/services/platform_services.h"
#include "pro/hardcore_gameplay_screen.h"
#include "services/service_controllers.h"
#include "state/scenes.h"
#include "tests/support/screen_fixture.h"

namespace qm::protest {

using testkit::scratchDir;

struct ProEngine : testkit::ScreenEngine {
  explicit ProEngine(int w = 1080, int h = 2340) : ScreenEngine(QM_ASSETS_SMALL, w, h) {
    engine->random().setSeed(7);
    PlatformServices::install(*engine);
    createServiceControllers(*engine);
    engine->registerScene({"MainMenu", 0, [](Element&) {}});
    engine->registerScene(kHardcoreGameplayScreen, buildHardcoreGameplayScreen);
  }
};

}  // namespace qm::protest

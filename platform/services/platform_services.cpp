// The persistent object that owns the platform's analytics and push services.
#include "platform/services/platform_services.h"

#include "platform/engine.h"
#include "platform/services/analytics.h"
#include "platform/services/push_service.h"

namespace qm {

void NextFrameQueue::runAll() {
  // What a callback posts while running waits for the frame after.
  auto now = std::exchange(pending_, {});
  for (auto& fn : now) fn();
}

PlatformServices::PlatformServices(Engine& engine)
    : engine_(engine),
      queue_(std::make_shared<NextFrameQueue>()),
      recorder_(std::make_unique<AnalyticsRecorder>(engine)),
      events_(std::make_unique<EventsService>(*recorder_, *queue_)),
      levelEvents_(std::make_unique<LevelEventsService>(*recorder_)),
      push_(std::make_unique<PushService>(engine, *queue_)) {}

PlatformServices::~PlatformServices() = default;

PlatformServices* PlatformServices::find(const Engine& engine) { return engine.findComponent<PlatformServices>(); }

PlatformServices& PlatformServices::install(Engine& engine) {
  if (auto* existing = find(engine)) return *existing;
  Element& e = engine.persistentRoot().addChild("PlatformServices");
  auto& services = e.addComponent<PlatformServices>(engine);
  engine.frameHooks.push_back([queue = std::weak_ptr<NextFrameQueue>(services.queue_)] {
    if (auto q = queue.lock()) q->runAll();
  });
  // The window's hidden and shown events reach the events service, which hands them to the game.
  engine.visibilityHooks.push_back([&engine](bool shown) {
    if (auto* s = find(engine)) s->events().visibilityChanged(shown);
  });
  return services;
}

PlatformServices& PlatformServices::of(Engine& engine) {
  if (auto* existing = find(engine)) return *existing;
  return install(engine);
}

void PlatformServices::update() {
  recorder_->update();
  push_->update();
}

Json PlatformServices::inspect() const {
  return Json{{"eventsInitialized", events_->isInitialized()},
              {"pushStarted", push_->started()},
              {"pendingAppEvents", recorder_->pending("app")},
              {"pendingLevelEvents", recorder_->pending("levels")},
              {"scheduledNotifications", push_->scheduled().size()}};
}

}  // namespace qm

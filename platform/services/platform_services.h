// The platform's analytics and push services for one engine, on one object that outlives scenes.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/component.h"

namespace qm {

class Engine;
class AnalyticsRecorder;
class EventsService;
class LevelEventsService;
class PushService;

// Callbacks that a service receives from outside the frame loop (an SDK thread, a desktop
// notification's action, a dialog answer) are queued here and run at the start of the next frame,
// on the main thread, before any controller updates.
class NextFrameQueue {
 public:
  void post(std::function<void()> fn) { pending_.push_back(std::move(fn)); }
  void runAll();
  size_t size() const { return pending_.size(); }

 private:
  std::vector<std::function<void()>> pending_;
};

class PlatformServices : public Component {
 public:
  explicit PlatformServices(Engine& engine);
  ~PlatformServices() override;
  const char* className() const override { return "PlatformServices"; }
  Json inspect() const override;
  void update() override;

  // Creates the services' object under the persistent root (once; later calls return it) and hooks
  // the next-frame queue into the frame loop. Call it outside a frame's hooks.
  static PlatformServices& install(Engine& engine);
  static PlatformServices* find(const Engine& engine);
  static PlatformServices& of(Engine& engine);

  EventsService& events() { return *events_; }
  LevelEventsService& levelEvents() { return *levelEvents_; }
  AnalyticsRecorder& analytics() { return *recorder_; }
  PushService& push() { return *push_; }
  // Runs fn at the start of the next frame.
  void runNextFrame(std::function<void()> fn) { queue_->post(std::move(fn)); }

 private:
  Engine& engine_;
  std::shared_ptr<NextFrameQueue> queue_;
  std::unique_ptr<AnalyticsRecorder> recorder_;
  std::unique_ptr<EventsService> events_;
  std::unique_ptr<LevelEventsService> levelEvents_;
  std::unique_ptr<PushService> push_;
};

}  // namespace qm

// Analytics: the app-events service, the second (level) service, and the recorder behind both that
// writes events.jsonl and posts batches to the collector of the settings.
#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"

namespace qm {

class Engine;
class NextFrameQueue;
struct HttpResult;

struct AnalyticsEvent {
  std::string service;  // "app" or "levels"
  std::string name;
  std::optional<double> value;
  Json params;  // the second service's parameters; null for app events
};

// Design note. events.jsonl is the local record and is written as each event arrives. The
// collector gets the same events in batches; a batch that fails stays at the head of its queue and
// goes again after a pause, so an outage loses nothing until a queue passes kMaxPending, when the
// oldest events are dropped (logged once per outage) rather than letting memory grow.
class AnalyticsRecorder {
 public:
  static constexpr size_t kBatchSize = 20;       // app events wait until this many ...
  static constexpr double kBatchWaitSec = 10;    // ... or until the oldest has waited this long
  static constexpr double kRetryAfterSec = 10;   // pause after a failed post
  static constexpr size_t kMaxPostEvents = 100;  // most events in one post
  static constexpr size_t kMaxPending = 1000;    // per service
  static constexpr size_t kMaxFeed = 10000;      // events kept for the driver between queries
  static constexpr const char* kFileName = "events.jsonl";

  explicit AnalyticsRecorder(Engine& engine);
  ~AnalyticsRecorder();

  void record(AnalyticsEvent e);
  // Posts the service's queue now, whatever its size.
  void flush(const std::string& service);
  // Per frame: finishes posts and starts the batches that are due.
  void update();

  // Events recorded since the last call, for the driver's `events`.
  std::vector<AnalyticsEvent> takeFeed();
  size_t pending(const std::string& service) const;
  bool posting(const std::string& service) const;

 private:
  struct Queued {
    Json line;
    double queuedAt;
  };
  struct Outbox {
    std::string service;
    std::deque<Queued> events;
    std::shared_ptr<HttpResult> request;
    size_t inFlight = 0;  // events at the head that the running post carries
    double retryAt = 0;
    bool flushRequested = false;
    bool dropLogged = false;
    bool failureLogged = false;  // one line per outage, not one per retry
  };
  Outbox& outbox(const std::string& service);
  const Outbox* findOutbox(const std::string& service) const;
  void writeLine(const Json& line);
  void trySend(Outbox& box, bool force);
  void finishPost(Outbox& box);

  Engine& engine_;
  std::vector<std::unique_ptr<Outbox>> outboxes_;
  std::vector<AnalyticsEvent> feed_;
  bool fileFailureLogged_ = false;
  bool noHttpLogged_ = false;
};

// The app-events service: named events with an optional value that it sums up.
class EventsService {
 public:
  EventsService(AnalyticsRecorder& recorder, NextFrameQueue& queue) : recorder_(recorder), queue_(queue) {}
  static constexpr const char* kActivation = "app_activation";
  // Initialisation completes at the start of the next frame, as an SDK reports it later.
  void start();
  // The start-up's way in: starts the service; onComplete runs once it has started, and
  // onVisibilityChange whenever the window is hidden (false) or shown again (true) from then on.
  void initialize(std::function<void()> onComplete, std::function<void(bool shown)> onVisibilityChange);
  bool isInitialized() const { return initialized_; }
  // Dropped (false) until the service is initialised.
  bool logEvent(const std::string& name, std::optional<double> value = std::nullopt);
  // The app came to the front: recorded as kActivation.
  bool reportAppActivation() { return logEvent(kActivation); }
  // From the window back end.
  void visibilityChanged(bool shown);

 private:
  AnalyticsRecorder& recorder_;
  NextFrameQueue& queue_;
  bool starting_ = false;
  bool initialized_ = false;
  std::vector<std::function<void()>> onStarted_;
  std::function<void(bool)> onVisibility_;
};

// The second service: an event name with a JSON parameter text, buffered until sendBuffer().
class LevelEventsService {
 public:
  explicit LevelEventsService(AnalyticsRecorder& recorder) : recorder_(recorder) {}
  void reportEvent(const std::string& name, const std::string& jsonParams);
  void sendBuffer();

 private:
  AnalyticsRecorder& recorder_;
};

}  // namespace qm

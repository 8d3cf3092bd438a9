// Analytics events: the local record, the driver's feed and the collector batches.
#include "platform/services/analytics.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <utility>

#include "platform/engine.h"
#include "platform/http/http_client.h"
#include "platform/log.h"
#include "platform/services/platform_services.h"

namespace qm {
namespace {

// The clock is read once, so the seconds and the milliseconds belong to the same instant; 42 ms is
// written as ".042Z".
std::string utcTimestamp() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t seconds = system_clock::to_time_t(now);
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return text;
}

}  // namespace

AnalyticsRecorder::AnalyticsRecorder(Engine& engine) : engine_(engine) {}

AnalyticsRecorder::~AnalyticsRecorder() {
  // A post still running is dropped with its outbox; the events stay in events.jsonl.
  if (auto* http = engine_.httpPtr())
    for (auto& box : outboxes_)
      if (box->request && !box->request->done) http->cancel(box->request);
}

// Finds the service's queue or makes it. The boxes are held by pointer, so a reference to one
// stays good when the list grows.
AnalyticsRecorder::Outbox& AnalyticsRecorder::outbox(const std::string& service) {
  for (auto& box : outboxes_)
    if (box->service == service) return *box;
  outboxes_.push_back(std::make_unique<Outbox>());
  outboxes_.back()->service = service;
  return *outboxes_.back();
}

// The lookup for const queries: asking about a service that has sent nothing creates no queue.
const AnalyticsRecorder::Outbox* AnalyticsRecorder::findOutbox(const std::string& service) const {
  for (auto& box : outboxes_)
    if (box->service == service) return box.get();
  return nullptr;
}

// Opens, appends and flushes for each event, so a line has left the process's buffer before the
// next event comes. A failure is logged once and does not stop the feed or the posts.
void AnalyticsRecorder::writeLine(const Json& line) {
  const auto& folder = engine_.appData();
  bool ok = false;
  if (!folder.dir().empty()) {
    std::ofstream out(folder.pathOf(kFileName), std::ios::app | std::ios::binary);
    // With the replace handler, text that is not valid UTF-8 is written with substitute
    // characters; the default handler would throw.
    out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    out.flush();
    ok = static_cast<bool>(out);
  }
  if (!ok && !fileFailureLogged_) {
    fileFailureLogged_ = true;
    logLine(std::string("Analytics: cannot write ") + kFileName + " in the app data folder; events go on without it");
  }
}

// Takes one event three ways: to the file, to the feed and, when a collector is set, to its
// service's queue. A missing value is written as null, whereas missing parameters leave their key
// out.
void AnalyticsRecorder::record(AnalyticsEvent e) {
  Json line{{"time", utcTimestamp()}, {"service", e.service}, {"name", e.name}};
  line["value"] = e.value ? Json(*e.value) : Json(nullptr);
  if (!e.params.is_null()) line["params"] = e.params;
  writeLine(line);

  // Drops the older half in one go, so a feed that nobody takes stays bounded without shifting the
  // list on every event.
  if (feed_.size() >= kMaxFeed) feed_.erase(feed_.begin(), feed_.begin() + kMaxFeed / 2);
  // Copied because the event is moved into the feed on the next line and the queue still needs the
  // name.
  std::string service = e.service;
  feed_.push_back(std::move(e));

  if (engine_.settings().analyticsCollector.empty()) return;
  Outbox& box = outbox(service);
  box.events.push_back({std::move(line), engine_.unscaledTime()});
  if (box.events.size() > kMaxPending) {
    // The oldest event that no running post carries goes.
    box.events.erase(box.events.begin() + static_cast<std::ptrdiff_t>(box.inFlight));
    if (!box.dropLogged) {
      box.dropLogged = true;
      logLine("Analytics: the collector has not taken " + service + " events for a while; dropping the oldest beyond " +
              std::to_string(kMaxPending));
    }
  }
  trySend(box, false);
}

void AnalyticsRecorder::flush(const std::string& service) {
  if (engine_.settings().analyticsCollector.empty()) return;
  Outbox& box = outbox(service);
  if (box.events.empty()) return;
  // Remembered because the post may have to wait for a running one or for the retry time; update()
  // then sends as soon as it can.
  box.flushRequested = true;
  trySend(box, true);
}

// Starts at most one post per service. Forcing skips the wait for a full or old enough batch, but
// not the pause after a failure.
void AnalyticsRecorder::trySend(Outbox& box, bool force) {
  if (box.request || box.events.empty()) return;
  double now = engine_.unscaledTime();
  if (now < box.retryAt) return;
  bool due = force || box.flushRequested || box.events.size() >= kBatchSize ||
             now - box.events.front().queuedAt >= kBatchWaitSec;
  if (!due) return;
  HttpClient* http = engine_.httpPtr();
  if (!http) {
    if (!noHttpLogged_) {
      noHttpLogged_ = true;
      logLine("Analytics: no web client; events stay queued");
    }
    return;
  }
  size_t n = std::min(box.events.size(), kMaxPostEvents);
  Json events = Json::array();
  // The lines are copied and stay queued until the post succeeds, so a failure loses nothing.
  for (size_t i = 0; i < n; ++i) events.push_back(box.events[i].line);
  Json body{{"service", box.service}, {"events", std::move(events)}};
  box.inFlight = n;
  box.request = http->post(engine_.settings().analyticsCollector,
                           body.dump(-1, ' ', false, Json::error_handler_t::replace),
                           {"Content-Type: application/json"});
}

// Settles a post that is done. The request is cleared and the in-flight count zeroed on both
// outcomes, or trySend() would hold back this service's later events.
void AnalyticsRecorder::finishPost(Outbox& box) {
  auto result = std::move(box.request);
  box.request.reset();
  size_t n = std::exchange(box.inFlight, 0);
  if (result->isError) {
    box.retryAt = engine_.unscaledTime() + kRetryAfterSec;
    if (!box.failureLogged)
      logLine("Analytics: a batch of " + std::to_string(n) + " " + box.service + " events failed to post (" +
              result->errorText + "); kept for the next try");
    box.failureLogged = true;
    return;
  }
  // The posted events are still the first n, since new ones join at the back and overflow is cut
  // behind them.
  box.events.erase(box.events.begin(), box.events.begin() + static_cast<std::ptrdiff_t>(n));
  if (box.failureLogged) logLine("Analytics: the collector takes " + box.service + " events again");
  box.failureLogged = false;
  box.dropLogged = false;
  // A flush larger than one post stays requested until the queue is empty, so its remaining
  // batches go out without waiting to fill.
  if (box.events.empty()) box.flushRequested = false;
}

void AnalyticsRecorder::update() {
  for (auto& box : outboxes_) {
    // Finishing comes first, so the next batch can leave in the same update.
    if (box->request && box->request->done) finishPost(*box);
    trySend(*box, false);
  }
}

std::vector<AnalyticsEvent> AnalyticsRecorder::takeFeed() { return std::exchange(feed_, {}); }

// Includes the events a running post carries.
size_t AnalyticsRecorder::pending(const std::string& service) const {
  const Outbox* box = findOutbox(service);
  return box ? box->events.size() : 0;
}

bool AnalyticsRecorder::posting(const std::string& service) const {
  const Outbox* box = findOutbox(service);
  return box && box->request;
}

// Further calls do nothing. The flag is set before the callbacks run, so they can already log
// events, and the list is swapped out first, so a callback that calls initialize() does not change
// the list being walked.
void EventsService::start() {
  if (starting_) return;
  starting_ = true;
  queue_.post([this] {
    initialized_ = true;
    for (auto& done : std::exchange(onStarted_, {})) done();
  });
}

void EventsService::initialize(std::function<void()> onComplete, std::function<void(bool shown)> onVisibilityChange) {
  // Each call replaces the handler, also with an empty one.
  onVisibility_ = std::move(onVisibilityChange);
  if (onComplete) {
    // Once started, the callback goes through the queue too, instead of being called from inside
    // initialize().
    if (initialized_)
      queue_.post(std::move(onComplete));
    else
      onStarted_.push_back(std::move(onComplete));
  }
  start();
}

void EventsService::visibilityChanged(bool shown) {
  if (onVisibility_) onVisibility_(shown);
}

bool EventsService::logEvent(const std::string& name, std::optional<double> value) {
  // An event logged before the start has completed is not kept for later; the false return tells
  // the caller.
  if (!initialized_) return false;
  recorder_.record({"app", name, value, nullptr});
  return true;
}

void LevelEventsService::reportEvent(const std::string& name, const std::string& jsonParams) {
  std::optional<Json> params = parseJson(jsonParams);
  if (!params) {
    logLine("Analytics: the parameters of \"" + name + "\" are not JSON; kept as text");
    // The raw text becomes a JSON string, so the event is still recorded.
    params = jsonParams;
  }
  recorder_.record({"levels", name, std::nullopt, std::move(*params)});
}

void LevelEventsService::sendBuffer() { recorder_.flush("levels"); }

}  // namespace qm

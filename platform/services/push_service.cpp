// The push service on this machine: REST calls to the configured address and a local scheduler.
#include "platform/services/push_service.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "platform/engine.h"
#include "platform/http/http_client.h"
#include "platform/log.h"
#include "platform/services/desktop_notifier.h"
#include "platform/services/permission_dialog.h"
#include "platform/services/platform_services.h"
#include "platform/services/send_after.h"
#include "platform/store/store.h"

namespace qm {
namespace {

// Sends notification requests over REST and shows the accepted ones on this machine from a
// schedule kept in the store. postNotification and deleteNotification park their requests in
// calls_; update() hands finished ones to finishCall, which adds an accepted post to the schedule,
// and at intervals lets deliverDue show what has fallen due. start() must come first: before it
// posts fail and nothing is delivered. Clicks, permission answers and early failures travel
// through queue_, so their callbacks run on a later frame, while server answers are reported
// straight from update().
constexpr const char* kNotificationsPath = "api/v1/notifications";
constexpr size_t kMaxIdLength = 128;

// Ids come back from the server and go into a URL path: only plain ids may.
bool isPlainId(const std::string& id) {
  // An id such as "a/b" or "a?b" would change the path or query of the delete request, and an
  // empty one would name no notification.
  if (id.empty() || id.size() > kMaxIdLength) return false;
  return std::all_of(id.begin(), id.end(), [](unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
  });
}

// Keeps the unreserved URL characters and writes each other byte as % and two hex digits: "a b"
// becomes "a%20b". Going through unsigned char matters, as a negative char would print as more
// than two digits.
std::string percentEncode(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string newUserId() {
  std::random_device device;
  // The distribution is over unsigned because the standard doesn't allow character types here.
  std::uniform_int_distribution<unsigned> byte(0, 255);
  unsigned char b[16];
  for (auto& x : b) x = static_cast<unsigned char>(byte(device));
  // The masks keep the random low bits: 0xab in b[6] becomes 0x4b, and 0xff in b[8] becomes 0xbf.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  char text[40];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

// The text of a map from language to text, English first.
std::string textOf(const Json& languages) {
  if (!languages.is_object()) return {};
  if (auto en = languages.find("en"); en != languages.end() && en->is_string()) return en->get<std::string>();
  // Without an English text the first string in iteration order is used; values that aren't
  // strings are passed over.
  for (auto& [lang, text] : languages.items())
    if (text.is_string()) return text.get<std::string>();
  return {};
}

// The failure answer of a REST call: the server's own JSON object when it sent one, otherwise the
// error text; with the HTTP status either way.
Json failureOf(const HttpResult& r) {
  Json answer = parseJson(r.text()).value_or(Json());
  if (!answer.is_object()) {
    std::string why = !r.errorText.empty() ? r.errorText : r.text();
    if (why.empty()) why = "no answer";
    answer = Json{{"errors", Json::array({why})}};
  }
  // A status that the server put in its own answer is kept.
  if (!answer.contains("status")) answer["status"] = r.status;
  return answer;
}

}  // namespace

// One running request with what finishCall needs afterwards; a deletion uses id, a post uses entry
// and the callbacks.
struct PushService::PendingCall {
  bool isPost = true;
  std::shared_ptr<HttpResult> request;
  std::string id;  // deletions
  ScheduledNotification entry;  // posts: what the scheduler keeps once the id is known
  std::function<void(const Json&)> onSuccess, onFailure;
};

PushService::PushService(Engine& engine, NextFrameQueue& queue)
    : engine_(engine), queue_(queue), alive_(std::make_shared<bool>(true)) {}

// Unfinished posts are cancelled, while deletions are left to run, since they have no callbacks to
// report to. alive_ goes with the object, which turns callbacks holding a weak copy into no-ops.
PushService::~PushService() {
  if (auto* http = engine_.httpPtr())
    for (auto& call : calls_)
      if (call->request && !call->request->done && call->isPost) http->cancel(call->request);
}

void PushService::start(const std::string& appId, std::function<void(const std::string&)> onOpened,
                        PushStartOptions options) {
  appId_ = appId;
  onOpened_ = std::move(onOpened);
  // A later start() replaces the app id and the open callback, but the user id is made once and
  // then kept in the store.
  if (!started_) {
    started_ = true;
    if (Store* store = engine_.storePtr(); store && store->getString(kUserIdKey, "").empty()) {
      store->setString(kUserIdKey, newUserId());
      store->save();
    }
  }
  // !permission() means "not answered yet", so a player who refused isn't asked again.
  if (options.autoPromptForPermission && !permission()) promptForPermission([](bool) {});
}

std::optional<bool> PushService::permission() const {
  Store* store = engine_.storePtr();
  int v = store ? store->getInt(kPermissionKey, -1) : -1;
  // A missing value reads as -1 and means unanswered; 0 is refused and 1 is allowed.
  if (v < 0) return std::nullopt;
  return v == 1;
}

void PushService::promptForPermission(std::function<void(bool)> answer) {
  if (!answer) answer = [](bool) {};
  if (auto known = permission()) {
    // A known answer is queued too, so the callback never runs inside the caller's own call.
    queue_.post([answer = std::move(answer), v = *known] { answer(v); });
    return;
  }
  // Callers that ask while the dialog is open join the list and share its one answer.
  permissionWaiters_.push_back(std::move(answer));
  if (dialogOpen_) return;
  dialogOpen_ = true;
  // The dialog can outlive this service, so the weak pointer is checked before this is used.
  openPermissionDialog(engine_, [this, alive = std::weak_ptr<bool>(alive_)](bool accepted) {
    if (alive.lock()) answerPermission(accepted);
  });
}

void PushService::answerPermission(bool accepted) {
  dialogOpen_ = false;
  if (Store* store = engine_.storePtr()) {
    store->setInt(kPermissionKey, accepted ? 1 : 0);
    store->save();
  }
  // The answer reaches the callers as a system prompt's would: on the next frame.
  queue_.post([waiters = std::exchange(permissionWaiters_, {}), accepted] {
    for (auto& w : waiters) w(accepted);
  });
}

void PushService::setSubscription(bool on) {
  if (Store* store = engine_.storePtr()) {
    store->setInt(kSubscribedKey, on ? 1 : 0);
    store->save();
  }
}

bool PushService::subscriptionOn() const {
  Store* store = engine_.storePtr();
  // Subscribed is the default: only a stored 0 turns it off.
  return !store || store->getInt(kSubscribedKey, 1) != 0;
}

std::string PushService::userId() const {
  Store* store = engine_.storePtr();
  return started_ && store ? store->getString(kUserIdKey, "") : std::string();
}

std::string PushService::restBase() const {
  std::string base = engine_.settings().pushRestAddress;
  // The path is appended directly, so the base must end in a slash; an empty base stays empty,
  // which callers take as "no address".
  if (!base.empty() && base.back() != '/') base += '/';
  return base;
}

std::vector<std::string> PushService::headers(bool withBody) const {
  std::vector<std::string> h{"Accept: application/json"};
  if (withBody) h.push_back("Content-Type: application/json; charset=utf-8");
  const std::string& key = engine_.settings().pushRestKey;
  if (!key.empty()) h.push_back("Authorization: Basic " + key);
  return h;
}

std::string PushService::redact(std::string text) const {
  const std::string& key = engine_.settings().pushRestKey;
  if (key.empty()) return text;
  // The search resumes 10 characters on, the length of "[redacted]". Searching the replacement
  // again would never end for a key such as "red".
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 10))
    text.replace(at, key.size(), "[redacted]");
  return text;
}

Json PushService::redact(const Json& j) const {
  if (j.is_string()) return redact(j.get<std::string>());
  if (j.is_array()) {
    Json out = Json::array();
    for (auto& v : j) out.push_back(redact(v));
    return out;
  }
  if (j.is_object()) {
    Json out = Json::object();
    // Keys are redacted as well as values, since the server may echo text in either.
    for (auto& [k, v] : j.items()) out[redact(k)] = redact(v);
    return out;
  }
  return j;
}

void PushService::failLater(std::function<void(const Json&)> onFailure, const std::string& why) {
  if (!onFailure) return;
  queue_.post([onFailure = std::move(onFailure), failure = Json{{"errors", Json::array({why})}}] { onFailure(failure); });
}

// Checks everything before sending, so a bad request never reaches the server. Those failures
// arrive through the queue; the server's verdict arrives through finishCall. The entry is
// scheduled only after acceptance, because its id comes from the server.
void PushService::postNotification(Json request, std::function<void(const Json&)> onSuccess,
                                   std::function<void(const Json&)> onFailure) {
  if (!started_) return failLater(std::move(onFailure), "the push service has not been started");
  if (!request.is_object()) return failLater(std::move(onFailure), "a notification request must be a JSON object");
  HttpClient* http = engine_.httpPtr();
  std::string base = restBase();
  if (!http || base.empty()) return failLater(std::move(onFailure), "no REST address to post to");

  auto call = std::make_unique<PendingCall>();
  auto now = clock_ ? clock_() : engine_.clock().now();
  // Without send_after the notification is due at once and is shown by the first check after the
  // server accepts it.
  call->entry.due = now;
  if (auto sendAfter = request.find("send_after"); sendAfter != request.end()) {
    auto due = sendAfter->is_string() ? parseSendAfter(sendAfter->get<std::string>()) : std::nullopt;
    if (!due)
      return failLater(std::move(onFailure),
                       "send_after must be a time written like 2024-05-02 12:00:30 GMT+03:00");
    call->entry.due = *due;
  }
  call->entry.title = textOf(request.value("headings", Json()));
  call->entry.body = textOf(request.value("contents", Json()));
  // This overwrites any app_id that the caller put in the request.
  request["app_id"] = appId_;
  call->onSuccess = std::move(onSuccess);
  call->onFailure = std::move(onFailure);
  // The replace handler swaps invalid UTF-8 for a substitute character, where dump() would
  // otherwise throw.
  call->request = http->post(base + kNotificationsPath, request.dump(-1, ' ', false, Json::error_handler_t::replace),
                             headers(true));
  calls_.push_back(std::move(call));
}

void PushService::deleteNotification(const std::string& id) {
  if (!isPlainId(id)) {
    logLine("Push: refused to delete a notification whose id is not a plain id");
    return;
  }
  auto list = loadSchedule();
  // The local entry goes first, whatever becomes of the REST call, so a deleted notification isn't
  // shown here even when the server can't be reached.
  if (std::erase_if(list, [&](const ScheduledNotification& s) { return s.id == id; }) > 0) saveSchedule(list);
  HttpClient* http = engine_.httpPtr();
  std::string base = restBase();
  if (!started_ || !http || base.empty()) {
    logLine("Push: notification " + id + " was not deleted: the service has not been started or has no REST address");
    return;
  }
  auto call = std::make_unique<PendingCall>();
  call->isPost = false;
  call->id = id;
  // The app id is encoded because, unlike the notification id, it hasn't been limited to plain
  // characters.
  call->request = http->del(base + kNotificationsPath + "/" + id + "?app_id=" + percentEncode(appId_), headers(false));
  calls_.push_back(std::move(call));
}

// Ends a call that update() has already taken out of calls_. A failed deletion is only logged; a
// post calls exactly one of its callbacks, if set, with the key redacted.
void PushService::finishCall(PendingCall& call) {
  const HttpResult& r = *call.request;
  if (!call.isPost) {
    if (r.isError) {
      Json failure = failureOf(r);
      failure["id"] = call.id;
      logLine("Notification failed to delete:\n" + redact(failure).dump(-1, ' ', false, Json::error_handler_t::replace));
    }
    return;
  }
  Json answer = parseJson(r.text()).value_or(Json());
  bool accepted = !r.isError && answer.is_object() && answer.contains("id") && answer["id"].is_string() &&
                  !answer["id"].get_ref<const std::string&>().empty();
  if (!accepted) {
    // A 200 without an id (say, no valid recipient) did not schedule anything: a failure too.
    Json failure = r.isError || !answer.is_object() ? failureOf(r) : answer;
    if (!failure.contains("status")) failure["status"] = r.status;
    if (call.onFailure) call.onFailure(redact(failure));
    return;
  }
  call.entry.id = answer["id"].get<std::string>();
  auto list = loadSchedule();
  list.push_back(call.entry);
  // The entry is saved before onSuccess runs, so the callback already finds it in scheduled().
  saveSchedule(list);
  if (call.onSuccess) call.onSuccess(redact(answer));
}

// Reads the list afresh from the store each time, so no copy in memory can go stale. No store, no
// text or unreadable text gives an empty list.
std::vector<ScheduledNotification> PushService::loadSchedule() const {
  std::vector<ScheduledNotification> list;
  Store* store = engine_.storePtr();
  if (!store) return list;
  std::string text = store->getString(kScheduledKey, "");
  if (text.empty()) return list;
  Json j = parseJson(text).value_or(Json());
  if (!j.is_array()) {
    logLine("Push: the stored schedule is unreadable; starting an empty one");
    return list;
  }
  for (auto& e : j) {
    // A malformed entry is skipped without losing the others, and disappears for good at the next
    // saveSchedule.
    if (!e.is_object() || !e.contains("id") || !e["id"].is_string() || !e.contains("dueMs") ||
        !e["dueMs"].is_number_integer())
      continue;
    ScheduledNotification s;
    s.id = e["id"].get<std::string>();
    s.title = e.value("title", "");
    s.body = e.value("body", "");
    s.due = std::chrono::system_clock::time_point(std::chrono::milliseconds(e["dueMs"].get<long long>()));
    list.push_back(std::move(s));
  }
  return list;
}

void PushService::saveSchedule(const std::vector<ScheduledNotification>& list) {
  Store* store = engine_.storePtr();
  if (!store) return;
  Json j = Json::array();
  for (auto& s : list) {
    // Times are stored as whole milliseconds since the epoch, so finer parts are cut off: 1.2345 s
    // is kept as 1234.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(s.due.time_since_epoch()).count();
    j.push_back(Json{{"id", s.id}, {"title", s.title}, {"body", s.body}, {"dueMs", ms}});
  }
  store->setString(kScheduledKey, j.dump(-1, ' ', false, Json::error_handler_t::replace));
  store->save();
}

std::vector<ScheduledNotification> PushService::scheduled() const { return loadSchedule(); }

void PushService::notificationOpened(const std::string& id) {
  queue_.post([this, alive = std::weak_ptr<bool>(alive_), id] {
    // The service may be gone by the time the queue runs, hence the second check of alive_.
    if (alive.lock() && onOpened_) onOpened_(id);
  });
}

void PushService::deliverDue() {
  // clock_, when set, stands in for the engine's clock, here as in postNotification, so both judge
  // due times alike.
  auto now = clock_ ? clock_() : engine_.clock().now();
  auto list = loadSchedule();
  std::vector<ScheduledNotification> due;
  std::erase_if(list, [&](const ScheduledNotification& s) {
    if (s.due > now) return false;
    due.push_back(s);
    return true;
  });
  if (due.empty()) return;
  // Saved before anything is shown, so an entry is tried once at most: one that can't be shown is
  // dropped, not retried.
  saveSchedule(list);
  for (auto& s : due) {
    // Comparing the optional with true treats an unanswered prompt like a refusal.
    if (!subscriptionOn() || permission() != true) {
      logLine("Push: notification " + s.id + " fell due but this device is not subscribed; not shown");
      continue;
    }
    // After one failed show the rest are dropped quietly, so the log gets one line and not one per
    // notification.
    if (notifierBroken_) continue;
    std::string error;
    auto onOpened = [this, alive = std::weak_ptr<bool>(alive_), id = s.id] {
      if (alive.lock()) notificationOpened(id);
    };
    bool shown;
    if (notifier_) {
      shown = notifier_(s.title, s.body, onOpened, &error);
    } else {
      // Created on first need, so a session with nothing to show never loads the notification
      // module.
      if (!desktop_) desktop_ = std::make_unique<DesktopNotifier>();
      shown = desktop_->show(s.title, s.body, onOpened, &error);
    }
    if (!shown) {
      notifierBroken_ = true;
      logLine("Desktop notifications are not available (" + error + "); due notifications are not shown");
    }
  }
}

void PushService::update() {
  for (size_t i = 0; i < calls_.size();) {
    if (calls_[i]->request->done) {
      // The call leaves the list before its callbacks run, as they may post again and make calls_
      // reallocate. i stays put because the next call has moved into its place.
      auto call = std::move(calls_[i]);
      calls_.erase(calls_.begin() + static_cast<std::ptrdiff_t>(i));
      finishCall(*call);
    } else {
      ++i;
    }
  }
  if (!started_) return;
  // Unscaled time keeps the checks going when game time is slowed or paused.
  if (engine_.unscaledTime() >= nextCheckAt_) {
    nextCheckAt_ = engine_.unscaledTime() + kSchedulerIntervalSec;
    deliverDue();
  }
  // Polled on each update, not just at checks, so that clicks are noticed promptly.
  if (desktop_) desktop_->poll();
}

}  // namespace qm

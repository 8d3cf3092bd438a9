// The push service: start, permission, subscription, the device's user id, notification requests
// over the REST interface of the settings, and a local scheduler that shows due requests on the
// desktop.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"

namespace qm {

class Engine;
class NextFrameQueue;
class DesktopNotifier;
struct HttpResult;

struct PushStartOptions {
  // The game asks at moments of its own choosing. Requests that fall due while the game runs always
  // show as desktop notifications: there is no in-game alert form on this platform.
  bool autoPromptForPermission = false;
};

struct ScheduledNotification {
  std::string id;
  std::string title, body;
  std::chrono::system_clock::time_point due;
};

// Design note. The REST key is a credential: it goes into the Authorization header and nowhere
// else. Answers that come back (a server's error body, a transport error text) are scrubbed of it
// before any callback or log line sees them, so even a server that echoes headers cannot put it in
// the log. Requests the REST interface accepted are also kept in the progress store, where the
// scheduler finds them when "send_after" is due; without a notification daemon it logs one line
// and drops what falls due.
class PushService {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  // Shows one desktop notification; false with *error when it cannot. onOpened runs when the player
  // opens it (from outside the frame loop).
  using Notifier = std::function<bool(const std::string& title, const std::string& body,
                                      std::function<void()> onOpened, std::string* error)>;

  // Keys of this service's own entries in the progress store.
  static constexpr const char* kUserIdKey = "pushServiceUserId";
  static constexpr const char* kSubscribedKey = "pushServiceSubscribed";    // int 1/0, default 1
  static constexpr const char* kPermissionKey = "pushServicePermission";    // int 1 granted, 0 denied
  static constexpr const char* kScheduledKey = "pushServiceScheduled";      // JSON text
  static constexpr double kSchedulerIntervalSec = 1;

  PushService(Engine& engine, NextFrameQueue& queue);
  ~PushService();

  void start(const std::string& appId, std::function<void(const std::string& notificationId)> onOpened,
             PushStartOptions options = {});
  bool started() const { return started_; }
  const std::string& appId() const { return appId_; }

  // Asks once (an in-game dialog); every caller's callback gets the answer exactly once, on a later
  // frame. A decision already taken is answered without asking again.
  void promptForPermission(std::function<void(bool accepted)> answer);
  std::optional<bool> permission() const;

  void setSubscription(bool on);
  bool subscriptionOn() const;
  // Stable for this progress store; empty before start().
  std::string userId() const;

  // Posts to the REST address + "api/v1/notifications" with "app_id" added. Success: an answer
  // object with a non-empty "id". Failure: an object that can be written as JSON. Both arrive on a
  // later frame.
  void postNotification(Json request, std::function<void(const Json& answer)> onSuccess,
                        std::function<void(const Json& failure)> onFailure);
  // DELETE to the REST address + "api/v1/notifications/" + id + "?app_id=" + the app id; forgets
  // the local entry. The answer is only logged when it is a failure.
  void deleteNotification(const std::string& id);

  std::vector<ScheduledNotification> scheduled() const;
  // What the desktop notification's action calls; tests call it too.
  void notificationOpened(const std::string& id);

  void setClock(Clock clock) { clock_ = std::move(clock); }
  void setNotifier(Notifier notifier) { notifier_ = std::move(notifier); }

  // Per frame: finishes REST calls, shows the requests that are due.
  void update();

  // The text with every occurrence of the REST key masked.
  std::string redact(std::string text) const;
  Json redact(const Json& j) const;

 private:
  struct PendingCall;
  void finishCall(PendingCall& call);
  void deliverDue();
  void answerPermission(bool accepted);
  std::vector<ScheduledNotification> loadSchedule() const;
  void saveSchedule(const std::vector<ScheduledNotification>& list);
  std::vector<std::string> headers(bool withBody) const;
  std::string restBase() const;
  void failLater(std::function<void(const Json&)> onFailure, const std::string& why);

  Engine& engine_;
  NextFrameQueue& queue_;
  std::shared_ptr<bool> alive_;  // callbacks handed out check it, so none outlives this service
  bool started_ = false;
  std::string appId_;
  std::function<void(const std::string&)> onOpened_;
  std::vector<std::function<void(bool)>> permissionWaiters_;
  bool dialogOpen_ = false;
  std::vector<std::unique_ptr<PendingCall>> calls_;
  Clock clock_;
  Notifier notifier_;
  std::unique_ptr<DesktopNotifier> desktop_;
  bool notifierBroken_ = false;
  double nextCheckAt_ = 0;
};

}  // namespace qm

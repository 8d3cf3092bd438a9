// Reminder notifications: the request and its logged answers.
#include "services/push_reminders.h"

#include "platform/log.h"
#include "platform/services/push_service.h"

namespace qm {

Json reminderRequest(const std::string& userId, const std::string& sendAfter) {
  return Json{{"headings", {{"en", kReminderHeading}}},
              {"contents", {{"en", kReminderContent}}},
              {"include_player_ids", Json::array({userId})},
              {"send_after", sendAfter}};
}

void postReminder(PushService& push, Json request, std::function<void(const std::string&)> onId) {
  // Prints on one line. The replace handler swaps invalid UTF-8 for a replacement character, where
  // the default one would throw in the middle of logging.
  auto dump = [](const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); };
  // Both handlers hold their own copies of what they use, so they do not depend on this function's
  // locals. A failure is only logged and onId is not called.
  push.postNotification(
      std::move(request),
      [onId = std::move(onId), dump](const Json& answer) {
        logLine(
            "Notification posted successful! Delayed by about 30 secounds to give you time to press the home button to "
            "see a notification vs an in-app alert.\n" +
            dump(answer));
        // A string id is passed without quotes, and anything else as its JSON text: 7 becomes "7".
        const Json id = answer.value("id", Json());
        if (onId) onId(id.is_string() ? id.get<std::string>() : id.dump());
      },
      [dump](const Json& failure) { logLine("Notification failed to post:\n" + dump(failure)); });
}

}  // namespace qm

// The daily gift reminder: its notification request, and posting it with the game's log lines.
#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "platform/json.h"

namespace qm {

class PushService;

inline constexpr const char* kReminderHeading = "A daily gift is already waiting for you!";
inline constexpr const char* kReminderContent = "Let's see what you got! \xF0\x9F\x8E\x81 \xF0\x9F\x91\x80";

// "headings", "contents", "include_player_ids" (this device) and "send_after".
Json reminderRequest(const std::string& userId, const std::string& sendAfter);

// Posts the request; logs the success or failure answer as JSON after the game's texts, and hands
// the new notification's id (as text) to onId.
void postReminder(PushService& push, Json request, std::function<void(const std::string& id)> onId = {});

}  // namespace qm

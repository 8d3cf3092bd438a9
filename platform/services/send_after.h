// The push service's delivery-time text, "2024-05-02 12:00:30 GMT+03:00": written and read back.
#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "platform/clock.h"

namespace qm {

std::string formatSendAfter(const LocalDateTime& t);
// The moment as the process's time zone shows it.
LocalDateTime localDateTime(std::chrono::system_clock::time_point t);
inline std::string sendAfterText(std::chrono::system_clock::time_point t) { return formatSendAfter(localDateTime(t)); }
// The moment in the zone it carries.
inline std::string sendAfterText(const LocalTime& t) { return formatSendAfter(fieldsOf(t)); }
// Only the exact form above; anything else (or an impossible date) is nullopt.
std::optional<std::chrono::system_clock::time_point> parseSendAfter(const std::string& text);

}  // namespace qm

// Delivery-time text of notification requests.
#include "platform/services/send_after.h"

#include "platform/clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace qm {

// The sign is printed apart from the absolute offset, because a negative offset would put a minus
// into both the hours and the minutes. With -210 minutes, 210 / 60 and 210 % 60 give "GMT-03:30".
std::string formatSendAfter(const LocalDateTime& t) {
  int offset = std::abs(t.utcOffsetMinutes);
  char text[128];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d GMT%c%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second, t.utcOffsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
  return text;
}

LocalDateTime localDateTime(std::chrono::system_clock::time_point t) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  // The C calendar counts years from 1900 and months from 0, and its zone offset is in seconds
  // east of UTC, so 10800 becomes 180 minutes.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
          static_cast<int>(tm.tm_gmtoff / 60)};
}

namespace {
bool digits(const std::string& text, size_t pos, size_t n, int* out) { return readFixedDigits(text, pos, n, out); }
}  // namespace

// Checks length and separators first, so the fixed positions read below are known to exist.
std::optional<std::chrono::system_clock::time_point> parseSendAfter(const std::string& text) {
  // 0123456789012345678901234567
  // 2024-05-02 12:00:30 GMT+03:00
  if (text.size() != 29 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':' || text.compare(19, 4, " GMT") != 0 || (text[23] != '+' && text[23] != '-') || text[26] != ':')
    return std::nullopt;
  int y, mo, d, h, mi, s, oh, om;
  if (!digits(text, 0, 4, &y) || !digits(text, 5, 2, &mo) || !digits(text, 8, 2, &d) || !digits(text, 11, 2, &h) ||
      !digits(text, 14, 2, &mi) || !digits(text, 17, 2, &s) || !digits(text, 24, 2, &oh) || !digits(text, 27, 2, &om))
    return std::nullopt;
  using namespace std::chrono;
  year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // The calendar check turns down days such as 30 February. Second 60 is refused too.
  if (!date.ok() || h > 23 || mi > 59 || s > 59 || oh > 14 || om > 59) return std::nullopt;
  int offset = (oh * 60 + om) * (text[23] == '-' ? -1 : 1);
  // The fields are local to the carried zone, so subtracting its offset gives UTC: 12:00:30
  // GMT+03:00 becomes 09:00:30.
  return system_clock::time_point(sys_days(date) + hours(h) + minutes(mi) + seconds(s) - minutes(offset));
}

}  // namespace qm

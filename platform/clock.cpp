// Local times: fields, text form, and the two clocks.
#include "platform/clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace qm {

using namespace std::chrono;

namespace {
constexpr int kMaxOffsetMinutes = 14 * 60;
// 100 * 366 * 86400 = 3,162,240,000 seconds, about a century; longer jumps are cut to this.
constexpr double kMaxAdvanceSeconds = 100.0 * 366 * 86400;

bool digits(const std::string& text, size_t pos, size_t n, int* out) { return readFixedDigits(text, pos, n, out); }
}  // namespace

// The result is written only after all n digits pass, so a failed read leaves it alone. Signs and
// spaces are refused. Up to nine digits fit an int; ten may not.
bool readFixedDigits(const std::string& text, size_t pos, size_t n, int* out) {
  if (pos + n > text.size()) return false;
  int v = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  *out = v;
  return true;
}

LocalDateTime fieldsOf(const LocalTime& t) {
  // Rounds down, not toward zero, so moments before 1970 keep their right day: one second before
  // the epoch at offset 0 gives 1969-12-31 23:59:59.
  auto local = floor<seconds>(t.instant) + minutes(t.utcOffsetMinutes);
  auto day = floor<days>(local);
  year_month_day ymd{day};
  hh_mm_ss hms{local - day};
  return {static_cast<int>(ymd.year()),       static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(hms.hours().count()),
          static_cast<int>(hms.minutes().count()),          static_cast<int>(hms.seconds().count()),
          t.utcOffsetMinutes};
}

std::optional<LocalTime> fromFields(const LocalDateTime& f) {
  year_month_day date{year{f.year}, month{static_cast<unsigned>(f.month)}, day{static_cast<unsigned>(f.day)}};
  if (!date.ok() || f.hour < 0 || f.hour > 23 || f.minute < 0 || f.minute > 59 || f.second < 0 || f.second > 59 ||
      std::abs(f.utcOffsetMinutes) > kMaxOffsetMinutes)
    return std::nullopt;
  auto local = sys_days(date) + hours(f.hour) + minutes(f.minute) + seconds(f.second);
  // Taking the offset off gives the instant: 12:00 at +180 minutes is 09:00 UTC.
  return LocalTime{TimePoint(local - minutes(f.utcOffsetMinutes)), f.utcOffsetMinutes};
}

std::string formatLocalTime(const LocalTime& t) {
  LocalDateTime f = fieldsOf(t);
  // The sign is printed on its own, so hours and minutes come from the absolute value: -90 gives
  // -01:30.
  int offset = std::abs(f.utcOffsetMinutes);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", f.year, f.month, f.day, f.hour, f.minute,
                f.second, f.utcOffsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
  return text;
}

std::optional<LocalTime> parseLocalTime(const std::string& text) {
  // 2026-05-02T12:00:00+03:00
  if (text.size() != 25 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || (text[19] != '+' && text[19] != '-') || text[22] != ':')
    return std::nullopt;
  LocalDateTime f;
  int oh, om;
  // Offset minutes are checked here because fromFields sees only the total: +01:75 would otherwise
  // pass as 135 minutes.
  if (!digits(text, 0, 4, &f.year) || !digits(text, 5, 2, &f.month) || !digits(text, 8, 2, &f.day) ||
      !digits(text, 11, 2, &f.hour) || !digits(text, 14, 2, &f.minute) || !digits(text, 17, 2, &f.second) ||
      !digits(text, 20, 2, &oh) || !digits(text, 23, 2, &om) || om > 59)
    return std::nullopt;
  // -03:30 becomes -210; +14:00 becomes 840, the largest offset fromFields accepts.
  f.utcOffsetMinutes = (oh * 60 + om) * (text[19] == '-' ? -1 : 1);
  return fromFields(f);
}

std::string formatSystemTime(std::time_t t, const char* format, bool utc) {
  std::tm tm{};
  if (utc)
    gmtime_r(&t, &tm);
  else
    localtime_r(&t, &tm);
  char buf[64];
  // strftime returns 0 when the text does not fit, and the buffer's contents are then unspecified.
  return std::strftime(buf, sizeof buf, format, &tm) ? buf : "";
}

int SystemClock::utcOffsetMinutes(TimePoint at) const {
  std::time_t seconds = system_clock::to_time_t(at);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  // tm_gmtoff counts seconds east of UTC, so 10800 gives 180.
  return static_cast<int>(tm.tm_gmtoff / 60);
}

int ManualClock::utcOffsetMinutes(TimePoint at) const {
  if (fixedOffset_) return *fixedOffset_;
  return SystemClock().utcOffsetMinutes(at);
}

void ManualClock::advance(double s) {
  // Zero, negative and non-finite steps are dropped, so advance cannot move the clock back.
  if (!std::isfinite(s) || s <= 0) return;
  s = std::min(s, kMaxAdvanceSeconds);  // the time type would overflow
  now_ += duration_cast<system_clock::duration>(duration<double>(s));
}

}  // namespace qm

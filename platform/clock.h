// Local time with its zone: the system clock in the window build, a settable one for the driver.
#pragma once
#include <chrono>
#include <ctime>
#include <optional>
#include <string>

namespace qm {

using TimePoint = std::chrono::system_clock::time_point;

struct LocalDateTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  int utcOffsetMinutes = 0;  // east of Greenwich is positive
};

// A moment and the zone offset it is read in.
struct LocalTime {
  TimePoint instant;
  int utcOffsetMinutes = 0;
};

LocalDateTime fieldsOf(const LocalTime& t);
// Nullopt for an impossible date or time.
std::optional<LocalTime> fromFields(const LocalDateTime& f);

// Exactly n decimal digits at text[pos]; false when one is missing or not a digit. Shared by the
// fixed-form date readers, which take nothing looser.
bool readFixedDigits(const std::string& text, size_t pos, size_t n, int* out);

// strftime's text for a moment, read in this machine's zone or in UTC; "" when it would be longer than 63 characters.
std::string formatSystemTime(std::time_t t, const char* format, bool utc);

// "2026-05-02T12:00:00+03:00": the text form local times are stored and typed in.
std::string formatLocalTime(const LocalTime& t);
// Only that exact form; an offset beyond ±14:00 or an impossible date is nullopt.
std::optional<LocalTime> parseLocalTime(const std::string& text);

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint now() const = 0;
  // The zone's offset at a moment (summer time may differ from winter time).
  virtual int utcOffsetMinutes(TimePoint at) const = 0;
  // Called once per frame with the unscaled frame time.
  virtual void frameElapsed(double) {}

  LocalTime localAt(TimePoint t) const { return {t, utcOffsetMinutes(t)}; }
  LocalTime localNow() const { return localAt(now()); }
};

// The machine's clock and time zone.
class SystemClock : public Clock {
 public:
  TimePoint now() const override { return std::chrono::system_clock::now(); }
  int utcOffsetMinutes(TimePoint at) const override;
};

// Starts at the machine's time and zone and moves with the frames; `set` puts it at a moment in a
// fixed zone, `advance` jumps ahead without frames.
class ManualClock : public Clock {
 public:
  ManualClock() : now_(std::chrono::system_clock::now()) {}
  TimePoint now() const override { return now_; }
  int utcOffsetMinutes(TimePoint at) const override;
  void frameElapsed(double seconds) override { advance(seconds); }

  void set(const LocalTime& t) {
    now_ = t.instant;
    fixedOffset_ = t.utcOffsetMinutes;
  }
  void advance(double seconds);

 private:
  TimePoint now_;
  std::optional<int> fixedOffset_;
};

}  // namespace qm

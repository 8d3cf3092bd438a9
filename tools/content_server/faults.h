// Fault switches for reliability tests: which faults hit a request, drawn from a seeded generator.
#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace qm {

// Share of requests (0..1) that each fault hits.
struct FaultShares {
  double drop = 0;      // close the connection mid-body (chunked body without its last chunk)
  double http500 = 0;   // answer HTTP 500
  double slow = 0;      // answer only after kSlowAnswerMs
  double truncate = 0;  // send fewer bytes than the Content-Length, then close
  double badjson = 0;   // JSON answers malformed
  double hostile = 0;   // list answers carry an entry whose name climbs out with "../"
  double deepjson = 0;  // JSON answers become one array nested kDeepJsonLevels deep
  double junk = 0;      // file answers are 200 with an empty body, an HTML page, garbage, or half the file
  bool any() const {
    return drop > 0 || http500 > 0 || slow > 0 || truncate > 0 || badjson > 0 || hostile > 0 || deepjson > 0 || junk > 0;
  }
};

inline constexpr int kSlowAnswerMs = 1500;
inline constexpr int kDeepJsonLevels = 100000;

struct FaultSet {
  bool drop = false;
  bool http500 = false;
  bool slow = false;
  bool truncate = false;
  bool badjson = false;
  bool hostile = false;
  bool deepjson = false;
  bool junk = false;
};

// "drop:0.3,500:0.1,slow" — a name without a share means share 1. Empty and a reason in *error for
// an unknown name or a share outside 0..1.
std::optional<FaultShares> parseFaults(std::string_view switches, std::string* error);

// Comma-separated names of the faults in the set, in the order of the switch list.
std::string faultNames(const FaultSet& set);

// Every request draws the same number of values whatever applies, so request k always meets the same
// faults for a given seed and request order. Thread-safe.
class FaultPicker {
 public:
  FaultPicker(FaultShares shares, std::uint64_t seed) : shares_(shares), generator_(seed) {}
  FaultSet next();

 private:
  double uniform();  // [0, 1) from 53 bits, the same on every standard library
  FaultShares shares_;
  std::mt19937_64 generator_;
  std::mutex mutex_;
};

}  // namespace qm

// Parsing of the fault switch list and the seeded per-request draw.
#include "tools/content_server/faults.h"

#include <charconv>

namespace qm {

// Turns the switch text into shares per fault, draws a FaultSet from them for each request, and
// turns a set back into names for reporting. parseFaults() runs once at start; FaultPicker then
// holds the shares and the generator, whose state moves on with each next(), so a run repeats only
// with the same seed, shares and request order.
std::optional<FaultShares> parseFaults(std::string_view switches, std::string* error) {
  FaultShares shares;
  auto refuse = [&](const std::string& reason) -> std::optional<FaultShares> {
    if (error) *error = "--faults \"" + std::string(switches) + "\": " + reason;
    return std::nullopt;
  };
  std::size_t start = 0;
  // The `<=` pairs with the jump to size() + 1 after the last item: in "drop:0.3,500" (12
  // characters) start goes 0, 9, 13 and the loop ends. Empty items from doubled or trailing commas
  // are skipped.
  while (start <= switches.size()) {
    std::size_t comma = switches.find(',', start);
    std::string_view item = switches.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    start = comma == std::string_view::npos ? switches.size() + 1 : comma + 1;
    if (item.empty()) continue;
    std::string_view name = item;
    double share = 1.0;
    if (auto colon = item.find(':'); colon != std::string_view::npos) {
      name = item.substr(0, colon);
      std::string_view number = item.substr(colon + 1);
      auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), share);
      if (ec != std::errc() || end != number.data() + number.size() || number.empty()) {
        return refuse("share of \"" + std::string(name) + "\" is not a number");
      }
      // Written as a negated range so that NaN, which from_chars accepts and which fails both
      // comparisons, is refused too.
      if (!(share >= 0.0 && share <= 1.0)) return refuse("share of \"" + std::string(name) + "\" is outside 0..1");
    }
    // A fault named twice keeps its last share.
    if (name == "drop") shares.drop = share;
    else if (name == "500") shares.http500 = share;
    else if (name == "slow") shares.slow = share;
    else if (name == "truncate") shares.truncate = share;
    else if (name == "badjson") shares.badjson = share;
    else if (name == "hostile") shares.hostile = share;
    else if (name == "deepjson") shares.deepjson = share;
    else if (name == "junk") shares.junk = share;
    else return refuse("unknown fault \"" + std::string(name) + "\" (known: drop, 500, slow, truncate, badjson, hostile, deepjson, junk)");
  }
  return shares;
}

// An empty set gives an empty string, which deliver() takes as the cue to leave out the header.
std::string faultNames(const FaultSet& set) {
  std::string out;
  auto add = [&](bool on, const char* name) {
    if (!on) return;
    if (!out.empty()) out += ',';
    out += name;
  };
  add(set.drop, "drop");
  add(set.http500, "500");
  add(set.slow, "slow");
  add(set.truncate, "truncate");
  add(set.badjson, "badjson");
  add(set.hostile, "hostile");
  add(set.deepjson, "deepjson");
  add(set.junk, "junk");
  return out;
}

// Dropping 11 of the 64 bits leaves 53, as many as a double holds exactly. The largest result is 1
// - 2^-53, so with the `<` in next() a share of 1 hits every time and a share of 0 never.
double FaultPicker::uniform() { return static_cast<double>(generator_() >> 11) * 0x1.0p-53; }

FaultSet FaultPicker::next() {
  // The lock covers the whole set, so the draws of two requests cannot mix.
  std::lock_guard lock(mutex_);
  FaultSet set;
  set.drop = uniform() < shares_.drop;
  set.http500 = uniform() < shares_.http500;
  set.slow = uniform() < shares_.slow;
  set.truncate = uniform() < shares_.truncate;
  set.badjson = uniform() < shares_.badjson;
  set.hostile = uniform() < shares_.hostile;
  // Drawn only when switched on, so the draws of the older switches stay what they were per seed.
  if (shares_.deepjson > 0) set.deepjson = uniform() < shares_.deepjson;
  if (shares_.junk > 0) set.junk = uniform() < shares_.junk;
  return set;
}

}  // namespace qm

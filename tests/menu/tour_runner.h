// Plays a driver script through a pipe, reading the piece's place and its true place from the live game.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/json.h"

namespace qm::test {

// Tags the tour uses after a command: "# piece CLASS" on a press puts it where the piece ("Mask")
// is and reads CLASS's truePosition; "# hole" on a move or release puts it on that true place.
struct TourRun {
  int exitCode = -1;
  std::vector<Json> answers;              // the tour's own answers, in order
  std::vector<std::string> resolvedLines;  // the tour as played, numbers filled in
  std::string errorText;                   // the driver's standard error
  int placements = 0;                      // pieces placed from the live game
};

// bin: the quillmoor binary; options are added to "--headless --script -"; shotsDir replaces @SHOTS@.
TourRun playTour(const std::string& bin, const std::string& tourPath, const std::vector<std::string>& options,
                 const std::string& shotsDir);

// The first answer from `from` on for which pred holds; answers.size() when none.
size_t findAnswer(const std::vector<Json>& answers, size_t from, const std::function<bool(const Json&)>& pred);

}  // namespace qm::test

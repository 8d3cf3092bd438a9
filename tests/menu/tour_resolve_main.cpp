// Fills the tour's piece and hole numbers from a live run, for the full assets `make play` uses.
#include <fstream>
#include <iostream>

#include "tests/menu/tour_runner.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: tour-resolve QUILLMOOR ASSETS TOUR SHOTS_DIR OUT\n";
    return 2;
  }
  qm::test::TourRun run = qm::test::playTour(argv[1], argv[3], {"--assets", argv[2]}, argv[4]);
  for (const auto& a : run.answers)
    if (a.contains("error")) std::cerr << a.dump() << "\n";
  std::ofstream out(argv[5]);
  for (const auto& l : run.resolvedLines) out << l << "\n";
  std::cerr << run.placements << " pieces placed, exit " << run.exitCode << "\n";
  return run.exitCode;
}

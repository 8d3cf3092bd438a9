// The board tests' names for the shared screen fixture kit.
#pragma once
#include "tests/support/screen_fixture.h"

namespace qm::testing {

using testkit::scratchDir;
using testkit::syntheticPicture;
using testkit::touch;
using EngineWithStore = testkit::ScreenEngine;

}  // namespace qm::testing

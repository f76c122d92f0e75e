// Fixture of the shell tests: the shared game fixture, without the game's asset search folders.
#pragma once

#include "tests/game/game_testing.h"

namespace shell_testing {

using game_testing::kJavaClass;

class ShellTest : public game_testing::GameTest {
 protected:
  ShellTest() : GameTest(/*searchPaths=*/false) {}
};

}  // namespace shell_testing

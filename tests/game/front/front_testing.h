// Fixture of the front-screen tests: the shared game fixture, with waits by whole frames and the back key.
#pragma once

#include <cmath>
#include <string>

#include "tests/game/game_testing.h"

namespace front_testing {

using game_testing::Seen;

class FrontTest : public game_testing::GameTest {
 protected:
  void wait(double seconds) { frames(static_cast<int>(std::lround(seconds * 30))); }
  void backKey() {
    eng::director().dispatcher().dispatchKey(eng::KeyCode::Back, true);
    eng::director().dispatcher().dispatchKey(eng::KeyCode::Back, false);
    eng::director().stepFrame();
  }
};

// The message text the bridge sends for a message without parameters.
inline std::string sent(const std::string& name) { return "send {\"calling_method_name\":\"" + name + "\"}"; }

}  // namespace front_testing

// Fixture of the front-screen tests: the shared game fixture, with waits by whole frames and the back key.
#pragma once

#include <cmath>
#include <string>

#include "promo/mainAd.h"
#include "tests/game/game_testing.h"

namespace front_testing {

using game_testing::Seen;

// The first node of kind T in depth-first child order below `root`, or nullptr.
template <class T>
T* firstOfKind(eng::Node* root) {
  for (eng::Node* child : root->children()) {
    if (T* found = dynamic_cast<T*>(child)) return found;
    if (T* found = firstOfKind<T>(child)) return found;
  }
  return nullptr;
}

class FrontTest : public game_testing::GameTest {
 protected:
  // The first node of that name in the running scene as a T; fails the test when there is none.
  template <class T>
  T* nodeAs(const std::string& name) const {
    T* found = dynamic_cast<T*>(node(name));
    EXPECT_NE(found, nullptr) << name << " is not of the kind expected";
    return found;
  }
  // The running main menu's promotion overlay, found in the tree.
  mainAd* runningOverlay() const {
    mainAd* overlay = firstOfKind<mainAd>(eng::director().runningScene());
    EXPECT_NE(overlay, nullptr) << "no promotion overlay in the running scene";
    return overlay;
  }
  // A node of the overlay by name (the overlay's files share names such as "cross" with the menu's).
  eng::Node* part(const mainAd* overlay, const char* name) const {
    eng::Node* found = overlay->findDescendant(name);
    EXPECT_NE(found, nullptr) << "no overlay node " << name;
    return found;
  }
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

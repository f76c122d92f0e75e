// The scene classes a scenario can start by name (`start NAME`), each through its own createScene().
#pragma once

#include <string>

namespace eng {
class Scene;
}

namespace host {

using SceneFactory = eng::Scene* (*)();

// The factory of a scene by its declared name ("GamePlaySceneShopping"), or nullptr when the name is unknown.
SceneFactory sceneFactory(const std::string& name);

// Adds (or replaces) a name of one's own, for test scenes of the test suite.
void addSceneFactory(const std::string& name, SceneFactory factory);

}  // namespace host

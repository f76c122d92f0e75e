// The scene classes a scenario can start by name (`start NAME`): the game's table (scenes/SceneTable.h) and
// the test suite's own scenes.
#pragma once

#include <string>

namespace eng {
class Scene;
}

namespace host {

using SceneFactory = eng::Scene* (*)();

// The factory of a scene by its declared name ("GamePlaySceneShopping"), or nullptr when the name is unknown.
SceneFactory sceneFactory(const std::string& name);

// The activity's name people know ("Market") of a layer class name, or the name itself when unknown.
std::string displayName(const std::string& name);
// Every known layer class name and its display name, one "NAME<tab>SHOWN" line each.
std::string sceneNameTable();

// Adds (or replaces) a name of one's own, for test scenes of the test suite.
void addSceneFactory(const std::string& name, SceneFactory factory);

}  // namespace host

// The game's scenes by the name each declares (its kSceneName). A scene goes on to another by that name, so
// no scene folder includes another's header; the table itself sits above the scene folders
// (scenes/SceneTable.cpp) and is handed over at start (useGameScenes()).
#pragma once

#include <span>
#include <string_view>

namespace eng {
class Scene;
}

struct SceneRow {
  const char* name;  // the layer class, as the trace names it
  eng::Scene* (*create)();
  const char* shown;  // what people call it ("Market")
};

// The row of a scene class T, under the name it declares.
template <class T>
constexpr SceneRow sceneRow(const char* shown) {
  return {.name = T::kSceneName, .create = &T::createScene, .shown = shown};
}

// The table every lookup below reads from here on.
void useScenes(std::span<const SceneRow> rows);
std::span<const SceneRow> knownScenes();
// The row of that name, or nullptr.
const SceneRow* findScene(std::string_view name);
// A new scene of that name; nullptr, and one log line naming it, when no scene has that name.
eng::Scene* createNamedScene(std::string_view name);

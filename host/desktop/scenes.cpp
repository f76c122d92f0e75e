/*
 * Looks up scenes by name in two places: the game's fixed table and a map filled at run time
 * through addSceneFactory. Only sceneFactory consults both; the display names come from the game's
 * table alone.
 */
#include "host/desktop/scenes.h"

#include <map>

#include "scenes/SceneTable.h"

namespace host {
namespace {

// Built on first use, so a name can be added even during static initialisation.
std::map<std::string, SceneFactory>& added() {
  static std::map<std::string, SceneFactory> table;
  return table;
}

const SceneRow* gameScene(const std::string& name) {
  for (const SceneRow& scene : gameScenes())
    if (name == scene.name) return &scene;
  return nullptr;
}

}  // namespace

SceneFactory sceneFactory(const std::string& name) {
  // The game's table is asked first, so an added scene with the same name is not reached.
  if (const SceneRow* scene = gameScene(name)) return scene->create;
  auto found = added().find(name);
  return found == added().end() ? nullptr : found->second;
}

std::string displayName(const std::string& name) {
  const SceneRow* scene = gameScene(name);
  return scene ? scene->shown : name;
}

std::string sceneNameTable() {
  std::string out;
  for (const SceneRow& scene : gameScenes()) out += std::string(scene.name) + "\t" + scene.shown + "\n";
  return out;
}

void addSceneFactory(const std::string& name, SceneFactory factory) { added()[name] = factory; }

}  // namespace host

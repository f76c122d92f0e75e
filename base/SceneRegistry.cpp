/*
 * Finds and builds scenes by name from a table it does not own. useScenes keeps only a span, so
 * the rows must outlive it; until it is called, every lookup fails.
 */
#include "base/SceneRegistry.h"

#include <string>

#include "engine/core/log.h"

namespace {
std::span<const SceneRow>& table() {
  static std::span<const SceneRow> rows;
  return rows;
}
}  // namespace

void useScenes(std::span<const SceneRow> rows) { table() = rows; }

std::span<const SceneRow> knownScenes() { return table(); }

const SceneRow* findScene(std::string_view name) {
  // If two rows share a name, the first wins.
  for (const SceneRow& row : table())
    if (name == row.name) return &row;
  return nullptr;
}

eng::Scene* createNamedScene(std::string_view name) {
  if (const SceneRow* row = findScene(name)) return row->create();
  eng::log("scene registry: no scene named \"%s\"", std::string(name).c_str());
  return nullptr;
}

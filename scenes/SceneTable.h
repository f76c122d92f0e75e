// Every scene of the game, one row each: the registry that scenes go on through by name, and the list the
// host, the benchmarks and the tests take.
#pragma once

#include <span>

#include "base/SceneRegistry.h"

std::span<const SceneRow> gameScenes();
// Hands the table to the registry (base/SceneRegistry.h): the start hook does so before the first scene.
void useGameScenes();

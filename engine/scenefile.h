// Scene files (".csb", our own JSON format, docs/scene-files.md): a node tree and a timeline.
#pragma once

#include <string>

#include "engine/node.h"

namespace eng {

// Loads the node tree of a scene file found through the search paths, autoreleased. A file that is missing,
// is not valid JSON or lacks fields gives one log line naming the file and the fault, and an empty node
// (named after the file) in place of the tree, never null. Loading a file twice gives two independent trees.
Node* loadSceneFile(const std::string& file);

}  // namespace eng

// Scene files (".csb", our own JSON format, docs/scene-files.md): a node tree and a timeline.
#pragma once

#include <string>

#include "engine/core/node.h"

struct json_t;

namespace eng {

// Loads the node tree of a scene file found through the search paths, autoreleased. A file that is missing,
// is not valid JSON or lacks fields gives one log line naming the file and the fault, and an empty node
// (named after the file) in place of the tree, never null. Loading a file twice gives two independent trees.
Node* loadSceneFile(const std::string& file);

// A bone of a skeleton in a scene file: a plain node that the tree dump calls "bone".
class Bone : public Node {
 public:
  static Bone* create();
  const char* kind() const override { return "bone"; }
};

// ---- engine-internal (shared with timeline.cpp)
// Reads the text of a scene file; false, with the log line "<what> <file>: not found", when it is missing.
bool readSceneText(const std::string& file, const char* what, std::string* text);
// Parses scene-file text; null, with the log line "<what> <file>: invalid JSON at line N: ...", when it is
// not a JSON object. The caller owns the returned reference (json_decref).
json_t* parseSceneText(const std::string& file, const char* what, const std::string& text);
// As parseSceneText, but a file whose text has not changed since it was last parsed (as a node tree or as a
// timeline) is not parsed again.
json_t* parsedSceneFile(const std::string& file, const char* what, std::string&& text);
// "#rrggbb" (or "rrggbb") to a colour; false when the text is not one.
bool parseColor(const char* text, Color3* out);

}  // namespace eng

#include "host/desktop/nodes.h"

#include <jansson.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/node.h"
#include "engine/draw/menu.h"
#include "engine/draw/sprite.h"
#include "engine/draw/widgets.h"
#include "host/desktop/trace.h"

namespace host {
namespace {

std::vector<std::string> steps(const std::string& path) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1)
    out.push_back(path.substr(start, slash - start));
  out.push_back(path.substr(start));
  return out;
}

bool ancestorsMatch(const eng::Node* node, const std::vector<std::string>& path) {
  const eng::Node* at = node;
  for (size_t i = path.size() - 1; i-- > 0;) {
    at = at->parent();
    if (!at || at->name() != path[i]) return false;
  }
  return true;
}

eng::Node* search(eng::Node* node, const std::vector<std::string>& path) {
  if (node->name() == path.back() && ancestorsMatch(node, path)) return node;
  for (eng::Node* child : node->children())
    if (eng::Node* found = search(child, path)) return found;
  return nullptr;
}

// Short numbers: design units to 0.01 are all a scenario author needs.
json_t* number(double v) { return json_real(std::round(v * 100) / 100); }

json_t* pair(double a, double b) { return json_pack("[oo]", number(a), number(b)); }

// The file name of the picture a sprite or menu item shows now, as the game named it; null for other nodes
// and for a sprite without a file (a placeholder or a texture made in code).
json_t* imageValue(const eng::Node* node) {
  const std::string* file = nullptr;
  if (auto* sprite = dynamic_cast<const eng::Sprite*>(node)) file = &sprite->imageFile();
  if (auto* item = dynamic_cast<const eng::MenuItemImage*>(node)) file = &item->currentImage();
  return file && !file->empty() ? textValue(*file) : json_null();
}

// One node's own fields, compact, without its children.
std::string fieldsJson(const eng::Node* node) {
  eng::Rect box = node->worldBoundingBox();
  json_t* fields = json_pack(
      "{s:o, s:s, s:o, s:o, s:o, s:[oooo], s:i, s:o, s:b, s:i, s:o}", "name", textValue(node->name()), "kind",
      node->kind(), "position", pair(node->positionX(), node->positionY()), "rotation",
      number(node->rotation()), "scale", pair(node->scaleX(), node->scaleY()), "box", number(box.minX()),
      number(box.minY()), number(box.size.width), number(box.size.height), "z", node->localZOrder(),
      "globalZ", number(node->globalZOrder()), "visible", node->isVisible(), "opacity",
      static_cast<int>(node->opacity()), "image", imageValue(node));
  if (fields) {
    if (auto* particles = dynamic_cast<const eng::ParticleSystem*>(node))
      json_object_set_new(fields, "active", json_boolean(particles->isActive()));
  }
  std::string out = jsonText(fields, JSON_COMPACT | JSON_PRESERVE_ORDER | JSON_REAL_PRECISION(10), "{}");
  json_decref(fields);
  return out;
}

// A node a line, indented by depth, so that the dump reads like the tree and stays valid JSON.
void appendNode(const eng::Node* node, int depth, std::string* out) {
  std::string fields = fieldsJson(node);
  fields.pop_back();  // the closing brace: the children follow
  *out += std::string(static_cast<size_t>(depth), ' ') + fields + ",\"children\":[";
  const auto& children = node->children();
  for (size_t i = 0; i < children.size(); ++i) {
    *out += "\n";
    appendNode(children[i], depth + 1, out);
    if (i + 1 < children.size()) *out += ",";
  }
  *out += "]}";
}

}  // namespace

eng::Node* findNode(eng::Node* root, const std::string& path) {
  if (!root || path.empty()) return nullptr;
  return search(root, steps(path));
}

eng::Vec2 nodePoint(const eng::Node* node) { return node->worldBoundingBox().center(); }

std::string jsonText(const json_t* value, size_t flags, const char* absent) {
  char* text = value ? json_dumps(value, flags) : nullptr;
  std::string out = text ? text : absent;
  free(text);
  return out;
}

std::string treeJson(const eng::Node* root) {
  if (!root) return "null\n";
  std::string out;
  appendNode(root, 0, &out);
  return out + "\n";
}

}  // namespace host

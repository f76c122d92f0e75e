#include "host/desktop/nodes.h"

#include <jansson.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/node.h"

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

json_t* nodeJson(const eng::Node* node) {
  eng::Rect box = node->worldBoundingBox();
  json_t* children = json_array();
  for (const eng::Node* child : node->children()) json_array_append_new(children, nodeJson(child));
  return json_pack("{s:s, s:s, s:o, s:[oooo], s:i, s:o, s:b, s:i, s:o}", "name", node->name().c_str(), "kind",
                   node->kind(), "position", pair(node->positionX(), node->positionY()), "box",
                   number(box.minX()), number(box.minY()), number(box.size.width), number(box.size.height), "z",
                   node->localZOrder(), "globalZ", number(node->globalZOrder()), "visible", node->isVisible(),
                   "opacity", static_cast<int>(node->opacity()), "children", children);
}

}  // namespace

eng::Node* findNode(eng::Node* root, const std::string& path) {
  if (!root || path.empty()) return nullptr;
  return search(root, steps(path));
}

eng::Vec2 nodePoint(const eng::Node* node) { return node->worldBoundingBox().center(); }

std::string treeJson(const eng::Node* root) {
  if (!root) return "null\n";
  json_t* tree = nodeJson(root);
  char* text = json_dumps(tree, JSON_INDENT(1) | JSON_PRESERVE_ORDER | JSON_REAL_PRECISION(10));
  std::string out = text ? std::string(text) + "\n" : "null\n";
  free(text);
  json_decref(tree);
  return out;
}

}  // namespace host

// Scene-file node trees: JSON (docs/scene-files.md) turned into engine nodes.
#include "engine/formats/scenefile.h"

#include <jansson.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/draw/sprite.h"
#include "engine/draw/widgets.h"
#include "engine/services/files.h"

namespace eng {

// Builds node trees from JSON scene files and offers the reading, parsing and colour helpers that
// particle files and timelines use too. loadSceneFile reads the text, gets the document from
// parsedSceneFile and hands its root to build, which picks a factory from the kind table, applies
// the common properties and recurses into the children. Documents are reference counted: the cache
// keeps one reference and each caller releases its own. Faults are logged and replaced by defaults
// or an empty node, so a damaged file still yields a tree.
Bone* Bone::create() { return createNode<Bone>(); }

bool readSceneText(const std::string& file, const char* what, std::string* text) {
  if (files().readText(file, text)) return true;
  log("%s %s: not found", what, file.c_str());
  return false;
}

json_t* parseSceneText(const std::string& file, const char* what, const std::string& text) {
  json_error_t error;
  // JSON_DECODE_ANY lets a bare value such as 5 through the parser, so it is reported below as not
  // being an object and not as a syntax error.
  json_t* doc = json_loadb(text.data(), text.size(), JSON_DECODE_ANY, &error);
  if (!doc) {
    log("%s %s: invalid JSON at line %d: %s", what, file.c_str(), error.line, error.text);
    return nullptr;
  }
  if (!json_is_object(doc)) {
    log("%s %s: not a JSON object", what, file.c_str());
    json_decref(doc);
    return nullptr;
  }
  return doc;
}

bool parseColor(const char* text, Color3* out) {
  if (!text) return false;
  if (*text == '#') ++text;
  unsigned r, g, b;
  int used = 0;
  // The count from %n catches a short last pair: "12345g" has six characters and gives three
  // numbers, but only five characters are used. out is written after the checks, so a rejected
  // text leaves the caller's default colour.
  if (std::strlen(text) != 6 || std::sscanf(text, "%2x%2x%2x%n", &r, &g, &b, &used) != 3 || used != 6)
    return false;
  *out = Color3{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
  return true;
}

namespace {

const char* kWhat = "scene file";

// Wrongly typed fields count as absent: the file's author sees the node drawn with defaults.
bool number(json_t* obj, const char* key, float* out) {
  json_t* v = json_object_get(obj, key);
  if (!json_is_number(v)) return false;
  *out = static_cast<float>(json_number_value(v));
  return true;
}

// An array of exactly `n` numbers.
bool numbers(json_t* obj, const char* key, float* out, size_t n) {
  json_t* v = json_object_get(obj, key);
  if (!json_is_array(v) || json_array_size(v) != n) return false;
  // Checked in a pass of its own so that out is written completely or not at all: [1, "x"] leaves
  // both values as they were.
  for (size_t i = 0; i < n; ++i)
    if (!json_is_number(json_array_get(v, i))) return false;
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<float>(json_number_value(json_array_get(v, i)));
  return true;
}

bool pair(json_t* obj, const char* key, float* a, float* b) {
  float v[2];
  if (!numbers(obj, key, v, 2)) return false;
  *a = v[0];
  *b = v[1];
  return true;
}

const char* text(json_t* obj, const char* key) { return json_string_value(json_object_get(obj, key)); }

// Everything a node of the file says about itself, read once.
struct NodeEntry {
  // Borrowed from the document, not counted: it is valid while loadSceneFile holds its reference,
  // which it does until the whole tree is built.
  json_t* obj;
  std::string name, kind, image;
  bool hasSize = false;
  Size size;
};

PlaceholderLook lookOf(const NodeEntry& entry, const std::string& fallbackLabel) {
  PlaceholderLook look;
  if (entry.hasSize) look.size = entry.size;
  look.label = fallbackLabel;
  json_t* l = json_object_get(entry.obj, "look");
  if (!json_is_object(l)) return look;
  parseColor(text(l, "color"), &look.fill);
  if (const char* shape = text(l, "shape")) {
    if (!std::strcmp(shape, "ellipse")) look.shape = PlaceholderLook::Shape::Ellipse;
    if (!std::strcmp(shape, "none")) look.shape = PlaceholderLook::Shape::None;
  }
  if (const char* label = text(l, "label")) look.label = label;
  return look;
}

// An image sprite, or a placeholder when there is no image or its file is missing.
void dress(Sprite* sprite, const NodeEntry& entry) {
  Texture* texture = entry.image.empty() ? nullptr : TextureCache::instance().addImage(entry.image);
  if (texture) {
    sprite->setTexture(texture);
    float r[4];
    if (numbers(entry.obj, "rect", r, 4)) sprite->setTextureRect(Rect(r[0], r[1], r[2], r[3]));
    return;
  }
  // The image's name becomes the label, so a missing file can be read off the placeholder unless
  // "look" gives a label of its own.
  PlaceholderLook look = lookOf(entry, entry.image);
  sprite->setPlaceholder(look);
  sprite->setContentSize(look.size);
}

Node* makeNode(const NodeEntry&) { return Node::create(); }
Node* makeBone(const NodeEntry&) { return Bone::create(); }
Node* makeSprite(const NodeEntry& entry) {
  Sprite* sprite = createNode<Sprite>();
  dress(sprite, entry);
  return sprite;
}
Node* makeBar(const NodeEntry& entry) {
  // Made bare, without LoadingBar::create, so that "rect", "size" and "look" work for a bar
  // through dress as they do for a sprite.
  LoadingBar* bar = createNode<LoadingBar>();
  dress(bar, entry);
  float percent = 0;
  if (number(entry.obj, "percent", &percent)) bar->setPercent(percent);
  return bar;
}
Node* makeParticle(const NodeEntry& entry) {
  const char* file = text(entry.obj, "file");
  return ParticleSystem::create(file ? file : "");
}

struct Kind {
  const char* name;
  Node* (*make)(const NodeEntry&);
  bool centred;  // anchor defaults to the middle
};
constexpr Kind kKinds[] = {
    {"node", makeNode, false},     {"bone", makeBone, false},        {"sprite", makeSprite, true},
    {"loadingbar", makeBar, true}, {"particle", makeParticle, true},
};

const Kind& kindOf(const std::string& file, const NodeEntry& entry) {
  for (const Kind& k : kKinds)
    if (entry.kind == k.name) return k;
  if (!entry.kind.empty())
    log("%s %s: node \"%s\" has unknown kind \"%s\"", kWhat, file.c_str(), entry.name.c_str(),
        entry.kind.c_str());
  // Absent and unknown kinds become a plain node, which ties this line to the table's order:
  // "node" has to stay its first row.
  return kKinds[0];
}

void applyProperties(Node* node, const NodeEntry& entry, bool centred) {
  json_t* obj = entry.obj;
  float a, b;
  node->setName(entry.name);
  // Set even when the file gives no anchor, so the kind's default replaces whatever the factory
  // left on the node.
  node->setAnchorPoint(pair(obj, "anchor", &a, &b) ? Vec2(a, b) : centred ? Vec2(0.5f, 0.5f) : Vec2(0, 0));
  // Sprites and bars are left out because dress has settled their size: a placeholder took "size"
  // there, and a loaded image does not use it.
  if (entry.hasSize && !dynamic_cast<Sprite*>(node)) node->setContentSize(entry.size);
  if (pair(obj, "pos", &a, &b)) node->setPosition(a, b);
  if (pair(obj, "scale", &a, &b)) node->setScale(a, b);
  // "scale" may be a pair or a single number; the value has one JSON type, so at most one of these
  // two lines takes effect.
  if (number(obj, "scale", &a)) node->setScale(a);
  if (number(obj, "rot", &a)) node->setRotation(a);
  if (number(obj, "opacity", &a)) node->setOpacity(static_cast<uint8_t>(a < 0 ? 0 : a > 255 ? 255 : a));
  if (number(obj, "gz", &a)) node->setGlobalZOrder(a);
  json_t* visible = json_object_get(obj, "visible");
  if (json_is_boolean(visible)) node->setVisible(json_is_true(visible));
}

NodeEntry entryOf(json_t* obj) {
  NodeEntry entry{obj, "", "", "", false, {}};
  if (const char* n = text(obj, "name")) entry.name = n;
  if (const char* k = text(obj, "kind")) entry.kind = k;
  if (const char* i = text(obj, "image")) entry.image = i;
  entry.hasSize = pair(obj, "size", &entry.size.width, &entry.size.height);
  return entry;
}

int localZ(json_t* obj) {
  float z = 0;
  // The range is checked before the cast because a float outside int has no defined conversion.
  // Such a value gives 0, not the nearest limit; 2.9 gives 2. The test is worded so that NaN fails
  // it as well.
  if (!number(obj, "z", &z) || !(z > -1e9f && z < 1e9f)) return 0;
  return static_cast<int>(z);
}

Node* build(const std::string& file, json_t* obj, const std::string& parentName) {
  NodeEntry entry = entryOf(obj);
  if (!json_is_string(json_object_get(obj, "name")))
    log("%s %s: a node under \"%s\" has no name", kWhat, file.c_str(), parentName.c_str());
  const Kind& kind = kindOf(file, entry);
  Node* node = kind.make(entry);
  applyProperties(node, entry, kind.centred);
  json_t* children = json_object_get(obj, "children");
  size_t i;
  json_t* child;
  // A missing or mistyped "children" counts as an empty array here, so a leaf needs no test of its
  // own.
  json_array_foreach(children, i, child) {
    if (!json_is_object(child)) {
      log("%s %s: child %zu of \"%s\" is not an object", kWhat, file.c_str(), i, entry.name.c_str());
      continue;
    }
    node->addChild(build(file, child, entry.name), localZ(child));
  }
  return node;
}

Node* emptyNode(const std::string& file) {
  Node* node = Node::create();
  node->setName(file);
  return node;
}

}  // namespace

// The parsed form of each scene file read so far, kept while its text stays the same: a scene visited
// again builds from it without parsing (the text is still read, so an edited file is seen).
json_t* parsedSceneFile(const std::string& file, const char* what, std::string&& text) {
  struct Parsed {
    std::string text;
    json_t* doc;
  };
  static auto* cache = new std::unordered_map<std::string, Parsed>;  // never freed: used until exit
  auto it = cache->find(file);
  // The caller gets a reference of its own to the shared document. It must treat the document as
  // read-only, since a change would show in later loads of the same file.
  if (it != cache->end() && it->second.text == text) return json_incref(it->second.doc);
  json_t* doc = parseSceneText(file, what, text);
  if (!doc) return nullptr;
  // The old document is dropped only after the new text has parsed. A damaged edit therefore
  // leaves the previous entry in place, and is parsed and logged again on the next load.
  if (it != cache->end()) json_decref(it->second.doc);
  (*cache)[file] = Parsed{std::move(text), json_incref(doc)};
  return doc;
}

Node* loadSceneFile(const std::string& file) {
  std::string body;
  if (!readSceneText(file, kWhat, &body)) return emptyNode(file);
  json_t* doc = parsedSceneFile(file, kWhat, std::move(body));
  if (!doc) return emptyNode(file);
  json_t* root = json_object_get(doc, "root");
  Node* node = nullptr;
  if (json_is_object(root)) {
    node = build(file, root, file);
  } else {
    log("%s %s: no \"root\" object", kWhat, file.c_str());
    node = emptyNode(file);
  }
  // Released after build, whose entries point into the document; the nodes keep copies of what
  // they need.
  json_decref(doc);
  return node;
}

}  // namespace eng

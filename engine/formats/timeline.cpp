// Timelines: keyframe tracks of a scene file played by named frame ranges (docs/scene-files.md).
#include "engine/formats/timeline.h"

#include <jansson.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <set>
#include <unordered_map>

#include "engine/core/internal.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/observe.h"
#include "engine/formats/scenefile.h"

namespace eng {

namespace {

// Plays keyframe tracks on a node tree. dataFor turns a file into read-only TimelineData that its
// timelines share; runOn then resolves track names to nodes, and play chooses a frame range.
// stepTimelines advances the timelines that are playing: step moves the frame, wraps or finishes,
// and apply writes the values to the bound nodes. The registry holds plain pointers to live
// timelines and counts the bindings of each node, so that detachTimelinesOf can clear the pointers
// to a node and skip the search when there are none.
constexpr double kFrameEpsilon = 1e-3;  // frames; absorbs the rounding of dt * fps sums
// Differs from every result of segmentAt, whose lowest is -1, so the first apply after binding
// writes each bound track, held values included.
constexpr int kNoSegment = INT_MIN;
const char* kWhat = "timeline";

enum class Prop { Position, Scale, Rotation, Opacity, Visible };

struct PropName {
  const char* name;
  Prop prop;
  size_t minValues, maxValues;
};
constexpr PropName kProps[] = {
    {"position", Prop::Position, 2, 2}, {"scale", Prop::Scale, 1, 2},     {"rotation", Prop::Rotation, 1, 1},
    {"opacity", Prop::Opacity, 1, 1},   {"visible", Prop::Visible, 1, 1},
};

struct Key {
  double frame;
  // Properties with one value carry it in both places, which lets tweens and valueAt treat all
  // tracks alike.
  float v[2];
};

struct Track {
  std::string node;
  Prop prop;
  std::vector<Key> keys;  // sorted by frame, never empty
};

struct Animation {
  std::string name;
  int start, end;
};

}  // namespace

struct TimelineData {
  double fps = 60;
  std::vector<Animation> animations;
  std::vector<Track> tracks;
  // The largest animation end or last key; gotoFrameAndPlay runs up to it when the frame lies
  // outside the current animation.
  int lastFrame = 0;
};

namespace {

// ---- parsing

bool readKey(json_t* entry, const PropName& prop, Key* key) {
  size_t n = json_array_size(entry);
  // An entry is [frame, value, ...], hence the 1 added to both limits: a position needs three
  // elements, so [30, 5, 7] is taken and [30, 5] is refused.
  if (!json_is_array(entry) || n < 1 + prop.minValues || n > 1 + prop.maxValues) return false;
  if (!json_is_number(json_array_get(entry, 0))) return false;
  key->frame = json_number_value(json_array_get(entry, 0));
  for (size_t i = 1; i < n; ++i) {
    json_t* v = json_array_get(entry, i);
    if (json_is_boolean(v)) {
      key->v[i - 1] = json_is_true(v) ? 1.0f : 0.0f;
    } else if (json_is_number(v)) {
      key->v[i - 1] = static_cast<float>(json_number_value(v));
    } else {
      return false;
    }
  }
  if (n == 2) key->v[1] = key->v[0];  // one scale value stands for both axes
  return true;
}

const PropName* propNamed(const char* name) {
  for (const PropName& p : kProps)
    if (name && !std::strcmp(name, p.name)) return &p;
  return nullptr;
}

void readTrack(const std::string& file, size_t index, json_t* obj, TimelineData* data) {
  const PropName* prop = propNamed(json_string_value(json_object_get(obj, "prop")));
  if (!prop) {
    log("%s %s: track %zu has no known \"prop\"", kWhat, file.c_str(), index);
    return;
  }
  Track track;
  const char* node = json_string_value(json_object_get(obj, "node"));
  track.node = node ? node : "";
  track.prop = prop->prop;
  size_t i;
  json_t* entry;
  bool damaged = false;
  json_array_foreach(json_object_get(obj, "keys"), i, entry) {
    Key key{};
    if (readKey(entry, *prop, &key)) {
      track.keys.push_back(key);
    } else {
      damaged = true;
    }
  }
  if (damaged)
    log("%s %s: track %zu (\"%s\") has malformed keys", kWhat, file.c_str(), index, track.node.c_str());
  // A track without keys is dropped because the code from here on, valueAt included, reads a key
  // without checking that there is one.
  if (track.keys.empty()) return;
  // Stable, so keys on the same frame keep their file order. With keys at 0, 10 and 10 the value
  // moves towards the second key and jumps to the third at frame 10, as segmentAt picks the last
  // key that has been reached.
  std::stable_sort(track.keys.begin(), track.keys.end(),
                   [](const Key& a, const Key& b) { return a.frame < b.frame; });
  data->lastFrame = std::max(data->lastFrame, static_cast<int>(std::min(track.keys.back().frame, 1e9)));
  data->tracks.push_back(std::move(track));
}

void readAnimation(const std::string& file, size_t index, json_t* obj, TimelineData* data) {
  const char* name = json_string_value(json_object_get(obj, "name"));
  json_t* start = json_object_get(obj, "start");
  json_t* end = json_object_get(obj, "end");
  // The limit of 1e9 keeps both casts below within int. An end equal to the start is accepted, and
  // step copes with that empty range.
  if (!name || !json_is_number(start) || !json_is_number(end) ||
      json_number_value(end) < json_number_value(start) || std::fabs(json_number_value(end)) > 1e9 ||
      std::fabs(json_number_value(start)) > 1e9) {
    log("%s %s: animation %zu is malformed", kWhat, file.c_str(), index);
    return;
  }
  Animation a{name, static_cast<int>(json_number_value(start)), static_cast<int>(json_number_value(end))};
  data->lastFrame = std::max(data->lastFrame, a.end);
  data->animations.push_back(std::move(a));
}

std::shared_ptr<const TimelineData> parse(const std::string& file, json_t* doc) {
  auto data = std::make_shared<TimelineData>();
  json_t* fps = json_object_get(doc, "fps");
  if (json_is_number(fps) && json_number_value(fps) > 0 && json_number_value(fps) < 1000)
    data->fps = json_number_value(fps);
  size_t i;
  json_t* entry;
  json_array_foreach(json_object_get(doc, "animations"), i, entry) readAnimation(file, i, entry, data.get());
  json_array_foreach(json_object_get(doc, "tracks"), i, entry) readTrack(file, i, entry, data.get());
  return data;
}

// Parsed data per file, shared by every timeline of that file. The text is kept to notice a changed file.
struct CachedData {
  std::string text;
  std::shared_ptr<const TimelineData> data;
};

std::shared_ptr<const TimelineData> dataFor(const std::string& file) {
  // Stands in for a missing or damaged file, so data_ is not null after load and the methods can
  // use it unchecked.
  static const auto empty = std::make_shared<const TimelineData>();
  static std::unordered_map<std::string, CachedData> cache;
  std::string text;
  if (!readSceneText(file, kWhat, &text)) return empty;
  auto it = cache.find(file);
  if (it != cache.end() && it->second.text == text) return it->second.data;
  // Handed a copy because the text is kept in this cache too. A changed file replaces the entry,
  // while timelines loaded earlier keep the old data alive through their shared pointer.
  json_t* doc = parsedSceneFile(file, kWhat, std::string(text));
  if (!doc) return empty;
  auto data = parse(file, doc);
  json_decref(doc);
  cache[file] = CachedData{std::move(text), data};
  return data;
}

// ---- registry: every live timeline, and how many bindings point at each node

struct Registry {
  std::vector<Timeline*> all;
  // One count for the target and one for each track that resolved to the node: a target moved by
  // two tracks of one timeline counts 3.
  std::unordered_map<const Node*, int> bindings;
  bool stepping = false;
  bool holes = false;
};

Registry& registry() {
  static Registry* r = new Registry;  // never destroyed: timelines held by static objects may outlive it
  return *r;
}

void bindRef(const Node* node) { ++registry().bindings[node]; }

void unbindRef(const Node* node) {
  auto& b = registry().bindings;
  auto it = b.find(node);
  if (it != b.end() && --it->second <= 0) b.erase(it);
}

void unregister(Timeline* t) {
  Registry& r = registry();
  auto it = std::find(r.all.begin(), r.all.end(), t);
  if (it == r.all.end()) return;
  // stepTimelines walks the list by index, so erasing during a step would shift the next timeline
  // into a slot already visited and skip it for that frame.
  if (r.stepping) {
    *it = nullptr;  // compacted once the step is over
    r.holes = true;
  } else {
    r.all.erase(it);
  }
}

// The node a track names: "" or the target's own name is the target, "a/b" a path whose first step is
// searched through the target's descendants, a plain name the first descendant of that name.
Node* resolve(Node* target, const std::string& path) {
  if (path.empty() || path == target->name()) return target;
  size_t slash = path.find('/');
  Node* node = target->findDescendant(path.substr(0, slash));
  while (node && slash != std::string::npos) {
    // For "arm/hand/tip", "arm" was found above; slash is 3 and next is 8, which cuts out "hand",
    // then next is npos and the rest, "tip", is taken. A step that is not found ends the loop with
    // null.
    size_t next = path.find('/', slash + 1);
    node = node->getChildByName(
        path.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1));
    slash = next;
  }
  return node;
}

float lerp(float a, float b, double t) { return static_cast<float>(a + (b - a) * t); }

void write(Node* node, Prop prop, const float* v) {
  switch (prop) {
    case Prop::Position:
      node->setPosition(v[0], v[1]);
      break;
    case Prop::Scale:
      node->setScale(v[0], v[1]);
      break;
    case Prop::Rotation:
      node->setRotation(v[0]);
      break;
    case Prop::Opacity:
      node->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(v[0], 0.0f, 255.0f))));
      break;
    case Prop::Visible:
      node->setVisible(v[0] != 0);
      break;
  }
}

// Index of the last key at or before `frame` (-1 before the first key).
int segmentAt(const Track& track, double frame) {
  // With keys at 0, 10 and 20, frame 9.9995 already counts as 10 and gives segment 1, so a key is
  // not missed by a rounding error.
  auto it = std::upper_bound(track.keys.begin(), track.keys.end(), frame + kFrameEpsilon,
                             [](double f, const Key& k) { return f < k.frame; });
  return static_cast<int>(it - track.keys.begin()) - 1;
}

bool tweens(const Track& track, int segment) {
  if (track.prop == Prop::Visible || segment < 0 || segment + 1 >= static_cast<int>(track.keys.size()))
    return false;
  const Key& a = track.keys[segment];
  const Key& b = track.keys[segment + 1];
  return a.v[0] != b.v[0] || a.v[1] != b.v[1];
}

void valueAt(const Track& track, int segment, double frame, float* out) {
  int last = static_cast<int>(track.keys.size()) - 1;
  const Key& a = track.keys[std::clamp(segment, 0, last)];
  out[0] = a.v[0];
  out[1] = a.v[1];
  if (!tweens(track, segment)) return;
  const Key& b = track.keys[segment + 1];
  // segmentAt chose b as the first key beyond the frame, so b.frame is greater than a.frame and
  // the division is defined, even with keys on equal frames. The clamp covers a frame just short
  // of a, let in by the epsilon. From 0 at frame 10 to 50 at frame 20, frame 13 gives t = 0.3 and
  // 15.
  double t = std::clamp((frame - a.frame) / (b.frame - a.frame), 0.0, 1.0);
  out[0] = lerp(a.v[0], b.v[0], t);
  out[1] = lerp(a.v[1], b.v[1], t);
}

void emitFor(Ev kind, const Node* target, const std::string& animation, bool loop, double frame) {
  Event e{kind, target ? target->name() : "", animation, "", loop, frame, 0, 0};
  emit(e);
}

const Animation* findAnimation(const TimelineData& data, const std::string& name) {
  for (const Animation& a : data.animations)
    if (a.name == name) return &a;
  return nullptr;
}

}  // namespace

// ---- Timeline

std::unique_ptr<Timeline> Timeline::load(const std::string& file) {
  std::unique_ptr<Timeline> t(new Timeline());
  t->file_ = file;
  t->data_ = dataFor(file);
  registry().all.push_back(t.get());
  return t;
}

Timeline::~Timeline() {
  detach();
  unregister(this);
}

void Timeline::runOn(Node* target) {
  detach();
  if (!target) return;
  target_ = target;
  bindRef(target);
  bindTracks();
}

void Timeline::bindTracks() {
  const auto& tracks = data_->tracks;
  // Both vectors run parallel to the tracks. A name that resolves to nothing stays null here, and
  // apply passes over it while the other tracks play.
  bound_.assign(tracks.size(), nullptr);
  segment_.assign(tracks.size(), kNoSegment);
  std::set<std::string> missing;
  for (size_t i = 0; i < tracks.size(); ++i) {
    bound_[i] = resolve(target_, tracks[i].node);
    if (bound_[i]) {
      bindRef(bound_[i]);
    } else if (missing.insert(tracks[i].node).second) {
      log("%s %s: no node \"%s\" under \"%s\"", kWhat, file_.c_str(), tracks[i].node.c_str(),
          target_->name().c_str());
    }
  }
}

void Timeline::detach() {
  for (Node* n : bound_)
    if (n) unbindRef(n);
  if (target_) unbindRef(target_);
  bound_.clear();
  segment_.clear();
  target_ = nullptr;
}

void Timeline::forgetNode(const Node* node) {
  // Losing the target unbinds everything; losing another node only silences the tracks that moved
  // it.
  if (node == target_) {
    detach();
    return;
  }
  for (Node*& n : bound_) {
    if (n != node) continue;
    unbindRef(n);
    n = nullptr;
  }
}

bool Timeline::hasAnimation(const std::string& animation) const { return findAnimation(*data_, animation); }

bool Timeline::animationFrames(const std::string& animation, int* start, int* end) const {
  const Animation* a = findAnimation(*data_, animation);
  if (!a) return false;
  *start = a->start;
  *end = a->end;
  return true;
}

float Timeline::framesPerSecond() const { return static_cast<float>(data_->fps); }

int Timeline::currentFrame() const { return static_cast<int>(std::floor(frame_ + kFrameEpsilon)); }

void Timeline::play(const std::string& animation, bool loop) {
  const Animation* a = findAnimation(*data_, animation);
  if (!a) {
    log("%s %s: no animation \"%s\"", kWhat, file_.c_str(), animation.c_str());
    return;
  }
  current_ = animation;
  start_ = a->start;
  end_ = a->end;
  loop_ = loop;
  frame_ = start_;
  playing_ = resumable_ = true;
  emitFor(Ev::Anim, target_, animation, loop, 0);
  apply(frame_);
}

void Timeline::gotoFrameAndPause(int frame) {
  frame_ = frame;
  // resumable_ is left as it was, so resume can play on from the given frame.
  playing_ = false;
  emitFor(Ev::Pause, target_, "", false, frame);
  apply(frame_);
}

void Timeline::gotoFrameAndPlay(int frame, bool loop) {
  const Animation* a = findAnimation(*data_, current_);
  // With a current animation of 10 to 40, frame 25 plays to 40 and a loop returns to 10. Frame 60
  // lies outside, so it plays from 60 to the last frame and a loop returns to 60.
  if (a && frame >= a->start && frame <= a->end) {
    start_ = a->start;
    end_ = a->end;
  } else {
    start_ = frame;
    end_ = std::max(frame, data_->lastFrame);
  }
  loop_ = loop;
  frame_ = frame;
  playing_ = resumable_ = true;
  apply(frame_);
}

void Timeline::pause() { playing_ = false; }

// Has no effect before the first play or after finish, which clears resumable_; otherwise the end
// call-back would run a second time.
void Timeline::resume() { playing_ = resumable_; }

void Timeline::step(double dt) {
  if (!playing_) return;
  frame_ += dt * data_->fps;
  if (frame_ + kFrameEpsilon < end_) {
    apply(frame_);
    return;
  }
  if (!loop_) {
    finish();  // may destroy this timeline: nothing after it
    return;
  }
  double length = end_ - start_;
  // Carries the overshoot into the next round: in a range of 10 to 40, frame 43 becomes 13. An
  // empty range would make fmod divide by zero, so it stays at its start.
  frame_ = length > 0 ? start_ + std::fmod(frame_ - start_, length) : start_;
  // Frame 39.9995 counts as the end but fmod leaves it unchanged, so it is moved to the start
  // here.
  if (frame_ + kFrameEpsilon >= end_) frame_ = start_;
  apply(frame_);
}

void Timeline::finish() {
  frame_ = end_;
  // Cleared before the call-back, so that a play called from inside it is not undone afterwards.
  playing_ = resumable_ = false;
  apply(frame_);
  if (!onFinished_) return;
  auto fn = onFinished_;  // the call-back may release this timeline
  std::string name = current_;
  fn(name);
}

void Timeline::apply(double frame) {
  const auto& tracks = data_->tracks;
  // Runs over bound_ and not over the tracks: without a target it is empty, and play or a goto
  // then changes the frame alone.
  for (size_t i = 0; i < bound_.size(); ++i) {
    if (!bound_[i]) continue;
    const Track& track = tracks[i];
    int segment = segmentAt(track, frame);
    if (segment == segment_[i] && !tweens(track, segment)) continue;  // a held value is not written again
    segment_[i] = segment;
    float v[2];
    valueAt(track, segment, frame, v);
    write(bound_[i], track.prop, v);
  }
}

// ---- director and node hooks

void stepTimelines(double dt) {
  Registry& r = registry();
  r.stepping = true;
  // Goes by index and reads the size anew each time, because a finish call-back may load a
  // timeline and make the vector reallocate.
  for (size_t i = 0; i < r.all.size(); ++i) {
    Timeline* t = r.all[i];
    if (t && t->isPlaying() && t->target() && t->target()->isRunning()) t->step(dt);
  }
  r.stepping = false;
  if (r.holes) {
    r.all.erase(std::remove(r.all.begin(), r.all.end(), nullptr), r.all.end());
    r.holes = false;
  }
}

void detachTimelinesOf(Node* node) {
  Registry& r = registry();
  // Spares nodes that no timeline touches the walk over all timelines. The null test below is for
  // slots emptied during a step.
  if (!r.bindings.count(node)) return;
  for (size_t i = 0; i < r.all.size(); ++i)
    if (r.all[i]) r.all[i]->forgetNode(node);
}

}  // namespace eng

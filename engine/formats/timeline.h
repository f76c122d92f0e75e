// Timelines of scene files: named animations over keyframe tracks, run on a node of the scene.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Node;
struct TimelineData;  // parsed tracks of one file (shared, immutable)

class Timeline {
 public:
  // Loads the timeline of scene file `file` (searched through the search paths). A missing or damaged file
  // gives an empty timeline and one log line; loading a file twice gives two independent timelines.
  static std::unique_ptr<Timeline> load(const std::string& file);
  ~Timeline();

  // "Runs on": binds the tracks to `target` and its descendants (a track names a node; the target itself
  // when the name is the target's own or empty, else the first descendant of that name) and starts
  // stepping with the director. A timeline runs on one node at a time. The timeline stops when the node is
  // released; the owner of the Timeline object (normally a scene member) decides how long it lives.
  void runOn(Node* target);
  Node* target() const { return target_; }

  // Plays a named animation from its start frame, once (stopping on its end frame) or looped.
  // A name the file lacks is logged ("timeline %s: no animation \"%s\"") and nothing changes.
  void play(const std::string& animation, bool loop);
  // Moves to a frame (its keyframes are applied at once) and pauses there.
  void gotoFrameAndPause(int frame);
  // Moves to a frame and plays on to the end of the file's frames (or the current animation's end, looping
  // back to its start, when the frame lies in it). Not an animation start: nothing is emitted.
  void gotoFrameAndPlay(int frame, bool loop);
  void pause();
  void resume();
  bool isPlaying() const { return playing_; }
  int currentFrame() const;
  bool hasAnimation(const std::string& animation) const;
  // Start and end frame of a named animation; false when the file lacks it.
  bool animationFrames(const std::string& animation, int* start, int* end) const;
  float framesPerSecond() const;
  const std::string& file() const { return file_; }
  const std::string& currentAnimation() const { return current_; }
  // Called once each time a played animation (once) reaches its last frame.
  void setOnFinished(std::function<void(const std::string& animation)> fn) { onFinished_ = std::move(fn); }

  // Director hook: advances by dt seconds.
  void step(double dt);
  // Node hook: the target is being released.
  void detach();
  // Node hook: `node` is being released; drops it as the target or as the node of a track.
  void forgetNode(const Node* node);

 private:
  Timeline() = default;
  void bindTracks();
  void apply(double frame);
  void finish();
  std::string file_;
  std::shared_ptr<const TimelineData> data_;
  Node* target_ = nullptr;
  std::vector<Node*> bound_;  // node of each track on the target
  std::vector<int> segment_;  // key segment each track last wrote (a held value is written only once)
  std::string current_;
  double frame_ = 0;
  int start_ = 0, end_ = 0;
  bool loop_ = false;
  bool playing_ = false;
  bool resumable_ = false;  // a range is under way (not yet finished)
  std::function<void(const std::string&)> onFinished_;
};

}  // namespace eng

// Hooks between the engine's own parts (not for game code).
#pragma once

#include <vector>

#include "engine/core/action.h"

namespace eng {

class Node;
class Scene;

// Timelines and particle systems keep their own registries (timeline.cpp, widgets.cpp); the director steps
// them once per frame after the actions, and a node being released detaches what runs on it.
void stepTimelines(double dt);
void stepParticles(double dt);
void detachTimelinesOf(Node* node);
void forgetParticleSystem(Node* node);

// Actions of all nodes (action.cpp): stepped by the director; removed when a node is released.
void stepActions(double dt);
void removeActionsOf(Node* node);
// Actions run since the last frame began join the stepped ones; the director calls it first in a frame,
// so an action run during frame k is first stepped in frame k+1.
void startQueuedActions();
Action* runActionOn(Node* node, ActionPtr action);
void stopActionOf(Node* node, Action* action);
void stopActionByTagOf(Node* node, int tag);  // the first such action
int runningActionsOf(Node* node);

// The nodes of a tree in drawing order, bottom first: children below z 0, the node, the other children
// (local z-order, ties by arrival), then stably sorted by global z-order. Invisible subtrees are skipped
// unless `withInvisible`.
void collectDrawOrder(Node* root, std::vector<Node*>* out, bool withInvisible = false);

// The scene change in progress, for drawing: outgoing scene (or null), incoming scene, and progress 0..1.
struct FadeState {
  Scene* out = nullptr;
  Scene* in = nullptr;
  float progress = 0;  // 0..0.5 the old scene darkens, 0.5..1 the new one brightens
  bool active = false;
};
FadeState currentFade();

}  // namespace eng

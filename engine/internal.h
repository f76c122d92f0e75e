// Hooks between the engine's own parts (not for game code).
#pragma once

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

// The scene change in progress, for drawing: outgoing scene (or null), incoming scene, and progress 0..1.
struct FadeState {
  Scene* out = nullptr;
  Scene* in = nullptr;
  float progress = 0;  // 0..0.5 the old scene darkens, 0.5..1 the new one brightens
  bool active = false;
};
FadeState currentFade();

}  // namespace eng

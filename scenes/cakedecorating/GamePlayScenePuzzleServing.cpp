// Serving a cake decorating customer: the five steps' sequences and the rubbing of the cream. The scene's
// set-up and its drag logic are in GamePlayScenePuzzle.cpp.
#include <vector>

#include "engine/draw/widgets.h"
#include "scenes/cakedecorating/GamePlayScenePuzzle.h"

using namespace puzzle;

// ---- step 1: the ordered cake onto the tray
void GamePlayScenePuzzle::cakeOnTray(int c) {
  using namespace eng;
  row(Group::OrderedCake, c).enabled = row(Group::OrderedCake, c).dragged = false;
  cakes[kCustomerTable[c].cake]->runAction(
      spawn(moveTo(kMoveSeconds, kCakeOnTray), at({{0.4, [=, this] { cakeLanded(c); }},
                                                   {1.9, [=, this] { express(c, "breathing"); }},
                                                   {2.9, [=, this] { openCream(c); }}})));
}

void GamePlayScenePuzzle::cakeLanded(int c) {
  const Customer& customer = kCustomerTable[c];
  bigCakes[c]->setVisible(true);
  cakes[customer.cake]->setVisible(false);
  for (const char* sound : customer.cakeSounds) playEffect(sound, false);
  express(c, "express_0");
}

void GamePlayScenePuzzle::openCream(int c) {
  const Customer& customer = kCustomerTable[c];
  row(Group::OrderedCream, c).enabled = true;
  row(Group::SpareCream, customer.cream).enabled = false;
  indicationTimeline->play(customer.creamHint, true);
}

// ---- step 2: rubbing the ordered cream over the tray
void GamePlayScenePuzzle::rub(int c) {
  const Customer& customer = kCustomerTable[c];
  if (customer.freezeOnRub) indicationTimeline->gotoFrameAndPause(kHintStopFrame);
  creamLayers[c]->setVisible(true);
  if (!rubSoundOn_) {
    rubSoundOn_ = true;
    playEffect(kRubbing, true);
  }
  eng::ParticleSystem* system = creamParticle(customer.cream);
  if (system && !system->isActive()) system->resetSystem();
  if (!growLayer(c)) completeCream(c);
}

// One rub's growth of the customer's cream layer; false once it is grown in full.
bool GamePlayScenePuzzle::growLayer(int c) {
  eng::Node* layer = creamLayers[c];
  if (kCustomerTable[c].layerByScale) {
    float s = layer->scaleX();
    if (s >= 1.0f) return false;
    float grown = static_cast<float>(static_cast<double>(s) + kScaleStep);
    layer->setScale(grown, grown);
    return true;
  }
  if (layer->opacity() > kOpacityStop) return false;
  layer->setOpacity(static_cast<uint8_t>(layer->opacity() + 1));
  return true;
}

void GamePlayScenePuzzle::completeCream(int c) {
  using namespace eng;
  const Customer& customer = kCustomerTable[c];
  stopAllEffect();
  rubSoundOn_ = false;
  creamLayers[c]->setOpacity(255);
  if (auto* system = creamParticle(customer.cream)) system->stopSystem();
  playEffect(kCompletion, false);
  playEffect("sounds/spa-scene/speaking/mask.mp3", false);
  explode();
  row(Group::OrderedCream, c).enabled = row(Group::OrderedCream, c).dragged = false;
  creams[customer.cream]->runAction(spawn(moveTo(kMoveSeconds, kCreamHomes[customer.cream]),
                                          at({{0, [=, this] { creamPraised(c); }},
                                              {0.4, [=, this] { express(c, "express_0"); }},
                                              {1.9, [=, this] { express(c, "breathing"); }},
                                              {2.4, [=, this] { openTopping(c); }}})));
}

void GamePlayScenePuzzle::creamPraised(int c) {
  for (const char* voice : kCustomerTable[c].creamVoices) playEffect(voice, false);
  playEffect(kRightly, false);
}

void GamePlayScenePuzzle::openTopping(int c) {
  const Customer& customer = kCustomerTable[c];
  row(Group::SpareCream, customer.cream).enabled = true;
  row(Group::OrderedTopping, c).enabled = true;
  row(Group::SpareTopping, customer.topping).enabled = false;
  indicationTimeline->play(customer.toppingHint, true);
}

// ---- step 3: the ordered topping onto the large cake, and back home
void GamePlayScenePuzzle::toppingOnCake(int c) {
  using namespace eng;
  int t = kCustomerTable[c].topping;
  row(Group::OrderedTopping, c).enabled = row(Group::OrderedTopping, c).dragged = false;
  auto path = seq(moveTo(kMoveSeconds, kToppingAbove), moveTo(kMoveSeconds, kToppingOnCake),
                  moveTo(kMoveSeconds, kToppingHomes[t]));
  toppings[t]->runAction(spawn(std::move(path), at({{0.8, [=, this] { toppingLanded(c, true); }},
                                                    {1.2, [=, this] { toppingLanded(c, false); }},
                                                    {2.7, [=, this] { boxComes(c); }},
                                                    {3.7, [=, this] { openBigCake(c); }}})));
}

// The topping shows on the large cake while the dragged one goes home hidden, and shows again there.
void GamePlayScenePuzzle::toppingLanded(int c, bool onCake) {
  const Customer& customer = kCustomerTable[c];
  toppings[customer.topping]->setVisible(!onCake);
  if (onCake) {
    cakeToppings[c]->setVisible(true);
    return;
  }
  if (customer.completionBeforeTopping) playEffect(kCompletion, false);
  playEffect(kRightly, false);
  explode();
  express(c, "express_0");
}

void GamePlayScenePuzzle::boxComes(int c) {
  const Customer& customer = kCustomerTable[c];
  express(c, "breathing");
  row(Group::SpareTopping, customer.topping).enabled = true;
  sceneTimeline->play(customer.boxCome, false);
  boxes[c]->setLocalZOrder(kHeldZ);
}

void GamePlayScenePuzzle::openBigCake(int c) {
  if (kCustomerTable[c].toppingHandArrow) sceneTimeline->play("handArrow4", false);
  row(Group::BigCake, c).enabled = true;
}

// ---- step 4: the large cake into the box (the scene file's animation carries it in)
void GamePlayScenePuzzle::bigCakeInBox(int c) {
  row(Group::BigCake, c).enabled = row(Group::BigCake, c).dragged = false;
  runAction(eng::at({{0, [=, this] { cakeBoxed(c); }}, {1.5, [=, this] { openBox(c); }}}));
}

void GamePlayScenePuzzle::cakeBoxed(int c) {
  const Customer& customer = kCustomerTable[c];
  sceneTimeline->play(customer.cakeInBox, false);
  for (const char* sound : customer.inBoxSounds) playEffect(sound, false);
  express(c, "express_0");
}

void GamePlayScenePuzzle::openBox(int c) {
  express(c, "breathing");
  if (kCustomerTable[c].inBoxHandArrow) sceneTimeline->play("handArrow5", false);
  row(Group::Box, c).enabled = true;
}

// ---- step 5: the box to the customer, and the next customer walks in
void GamePlayScenePuzzle::boxToCustomer(int c) {
  row(Group::Box, c).enabled = row(Group::Box, c).dragged = false;
  std::vector<eng::TimedStep> steps = {{0, [=, this] { boxLeaves(c); }}, {1.5, [=, this] { handOver(c); }}};
  if (c + 1 < kCustomers) {
    nextCustomerArrives(c + 1, steps);
  } else {
    steps.push_back({2.5, nullptr});  // the last customer's sequence ends a second after the hand-over
  }
  runAction(eng::at(std::move(steps)));
}

void GamePlayScenePuzzle::boxLeaves(int c) {
  for (int i = 0; i < kItems; ++i) row(Group::SpareTopping, i).enabled = true;
  sceneTimeline->play(kCustomerTable[c].boxMoveOut, false);
  if (c + 1 < kCustomers) row(Group::SpareCake, kCustomerTable[c + 1].cake).enabled = false;
  express(c, "express_0");
}

void GamePlayScenePuzzle::handOver(int c) {
  const Customer& customer = kCustomerTable[c];
  express(c, "breathing");
  if (customer.handOverExplodesFirst) explode();
  for (const char* sound : customer.handOverSounds) playEffect(sound, false);
  if (!customer.handOverExplodesFirst) explode();
  // The last customer served: the next button asks to go on.
  if (c + 1 == kCustomers) shakeNodeEase(frame.next, kNextShakeX, kNextShakeY, kNextShakeSeconds);
}

void GamePlayScenePuzzle::nextCustomerArrives(int next, std::vector<eng::TimedStep>& steps) {
  const Arrival& arrival = kArrivals[next - 1];
  steps.push_back({2.5, [=, this, &arrival] { walkIn(next, arrival.walkIn); }});
  steps.push_back({5.5, [=, this, &arrival] { greet(next, arrival.voice, arrival.popup); }});
  steps.push_back({7.0, [=, this, &arrival] {
                     row(Group::OrderedCake, next).enabled = true;
                     indicationTimeline->play(arrival.hint, true);
                   }});
}

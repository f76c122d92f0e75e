// Serving a cake decorating customer: the five steps' sequences and the rubbing of the cream. The scene's
// set-up and its drag logic are in GamePlayScenePuzzle.cpp.
#include <vector>

#include "engine/draw/widgets.h"
#include "scenes/cakedecorating/GamePlayScenePuzzle.h"
#include "scenes/frame/TimedSteps.h"

using namespace puzzle;

// ---- step 1: the ordered cake onto the tray
void GamePlayScenePuzzle::cakeOnTray(int c) {
  // Both the move and the later steps hang on the small cake's own action, and openCream is
  // reached from nowhere else, so stopping that node's actions midway would leave the customer
  // without a cream to rub.
  const ServingTimes& t = kCustomerTable[c].times;
  // Cleared before the move starts: the finger may still be down, and a row left dragged would
  // pull the cake against its own action. With enabled off as well, a new touch can't start the
  // step twice.
  row(Group::OrderedCake, c).enabled = row(Group::OrderedCake, c).dragged = false;
  cakes[kCustomerTable[c].cake]->runAction(TimedSteps()
                                               .leg(moveLeg(kMoveSeconds, kCakeOnTray))
                                               .at(t.cakeLands, [=, this] { cakeLanded(c); })
                                               .at(t.cakeRelaxes, [=, this] { express(c, "breathing"); })
                                               .at(t.creamOpens, [=, this] { openCream(c); })
                                               .action());
}

void GamePlayScenePuzzle::cakeLanded(int c) {
  const Customer& customer = kCustomerTable[c];
  // The large cake takes over on the tray from the small one, which stays there hidden. No serving
  // step shows it again or sends it home, so two customers must not order the same cake.
  bigCakes[c]->setVisible(true);
  cakes[customer.cake]->setVisible(false);
  for (const char* sound : customer.cakeSounds) playEffect(sound, false);
  express(c, "express_0");
}

void GamePlayScenePuzzle::openCream(int c) {
  const Customer& customer = kCustomerTable[c];
  // The ordered and the spare row of one cream share a single node, so only one of them may be
  // open. They are indexed differently: if customer 1 orders cream 2, ordered row 1 opens and
  // spare row 2 closes.
  row(Group::OrderedCream, c).enabled = true;
  row(Group::SpareCream, customer.cream).enabled = false;
  indicationTimeline->play(customer.creamHint, true);
}

// ---- step 2: rubbing the ordered cream over the tray
void GamePlayScenePuzzle::rub(int c) {
  const Customer& customer = kCustomerTable[c];
  if (customer.freezeOnRub) indicationTimeline->gotoFrameAndPause(kHintStopFrame);
  creamLayers[c]->setVisible(true);
  // Runs on each touch move over the rub area, so the flag keeps it to one looping sound. Lifting
  // the finger stops the effects and clears the flag, and the next rub starts the loop again.
  if (!rubSoundOn_) {
    rubSoundOn_ = true;
    playEffect(kRubbing, true);
  }
  eng::ParticleSystem* system = creamParticle(customer.cream);
  // Restarted only when idle; a reset on every move would keep throwing the running particles back
  // to their start.
  if (system && !system->isActive()) system->resetSystem();
  // The rub that finds the layer already full is the one that completes the step, one move after
  // the last growth.
  if (!growLayer(c)) completeCream(c);
}

// One rub's growth of the customer's cream layer; false once it is grown in full.
bool GamePlayScenePuzzle::growLayer(int c) {
  // Growth counts touch moves, not time: holding the finger still adds nothing.
  eng::Node* layer = creamLayers[c];
  if (kCustomerTable[c].layerByScale) {
    float s = layer->scaleX();
    if (s >= 1.0f) return false;
    float grown = static_cast<float>(static_cast<double>(s) + kScaleStep);
    layer->setScale(grown, grown);
    return true;
  }
  // kOpacityStop must stay below 255. At 255 this test could not succeed, and the cast below would
  // wrap 256 to 0 and start the fade over.
  if (layer->opacity() > kOpacityStop) return false;
  layer->setOpacity(static_cast<uint8_t>(layer->opacity() + 1));
  return true;
}

void GamePlayScenePuzzle::completeCream(int c) {
  const Customer& customer = kCustomerTable[c];
  const ServingTimes& t = customer.times;
  // Has to come before the sounds below, which it would otherwise cut off. Together with the flag
  // and the particle stop it does the work of the row's onRelease, as the row is let go here while
  // the finger may still be down.
  stopAllEffect();
  rubSoundOn_ = false;
  // Closes the gap a faded layer has left, since its growth ends at kOpacityStop + 1.
  creamLayers[c]->setOpacity(255);
  if (auto* system = creamParticle(customer.cream)) system->stopSystem();
  playEffect(kCompletion, false);
  playEffect("sounds/spa-scene/speaking/mask.mp3", false);
  explode();
  // Without this the next move would find the layer still full and complete the cream again.
  row(Group::OrderedCream, c).enabled = row(Group::OrderedCream, c).dragged = false;
  creams[customer.cream]->runAction(TimedSteps()
                                        .leg(moveLeg(kMoveSeconds, kCreamHomes[customer.cream]))
                                        .at(t.creamPraised, [=, this] { creamPraised(c); })
                                        .at(t.creamExpress, [=, this] { express(c, "express_0"); })
                                        .at(t.creamRelaxes, [=, this] { express(c, "breathing"); })
                                        .at(t.toppingOpens, [=, this] { openTopping(c); })
                                        .action());
}

void GamePlayScenePuzzle::creamPraised(int c) {
  for (const char* voice : kCustomerTable[c].creamVoices) playEffect(voice, false);
  playEffect(kRightly, false);
}

void GamePlayScenePuzzle::openTopping(int c) {
  const Customer& customer = kCustomerTable[c];
  // The cream goes back to being a spare and the topping changes over the other way, again so that
  // one node never answers to two open rows.
  row(Group::SpareCream, customer.cream).enabled = true;
  row(Group::OrderedTopping, c).enabled = true;
  row(Group::SpareTopping, customer.topping).enabled = false;
  indicationTimeline->play(customer.toppingHint, true);
}

// ---- step 3: the ordered topping onto the large cake, and back home
void GamePlayScenePuzzle::toppingOnCake(int c) {
  const Customer& customer = kCustomerTable[c];
  const ServingTimes& t = customer.times;
  row(Group::OrderedTopping, c).enabled = row(Group::OrderedTopping, c).dragged = false;
  // The topping is hidden for the third leg, so toppingOnCake has to match the end of the second
  // leg and toppingHome the end of the third; otherwise it vanishes or reappears in mid-flight.
  const Leg way[] = {moveLeg(kMoveSeconds, kToppingAbove), moveLeg(kMoveSeconds, kToppingOnCake),
                     moveLeg(kMoveSeconds, kToppingHomes[customer.topping])};
  toppings[customer.topping]->runAction(TimedSteps()
                                            .legs(way)
                                            .at(t.toppingOnCake, [=, this] { toppingLanded(c, true); })
                                            .at(t.toppingHome, [=, this] { toppingLanded(c, false); })
                                            .at(t.boxComes, [=, this] { boxComes(c); })
                                            .at(t.bigCakeOpens, [=, this] { openBigCake(c); })
                                            .action());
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
  // Equal z-orders draw in the order they were set, so the box now covers items raised to kHeldZ
  // earlier. Picking the large cake sets its order anew and brings it above the box.
  boxes[c]->setLocalZOrder(kHeldZ);
}

void GamePlayScenePuzzle::openBigCake(int c) {
  if (kCustomerTable[c].toppingHandArrow) sceneTimeline->play("handArrow4", false);
  row(Group::BigCake, c).enabled = true;
}

// ---- step 4: the large cake into the box (the scene file's animation carries it in)
void GamePlayScenePuzzle::bigCakeInBox(int c) {
  // The cake must be free of the finger before cakeBoxed plays the animation that moves it.
  row(Group::BigCake, c).enabled = row(Group::BigCake, c).dragged = false;
  const ServingTimes& t = kCustomerTable[c].times;
  // Run on the layer rather than on the cake, as there is no leg to move here, only timed calls.
  runAction(TimedSteps()
                .at(t.cakeBoxed, [=, this] { cakeBoxed(c); })
                .at(t.boxOpens, [=, this] { openBox(c); })
                .action());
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
  const ServingTimes& t = kCustomerTable[c].times;
  TimedSteps steps;
  // The steps are gathered in a local so that the next customer's arrival can join the same
  // sequence before it is turned into an action.
  steps.at(t.boxLeaves, [=, this] { boxLeaves(c); }).at(t.handOver, [=, this] { handOver(c); });
  if (c + 1 < kCustomers) {
    nextCustomerArrives(c + 1, steps);
  } else {
    steps.at(t.servedEnds, nullptr);  // the last customer's sequence ends a second after the hand-over
  }
  runAction(steps.action());
}

void GamePlayScenePuzzle::boxLeaves(int c) {
  // Picking the box closed all the spare toppings (pickExtras); they open again once it is
  // delivered.
  for (int i = 0; i < kItems; ++i) row(Group::SpareTopping, i).enabled = true;
  sceneTimeline->play(kCustomerTable[c].boxMoveOut, false);
  // The next customer's cake stops being a spare now, and its ordered row opens only at
  // cakeOpensAt, so in between it can't be dragged.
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

void GamePlayScenePuzzle::nextCustomerArrives(int next, TimedSteps& steps) {
  // The first customer comes in through openingSteps and has no row here, hence the shift:
  // customer 1 uses row 0, customer 2 row 1.
  const Arrival& arrival = kArrivals[next - 1];
  // The steps run long after this method has returned. Capturing arrival by reference holds only
  // because it refers to the table, not to a local.
  steps.at(arrival.walkInAt, [=, this, &arrival] { walkIn(next, arrival.walkIn); })
      .at(arrival.greetAt, [=, this, &arrival] { greet(next, arrival.voice, arrival.popup); })
      .at(arrival.cakeOpensAt, [=, this, &arrival] {
        row(Group::OrderedCake, next).enabled = true;
        indicationTimeline->play(arrival.hint, true);
      });
}

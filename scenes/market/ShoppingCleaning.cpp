// The market's cleaning stages: the smelly items into the bin, then the wiper over the webs and the towel
// over the water.
#include "engine/core/action.h"
#include "scenes/market/GamePlaySceneShopping.h"

using namespace market;
using eng::Node;
using eng::Vec2;

namespace {

void stop(eng::ParticleSystem* system) {
  if (system) system->stopSystem();
}

void restart(eng::ParticleSystem* system) {
  if (system) system->resetSystem();
}

void setZ(std::initializer_list<Node*> nodes, int z) {
  for (Node* node : nodes) node->setLocalZOrder(z);
}

}  // namespace

// ---- bin stage

void GamePlaySceneShopping::raiseForBinItem() {
  setZ({shelfPart, dirt[kWiper][0], dirt[kWiper][1], girl, dustBin}, kPickedZ);
  dustBinFront->setLocalZOrder(kAboveZ);
}

void GamePlaySceneShopping::throwBinItem(int n) {
  using eng::moveTo;
  using eng::rotateBy;
  using eng::spawn;
  DragItem& row = items[binRow(n)];
  row.dragged = row.enabled = false;
  ++binned;
  Node* item = binItems[n];
  // The lift starts with this frame, as the steps after it count from it.
  item->runAction(
      spawn(moveTo(kThrowLiftSeconds, kThrowLift), rotateBy(kThrowLiftSeconds, kThrowTurnDegrees)));
  runAction(eng::at({
      {kThrowDropAt,
       [item] {
         item->runAction(
             spawn(moveTo(kThrowDropSeconds, kThrowInBin), rotateBy(kThrowDropSeconds, kThrowTurnDegrees)));
       }},
      {kBinDownAt, [this] { bounceBin(-kBinBounce); }},
      {kBinUpAt, [this] { bounceBin(kBinBounce); }},
      {kThrowDoneAt,
       [this, n, item] {
         item->setVisible(false);
         playSounds(kBinItemTable[n].sounds);
         if (kBinItemTable[n].explodes) explode();
       }},
  }));
  if (binned == kBinItems) {
    binned = kBinItems + 1;
    endBinStage();
  }
}

void GamePlaySceneShopping::bounceBin(float dy) {
  for (Node* part : {dustBin, dustBinFront}) part->runAction(eng::moveBy(kBinBounceSeconds, {0, dy}));
}

void GamePlaySceneShopping::endBinStage() {
  runAction(eng::at({
      {kBinGoesAt, [this] { shoppingTimeline->play("basketGoesOut", false); }},
      {kToolsComeAt,
       [this] {
         setZ({toolPads[kWiper], tools[kWiper]}, kToolZ);
         setZ({toolPads[kTowel], tools[kTowel]}, kToolZ);
         shoppingTimeline->play("btnsCome", false);
       }},
      {kWebStageOpensAt,
       [this] {
         items[toolRow(kWiper)].enabled = true;
         startToolPulse(kWiper);
       }},
  }));
}

// ---- webs and water

void GamePlaySceneShopping::startToolPulse(int t) {
  const Tool& tool = kToolTable[t];
  scaleUpDown(tools[t], tool.pulseSeconds, tool.pulseA, tool.pulseB);
}

void GamePlaySceneShopping::stopToolParticles(int t) {
  for (eng::ParticleSystem* system : toolParticles[t]) stop(system);
}

void GamePlaySceneShopping::stopBubbles() {
  for (eng::ParticleSystem* system : bubbles) stop(system);
}

// Picking a tool ends its pulse; its particles show over the dirt that is left.
void GamePlaySceneShopping::pickUpTool(int t) {
  for (eng::ParticleSystem* system : toolParticles[t]) {
    if (system) system->setLocalZOrder(kPickedZ);
  }
  tools[t]->stopAllActions();
  tools[t]->setScale(1);
  if (t == kTowel) tools[t]->setLocalZOrder(kToolZ);
  for (int d = 0; d < 2; ++d) {
    if (dirt[t][d]->opacity() != 0) restart(toolParticles[t][d]);
  }
}

bool GamePlaySceneShopping::toolOnDirt(int t, Vec2 p) const {
  if (kToolTable[t].onDirtByBox) return tools[t]->boundingBox().intersects(waterArea->boundingBox());
  return frame.hits(dirt[t][0], p) || frame.hits(dirt[t][1], p);
}

// Every move over the dirt wipes one step, however short the move.
void GamePlaySceneShopping::cleanWith(int t) {
  stopToolParticles(t);
  tools[t]->setScale(1);
  if (!cleaningSoundOn) {
    cleaningSoundOn = true;
    playEffect(kToolTable[t].loopSound, true);
  }
  if (kToolTable[t].bubbles) {
    for (eng::ParticleSystem* system : bubbles) {
      if (system && !system->isActive()) system->resetSystem();
    }
  }
  if (dirt[t][0]->opacity() < kDirtEndsBelow) {
    endCleaning(t);
  } else {
    wipe(t);
  }
}

// Each wipe fades both dirt nodes by one; one that is already gone stays gone (a plain byte decrement would
// wrap it round to 255 and bring it back).
void GamePlaySceneShopping::wipe(int t) {
  for (Node* spot : dirt[t]) {
    if (spot->opacity() > 0) spot->setOpacity(static_cast<uint8_t>(spot->opacity() - 1));
  }
}

void GamePlaySceneShopping::endCleaning(int t) {
  stopAllEffect();
  cleaningSoundOn = false;
  for (Node* spot : dirt[t]) spot->setOpacity(0);
  stopBubbles();
  playEffect(kCompletionSound, false);
  playEffect(kToolTable[t].doneVoice, false);
  explode();
  DragItem& row = items[toolRow(t)];
  row.enabled = row.dragged = false;
  // The way home starts with this frame; the steps after it run on the tool.
  if (t == kWiper) playEffect("sounds/shopping/speaking/water-clean.mp3", false);
  tools[t]->runAction(eng::moveTo(kToolHomeSeconds, kToolTable[t].home));
  tools[t]->runAction(eng::at(afterCleaning(t)));
}

std::vector<eng::TimedStep> GamePlaySceneShopping::afterCleaning(int t) {
  Node* tool = tools[t];
  Vec2 scale = kToolTable[t].homeScale;
  std::vector<eng::TimedStep> steps = {
      {kToolHomeScaleAt, [tool, scale] { tool->setScale(scale.x, scale.y); }},
  };
  if (t == kWiper) {
    steps.push_back({kWaterStageOpensAt, [this] {
                       items[toolRow(kTowel)].enabled = true;
                       startToolPulse(kTowel);
                     }});
    return steps;
  }
  steps.push_back({kFruitTrolleyAt, [this] {
                     setZ({fruitTrolley, fruits[0], fruits[1], fruits[2], fruits[3]}, kPickedZ);
                     fruitTrolleyFront->setLocalZOrder(kAboveZ);
                     shoppingTimeline->play("btnsGo", false);
                   }});
  steps.push_back({kShelfStageOpensAt, [this] {
                     shoppingTimeline->play("indication2", false);
                     for (int n = 0; n < kFruits; ++n) items[fruitRow(n)].enabled = true;
                   }});
  return steps;
}

void GamePlaySceneShopping::releaseTool(int t) {
  stopAllEffect();
  stopToolParticles(t);
  if (kToolTable[t].bubbles) stopBubbles();
  cleaningSoundOn = false;
}

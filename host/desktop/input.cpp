// The commands that step the game, give it input, change its stored keys or scene, and write shots.
#include <cstdio>
#include <fstream>

#include "app/AppDelegate.h"
#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/core/node.h"
#include "engine/draw/render.h"
#include "engine/draw/sdl/sdl_renderer.h"
#include "engine/services/files.h"
#include "engine/services/store.h"
#include "host/desktop/commands.h"
#include "host/desktop/java_standin.h"
#include "host/desktop/nodes.h"
#include "host/desktop/overlay.h"
#include "host/desktop/scenes.h"
#include "host/desktop/session.h"

namespace host {

namespace {

// Kept in the variant column of the store rows, so that one handler can serve three commands and
// choose the setter by type.
enum KeyType { kBool, kInt, kString };
enum Lifecycle { kToBackground, kToForeground };

// Replaces any existing file. The flush comes before the test because a write error may stay
// hidden while the text is still buffered; a file that could not be opened also gives false.
bool writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

// `start` may only name a scene the host can make.
std::string knownScene(const Command& c) {
  // An empty string accepts the command; any other text is the error message. The last column of
  // the "start" row names this check.
  return sceneFactory(c.names[0]) ? "" : "start: unknown scene class " + quoted(c.names[0]);
}

int doWait(Session& s, const Command& c) {
  // No condition is passed, so running out the time is the expected end and the result is ignored.
  s.stepFor(c.numbers[0], nullptr);
  return kOk;
}

int doUntilScene(Session& s, const Command& c) {
  const std::string& name = c.names[0];
  if (s.stepFor(c.numbers[0], [&] { return s.sceneIs(name); })) return kOk;
  // Tells a scene change still under way from a game that is simply in another scene, which helps
  // when the limit was only a little too short.
  std::string state = s.sceneName() + (eng::director().isTransitioning() ? " (changing scene)" : "");
  return s.fail(c, "no scene " + name + " within " + decimal(c.numbers[0]) + " s; running " + state);
}

int doFrames(Session& s, const Command& c) {
  // The end is tested before each frame, so a game that ends halfway stops the loop and the
  // command still succeeds. The counter is a double like the parsed number: 3 gives the passes 0,
  // 1 and 2.
  for (double i = 0; i < c.numbers[0] && !eng::director().hasEnded(); ++i) s.frame();
  return kOk;
}

int doTouch(Session& s, const Command& c) {
  // The row's variant holds the touch phase as an int, put there by kPhase, so down, move, up and
  // cancel share this handler.
  s.touch(static_cast<eng::TouchPhase>(c.row->variant),
          {static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1])},
          static_cast<int>(c.numbers[2]));
  return kOk;
}

// Uses touch id 0, which is also what down, move and up take when no id is given.
int doTap(Session& s, const Command& c) {
  eng::Vec2 p{static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1])};
  s.touch(eng::TouchPhase::Began, p, 0);
  s.touch(eng::TouchPhase::Ended, p, 0);
  return kOk;
}

int doDrag(Session& s, const Command& c) {
  eng::Vec2 from{static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1])};
  eng::Vec2 to{static_cast<float>(c.numbers[2]), static_cast<float>(c.numbers[3])};
  s.dragPath(from, to, static_cast<int>(c.numbers[4]));
  return kOk;
}

int doTapNode(Session& s, const Command& c) {
  std::string why;
  eng::Node* target = s.node(c, 0, &why);
  if (!target) return s.fail(c, why);
  // The point is taken once, before the press, so the release lands on the same spot even if the
  // press moves or removes the node.
  eng::Vec2 p = nodePoint(target);
  s.touch(eng::TouchPhase::Began, p, 0);
  s.touch(eng::TouchPhase::Ended, p, 0);
  return kOk;
}

// The two nodes a command names; the failure's status when either is missing, else kOk.
int twoNodes(Session& s, const Command& c, eng::Node** first, eng::Node** second) {
  // Both lookups share this text. The second is skipped when the first fails, so the reason
  // reported belongs to the first missing node.
  std::string why;
  *first = s.node(c, 0, &why);
  *second = *first ? s.node(c, 1, &why) : nullptr;
  return *second ? kOk : s.fail(c, why);
}

int doDragNode(Session& s, const Command& c) {
  eng::Node *from = nullptr, *to = nullptr;
  // Relies on kOk being zero: any other status is a failure that twoNodes has already reported.
  if (int status = twoNodes(s, c, &from, &to)) return status;
  s.dragPath(nodePoint(from), nodePoint(to), static_cast<int>(c.numbers[0]));
  return kOk;
}

// Presses on the first node, then moves to and fro over the second without lifting, and releases
// at the last point reached. With a count of 0 the release falls where the press was.
int doRubNode(Session& s, const Command& c) {
  eng::Node *from = nullptr, *target = nullptr;
  if (int status = twoNodes(s, c, &from, &target)) return status;
  eng::Rect box = target->worldBoundingBox();
  eng::Vec2 centre = box.center();
  // One third and two thirds across the box, at mid height. A box 90 wide starting at x 30 gives
  // 60 and 90, so a count of 3 moves to 60, 90, 60 and releases at 60.
  const eng::Vec2 points[] = {{box.minX() + box.size.width / 3, centre.y},
                              {box.minX() + box.size.width * 2 / 3, centre.y}};
  eng::Vec2 last = nodePoint(from);
  s.touch(eng::TouchPhase::Began, last, 0);
  for (int i = 0; i < static_cast<int>(c.numbers[0]); ++i) {
    last = points[i % 2];
    s.touch(eng::TouchPhase::Moved, last, 0);
  }
  s.touch(eng::TouchPhase::Ended, last, 0);
  return kOk;
}

// Pressed, a frame, released, a frame; not delivered while a card covers the screen.
int doKeyBack(Session& s, const Command&) {
  s.recorder().keyBack(eng::director().frames());
  // Read once for both halves, so a card that appears or runs out during the frame between them
  // cannot let the game see a press without its release, or the reverse. The frames are stepped
  // even when the key is held back.
  bool block = s.standIn().blocksInput();
  for (bool pressed : {true, false}) {
    if (eng::director().hasEnded()) break;  // pressing it ended the game
    if (!block) eng::director().dispatcher().dispatchKey(eng::KeyCode::Back, pressed);
    s.frame();
  }
  return kOk;
}

int doJava(Session&, const Command& c) {
  sendToNative(c.rest);
  return kOk;
}

int doStore(Session&, const Command& c) {
  const std::string& key = c.names[0];
  // The row's argument letter decides where the value was parsed to: b fills flags, i fills
  // numbers and R fills rest. The variant must therefore match the letter in the same row.
  if (c.row->variant == kBool) eng::store().setBool(key, c.flags[0]);
  if (c.row->variant == kInt) eng::store().setInt(key, static_cast<int>(c.numbers[0]));
  if (c.row->variant == kString) eng::store().setString(key, c.rest);
  return kOk;
}

int doLifecycle(Session& s, const Command& c) {
  s.recorder().command(c.words.c_str(), eng::director().frames());
  if (c.row->variant == kToBackground)
    appDelegate()->applicationDidEnterBackground();
  else
    appDelegate()->applicationWillEnterForeground();
  return kOk;
}

// The frame as the game stands after the last stepped one, with what the Java stand-in shows over it. No
// game time passes, so adding a shot never changes what a scenario does.
int doShot(Session& s, const Command& c) {
  // The order matters: the game is drawn first, the overlay goes on top of it, and only then are
  // the pixels saved.
  s.renderer().drawFrame();
  SDL_Renderer* sdl = eng::sdlRendererOf(s.renderer());
  if (!sdl) return s.fail(c, "no renderer (SDL could not make an offscreen surface)");
  s.overlay().draw(sdl, s.standIn().view());
  std::string path = s.options().shotsDir + "/" + c.names[0] + ".png";
  // Nothing is saved when the folder cannot be made; both failures give the same message.
  if (!eng::makeDirectories(s.options().shotsDir) || !s.renderer().savePNG(path))
    return s.fail(c, "cannot write " + path, kMalformed);
  return kOk;
}

int doTree(Session& s, const Command& c) {
  std::string path = s.options().shotsDir + "/" + c.names[0] + ".json";
  if (!eng::makeDirectories(s.options().shotsDir) ||
      !writeText(path, treeJson(eng::director().runningScene())))
    return s.fail(c, "cannot write " + path, kMalformed);
  return kOk;
}

int doMark(Session& s, const Command& c) {
  s.mark(c.line);
  return kOk;
}

int doClose(Session& s, const Command& c) {
  // Recorded before the director is told to end, with the frame count at which the command came.
  s.recorder().command(c.words.c_str(), eng::director().frames());
  eng::director().end();
  return kOk;
}

int doStart(Session& s, const Command& c) {
  SceneFactory create = sceneFactory(c.names[0]);
  // The new scene is made before the running one is replaced, so a failure leaves the game where
  // it was.
  eng::Scene* scene = create ? create() : nullptr;
  if (!scene) return s.fail(c, "scene " + c.names[0] + " could not be made");
  eng::director().replaceScene(scene, 0);
  return kOk;
}

// A scoped enum does not turn into an int by itself, and the table's variant column needs one.
constexpr int kPhase(eng::TouchPhase p) { return static_cast<int>(p); }

// Columns: the command's words, its arguments, the handler, flags, the handler's variant and an
// extra check. Handlers read arguments by position within their kind, so "drag" finds its steps in
// numbers[4], after four coordinates, while "dragnode" finds them in numbers[0], because its nodes
// are not numbers. Changing an argument list means changing the indexes in its handler too.
const CommandRow kCommands[] = {
    {"wait", "s:SECONDS", doWait, kSteps},
    {"until scene", "K:NAME s=30:SECONDS", doUntilScene, kSteps},
    {"frames", "c:N", doFrames, kSteps},
    {"down", "x:X x:Y n=0:ID", doTouch, kSteps, kPhase(eng::TouchPhase::Began)},
    {"move", "x:X x:Y n=0:ID", doTouch, kSteps, kPhase(eng::TouchPhase::Moved)},
    {"up", "x:X x:Y n=0:ID", doTouch, kSteps, kPhase(eng::TouchPhase::Ended)},
    {"cancel", "x:X x:Y n=0:ID", doTouch, kSteps, kPhase(eng::TouchPhase::Cancelled)},
    {"tap", "x:X x:Y", doTap, kSteps},
    {"drag", "x:X1 x:Y1 x:X2 x:Y2 p=10:STEPS", doDrag, kSteps},
    {"tapnode", "N:NAME", doTapNode, kSteps},
    {"dragnode", "N:NAME N:TARGET p=10:STEPS", doDragNode, kSteps},
    {"rubnode", "N:NAME N:TARGET c:COUNT", doRubNode, kSteps},
    {"key back", "", doKeyBack, kSteps},
    {"java", "R:TEXT", doJava, kSteps},
    {"store bool", "K:KEY b:VALUE", doStore, 0, kBool},
    {"store int", "K:KEY i:N", doStore, 0, kInt},
    {"store string", "K:KEY R:TEXT", doStore, 0, kString},
    {"background", "", doLifecycle, kSteps, kToBackground},
    {"foreground", "", doLifecycle, kSteps, kToForeground},
    {"shot", "F:NAME", doShot, kWritesShots},
    {"tree", "F:NAME", doTree, kWritesShots},
    {"mark", "", doMark},
    {"close", "", doClose, kSteps},
    {"start", "K:NAME", doStart, kSteps, 0, knownScene},
};

}  // namespace

// Hands out a pointer to the table, which lives as long as the program, so the caller has nothing
// to free.
CommandRows inputCommands() { return {kCommands, std::size(kCommands)}; }

}  // namespace host

// The stand-in for the Java part of the app (docs/desktop.md). It receives every message the game sends to
// "RecieveCppMessage". Silent, it only takes them (the bridge traces them); simulating, it answers as the
// app's Java part would: at fixed game times, from a thread of its own, through the library's native entry.
// As the home game ("family") it answers as a phone without ads: no banner ever loads, no interstitial
// shows, a rewarded video counts as watched at once, and photos are saved.
#pragma once

#include <dirent.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/desktop/note.h"

namespace host {

class JavaStandIn {
 public:
  enum class Mode { Silent, Sim, Family };
  enum class Card { None, Interstitial, Rewarded };

  // `galleryDir`: where "savePhoto" puts the numbered copies of the captured photo (the note names it).
  JavaStandIn(Mode mode, std::string galleryDir);
  JavaStandIn(const JavaStandIn&) = delete;
  JavaStandIn& operator=(const JavaStandIn&) = delete;
  ~JavaStandIn();

  // Registers (replaces) the Java method the bridge calls.
  void install();

  // Main thread, after every frame: sends the answers that are due.
  void tick();

  // What the window and the shots show over the game.
  struct View {
    bool banner = false;
    int bannerPixels = 0;  // banner height in screen pixels
    Card card = Card::None;
    float cardLeft = 0;  // 0..1 of the card's time still to run
    std::string notice;  // a line shown over the game for a while ("Photo saved in FOLDER"), "" for none
  };
  View view() const;
  const Note& note() const { return note_; }
  // True while a card covers the screen: touches that begin then, and the back key, do not reach the game.
  bool blocksInput() const;

  // Every message received so far (any mode), in order.
  std::vector<std::string> received() const;

 private:
  struct Pending {
    double due;  // game seconds
    long order;
    std::function<void()> act;
  };
  void receive(const std::string& text);  // any thread
  void act(const std::string& name);      // with mutex_ held
  void later(double seconds, std::function<void()> fn);
  void showCard(Card card, double seconds);
  void grantVideo(double seconds);
  void answerBanner();
  void savePhoto();
  std::string copyPhotoToGallery() const;
  const char* modeName() const;  // as the log lines name it

  Mode mode_;
  std::string galleryDir_;
  mutable std::mutex mutex_;
  std::vector<Pending> pending_;
  std::vector<std::string> received_;
  long nextOrder_ = 0;
  bool banner_ = false;
  int bannerPixels_ = 0;
  Card card_ = Card::None;
  double cardFrom_ = 0, cardUntil_ = 0;
  Note note_;
};

// The number of the next photo saved in the gallery `dir`: one past the highest "photo-NNNN.png" there.
// nullopt, with errno set, when the folder cannot be opened or read to its end (readdir fails, for instance
// with EOVERFLOW on a 32-bit build without 64-bit file offsets): that is not an empty gallery. `read` is
// readdir, or a stand-in for it in tests.
using ReadEntry = dirent* (*)(DIR*);
std::optional<int> nextPhotoNumber(const std::string& dir, ReadEntry read = readdir);

// "silent", "sim" or "family" as a mode; false for anything else.
bool parseJavaMode(const std::string& text, JavaStandIn::Mode* mode);
constexpr const char* kJavaModes = "silent|sim|family";

// The Java part's answer text: {"calling_method_name":NAME,"calling_method_params":{"bundleid":BUNDLE}}.
std::string javaMessage(const char* name, const std::string& bundle);

// Hands one message to the library's native entry on a thread of its own and waits for it to return.
void sendToNative(const std::string& text);

}  // namespace host

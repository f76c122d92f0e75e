/*
 * Plays the Java side of the game's message bridge. An incoming message is logged and, unless the
 * mode is silent, its method name selects an answer, which is queued with the game time it is due,
 * or a change to the banner or card state. Messages may come from any thread, so the queue and
 * that state are guarded by one mutex. The tick after each frame takes out the due answers and
 * runs them with the mutex free, because an answer enters the game, which may send again at once.
 */
#include "host/desktop/java_standin.h"

#include <dirent.h>
#include <jansson.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "bridge/Messages.h"
#include "bridge/NDKHelper.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/services/files.h"
#include "engine/services/java.h"
#include "host/desktop/user_folders.h"

namespace host {
namespace {

constexpr double kBannerAnswerSeconds = 0.5;
constexpr double kInterstitialSeconds = 1.5;
constexpr double kRewardedSeconds = 3.0;
// A banner of 50 pixels on a 640-pixel-high screen, scaled with the screen height.
constexpr float kBannerPixelsPer640 = 50;
constexpr const char* kPhotoFile = "GalleryImageName.png";
// Lets an answer due at 0.5 go out when the clock reads 0.4999999, instead of a frame later.
constexpr double kDueTolerance = 1e-6;  // seconds

double now() { return eng::director().time(); }

// Text that is not a JSON object, or has no string under that key, gives "", which matches no
// known message. The name is borrowed from the parsed message, so it is copied out before the
// message is released.
std::string messageName(const std::string& text) {
  json_t* message = json_loads(text.c_str(), 0, nullptr);
  json_t* name = json_is_object(message) ? json_object_get(message, "calling_method_name") : nullptr;
  std::string out = json_is_string(name) ? json_string_value(name) : "";
  json_decref(message);
  return out;
}

bool copyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  // Inserting an empty source sets the fail bit, so an empty photo counts as a failed copy.
  out << in.rdbuf();
  return static_cast<bool>(out.flush());
}

}  // namespace

std::optional<int> nextPhotoNumber(const std::string& dir, ReadEntry read) {
  DIR* d = opendir(dir.c_str());
  if (!d) return std::nullopt;
  int highest = 0;
  errno = 0;  // readdir says "no more" and "failed" both with null: only errno tells them apart
  while (dirent* entry = read(d)) {
    int n = 0;
    char tail[8] = {};
    // "photo-0012.png" yields 12 and ".png", so the next number is 13. The width 7 leaves room for
    // the terminator in tail, and "photo-12.png.bak" is passed over because its tail reads
    // ".png.ba".
    if (std::sscanf(entry->d_name, "photo-%d%7s", &n, tail) == 2 && std::string(tail) == ".png")
      highest = std::max(highest, n);
    errno = 0;
  }
  // closedir may change errno, and the caller prints it, so it is kept and put back.
  const int error = errno;
  closedir(d);
  errno = error;
  if (error != 0) return std::nullopt;
  return highest + 1;
}

std::string javaMessage(const char* name, const std::string& bundle) {
  json_t* message = json_pack("{s:s, s:{s:s}}", "calling_method_name", name, "calling_method_params",
                              "bundleid", bundle.c_str());
  // The buffer belongs to the caller and must be freed; a null result becomes an empty string.
  char* text = json_dumps(message, JSON_COMPACT | JSON_PRESERVE_ORDER);
  std::string out = text ? text : "";
  free(text);
  json_decref(message);
  return out;
}

void sendToNative(const std::string& text) {
#ifdef __EMSCRIPTEN__
  handleIncomingMessage(text.data(), text.size());  // the web has no second thread; the caller waits anyway
#else
  std::thread java([&text] { handleIncomingMessage(text.data(), text.size()); });
  java.join();
#endif
}

JavaStandIn::JavaStandIn(Mode mode, std::string galleryDir)
    : mode_(mode), galleryDir_(std::move(galleryDir)) {}

// The registered method holds a pointer to this object, so it must be gone before the object is.
JavaStandIn::~JavaStandIn() { eng::clearJavaStaticMethods(); }

void JavaStandIn::install() {
  eng::registerJavaStaticMethod(msg::javaClass, msg::javaMethod, msg::javaSignature,
                                [this](const std::string& text) { receive(text); });
}

void JavaStandIn::receive(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  received_.push_back(text);
  if (mode_ != Mode::Silent) act(messageName(text));
}

void JavaStandIn::act(const std::string& name) {
  if (name == msg::savePhoto) {
    // A delay of 0 still means the next tick: the file work is not done here, under the mutex.
    later(0, [this] { savePhoto(); });
    return;
  }
  if (name == msg::callUnityAd10) {
    grantVideo(mode_ == Mode::Sim ? kRewardedSeconds : 0);
    return;
  }
  // Stands after the photo and the rewarded video, since those two are answered in the home game
  // as well.
  if (mode_ == Mode::Family) return;  // the home game: no banner ever loads, no interstitial shows
  if (name == msg::loadAdMobBanner) {
    later(kBannerAnswerSeconds, [this] { answerBanner(); });
  } else if (name == msg::showAd || name == msg::hideAd) {
    banner_ = name == msg::showAd;
  } else if (name == msg::loadAdMobInterstitial || name == msg::requestAdMobInterstitial) {
    showCard(Card::Interstitial, kInterstitialSeconds);
  }
}

// Watched after `seconds` of its card; at once in the home game, which shows no video.
void JavaStandIn::grantVideo(double seconds) {
  if (seconds > 0) showCard(Card::Rewarded, seconds);
  // Due at the moment the card runs out, as both use the same length.
  later(seconds, [] { sendToNative(javaMessage(msg::returnFromUnity, "10")); });
}

// Needs the mutex held. The running number keeps answers due at the same time in the order they
// were queued.
void JavaStandIn::later(double seconds, std::function<void()> fn) {
  pending_.push_back({now() + seconds, nextOrder_++, std::move(fn)});
}

void JavaStandIn::showCard(Card card, double seconds) {
  // With a card up until 13.0, a 1.5 second one asked for at 11.0 would end at 12.5 and is
  // dropped.
  if (now() + seconds < cardUntil_) return;  // a longer card is already showing
  card_ = card;
  cardFrom_ = now();
  cardUntil_ = now() + seconds;
}

void JavaStandIn::answerBanner() {
  float screen = eng::director().frameSize().height;
  // A screen 1280 pixels high gives 50 * 1280 / 640 = 100.
  int pixels = static_cast<int>(std::lround(kBannerPixelsPer640 * screen / 640));
  {
    // The inner block frees the mutex before the answer is sent.
    std::lock_guard<std::mutex> lock(mutex_);
    bannerPixels_ = pixels;
  }
  sendToNative(javaMessage(msg::returnFromBanner, std::to_string(pixels)));
}

const char* JavaStandIn::modeName() const { return mode_ == Mode::Family ? "family" : "sim"; }

// Where the copy went; "" when there is none (the log says why).
std::string JavaStandIn::copyPhotoToGallery() const {
  const std::string from = eng::files().writablePath() + kPhotoFile;
  // Made first so that the very first save has a folder to list. A failure here shows up in the
  // listing below.
  eng::makeDirectories(galleryDir_);
  const std::optional<int> number = nextPhotoNumber(galleryDir_);
  if (!number) {
    // A gallery that cannot be listed is not an empty one: numbering from 1 would save over the first photo.
    eng::log("java %s: savePhoto: cannot list the gallery %s: %s", modeName(), galleryDir_.c_str(),
             std::strerror(errno));
    return "";
  }
  char name[32];
  // At least four digits: 7 becomes "photo-0007.png", and numbers above 9999 simply grow longer.
  std::snprintf(name, sizeof name, "photo-%04d.png", *number);
  const std::string to = galleryDir_ + "/" + name;
  if (!copyFile(from, to)) {
    eng::log("java %s: savePhoto: cannot copy %s to %s", modeName(), from.c_str(), to.c_str());
    return "";
  }
  eng::log("java %s: photo saved as %s", modeName(), to.c_str());
  return to;
}

void JavaStandIn::savePhoto() {
  const bool saved = !copyPhotoToGallery().empty();
  note_.show(saved ? "Photo saved in " + folderForNote(galleryDir_) : "The photo could not be saved", now());
}

// Takes one answer at a time and searches afresh, because running one may queue others; those
// already due go out in this same call.
void JavaStandIn::tick() {
  for (;;) {
    std::function<void()> due;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto first = std::min_element(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
      });
      if (first == pending_.end() || first->due > now() + kDueTolerance) break;
      // Moved out before the erase, so the function stays valid while the queue changes under it.
      due = std::move(first->act);
      pending_.erase(first);
    }
    due();  // without the lock: answering makes the game send again
  }
}

JavaStandIn::View JavaStandIn::view() const {
  std::lock_guard<std::mutex> lock(mutex_);
  View v;
  // Showing needs both the game's request and a height, which is known only after the banner has
  // been answered.
  v.banner = banner_ && bannerPixels_ > 0;
  v.bannerPixels = bannerPixels_;
  double t = now();
  // The same tolerance as in tick, so a card vanishes at the time its answer becomes due.
  if (t < cardUntil_ - kDueTolerance) {
    v.card = card_;
    // Half a second into a 1.5 second card gives 1.0 / 1.5, about 0.67. The lower bound keeps the
    // division away from zero.
    v.cardLeft = static_cast<float>((cardUntil_ - t) / std::max(cardUntil_ - cardFrom_, 1e-6));
  }
  v.notice = note_.at(t);
  return v;
}

// Leaves the mode untouched when the text matches none.
bool parseJavaMode(const std::string& text, JavaStandIn::Mode* mode) {
  static constexpr std::pair<const char*, JavaStandIn::Mode> kModes[] = {
      {"silent", JavaStandIn::Mode::Silent},
      {"sim", JavaStandIn::Mode::Sim},
      {"family", JavaStandIn::Mode::Family}};
  for (const auto& [name, value] : kModes)
    if (text == name) {
      *mode = value;
      return true;
    }
  return false;
}

// Takes the mutex through view, so it must not be called with it held.
bool JavaStandIn::blocksInput() const { return view().card != Card::None; }

std::vector<std::string> JavaStandIn::received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

}  // namespace host

// A short line shown over the game for a while, as a phone's toast: where a photo went, the volume, where a
// store link opens. Game seconds, so that a shot or a replay shows it as the window did.
#pragma once

#include <mutex>
#include <string>

namespace host {

constexpr double kNoteSeconds = 2.0;

class Note {
 public:
  void show(std::string text, double now, double seconds = kNoteSeconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    text_ = std::move(text);
    from_ = now;
    until_ = now + seconds;
  }
  // The line to show at `now` ("" for none), and since when it shows.
  std::string at(double now, double* since = nullptr) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (since) *since = from_;
    return now < until_ - kTolerance ? text_ : "";
  }

 private:
  static constexpr double kTolerance = 1e-6;  // seconds: the frame that reaches the end no longer shows it
  mutable std::mutex mutex_;
  std::string text_;
  double from_ = 0, until_ = 0;
};

// Of the lines two notes show at `now`, the one shown last.
inline std::string newestNote(const Note& a, const Note& b, double now) {
  double sinceA = 0, sinceB = 0;
  std::string textA = a.at(now, &sinceA), textB = b.at(now, &sinceB);
  return textB.empty() || (!textA.empty() && sinceA > sinceB) ? textA : textB;
}

}  // namespace host

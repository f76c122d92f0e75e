// The observer hub. Observers run under one (recursive) lock so that every observer sees events in one
// global order, whichever thread emits them. An observer may emit, add or remove observers on its own
// thread: an observer added during an event first sees the next event; one removed during an event is not
// called again, not even for the rest of the current event.
#include "engine/core/observe.h"

#include <memory>
#include <mutex>
#include <vector>

namespace eng {
namespace {

using Fn = std::function<void(const Event&)>;

struct Entry {
  ObserverId id;
  std::shared_ptr<const Fn> fn;  // shared so that a call survives the entry list growing under it
};

struct Hub {
  std::recursive_mutex mutex;
  std::vector<Entry> entries;
  ObserverId nextId = 1;
  int depth = 0;  // nesting of emit() on the thread holding the lock
  bool needsCompaction = false;
};

Hub& hub() {
  static Hub* h = new Hub;  // never destroyed: threads may still emit while the process exits
  return *h;
}

void compact(Hub& h) {
  std::vector<Entry> alive;
  for (Entry& e : h.entries)
    if (e.fn) alive.push_back(std::move(e));
  h.entries.swap(alive);
  h.needsCompaction = false;
}

}  // namespace

ObserverId addObserver(std::function<void(const Event&)> fn) {
  Hub& h = hub();
  std::lock_guard<std::recursive_mutex> lock(h.mutex);
  ObserverId id = h.nextId++;
  h.entries.push_back({id, std::make_shared<const Fn>(std::move(fn))});
  return id;
}

void removeObserver(ObserverId id) {
  Hub& h = hub();
  std::lock_guard<std::recursive_mutex> lock(h.mutex);
  for (Entry& e : h.entries)
    if (e.id == id) e.fn.reset();
  if (h.depth == 0)
    compact(h);
  else
    h.needsCompaction = true;
}

void emit(const Event& e) {
  Hub& h = hub();
  std::lock_guard<std::recursive_mutex> lock(h.mutex);
  ++h.depth;
  const size_t count = h.entries.size();  // observers added meanwhile wait for the next event
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<const Fn> fn = h.entries[i].fn;
    if (fn && *fn) (*fn)(e);
  }
  if (--h.depth == 0 && h.needsCompaction) compact(h);
}

}  // namespace eng

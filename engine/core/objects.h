// Engine container objects (dictionary, array, string, number), as message parameters are handed over.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ref.h"

namespace eng {

// Base for values a container can mix. Each factory leaves its object's single reference to the
// autorelease pool, so a value outlives the next drain only if a container or the caller retains
// it.
class Object : public Ref {};

class StringObject : public Object {
 public:
  static StringObject* create(std::string s) {
    // The cast is needed because autorelease() returns the base Ref pointer.
    return static_cast<StringObject*>((new StringObject(std::move(s)))->autorelease());
  }
  const std::string& value() const { return value_; }

 private:
  explicit StringObject(std::string s) : value_(std::move(s)) {}
  std::string value_;
};

class NumberObject : public Object {
 public:
  static NumberObject* create(double v) {
    return static_cast<NumberObject*>((new NumberObject(v))->autorelease());
  }
  double value() const { return value_; }

 private:
  explicit NumberObject(double v) : value_(v) {}
  double value_;
};

class ArrayObject : public Object {
 public:
  static ArrayObject* create() { return static_cast<ArrayObject*>((new ArrayObject)->autorelease()); }
  ~ArrayObject() override {
    for (Object* o : items_) o->release();
  }
  // The object must not be null. Adding one twice stores two entries with a reference each, which
  // the destructor's one release per entry balances.
  void add(Object* o) {
    o->retain();
    items_.push_back(o);
  }
  const std::vector<Object*>& items() const { return items_; }

 private:
  std::vector<Object*> items_;
};

class DictionaryObject : public Object {
 public:
  static DictionaryObject* create() {
    return static_cast<DictionaryObject*>((new DictionaryObject)->autorelease());
  }
  ~DictionaryObject() override {
    for (auto& kv : items_) kv.second->release();
  }
  // Retaining comes before releasing so that setting the object already stored under the key
  // cannot free it: a count of 1 goes to 2, then back to 1. Null is not accepted.
  void set(const std::string& key, Object* o) {
    o->retain();
    auto it = items_.find(key);
    if (it != items_.end()) {
      it->second->release();
      it->second = o;
    } else {
      items_.emplace(key, o);
    }
  }
  const std::map<std::string, Object*>& items() const { return items_; }

 private:
  std::map<std::string, Object*> items_;
};

}  // namespace eng

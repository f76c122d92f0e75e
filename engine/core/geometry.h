// Points, sizes, rectangles and colours in design units (origin bottom-left).
#pragma once

#include <cstdint>

namespace eng {

// A point or an offset, passed by value. The operators work on each component separately.
struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float k) const { return {x * k, y * k}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  // Compares the floats exactly, so two points reached by different arithmetic may differ in the
  // last bits and count as unequal.
  constexpr bool operator==(Vec2 o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(Vec2 o) const { return !(*this == o); }
};

struct Size {
  float width = 0, height = 0;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(Size o) const { return width == o.width && height == o.height; }
};

// Kept as a corner and a size, with the far edges computed on demand, so moving the origin moves
// the whole box. The size should not be negative: with a width of -10 the right edge lies left of
// the left one and contains finds no point inside.
struct Rect {
  Vec2 origin;  // bottom-left corner
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr float minX() const { return origin.x; }
  constexpr float minY() const { return origin.y; }
  constexpr float maxX() const { return origin.x + size.width; }
  constexpr float maxY() const { return origin.y + size.height; }
  constexpr float midX() const { return origin.x + size.width / 2; }
  constexpr float midY() const { return origin.y + size.height / 2; }
  constexpr Vec2 center() const { return {midX(), midY()}; }
  // Edges included, as a finger on the border of a box touches it.
  constexpr bool contains(Vec2 p) const {
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
  }
  constexpr bool intersects(const Rect& o) const {
    // Boxes that merely share an edge count as intersecting: one spanning x 0 to 10 meets one
    // starting at x 10, because 10 < 10 is false.
    return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
  }
};

// White unless set otherwise.
struct Color3 {
  uint8_t r = 255, g = 255, b = 255;
};

}  // namespace eng

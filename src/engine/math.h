// Small value types shared by the whole engine: 2D vectors and RGBA colours.
//
// The y axis points up; angles are in degrees, counter-clockwise, about the z axis.
#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr bool operator==(Vec2 a, Vec2 b) = default;
};

constexpr Vec2 Scale(Vec2 a, Vec2 b) {
  return {a.x * b.x, a.y * b.y};
}

inline Vec2 Rotate(Vec2 v, float degrees) {
  if (degrees == 0.0f) return v;
  const float radians = degrees * 3.14159265358979f / 180.0f;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// An axis-aligned rectangle: its lower-left corner and its size.
struct Rect {
  Vec2 Min{};
  Vec2 Size{};
  constexpr Vec2 Center() const { return {Min.x + Size.x * 0.5f, Min.y + Size.y * 0.5f}; }
  friend constexpr bool operator==(Rect, Rect) = default;
};

// Red, green, blue and alpha, each 0 to 1.
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  friend constexpr bool operator==(Color, Color) = default;
};

}  // namespace engine

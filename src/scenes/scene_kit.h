// Small builders that let the scene files read like scene files: place an object, give it a
// picture, a label or a button, and bind a handler to a component's method by Ref (so a
// handler never reaches a destroyed component).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/widgets.h"
#include "engine/world.h"

namespace game::scene_kit {

// Warm cream for most text, gold for titles and highlights.
inline constexpr engine::Color kCream{1.0f, 0.96f, 0.86f, 1.0f};
inline constexpr engine::Color kGold{1.0f, 0.84f, 0.3f, 1.0f};
inline constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

engine::GameObject& Place(engine::World& world, std::string_view name, engine::GameObject* parent,
                          engine::Vec2 at);

engine::Sprite& AddSprite(engine::GameObject& object, std::string_view picture, engine::Vec2 size,
                          engine::Color tint = kWhite);

struct LabelStyle {
  float FontSize = 16.0f;
  engine::Color Color = kCream;
  engine::FontFace Face = engine::FontFace::Label;
  engine::TextAlign Align = engine::TextAlign::Center;
  engine::Vec2 Box{};
  bool ShrinkToFit = false;  // one line inside Box.x, smaller type where needed
};

engine::TextLabel& AddLabel(engine::GameObject& object, std::string_view text,
                            const LabelStyle& style);

// An object with a label on it.
engine::TextLabel& MakeLabel(engine::World& world, std::string_view name,
                             engine::GameObject* parent, engine::Vec2 at, std::string_view text,
                             const LabelStyle& style);

// An object with a picture and a button of the same size; a caption becomes a child "Text".
engine::Button& MakeButton(engine::World& world, std::string_view name, engine::GameObject* parent,
                           engine::Vec2 at, engine::Vec2 size, std::string_view picture,
                           std::string_view caption = {}, float caption_size = 18.0f);

// A full-screen dimming layer for a dialog centred on the screen: the game shows through,
// darker, so the dialog reads as the one thing to answer.
engine::Sprite& AddShade(engine::World& world, engine::GameObject& dialog);

template <class T>
std::function<void()> Bind(T& target, void (T::*method)()) {
  return [ref = engine::Ref<T>(target), method] {
    if (T* alive = ref.get()) (alive->*method)();
  };
}

// A switch's handler, which hears the switch's new state.
template <class T>
std::function<void(bool)> Bind(T& target, void (T::*method)(bool)) {
  return [ref = engine::Ref<T>(target), method](bool on) {
    if (T* alive = ref.get()) (alive->*method)(on);
  };
}

// A handler that takes the index of the item pressed (a chest, a coffin).
template <class T>
std::function<void()> Bind(T& target, void (T::*method)(int32_t), int32_t index) {
  return [ref = engine::Ref<T>(target), method, index] {
    if (T* alive = ref.get()) (alive->*method)(index);
  };
}

}  // namespace game::scene_kit

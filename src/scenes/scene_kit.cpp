/*
 * Builds scene objects in layers: Place makes an object, AddSprite and AddLabel put a component on
 * an existing one, and MakeLabel, MakeButton and AddShade combine these. Each builder returns a
 * reference to what it made, so the caller can set the remaining fields, such as a button's
 * OnClick.
 */
#include "scenes/scene_kit.h"

#include <string>

#include "scenes/scenes.h"

namespace game::scene_kit {

// The position is local to the parent; with a null parent the scenes pass world points here.
engine::GameObject& Place(engine::World& world, std::string_view name, engine::GameObject* parent,
                          engine::Vec2 at) {
  engine::GameObject& object = world.CreateObject(name, parent);
  object.SetLocalPosition(at);
  return object;
}

engine::Sprite& AddSprite(engine::GameObject& object, std::string_view picture, engine::Vec2 size,
                          engine::Color tint) {
  auto& sprite = object.AddComponent<engine::Sprite>();
  sprite.Picture = std::string(picture);
  sprite.Size = size;
  sprite.Tint = tint;
  return sprite;
}

engine::TextLabel& AddLabel(engine::GameObject& object, std::string_view text,
                            const LabelStyle& style) {
  auto& label = object.AddComponent<engine::TextLabel>();
  label.Text = std::string(text);
  label.FontSize = style.FontSize;
  label.TextColor = style.Color;
  label.Face = style.Face;
  label.Align = style.Align;
  label.Size = style.Box;
  label.ShrinkToFit = style.ShrinkToFit;
  return label;
}

engine::TextLabel& MakeLabel(engine::World& world, std::string_view name,
                             engine::GameObject* parent, engine::Vec2 at, std::string_view text,
                             const LabelStyle& style) {
  return AddLabel(Place(world, name, parent, at), text, style);
}

// The object carries both picture and button, so the caption is a child at its centre and moves
// with it. An empty caption makes no "Text" child at all.
engine::Button& MakeButton(engine::World& world, std::string_view name, engine::GameObject* parent,
                           engine::Vec2 at, engine::Vec2 size, std::string_view picture,
                           std::string_view caption, float caption_size) {
  engine::GameObject& object = Place(world, name, parent, at);
  AddSprite(object, picture, size);
  auto& button = object.AddComponent<engine::Button>();
  button.Size = size;
  if (!caption.empty()) {
    MakeLabel(world, "Text", &object, {0.0f, 0.0f}, caption,
              {.FontSize = caption_size, .Face = engine::FontFace::Display});
  }
  return button;
}

engine::Sprite& AddShade(engine::World& world, engine::GameObject& dialog) {
  // Sits at the dialog's own origin and measures 640 by 360, so it covers the view only while the
  // dialog is at the screen centre.
  return AddSprite(Place(world, "Shade", &dialog, {}), "shade", kDesignSpace.Size);
}

}  // namespace game::scene_kit

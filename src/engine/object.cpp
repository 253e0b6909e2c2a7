/*
 * Carries out the parts of objects and components that need the World: changes of activity and
 * hierarchy are checked here, then passed to it to apply, and components return their memory to
 * it. The transform functions keep no cached world values; each works up the parent chain from the
 * local ones, so a change to an ancestor shows at the next call. Calls that change activity or
 * hierarchy do nothing on a destroyed object.
 */
#include "engine/object.h"

#include <memory>

#include "engine/world.h"

namespace engine {

World& Component::GetWorld() const {
  return owner_->GetWorld();
}

void Component::SetProcess(FrameHook hook, bool process) {
  HookRequest& request = Request(hook);
  request.answered = true;
  // Before adoption the World takes the answer in when it adopts the component; a dead one is
  // about to leave every list.
  if (owner_ == nullptr || dead_) {
    request.asking = process ? HookRequest::Asking::Yes : HookRequest::Asking::No;
    return;
  }
  GetWorld().SetProcess({}, *this, hook, process);
}

void ComponentDeleter::operator()(Component* component) const {
  World& world = component->GetWorld();
  // World and sizes are read first, because they are stored in, or reached through, the component
  // that destroy_at ends.
  const std::size_t size = component->alloc_size_;
  const std::size_t align = component->alloc_align_;
  std::destroy_at(component);
  world.FreeComponent({}, component, size, align);
}

void GameObject::SetActive(bool active) {
  if (!alive_ || active_self_ == active) return;
  active_self_ = active;
  world_->PropagateActivity({}, *this);
}

void GameObject::SetParent(GameObject* parent, bool keep_world_placement) {
  if (!alive_ || (parent != nullptr && !parent->alive_)) return;
  for (const GameObject* above = parent; above != nullptr; above = above->parent_) {
    if (above == this) return;  // under itself or its own descendant: a loop
  }
  if (parent == parent_) {
    world_->MoveToEnd({}, *this);
    return;
  }
  // Taken before Relink, since the same calls would answer for the new parent afterwards.
  const Vec2 world_position = WorldPosition();
  const Vec2 world_scale = WorldScale();
  const float world_rotation = WorldRotation();
  world_->Relink({}, *this, parent);
  if (keep_world_placement) {
    const Vec2 parent_scale = parent ? parent->WorldScale() : Vec2{1.0f, 1.0f};
    // Divides out the new parent's scale: a world scale of 2 under a parent of 4 becomes 0.5
    // locally. An axis where the parent's scale is zero cannot be divided and keeps the world
    // scale.
    local_scale_ = {parent_scale.x != 0.0f ? world_scale.x / parent_scale.x : world_scale.x,
                    parent_scale.y != 0.0f ? world_scale.y / parent_scale.y : world_scale.y};
    local_rotation_ = world_rotation - (parent ? parent->WorldRotation() : 0.0f);
    SetWorldPosition(world_position);
  }
  world_->PropagateActivity({}, *this);
}

void GameObject::SetAsLastSibling() {
  if (alive_) world_->MoveToEnd({}, *this);
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (GameObject* child : children_) {
    if (child->name_ == name) return child;
    if (GameObject* found = child->FindChild(name)) return found;
  }
  return nullptr;
}

Vec2 GameObject::LocalToWorld(Vec2 local_point) const {
  Vec2 point = local_point;
  for (const GameObject* node = this; node != nullptr; node = node->parent_) {
    // Scale, then rotate, then move; WorldToLocal undoes these in reverse, from the root down.
    point = Rotate(Scale(point, node->local_scale_), node->local_rotation_) + node->local_position_;
  }
  return point;
}

Vec2 GameObject::WorldToLocal(Vec2 world_point) const {
  const Vec2 in_parent = parent_ ? parent_->WorldToLocal(world_point) : world_point;
  const Vec2 unrotated = Rotate(in_parent - local_position_, -local_rotation_);
  // A zero scale has no inverse, so that axis maps to 0.
  return {local_scale_.x != 0.0f ? unrotated.x / local_scale_.x : 0.0f,
          local_scale_.y != 0.0f ? unrotated.y / local_scale_.y : 0.0f};
}

Vec2 GameObject::WorldPosition() const {
  return parent_ ? parent_->LocalToWorld(local_position_) : local_position_;
}

void GameObject::SetWorldPosition(Vec2 position) {
  local_position_ = parent_ ? parent_->WorldToLocal(position) : position;
}

Vec2 GameObject::DrawPosition() const {
  Vec2 position = WorldPosition();
  for (const GameObject* node = this; node != nullptr; node = node->parent_) {
    // Offsets are in world units, so they add up without the ancestors' rotation or scale.
    position = position + node->draw_offset_;
  }
  return position;
}

Vec2 GameObject::WorldScale() const {
  Vec2 scale = local_scale_;
  for (const GameObject* node = parent_; node != nullptr; node = node->parent_) {
    scale = Scale(scale, node->local_scale_);
  }
  return scale;
}

float GameObject::WorldRotation() const {
  float rotation = 0.0f;
  for (const GameObject* node = this; node != nullptr; node = node->parent_) {
    rotation += node->local_rotation_;
  }
  return rotation;
}

// generation_ is left untouched: Ref compares it, and setting it back could let an old handle
// match the slot's next object.
void GameObject::ResetForReuse() {
  alive_ = false;
  active_self_ = true;
  active_in_hierarchy_ = true;
  survives_scene_load_ = false;
  name_.clear();
  parent_ = nullptr;
  children_.clear();
  components_.clear();
  local_position_ = {};
  local_scale_ = {1.0f, 1.0f};
  local_rotation_ = 0.0f;
  draw_offset_ = {};
}

}  // namespace engine

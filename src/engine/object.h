// Objects, components and the handles that point at them.
//
// - A GameObject has a name, an active flag, a parent, ordered children, a transform (local
//   position, local scale, z rotation) and components. The World owns every object; a parent
//   "owns" its children in the sense that destroying it destroys them.
// - A Component is a class with public fields the scene sets and virtual hooks the World calls
//   (see World for when). Components are created by AddComponent and die with their object.
// - Update and FixedUpdate are heard only by a component that asks for them, with
//   SetProcessUpdate / SetProcessFixedUpdate: from its constructor (before it has an object or
//   a world) or from any hook or callback later, on or off. A frame visits only the components
//   that asked, for that hook, in creation order (one that asks late takes its place by
//   creation order, not at the end). One that stops asking is not called again from that
//   moment, even later in the same pass; one that asks during a pass is first called in the
//   next. The base hooks do nothing, so an override that calls them loses nothing.
// - A class with an Update or FixedUpdate of its own says whether it wants it, yes or no, by
//   the end of its Start at the latest: an override never asked for would silently never run,
//   so debug builds stop the program at its Start instead.
// - Ref<T> is a weak handle to an object or component: get() reads null once the object is
//   destroyed, so `if (auto* cell = ReelSpots[i].get())` is always safe. A Ref made to what is
//   already destroyed (from its own OnDisable or OnDestroy, say), or to a component not yet on
//   an object, reads null from the start, and never comes to point at whatever later takes the
//   slot. A Ref must not outlive the World its target lived in.
// - Hidden objects (inactive in hierarchy) receive no hooks and take no touches.
// - A draw offset moves only where an object and its children are drawn, never where they are:
//   positions, touches and clips keep to the transform, so the state a test or a save sees does
//   not depend on how smoothly the last frame was drawn.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/math.h"

namespace engine {

class World;
class GameObject;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& Owner() const { return *owner_; }
  World& GetWorld() const;
  template <class T>
  T* GetComponent() const;

 protected:
  // Hooks, called by the World only (never by the component itself). The base ones do nothing.
  virtual void Awake() {}               // the object was loaded or instantiated
  virtual void OnEnable() {}            // each time the object becomes active in the hierarchy
  virtual void OnDisable() {}           // each time it stops being active, and before destroy
  virtual void Start() {}               // first time active, before its first fixed step/frame
  virtual void Update() {}              // once per frame while active, if asked for
  virtual void FixedUpdate() {}         // once per fixed step while active, if asked for
  virtual void OnDestroy() {}           // the object is being destroyed
  virtual void OnApplicationPause() {}  // the app goes to the background or closes
  virtual void OnApplicationQuit() {}   // the app closes: settle what is owed (then a pause)
  virtual void OnSceneUnload() {}       // its scene is being left: settle what is owed

  // Asks for Update / FixedUpdate, or stops asking (see the top of this file).
  void SetProcessUpdate(bool process) { SetProcess(FrameHook::Update, process); }
  void SetProcessFixedUpdate(bool process) { SetProcess(FrameHook::FixedUpdate, process); }

 private:
  friend class World;
  friend class GameObject;
  friend struct ComponentDeleter;
  template <class T>
  friend class Ref;

  enum class FrameHook : uint8_t { Update, FixedUpdate };
  // What the component asked of one of the two, and how far the World has taken it in.
  struct HookRequest {
    enum class Asking : uint8_t {
      No,
      Yes,       // on the World's list for the hook
      NextPass,  // asked during a pass of the hook: joins the list once the pass is over
    };
    Asking asking = Asking::No;
    bool answered = false;    // asked, or said no, at least once
    bool overridden = false;  // the class has the hook of its own (AddComponent tells)
  };
  void SetProcess(FrameHook hook, bool process);
  HookRequest& Request(FrameHook hook) { return hooks_[static_cast<std::size_t>(hook)]; }

  GameObject* owner_ = nullptr;
  uint64_t creation_ = 0;  // the World's count of components when it was adopted
  bool awoken_ = false;
  bool started_ = false;
  bool start_queued_ = false;
  bool dead_ = false;
  std::array<HookRequest, 2> hooks_{};
  uint32_t alloc_size_ = 0;
  uint32_t alloc_align_ = 0;
};

namespace detail {

// Whether T has an Update / FixedUpdate of its own, or from a class between it and Component.
// A class derived from T may name T's protected hooks; a private override is out of its reach,
// which itself says the hook is T's own. A final class, or one that cannot be destroyed from
// outside, cannot be probed this way and reads as having neither.
template <class T>
struct HookProbe : T {
  static constexpr bool OwnUpdate() {
    if constexpr (requires { &HookProbe::Update; }) {
      return !std::is_same_v<decltype(&HookProbe::Update), void (Component::*)()>;
    } else {
      return true;
    }
  }
  static constexpr bool OwnFixedUpdate() {
    if constexpr (requires { &HookProbe::FixedUpdate; }) {
      return !std::is_same_v<decltype(&HookProbe::FixedUpdate), void (Component::*)()>;
    } else {
      return true;
    }
  }
};

template <class T>
constexpr bool kProbeable = !std::is_final_v<T> && std::is_destructible_v<T>;

}  // namespace detail

// Frees a component back into the World's pool.
struct ComponentDeleter {
  void operator()(Component* component) const;
};
using ComponentPtr = std::unique_ptr<Component, ComponentDeleter>;

class GameObject {
 public:
  GameObject() = default;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string_view name) { name_.assign(name); }
  World& GetWorld() const { return *world_; }
  bool IsAlive() const { return alive_; }

  // --- Activity ---------------------------------------------------------------------------
  bool ActiveSelf() const { return active_self_; }
  bool ActiveInHierarchy() const { return active_in_hierarchy_; }
  void SetActive(bool active);

  // --- Hierarchy --------------------------------------------------------------------------
  GameObject* Parent() const { return parent_; }
  std::span<GameObject* const> Children() const { return children_; }
  // Moves the object under `parent` (null: to the root), last among its siblings, also when
  // `parent` is its parent already. With keep_world_placement the world position, rotation and
  // scale stay where they are. A destroyed parent, the object itself or one of its own
  // descendants (which would make a loop) changes nothing.
  void SetParent(GameObject* parent, bool keep_world_placement = true);
  // Moves the object last among its siblings (the roots, for a root): drawn over them and
  // touched before them.
  void SetAsLastSibling();
  // The first descendant with this name, depth first (hidden ones too).
  GameObject* FindChild(std::string_view name) const;
  // Survives scene loads (only meaningful on root objects).
  void SetSurvivesSceneLoad(bool survives) { survives_scene_load_ = survives; }
  bool SurvivesSceneLoad() const { return survives_scene_load_; }

  // --- Transform --------------------------------------------------------------------------
  Vec2 LocalPosition() const { return local_position_; }
  void SetLocalPosition(Vec2 position) { local_position_ = position; }
  Vec2 LocalScale() const { return local_scale_; }
  void SetLocalScale(Vec2 scale) { local_scale_ = scale; }
  float LocalRotation() const { return local_rotation_; }
  void SetLocalRotation(float degrees) { local_rotation_ = degrees; }
  Vec2 WorldPosition() const;
  void SetWorldPosition(Vec2 position);
  Vec2 WorldScale() const;
  float WorldRotation() const;
  // Maps a point from the world into this object's local space and back.
  Vec2 WorldToLocal(Vec2 world_point) const;
  Vec2 LocalToWorld(Vec2 local_point) const;

  // --- Drawing ----------------------------------------------------------------------------
  // A nudge in world units, for motion drawn smoother than the steps that make it (a spinning
  // reel between two spin steps). Children inherit it: each is drawn at its world position
  // plus the offsets of itself and every ancestor. A reused slot starts at none.
  Vec2 DrawOffset() const { return draw_offset_; }
  void SetDrawOffset(Vec2 offset) { draw_offset_ = offset; }
  // Where the renderer draws the object: its world position plus the inherited draw offsets.
  Vec2 DrawPosition() const;

  // --- Components -------------------------------------------------------------------------
  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  // This object or its first descendant (depth first) carrying a T; hidden ones are skipped
  // unless include_hidden.
  template <class T>
  T* GetComponentInChildren(bool include_hidden = false) const;
  std::span<const ComponentPtr> Components() const { return components_; }

 private:
  friend class World;
  template <class T>
  friend class Ref;

  void ResetForReuse();

  World* world_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
  bool alive_ = false;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool survives_scene_load_ = false;
  std::string name_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<ComponentPtr> components_;
  Vec2 local_position_{};
  Vec2 local_scale_{1.0f, 1.0f};
  float local_rotation_ = 0.0f;
  Vec2 draw_offset_{};
};

// A weak handle: reads null once its object has been destroyed (the object's generation has
// moved on). Refs to components and to objects look the same.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT: implicit by design, like a pointer
    GameObject* object = target != nullptr ? OwnerOf(target) : nullptr;
    if (object == nullptr || !object->alive_) return;  // gone already: null for good
    target_ = target;
    object_ = object;
    generation_ = object->generation_;
  }
  Ref(T& target) : Ref(&target) {}  // NOLINT

  T* get() const {
    return object_ != nullptr && object_->generation_ == generation_ ? target_ : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

 private:
  static GameObject* OwnerOf(GameObject* object) { return object; }
  static GameObject* OwnerOf(const GameObject* object) { return const_cast<GameObject*>(object); }
  static GameObject* OwnerOf(const Component* component) { return component->owner_; }

  T* target_ = nullptr;
  GameObject* object_ = nullptr;
  uint32_t generation_ = 0;
};

// ---- template definitions ----------------------------------------------------------------

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& component : components_) {
    if (auto* found = dynamic_cast<T*>(component.get())) return found;
  }
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool include_hidden) const {
  if (!include_hidden && !active_in_hierarchy_) return nullptr;
  if (auto* own = GetComponent<T>()) return own;
  for (const GameObject* child : children_) {
    if (auto* found = child->GetComponentInChildren<T>(include_hidden)) return found;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace engine

// The World: every object, the scenes, the frame loop and the services.
//
// Ownership: the World owns all objects (slots reused through a free list, so a Ref never
// points at freed memory while the World lives) and all components (allocated from its own
// pool, so the reel redraw that destroys and makes cells every 20 ms allocates nothing once
// warm). The services are borrowed and must outlive the World.
//
// Hooks, and when they run:
// - Awake: once, when the object is created. Inside a builder (a scene or a template) it waits
//   until the builder returns, then every new component gets Awake, and afterwards OnEnable if
//   its object is active, so hooks see the fields the builder wired. Hidden objects get Awake
//   too.
// - OnEnable / OnDisable: each time the object turns active / inactive in the hierarchy;
//   OnDisable also runs before OnDestroy for an active object.
// - Start: once, the first time the component is active, before its first fixed step or frame.
// - Update, FixedUpdate: per frame, per fixed step, for started components of active objects
//   that ask for them (Component::SetProcessUpdate, SetProcessFixedUpdate), in creation order.
//   Each hook keeps its own list of the components that ask, so a frame visits only the few
//   components that move things, never every label and sprite. One that asks late takes its
//   place in the list by creation order, not at the end. One that stops asking is not called
//   again from that moment, even later in the same pass; one that asks during a pass of the
//   hook, or is made during it, is first called in the next pass. The base hooks are empty:
//   calling them from an override does nothing at all. In debug builds a component whose class
//   has either hook of its own and that has not said whether it wants it by the end of its
//   Start stops the program there.
// - OnDestroy: when Destroy() reaches the object.
//
// One frame, World::Frame(seconds), in this order:
//   1. the frame clock moves on (DeltaTime, Time), and the device's answers about links opened
//      since the last frame are called (Platform::AnswerLinks);
//   2. queued pointer events are dispatched, in order: button and toggle handlers run. Before
//      each event, Start runs for the components that became active before it, in an earlier
//      frame or in the handlers of the events before, so a button is always started before its
//      click, whether it was made a frame earlier or by the tap before;
//   3. Start for components that became active in the handlers (or since the last frame, when
//      no event came);
//   4. fixed steps, as many as the accumulated time allows (none in a short frame, several in a
//      long one, at most kMaxFixedStepsPerFrame: a stall drops its backlog instead of replaying
//      it);
//   5. Start again, for components activated by steps 2 to 4;
//   6. Update;
//   7. tweens advance by the frame time;
//   8. delayed destroys whose time has come are carried out;
//   9. destroyed objects are freed;
//  10. a scene load asked for during the frame happens: every component of the scene being left
//      (hidden ones too) first hears OnSceneUnload, while all of its scene still stands, and
//      settles what it owes; then the scene's objects are destroyed and the new scene is built.
//      Objects that survive the load stay over the new scene (drawn above it, touched first),
//      and a delayed destroy of theirs stays due when it was.
// The backend draws after Frame() returns.
//
// A scene load never happens inside anything else: asked for during a frame, it waits for the
// frame's end; asked for while a scene or template is being built (its builder, the Awake and
// OnEnable that follow), or from a hook of a walk of the tree (SetActive, Destroy), it waits for
// that to end. So a builder's references always point into its own scene. A load asked for
// while another waits replaces it. A load that waits drops every tween at once: from then on no
// step of the scene being left advances or completes, though the rest of the frame (or build)
// runs as usual. A new scene's builder may ask for a load too; it is made once that build ends.
//
// Closing and pausing: ApplicationPause() (the app goes to the background, or is about to
// close) lets every active component finish what it shows and save. ApplicationQuit() first
// asks every live component to settle what it still owes the player, by the game's own rules
// (OnApplicationQuit), and then pauses, so whatever the settling started is finished and saved
// too. Tests call the same two entry points.
//
// Destroy marks the object and its subtree dead at once (Refs read null, no more hooks, it
// leaves its parent) and frees the memory at the end of the frame, so a component may destroy
// its own object from inside a handler.
//
// NOTE: structural changes (create, destroy, SetActive, SetParent) are allowed from any hook
// or callback, at any depth of nesting; lists being walked are indexed, never iterated, and the
// buffers of nested walks never move the ones outer walks are reading.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#if __has_include(<memory_resource>)
#include <memory_resource>
#endif
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/services.h"
#include "engine/template.h"
#include "engine/tween.h"

namespace engine {

class World {
 public:
  using SceneBuilder = std::function<void(World&)>;

  static constexpr double kDefaultFixedStep = 0.02;
  static constexpr int kMaxFixedStepsPerFrame = 10;

  explicit World(Services services);
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  // --- Services (each must have been given) ----------------------------------------------
  WallClock& Clock() const;
  RandomSource& Random() const;
  KeyValueStore& Store() const;
  AudioDevice& Audio() const;
  AdService& Ads() const;
  DebugLog& Log() const;
  Platform& Host() const;

  // --- Time ------------------------------------------------------------------------------
  double DeltaTime() const { return delta_time_; }
  double FixedDeltaTime() const { return fixed_step_; }
  void SetFixedDeltaTime(double seconds);
  double Time() const { return time_; }
  // How far the frame's moment has come from the last fixed step, as a fraction of a step: 0
  // on a step, just under 1 before the next. Read once the frame's fixed steps have run (from
  // Update, or a tween), it places what moves in fixed steps where the frame shows it.
  double FixedStepFraction() const;
  uint64_t FrameCount() const { return frame_count_; }

  // --- Objects ---------------------------------------------------------------------------
  GameObject& CreateObject(std::string_view name, GameObject* parent = nullptr);
  // Keeps the template's own local position, relative to the parent (or the world).
  GameObject& Instantiate(const Template& prefab, GameObject* parent = nullptr);
  // Places the new object at a world position and rotation.
  GameObject& Instantiate(const Template& prefab, GameObject* parent, Vec2 world_position,
                          float world_rotation);
  void Destroy(GameObject& object);
  void Destroy(GameObject& object, double after_seconds);
  // The first live object with this name, depth first over the roots (hidden ones too). A path
  // "A/B" names the first B below the first A, for names used in more than one place
  // ("OptionsScreen/ButtonMoreGames").
  GameObject* Find(std::string_view name) const;
  std::span<GameObject* const> Roots() const { return roots_; }
  std::size_t LiveObjectCount() const { return live_objects_; }

  // --- Scenes ----------------------------------------------------------------------------
  void RegisterScene(std::string name, SceneBuilder build);
  // Outside a frame, a build or a walk the load happens at once; inside one it waits for its
  // end (see the top of this file).
  void LoadScene(std::string_view name);
  const std::string& ActiveScene() const { return active_scene_; }

  // --- View ------------------------------------------------------------------------------
  // The part of the world the screen shows: the design space, in world units. The backend
  // letterboxes it onto the window and maps touches back into it. Scenes set it.
  Rect View() const { return view_; }
  void SetView(Rect view) { view_ = view; }

  // --- Frame -----------------------------------------------------------------------------
  void Frame(double seconds);
  // The app goes to the background or closes: every active component hears it.
  void ApplicationPause();
  // The app is about to close for good: everything owed is settled, then the pause follows.
  void ApplicationQuit();

  // --- Art asked for ahead ----------------------------------------------------------------
  // Something about to show (a celebration the spin has just decided): the backend has its
  // art, hidden parts included, made before it is first drawn. Asked during a frame, seen by
  // the backend when it draws that frame, forgotten as the next frame begins.
  void AskArtAhead(GameObject& root) { art_ahead_.emplace_back(root); }
  const std::vector<Ref<GameObject>>& ArtAskedAhead() const { return art_ahead_; }

  Tweens& GetTweens() { return tweens_; }
  PointerInput& Input() { return input_; }
  const PointerInput& Input() const { return input_; }

  // --- Engine internals used by GameObject, Component and ComponentDeleter ----------------
  // The bookkeeping they share with the World: component memory, adoption, activity, the
  // hierarchy's links and the per-frame hook lists. Only they can make the key each takes
  // first, so the compiler refuses any other caller.
  class InternalKey {
    friend class GameObject;
    friend class Component;
    friend struct ComponentDeleter;
    InternalKey() = default;
  };
  void* AllocateComponent(InternalKey, std::size_t size, std::size_t align);
  void FreeComponent(InternalKey, void* memory, std::size_t size, std::size_t align);
  void AdoptComponent(InternalKey, GameObject& owner, ComponentPtr component, std::size_t size,
                      std::size_t align);
  void PropagateActivity(InternalKey, GameObject& root);
  void Relink(InternalKey, GameObject& object, GameObject* new_parent);
  void MoveToEnd(InternalKey, GameObject& object);
  void SetProcess(InternalKey, Component& component, Component::FrameHook hook, bool process);

 private:
  struct DelayedDestroy {
    Ref<GameObject> target;
    double due = 0.0;
  };
  class BuildScope;
  using Asking = Component::HookRequest::Asking;
  // The components that asked for one per-frame hook, in creation order, and those that asked
  // during its pass, which join once the pass is over.
  struct HookList {
    std::vector<Component*> members;
    std::vector<Component*> joining;
    bool in_pass = false;
    bool stale = false;  // some members stopped asking during the pass
  };

  GameObject& NewSlot();
  void DestroyNow(GameObject& object);
  void Link(GameObject& object, GameObject* parent);
  void Detach(GameObject& object);
  void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) const;
  void WakeUp(Component& component);
  void Enable(Component& component);
  void FlushPendingAwake();
  void RunPendingStarts();
  static void StartPending(World& world) { world.RunPendingStarts(); }
  void RunFixedSteps(double seconds);
  void RunUpdates();
  // Calls `hook` on the started, active components of `list` present when it starts that still
  // ask for it; then lets go of those that stopped and takes in those that asked meanwhile.
  void RunHook(HookList& list, Component::FrameHook which, void (Component::*hook)());
  void SettleHookList(HookList& list, Component::FrameHook which);
  HookList& ListOf(Component::FrameHook which) {
    return hook_lists_[static_cast<std::size_t>(which)];
  }
  void CheckHooksAnswered(const Component& component) const;
  static void InsertByCreation(std::vector<Component*>& list, Component& component);
  static void EraseByCreation(std::vector<Component*>& list, const Component& component);
  void RunDelayedDestroys();
  void FreeDead();
  // Whether the World is in the middle of something a scene load must not cut through: a frame,
  // a build or its awake step, a walk of the tree, a load.
  bool Busy() const;
  // Makes the load asked for, if any, once nothing is under way.
  void LoadWhenIdle();
  void ApplySceneLoad(const std::string& name);
  void SettleSceneBeingLeft();
  std::vector<GameObject*>& AcquireScratch();
  void ReleaseScratch();

  Services services_;
#if __has_include(<memory_resource>)
  std::pmr::unsynchronized_pool_resource component_pool_;
#else
  // The browser's C++ library (libc++ 13) has no <memory_resource>: there components come from
  // the heap, which costs a little more per component and changes nothing else.
  struct HeapPool {
    void* allocate(std::size_t size, std::size_t align) {
      return ::operator new(size, std::align_val_t(align));
    }
    void deallocate(void* memory, std::size_t size, std::size_t align) {
      ::operator delete(memory, size, std::align_val_t(align));
    }
  } component_pool_;
#endif
  std::deque<GameObject> slots_;
  std::vector<uint32_t> free_slots_;
  std::vector<GameObject*> roots_;
  std::vector<GameObject*> dying_;
  std::vector<Component*> components_;  // every live component, in creation order
  uint64_t components_made_ = 0;
  std::array<HookList, 2> hook_lists_;  // Update's, FixedUpdate's
  std::vector<Component*> pending_awake_;
  std::vector<Component*> pending_start_;
  std::vector<DelayedDestroy> delayed_destroys_;
  // One buffer per nesting depth, reused. Deques, so a hook nested one deeper, which adds a
  // buffer, never moves the ones the walks around it are reading.
  std::deque<std::vector<GameObject*>> scratch_;
  std::size_t scratch_depth_ = 0;
  std::deque<std::vector<Component*>> waking_;  // batches being woken
  std::size_t waking_depth_ = 0;
  std::size_t live_objects_ = 0;
  bool has_dead_components_ = false;
  int build_depth_ = 0;
  bool in_frame_ = false;
  bool loading_ = false;  // a scene load is being made

  std::map<std::string, SceneBuilder, std::less<>> scenes_;
  std::optional<std::string> pending_scene_;
  std::string active_scene_;

  Tweens tweens_;
  std::vector<Ref<GameObject>> art_ahead_;
  PointerInput input_;
  Rect view_{{0.0f, 0.0f}, {640.0f, 360.0f}};

  double delta_time_ = 0.0;
  double fixed_step_ = kDefaultFixedStep;
  double fixed_accumulator_ = 0.0;
  double time_ = 0.0;
  uint64_t frame_count_ = 0;
};

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  void* memory = world_->AllocateComponent({}, sizeof(T), alignof(T));
  T* component = std::construct_at(static_cast<T*>(memory), std::forward<Args>(args)...);
  if constexpr (detail::kProbeable<T>) {
    Component& base = *component;
    base.Request(Component::FrameHook::Update).overridden = detail::HookProbe<T>::OwnUpdate();
    base.Request(Component::FrameHook::FixedUpdate).overridden =
        detail::HookProbe<T>::OwnFixedUpdate();
  }
  world_->AdoptComponent({}, *this, ComponentPtr(component), sizeof(T), alignof(T));
  return *component;
}

}  // namespace engine

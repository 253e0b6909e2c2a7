/*
 * Owns the object tree and its components and takes them through creation, activity changes,
 * frames, scene loads and destruction. Destroying marks a whole subtree dead and runs its hooks at
 * once, but slots and components are given back later, in FreeDead, so loops under way can still
 * read what they point to. A component gets Awake, then OnEnable and Start once its object is
 * active, and only then its frame hooks. A scene load asked for while anything is under way is
 * only noted; LoadWhenIdle makes it when the outermost build, walk or frame has finished.
 */
#include "engine/world.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/check.h"
#include "engine/platform.h"

namespace engine {

// Objects and components made inside a builder wake together once it returns.
class World::BuildScope {
 public:
  explicit BuildScope(World& world) : world_(world) { ++world_.build_depth_; }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;
  ~BuildScope() {
    // Nested builds share one batch, flushed by the outermost scope. The depth is back at zero by
    // then, so a template instantiated from an Awake flushes its own batch before it returns.
    if (--world_.build_depth_ == 0) {
      world_.FlushPendingAwake();
      world_.LoadWhenIdle();
    }
  }

 private:
  World& world_;
};

World::World(Services services) : services_(services) {}

World::~World() {
  while (!roots_.empty()) DestroyNow(*roots_.back());
  FreeDead();
}

// ---- services --------------------------------------------------------------------------

namespace {
// A service is checked when it is asked for, so a world can do without those it never uses.
template <class T>
T& Need(T* service, const char* what) {
  Check(service != nullptr, what);
  return *service;
}
}  // namespace

WallClock& World::Clock() const {
  return Need(services_.Clock, "world has no wall clock");
}
RandomSource& World::Random() const {
  return Need(services_.Random, "world has no random");
}
KeyValueStore& World::Store() const {
  return Need(services_.Store, "world has no store");
}
AudioDevice& World::Audio() const {
  return Need(services_.Audio, "world has no audio device");
}
AdService& World::Ads() const {
  return Need(services_.Ads, "world has no ad service");
}
DebugLog& World::Log() const {
  return Need(services_.Log, "world has no debug log");
}
Platform& World::Host() const {
  return Need(services_.Host, "world has no platform");
}

void World::SetFixedDeltaTime(double seconds) {
  Check(seconds > 0.0, "fixed step must be longer than zero");
  fixed_step_ = seconds;
}

// The share of the next fixed step already covered by leftover time: 0.005 s of a 0.02 s step
// gives 0.25.
double World::FixedStepFraction() const {
  // A step run a nanosecond early leaves the accumulator that much below zero.
  return std::clamp(fixed_accumulator_ / fixed_step_, 0.0, 1.0);
}

// ---- objects ---------------------------------------------------------------------------

GameObject& World::NewSlot() {
  if (free_slots_.empty()) {
    GameObject& object = slots_.emplace_back();
    object.slot_ = static_cast<uint32_t>(slots_.size() - 1);
    return object;
  }
  GameObject& object = slots_[free_slots_.back()];
  free_slots_.pop_back();
  return object;
}

GameObject& World::CreateObject(std::string_view name, GameObject* parent) {
  Check(parent == nullptr || parent->alive_, "object created under a destroyed parent");
  GameObject& object = NewSlot();
  object.world_ = this;
  object.alive_ = true;
  object.name_.assign(name);
  ++live_objects_;
  Link(object, parent);
  object.active_in_hierarchy_ = parent == nullptr || parent->active_in_hierarchy_;
  return object;
}

GameObject& World::Instantiate(const Template& prefab, GameObject* parent) {
  Check(static_cast<bool>(prefab.Build), "template has no builder");
  // Opened before the root exists and closed on the way out, so the caller gets a tree whose
  // components have already woken, unless this call is itself inside another build.
  BuildScope scope(*this);
  GameObject& root = CreateObject(prefab.Name, parent);
  root.local_position_ = prefab.LocalPosition;
  root.local_scale_ = prefab.LocalScale;
  root.local_rotation_ = prefab.LocalRotation;
  prefab.Build(root);
  return root;
}

GameObject& World::Instantiate(const Template& prefab, GameObject* parent, Vec2 world_position,
                               float world_rotation) {
  Check(static_cast<bool>(prefab.Build), "template has no builder");
  BuildScope scope(*this);
  GameObject& root = CreateObject(prefab.Name, parent);
  root.local_scale_ = prefab.LocalScale;
  // The placement given replaces the template's LocalPosition and LocalRotation; its scale still
  // applies. A world rotation of 90 under a parent turned by 30 makes a local one of 60.
  root.local_rotation_ = world_rotation - (parent ? parent->WorldRotation() : 0.0f);
  root.SetWorldPosition(world_position);
  prefab.Build(root);
  return root;
}

// Changes only the sibling lists and the parent pointer: local placement and active_in_hierarchy_
// stay as they were. The object lands last among its new siblings.
void World::Relink(InternalKey, GameObject& object, GameObject* new_parent) {
  Detach(object);
  Link(object, new_parent);
}

void World::MoveToEnd(InternalKey, GameObject& object) {
  auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
  if (auto it = std::find(siblings.begin(), siblings.end(), &object); it != siblings.end()) {
    // Moving A in [A, B, C] gives [B, C, A]: the others keep their order.
    std::rotate(it, it + 1, siblings.end());
  }
}

void World::Link(GameObject& object, GameObject* parent) {
  object.parent_ = parent;
  (parent != nullptr ? parent->children_ : roots_).push_back(&object);
}

void World::Detach(GameObject& object) {
  auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
  if (auto it = std::find(siblings.begin(), siblings.end(), &object); it != siblings.end()) {
    siblings.erase(it);
  }
  object.parent_ = nullptr;
}

GameObject* World::Find(std::string_view name) const {
  const std::size_t slash = name.find('/');
  const std::string_view first = name.substr(0, slash);
  GameObject* found = nullptr;
  for (GameObject* root : roots_) {
    found = root->name_ == first ? root : root->FindChild(first);
    if (found != nullptr) break;
  }
  // Each further part of a path is looked for below the object found so far.
  for (std::size_t at = slash; found != nullptr && at != std::string_view::npos;) {
    const std::size_t next = name.find('/', at + 1);
    // For "A/BC/D" the first round has `at` 1 and `next` 4, so it takes the two characters "BC";
    // in the second `next` is npos and the part runs to the end.
    found = found->FindChild(
        name.substr(at + 1, next == std::string_view::npos ? next : next - at - 1));
    at = next;
  }
  return found;
}

void World::CollectSubtree(GameObject& root, std::vector<GameObject*>& out) const {
  // The output is its own queue: children are appended behind the entry being read, so parents
  // come before their children. Starting at `first` lets FreeDead gather several trees into one
  // buffer.
  const std::size_t first = out.size();
  out.push_back(&root);
  for (std::size_t i = first; i < out.size(); ++i) {
    for (GameObject* child : out[i]->children_) out.push_back(child);
  }
}

std::vector<GameObject*>& World::AcquireScratch() {
  // The buffers form a stack, one for each walk under way, because hooks called during a walk may
  // destroy or hide other objects and so begin another. Each acquire needs its release, as the
  // depth also keeps Busy true.
  if (scratch_depth_ == scratch_.size()) scratch_.emplace_back();
  auto& scratch = scratch_[scratch_depth_++];
  scratch.clear();
  return scratch;
}

void World::ReleaseScratch() {
  --scratch_depth_;
}

void World::Destroy(GameObject& object) {
  // A hook may destroy an object that is already dying; passing it over keeps its slot from being
  // queued twice.
  if (object.alive_) DestroyNow(object);
}

void World::Destroy(GameObject& object, double after_seconds) {
  if (!object.alive_) return;
  delayed_destroys_.push_back({Ref<GameObject>(object), time_ + after_seconds});
}

void World::DestroyNow(GameObject& object) {
  Detach(object);
  // Only the top of the tree is queued. Its children stay linked below it, and FreeDead follows
  // those links again.
  dying_.push_back(&object);
  auto& subtree = AcquireScratch();
  CollectSubtree(object, subtree);
  // Dead first, all of it, so that hooks below already see every Ref into the tree as null.
  for (GameObject* node : subtree) {
    node->alive_ = false;
    ++node->generation_;
    --live_objects_;
  }
  for (GameObject* node : subtree) {
    for (std::size_t i = 0; i < node->components_.size(); ++i) {
      Component& component = *node->components_[i];
      if (component.dead_) continue;
      component.dead_ = true;
      // The activity flag still tells how the object stood before, as only alive_ was cleared
      // above. A component that never woke, such as one destroyed inside its own builder, hears
      // neither hook.
      if (node->active_in_hierarchy_ && component.awoken_) component.OnDisable();
      if (component.awoken_) component.OnDestroy();
    }
  }
  has_dead_components_ = true;
  ReleaseScratch();
  // A hook above may have asked for a scene while this walk kept the world busy.
  LoadWhenIdle();
}

// ---- components ------------------------------------------------------------------------

void* World::AllocateComponent(InternalKey, std::size_t size, std::size_t align) {
  return component_pool_.allocate(size, align);
}

void World::FreeComponent(InternalKey, void* memory, std::size_t size, std::size_t align) {
  component_pool_.deallocate(memory, size, align);
}

void World::AdoptComponent(InternalKey, GameObject& owner, ComponentPtr component, std::size_t size,
                           std::size_t align) {
  Check(owner.alive_, "component added to a destroyed object");
  Component& adopted = *component;
  adopted.owner_ = &owner;
  // The number only grows, and the hook lists are sorted and searched by it.
  adopted.creation_ = components_made_++;
  // Kept because the pool wants size and alignment again on deallocation, when a plain Component
  // no longer tells its concrete type.
  adopted.alloc_size_ = static_cast<uint32_t>(size);
  adopted.alloc_align_ = static_cast<uint32_t>(align);
  owner.components_.push_back(std::move(component));
  components_.push_back(&adopted);
  // The newest of all, so last on a list; one made during a pass waits beyond the pass's end.
  for (auto hook : {Component::FrameHook::Update, Component::FrameHook::FixedUpdate}) {
    if (adopted.Request(hook).asking == Asking::Yes) ListOf(hook).members.push_back(&adopted);
  }
  if (build_depth_ > 0) {
    pending_awake_.push_back(&adopted);
    return;
  }
  // Awake runs even on a hidden object; OnEnable and the queueing for Start wait until
  // PropagateActivity shows it.
  WakeUp(adopted);
  if (owner.active_in_hierarchy_) Enable(adopted);
}

void World::WakeUp(Component& component) {
  if (component.dead_ || component.awoken_) return;
  component.awoken_ = true;
  component.Awake();
}

void World::Enable(Component& component) {
  if (component.dead_ || !component.awoken_) return;
  // Queued once only: hiding and showing the object again before its Start has run adds no second
  // entry.
  if (!component.started_ && !component.start_queued_) {
    component.start_queued_ = true;
    pending_start_.push_back(&component);
  }
  component.OnEnable();
}

void World::FlushPendingAwake() {
  // The batch moves into a pooled buffer (swapping, so no buffer is ever freed): hooks below may
  // instantiate templates, whose own batch then gathers and flushes separately.
  if (waking_depth_ == waking_.size()) waking_.emplace_back();
  std::vector<Component*>& waking = waking_[waking_depth_++];
  waking.clear();
  waking.swap(pending_awake_);
  // Awake for all first, then OnEnable: an OnEnable may rely on a sibling's Awake.
  for (std::size_t i = 0; i < waking.size(); ++i) WakeUp(*waking[i]);
  for (std::size_t i = 0; i < waking.size(); ++i) {
    Component* component = waking[i];
    if (!component->dead_ && component->owner_->active_in_hierarchy_) Enable(*component);
  }
  waking.clear();
  --waking_depth_;
}

void World::PropagateActivity(InternalKey, GameObject& root) {
  const bool parent_active = root.parent_ == nullptr || root.parent_->active_in_hierarchy_;
  const bool now_active = parent_active && root.active_self_;
  // Switching an object's own flag under a hidden parent ends here, as it was hidden and stays so.
  if (now_active == root.active_in_hierarchy_) return;
  auto& changed = AcquireScratch();
  // Children hidden by their own flag keep their state whichever way the parent goes.
  changed.push_back(&root);
  for (std::size_t i = 0; i < changed.size(); ++i) {
    for (GameObject* child : changed[i]->children_) {
      if (child->active_self_) changed.push_back(child);
    }
  }
  // All flags change before the first hook runs, so hooks see the whole subtree in its new state.
  for (GameObject* node : changed) node->active_in_hierarchy_ = now_active;
  for (std::size_t n = 0; n < changed.size(); ++n) {
    GameObject* node = changed[n];
    // A hook on an earlier node may have destroyed this one or switched it back, so the news of
    // this walk no longer holds for it.
    if (!node->alive_ || node->active_in_hierarchy_ != now_active) continue;
    for (std::size_t i = 0; i < node->components_.size(); ++i) {
      Component& component = *node->components_[i];
      if (now_active) {
        Enable(component);
      } else if (component.awoken_ && !component.dead_) {
        component.OnDisable();
      }
    }
  }
  ReleaseScratch();
  LoadWhenIdle();
}

// ---- scenes ----------------------------------------------------------------------------

void World::RegisterScene(std::string name, SceneBuilder build) {
  scenes_[std::move(name)] = std::move(build);
}

void World::LoadScene(std::string_view name) {
  if (scenes_.find(name) == scenes_.end()) Fatal("unknown scene: " + std::string(name));
  // There is one place for a request: of several loads asked for while busy, the last one wins.
  pending_scene_ = std::string(name);
  if (Busy()) {
    tweens_.Clear();  // nothing of the scene being left moves on from here
  } else {
    LoadWhenIdle();
  }
}

bool World::Busy() const {
  // A load destroys objects and frees their memory, which must not happen beneath a builder, hook
  // or walk that still holds pointers to them.
  return in_frame_ || loading_ || build_depth_ > 0 || waking_depth_ > 0 || scratch_depth_ > 0;
}

void World::LoadWhenIdle() {
  // A builder may ask for a load itself: that one is made once its own build is over.
  while (pending_scene_ && !Busy()) {
    const std::string name = std::move(*pending_scene_);
    // Moving the name out leaves the optional engaged, so this reset is what ends the request. A
    // name set during the load below is then a new one.
    pending_scene_.reset();
    loading_ = true;
    ApplySceneLoad(name);
    loading_ = false;
  }
}

void World::ApplySceneLoad(const std::string& name) {
  SettleSceneBeingLeft();
  for (std::size_t i = roots_.size(); i-- > 0;) {
    // Hooks of one root may destroy others and shorten the list, so the index is checked against
    // the size again.
    if (i < roots_.size() && !roots_[i]->survives_scene_load_) DestroyNow(*roots_[i]);
  }
  FreeDead();
  tweens_.Clear();
  // The scene's own delayed destroys went with it; a survivor's stays due when it was.
  std::erase_if(delayed_destroys_, [](const DelayedDestroy& due) { return !due.target; });
  active_scene_ = name;
  const SceneBuilder& build = scenes_.find(name)->second;
  {
    // The inner block closes this scope before the roots are sorted below, so roots created by
    // Awake hooks are sorted too.
    BuildScope scope(*this);
    build(*this);
  }
  // What survives a load (a video playing over the game) stays drawn over the scene loaded
  // under it, and takes touches before it.
  std::stable_partition(roots_.begin(), roots_.end(),
                        [](const GameObject* root) { return !root->survives_scene_load_; });
}

// ---- the frame -------------------------------------------------------------------------

void World::Frame(double seconds) {
  in_frame_ = true;
  delta_time_ = seconds;
  time_ += seconds;
  ++frame_count_;
  art_ahead_.clear();
  if (services_.Host != nullptr) services_.Host->AnswerLinks();
  input_.Dispatch(*this, &World::StartPending);
  RunPendingStarts();
  RunFixedSteps(seconds);
  // A fixed step may create or show components. Without this second round they would miss the
  // frame's Update, since RunHook skips what has not started.
  RunPendingStarts();
  RunUpdates();
  if (!pending_scene_) tweens_.Advance(seconds);
  RunDelayedDestroys();
  FreeDead();
  in_frame_ = false;
  LoadWhenIdle();
}

void World::RunPendingStarts() {
  // The size is read again each time, so components enabled by a Start are started in the same
  // round.
  for (std::size_t i = 0; i < pending_start_.size(); ++i) {
    Component* component = pending_start_[i];
    // Cleared even when the component is skipped below: one that is hidden now must be able to
    // queue again when Enable next reaches it.
    component->start_queued_ = false;
    if (component->dead_ || component->started_ || !component->owner_->active_in_hierarchy_) {
      continue;
    }
    component->started_ = true;
    component->Start();
    CheckHooksAnswered(*component);
  }
  pending_start_.clear();
}

void World::CheckHooksAnswered([[maybe_unused]] const Component& component) const {
#ifndef NDEBUG
  // An override nobody asked for would silently never run: say so where it starts.
  constexpr std::array<std::string_view, 2> kHooks = {"an Update", "a FixedUpdate"};
  constexpr std::array<std::string_view, 2> kAsks = {"SetProcessUpdate", "SetProcessFixedUpdate"};
  for (std::size_t i = 0; i < component.hooks_.size(); ++i) {
    const Component::HookRequest& request = component.hooks_[i];
    if (request.overridden && !request.answered && !component.dead_) {
      Fatal("a component of '" + component.owner_->name_ + "' has " + std::string(kHooks[i]) +
            " of its own but never said whether it wants it (" + std::string(kAsks[i]) + ")");
    }
  }
#endif
}

void World::RunFixedSteps(double seconds) {
  // A step that is due within a nanosecond runs now: 0.02 s frames must give one step each.
  constexpr double kSlack = 1e-9;
  // A 0.05 s frame with 0.02 s steps runs two of them and leaves 0.01 s for the next frame.
  fixed_accumulator_ += seconds;
  int steps = 0;
  while (fixed_accumulator_ + kSlack >= fixed_step_ && steps < kMaxFixedStepsPerFrame) {
    fixed_accumulator_ -= fixed_step_;
    ++steps;
    RunHook(ListOf(Component::FrameHook::FixedUpdate), Component::FrameHook::FixedUpdate,
            &Component::FixedUpdate);
  }
  if (fixed_accumulator_ + kSlack >= fixed_step_) {
    // Reached when the cap stopped the loop with steps still owed. Whole steps are dropped and the
    // remainder kept, so 0.07 s at 0.02 s steps becomes 0.01 s and a long stall is not caught up
    // later.
    fixed_accumulator_ = std::fmod(fixed_accumulator_, fixed_step_);
  }
}

void World::RunUpdates() {
  RunHook(ListOf(Component::FrameHook::Update), Component::FrameHook::Update, &Component::Update);
}

void World::RunHook(HookList& list, Component::FrameHook which, void (Component::*hook)()) {
  // Components made by the hooks are appended and wait for the next pass; nothing leaves or
  // joins the list before the pass is over, so its indices stay put during it.
  const std::size_t count = list.members.size();
  list.in_pass = true;
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = list.members[i];
    // Checked at each member's turn, because an earlier hook in this pass may have withdrawn its
    // request, destroyed it or hidden its object.
    if (component->Request(which).asking == Asking::Yes && !component->dead_ &&
        component->started_ && component->owner_->active_in_hierarchy_) {
      (component->*hook)();
    }
  }
  list.in_pass = false;
  if (list.stale || !list.joining.empty()) SettleHookList(list, which);
}

void World::SettleHookList(HookList& list, Component::FrameHook which) {
  // The sweep must come before the joining. A member that said no and then yes within the pass
  // stands at NextPass: it is taken out here and put back below, where it would otherwise be
  // listed twice.
  if (list.stale) {
    std::erase_if(list.members,
                  [which](Component* c) { return c->Request(which).asking != Asking::Yes; });
    list.stale = false;
  }
  for (Component* component : list.joining) {
    // Yes, no and yes again in one pass puts a component here twice; the first entry turns it to
    // Yes and the second is skipped.
    if (component->Request(which).asking != Asking::NextPass) continue;  // said no again
    component->Request(which).asking = Asking::Yes;
    InsertByCreation(list.members, *component);
  }
  list.joining.clear();
}

void World::InsertByCreation(std::vector<Component*>& list, Component& component) {
  // Keeps hooks running in creation order, however late a component asks: number 5 joining 2, 4, 9
  // goes in before 9.
  const auto at = std::upper_bound(
      list.begin(), list.end(), component.creation_,
      [](uint64_t creation, const Component* other) { return creation < other->creation_; });
  list.insert(at, &component);
}

void World::EraseByCreation(std::vector<Component*>& list, const Component& component) {
  const auto at = std::lower_bound(
      list.begin(), list.end(), component.creation_,
      [](const Component* other, uint64_t creation) { return other->creation_ < creation; });
  // The search gives the first number not below the one sought, which may belong to a later
  // component, hence the identity test.
  if (at != list.end() && *at == &component) list.erase(at);
}

// Outside a pass of this list the change takes hold at once. During one, entries must not shift
// under RunHook's index, so a no only marks the list stale and a yes waits in `joining`. Repeating
// the present answer changes nothing.
void World::SetProcess(InternalKey, Component& component, Component::FrameHook hook, bool process) {
  HookList& list = ListOf(hook);
  Asking& asking = component.Request(hook).asking;
  if (!process) {
    const bool listed = asking == Asking::Yes;
    asking = Asking::No;
    if (!listed) return;  // one waiting to join is passed over when the pass ends
    if (list.in_pass) {
      list.stale = true;
    } else {
      EraseByCreation(list.members, component);
    }
  } else if (asking == Asking::No) {
    if (list.in_pass) {
      asking = Asking::NextPass;
      list.joining.push_back(&component);
    } else {
      asking = Asking::Yes;
      InsertByCreation(list.members, component);
    }
  }
}

void World::RunDelayedDestroys() {
  for (std::size_t i = 0; i < delayed_destroys_.size();) {
    DelayedDestroy& entry = delayed_destroys_[i];
    GameObject* target = entry.target.get();
    if (target == nullptr) {
      delayed_destroys_.erase(delayed_destroys_.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (time_ + 1e-9 >= entry.due) {
      // Removed before destroying, because hooks run by DestroyNow may add entries of their own,
      // after which neither `entry` nor its place could be relied on. The index stays put, as the
      // next entry has moved into it.
      delayed_destroys_.erase(delayed_destroys_.begin() + static_cast<std::ptrdiff_t>(i));
      DestroyNow(*target);
    } else {
      ++i;
    }
  }
}

void World::FreeDead() {
  if (dying_.empty()) return;
  if (has_dead_components_) {
    const auto dead = [](const Component* c) { return c->dead_; };
    // These lists hold plain pointers, so dead components must leave them before their objects are
    // reset below.
    std::erase_if(components_, dead);
    for (HookList& list : hook_lists_) std::erase_if(list.members, dead);
    std::erase_if(pending_start_, dead);
    std::erase_if(pending_awake_, dead);
    for (std::size_t i = 0; i < waking_depth_; ++i) std::erase_if(waking_[i], dead);
    has_dead_components_ = false;
  }
  auto& subtree = AcquireScratch();
  for (GameObject* root : dying_) CollectSubtree(*root, subtree);
  dying_.clear();
  // All trees are gathered before the first reset, since gathering reads the child lists.
  for (GameObject* node : subtree) {
    node->ResetForReuse();
    free_slots_.push_back(node->slot_);
  }
  ReleaseScratch();
}

void World::ApplicationPause() {
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = components_[i];
    if (!component->dead_ && component->awoken_ && component->owner_->active_in_hierarchy_) {
      component->OnApplicationPause();
    }
  }
}

namespace {
const GameObject& RootOf(const GameObject& object) {
  const GameObject* root = &object;
  while (root->Parent() != nullptr) root = root->Parent();
  return *root;
}
}  // namespace

// Every component of the scene being left hears it before anything is destroyed, so whatever
// it settles may still reach the other objects of its scene, whatever their order.
void World::SettleSceneBeingLeft() {
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = components_[i];
    if (component->dead_ || !component->awoken_) continue;
    // The root decides: the flag on a child alone saves nothing, as ApplySceneLoad looks only at
    // roots.
    if (RootOf(*component->owner_).SurvivesSceneLoad()) continue;
    component->OnSceneUnload();
  }
}

void World::ApplicationQuit() {
  // Hidden components are asked too: a panel hidden mid-way may still owe something.
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = components_[i];
    if (!component->dead_ && component->awoken_) component->OnApplicationQuit();
  }
  // Quitting counts as a pause as well, so active components also get OnApplicationPause, after
  // the quit hooks have run.
  ApplicationPause();
}

}  // namespace engine

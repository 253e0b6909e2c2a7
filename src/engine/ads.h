// The rewarded-video advertising service: the one thing the game talks to outside the device.
//
// Rules every implementation keeps:
// - Initialize() is called once per process with the game's identifier and a test-mode flag;
//   IsInitialized() says whether that has happened.
// - IsReady(placement) says whether a video can be shown now.
// - Show(placement, on_result) calls on_result exactly once, later, on the main thread (from a
//   frame, never inside Show), with Finished only for a video watched to its end.
// FakeAdService is for tests: it holds each request until the test answers it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AdResult { Finished, Skipped, Failed };

class AdService {
 public:
  using ResultHandler = std::function<void(AdResult)>;

  virtual ~AdService() = default;
  virtual bool IsInitialized() const = 0;
  virtual void Initialize(std::string_view game_id, bool test_mode) = 0;
  virtual bool IsReady(std::string_view placement) const = 0;
  virtual void Show(std::string_view placement, ResultHandler on_result) = 0;
};

class FakeAdService final : public AdService {
 public:
  bool IsInitialized() const override { return initialized_; }
  void Initialize(std::string_view game_id, bool test_mode) override;
  bool IsReady(std::string_view) const override { return Ready; }
  void Show(std::string_view placement, ResultHandler on_result) override;

  // Answers the oldest request still waiting; false when none waits.
  bool Answer(AdResult result);
  std::size_t Waiting() const { return waiting_.size(); }

  bool Ready = true;
  std::string GameId;
  bool TestMode = false;
  int InitializeCalls = 0;
  std::vector<std::string> ShownPlacements;

 private:
  bool initialized_ = false;
  std::vector<ResultHandler> waiting_;
};

}  // namespace engine

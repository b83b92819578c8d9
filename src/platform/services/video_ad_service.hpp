#pragma once
// The video-ad service with named placements ("video", "rewardedVideo" — the list is a setting). Desktop
// stand-in: once initialised every placement becomes ready after a simulated load time; a shown placement plays
// for a simulated time, reports its result (a setting: finished, skipped or failed) and loads again.
// Deterministic: results arrive at the end of the frame in which their time comes.

#include "platform/core/world.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lb {

enum class ShowResult { Failed, Skipped, Finished };
enum class PlacementState { NotAvailable, Waiting, Ready, Showing };

class ServiceSettings;

class VideoAdService : public WorldService {
 public:
  using Finished = std::function<void(ShowResult)>;

  explicit VideoAdService(World& world);

  /// Whether this device can show video ads (a setting for the stand-in).
  bool isSupported() const;
  /// Whether Initialize started the service.
  bool isInitialized() const { return _initialized; }
  /// Starts the service; an empty game identifier is logged as an error and nothing starts; on an
  /// unsupported device nothing starts either (the caller reports it). Initialising twice is harmless.
  void Initialize(std::string_view gameId, bool testMode);

  /// NotAvailable for unknown placements and before Initialize.
  PlacementState state(std::string_view placement) const;
  /// Ready to show now.
  bool IsReady(std::string_view placement) const;
  /// The placement's content is an ad that can be shown (true for every known placement of the stand-in).
  bool IsShowableAd(std::string_view placement) const;
  /// Shows a ready placement; `finished` is called with the result when it ends. A placement that is not ready
  /// reports Failed at the end of the frame (with a warning naming it).
  void Show(std::string_view placement, Finished finished = {});
  /// Some placement is playing.
  bool isShowing() const;

  void endFrame() override;

 private:
  struct Placement {
    std::string name;
    PlacementState state = PlacementState::NotAvailable;
    double dueAt = 0;
    Finished finished;
  };

  Placement* find(std::string_view name);
  const Placement* find(std::string_view name) const;

  World& _world;
  const ServiceSettings& _settings;  ///< a service too: lives as long as the world
  bool _initialized = false;
  std::vector<Placement> _placements;
  std::vector<std::pair<Finished, ShowResult>> _results;  ///< reused each frame
  std::vector<std::pair<Finished, ShowResult>> _refused;  ///< Show of a placement that was not ready
};

}  // namespace lb

#pragma once
// The banner-and-interstitial ad SDK. The desktop has none, so this is a local stand-in with the SDK's
// shape: ads are created, loaded (ready after a simulated load time of the world's real time), shown, hidden
// and destroyed, and report loaded, closed and left-application events. Deterministic: events fire at the end
// of the frame in which their time comes, in creation order. Nothing is drawn.
//
// States. Banner: created → loading → loaded (visible unless hidden; Show/Hide toggle) → destroyed.
// Interstitial: created → loading → loaded → showing → closed (used up; make a new one) → destroyed.

#include "platform/core/world.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lb {

/// The SDK's banner positions, numbered as it numbers them.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
enum class AdSize { Banner, MediumRectangle };
enum class AdState { Created, Loading, Loaded, Showing, Closed, Destroyed };

/// An ad made by this service; 0 is none. Stays valid (reading as Destroyed) after Destroy.
using AdHandle = uint32_t;

/// Handlers of one ad; wire by assigning, unwire by assigning {}. Capture references (Ref<T>), not raw pointers:
/// an event may fire after its listener is gone.
struct AdEvents {
  std::function<void()> loaded;
  std::function<void()> closed;           ///< interstitials
  std::function<void()> leftApplication;  ///< the player tapped the ad
};

class AdService : public WorldService {
 public:
  explicit AdService(World& world);

  /// Starts the SDK with the application identifier. An empty identifier is an error (logged, naming the
  /// setting); the service then stays uninitialised. Initialising twice is harmless.
  bool Initialize(std::string_view appId);
  /// Whether Initialize succeeded.
  bool isInitialized() const { return _initialized; }

  /// A banner of a size at a position; it loads with Load. An empty unit identifier is logged and the banner
  /// never loads.
  AdHandle CreateBanner(std::string_view unitId, AdSize size, AdPosition position);
  /// An interstitial; it loads with Load and is used up once shown and closed.
  AdHandle CreateInterstitial(std::string_view unitId);
  /// Starts loading (again); `loaded` fires when the simulated load time has passed.
  void Load(AdHandle ad);
  /// Banner: visible (it appears once loaded). Interstitial: shown if loaded, else nothing; `closed` fires
  /// after the simulated viewing time.
  void Show(AdHandle ad);
  /// Banner: invisible (loading goes on). Nothing for interstitials.
  void Hide(AdHandle ad);
  /// Removes the ad; its handlers are dropped and later calls with its handle do nothing.
  void Destroy(AdHandle ad);

  /// Destroyed for 0 and unknown handles.
  AdState state(AdHandle ad) const;
  /// Loaded, or shown (interstitial showing, banner visible).
  bool IsLoaded(AdHandle ad) const;
  /// A loaded banner that is not hidden, or an interstitial on screen.
  bool IsVisible(AdHandle ad) const;
  /// Position, size and unit identifier given at creation (defaults for a destroyed ad).
  AdPosition position(AdHandle ad) const;
  AdSize size(AdHandle ad) const;
  const std::string& unitId(AdHandle ad) const;
  /// The ad's handlers. Transient reference: do not keep it past the call (creating ads may move it).
  AdEvents& events(AdHandle ad);
  /// Ads not destroyed.
  int liveCount() const;

  /// What a player's tap on the ad would do: `leftApplication` fires at the end of the frame.
  void SimulateLeaveApplication(AdHandle ad);

  void endFrame() override;

 private:
  struct Ad {
    bool interstitial = false;
    std::string unitId;
    AdSize size = AdSize::Banner;
    AdPosition position = AdPosition::Top;
    AdState state = AdState::Created;
    bool hidden = false;
    bool leaving = false;
    double dueAt = 0;  ///< real time when loading or showing ends
    AdEvents events;
  };

  Ad* find(AdHandle ad);
  const Ad* find(AdHandle ad) const;
  AdHandle create(Ad ad);

  World& _world;
  bool _initialized = false;
  std::vector<Ad> _ads;  ///< index = handle - 1; never shrinks, so handles stay valid
  std::vector<std::function<void()>> _due;  ///< reused each frame: handlers to call
};

}  // namespace lb

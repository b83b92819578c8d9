#pragma once
// The game's one gateway to the banner/interstitial ad service and the video-ad service. One instance lives for
// the whole run (later copies remove themselves when created); it makes the three banners and the interstitial
// once and offers the show and hide calls the menus make at fixed moments. Every show first asks whether the
// network is reachable and does nothing offline; any show or hide that finds the services not yet started
// starts them instead (so the first call after the network returns only initialises).
//
// Identifiers come from assets/settings/services.json unless the scene sets them.

#include "platform/core/component.hpp"
#include "platform/services/ad_service.hpp"
#include "platform/services/video_ad_service.hpp"

#include <string>

namespace lb {

LB_DESCRIBE_ENUM(AdPosition, {{"Top", 0}, {"Bottom", 1}, {"TopLeft", 2}, {"TopRight", 3},
                              {"BottomLeft", 4}, {"BottomRight", 5}, {"Center", 6}})

class Ads_Manager : public Component {
  LB_COMPONENT(Ads_Manager)
 public:
  /// The live instance, or nullptr before the first scene made one (or after it went).
  static Ads_Manager* Instance;

  std::string appID;
  std::string bannerID;  ///< used for all three banners
  AdPosition bannerSmallPosition = AdPosition::Top;
  AdPosition bannerBottomPosition = AdPosition::BottomRight;
  AdPosition bannerLargePosition = AdPosition::BottomRight;
  std::string interstitialID;
  std::string videoAdGameID;
  bool enableTestMode = false;

  /// Starts both services with the identifiers and makes the banners and the interstitial.
  void InitializeAds();
  /// Starts the video-ad service (logs why when it cannot).
  void InitVideoAds();
  /// Whether the services run; when not, starts them (and still answers false).
  bool CheckInitialization();
  /// Asks reachability afresh.
  bool IsInternetConnection();

  /// Make and load a banner unless it exists (the small one shows once loaded; the others start hidden).
  void RequestBanner();
  void RequestBottomBanner();
  void RequestLargeBanner();
  /// Always a fresh interstitial (a shown one is used up).
  void RequestInterstitial();

  /// Show (when reachable) or hide a banner; either starts the services instead when they do not run yet.
  void ShowSmallBanner();
  void ShowBottomBanner();
  void ShowLargeBanner();
  void HideSmallBanner();
  void HideBottomBanner();
  void HideLargeBanner();
  void HideLargeOnRemoveAd() { HideLargeBanner(); }
  /// Shows the interstitial when it has loaded.
  void ShowInterstitial();
  /// The pause screen's full-screen ad: a ready "video" placement, else the interstitial.
  void ShowVideoOrInterstitial();
  /// Shows the "video" placement when it is ready.
  void ShowVideoAd();
  void ShowVideo() { ShowVideoAd(); }
  /// Whether "rewardedVideo" can be shown now (reachable, initialised, ready).
  bool isRewardedReady();
  /// Shows "rewardedVideo" when ready; a failed showing is logged.
  void ShowRewardedVideoAd();
  void HandleShowResult(ShowResult result);
  /// Nothing is rewarded yet.
  void Reward() {}

  /// Moves the small banner (it is made again at the new place).
  void ChangeBannerTopLeft();
  void ChangeBannerBottomRight();
  /// Remove a banner / all three (a later request makes them again).
  void DestroySmallBanner();
  void DestroyBottomBanner();
  void DestroyLargeBanner();
  void RemoveBanners();
  /// Kept for bindings; does nothing.
  void SetFalse() {}

  /// Ad events. The small banner, once loaded, stays visible only in "Splash" and "HomeScene"; a closed
  /// interstitial is replaced; a tap that leaves the game unwires that ad's handlers.
  void HandleAdLoaded();
  void HandleBottomAdLoaded() { smallBottomBannerOnceLoaded = true; }
  void HandleLargeBannerAdLoaded() { LargeBannerOnceLoaded = true; }
  void HandleInterstitialLoaded() {}
  void HandleInterstitialClosed() { RequestInterstitial(); }
  void HandleAdLeftApplication();
  void HandleLargeBannerAdLeftApplication();
  void HandleInterstitialLeftApplication();

  /// The ads as the service knows them (0: none).
  AdHandle smallBanner() const { return smallbannerView; }
  AdHandle bottomBanner() const { return smallBottomBannerView; }
  AdHandle largeBanner() const { return largebannerView; }
  AdHandle currentInterstitial() const { return interstitial; }
  bool initialized() const { return isAdInitialized; }

 protected:
  void Awake() override;
  void Start() override;
  /// The instance goes only when the program ends: its banners go with it.
  void OnDestroy() override;

 private:
  AdService& ads() const;
  VideoAdService& videos() const;
  /// Whether the video placement is both ready and allowed to show now.
  bool videoShowable(std::string_view placement) const;
  bool reachable();
  /// Wires `events(ad)` to methods of this component through a weak reference.
  template <class Fn>
  std::function<void()> handler(Fn fn);
  void destroyAd(AdHandle& ad);
  void requestBanner(AdHandle& banner, AdSize size, AdPosition position, void (Ads_Manager::*loaded)(),
                     void (Ads_Manager::*left)(), bool startHidden);
  void showBanner(AdHandle banner);
  void hideBanner(AdHandle banner);
  void moveSmallBanner(AdPosition position);

  AdHandle smallbannerView = 0;
  AdHandle smallBottomBannerView = 0;
  AdHandle largebannerView = 0;
  AdHandle interstitial = 0;
  bool SmallBannerOnceLoaded = false;
  bool smallBottomBannerOnceLoaded = false;
  bool LargeBannerOnceLoaded = false;
  bool isInternet = false;
  bool isAdInitialized = false;
};

}  // namespace lb

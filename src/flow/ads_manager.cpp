/*
 * Runs banner, interstitial and video ads behind a single surviving instance. Awake settles which
 * instance that is and fills in identifiers, then Start begins the services if the network
 * answers. Show and hide calls mostly pass through CheckInitialization, which starts the services
 * when needed and gives up on that one call. Ads are held as handles, and the ad service's own
 * state for a handle decides whether an ad must be made, shown or destroyed. Service events come
 * back through weakly bound handlers, which set the loaded flags, hide the small banner outside
 * the menus and replace a closed interstitial.
 */
#include "flow/ads_manager.hpp"

#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/services/application.hpp"
#include "platform/services/reachability.hpp"
#include "platform/services/service_settings.hpp"

namespace lb {

Ads_Manager* Ads_Manager::Instance = nullptr;

LB_REGISTER_COMPONENT(Ads_Manager) {
  type.field("appID", &Ads_Manager::appID);
  type.field("bannerID", &Ads_Manager::bannerID);
  type.field("bannerSmallPosition", &Ads_Manager::bannerSmallPosition);
  type.field("bannerBottomPosition", &Ads_Manager::bannerBottomPosition);
  type.field("bannerLargePosition", &Ads_Manager::bannerLargePosition);
  type.field("interstitialID", &Ads_Manager::interstitialID);
  type.field("videoAdGameID", &Ads_Manager::videoAdGameID);
  type.field("enableTestMode", &Ads_Manager::enableTestMode);
  type.state("SmallBannerOnceLoaded", &Ads_Manager::SmallBannerOnceLoaded);
  type.state("smallBottomBannerOnceLoaded", &Ads_Manager::smallBottomBannerOnceLoaded);
  type.state("LargeBannerOnceLoaded", &Ads_Manager::LargeBannerOnceLoaded);
  type.state("isInternet", &Ads_Manager::isInternet);
  type.state("isAdInitialized", &Ads_Manager::isAdInitialized);
  type.method<&Ads_Manager::ShowSmallBanner>("ShowSmallBanner");
  type.method<&Ads_Manager::ShowBottomBanner>("ShowBottomBanner");
  type.method<&Ads_Manager::ShowLargeBanner>("ShowLargeBanner");
  type.method<&Ads_Manager::HideSmallBanner>("HideSmallBanner");
  type.method<&Ads_Manager::HideBottomBanner>("HideBottomBanner");
  type.method<&Ads_Manager::HideLargeBanner>("HideLargeBanner");
  type.method<&Ads_Manager::HideLargeOnRemoveAd>("HideLargeOnRemoveAd");
  type.method<&Ads_Manager::ShowInterstitial>("ShowInterstitial");
  type.method<&Ads_Manager::ShowVideoOrInterstitial>("ShowVideoOrInterstitial");
  type.method<&Ads_Manager::ShowVideoAd>("ShowVideoAd");
  type.method<&Ads_Manager::ShowVideo>("ShowVideo");
  type.method<&Ads_Manager::ShowRewardedVideoAd>("ShowRewardedVideoAd");
  type.method<&Ads_Manager::Reward>("Reward");
  type.method<&Ads_Manager::ChangeBannerTopLeft>("ChangeBannerTopLeft");
  type.method<&Ads_Manager::ChangeBannerBottomRight>("ChangeBannerBottomRight");
  type.method<&Ads_Manager::DestroySmallBanner>("DestroySmallBanner");
  type.method<&Ads_Manager::DestroyBottomBanner>("DestroyBottomBanner");
  type.method<&Ads_Manager::DestroyLargeBanner>("DestroyLargeBanner");
  type.method<&Ads_Manager::RemoveBanners>("RemoveBanners");
  type.method<&Ads_Manager::SetFalse>("SetFalse");
}

AdService& Ads_Manager::ads() const { return world().service<AdService>(); }
VideoAdService& Ads_Manager::videos() const { return world().service<VideoAdService>(); }

bool Ads_Manager::videoShowable(std::string_view placement) const {
  return videos().IsReady(placement) && videos().IsShowableAd(placement);
}

// Keeps the latest answer in isInternet as well as returning it, so the registered state follows
// the last check made.
bool Ads_Manager::reachable() {
  isInternet = world().service<Reachability>().IsReachable();
  return isInternet;
}

// `fn` is a pointer to a method without arguments. The closure holds a weak reference rather than
// `this`, so an event that arrives after destruction finds null and is dropped.
template <class Fn>
std::function<void()> Ads_Manager::handler(Fn fn) {
  // The service may report after this component is gone.
  return [self = Ref<Ads_Manager>(this), fn] {
    if (Ads_Manager* m = self.get()) (m->*fn)();
  };
}

void Ads_Manager::Awake() {
  world().service<Application>().setScreenNeverSleeps(true);
  // A second copy leaves before it touches Instance or the settings, so the first one keeps its
  // handles and stays reachable through Instance.
  if (Instance && Instance != this) {
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
  world().DontDestroyOnLoad(&gameObject());
  const AdSettings& settings = world().service<ServiceSettings>().ads;
  // Identifiers set in the scene win and the settings fill in blank ones. Test mode is different:
  // either source can switch it on and neither can switch it off.
  if (appID.empty()) appID = settings.appID;
  if (bannerID.empty()) bannerID = settings.bannerID;
  if (interstitialID.empty()) interstitialID = settings.interstitialID;
  if (videoAdGameID.empty()) videoAdGameID = settings.videoAdGameID;
  enableTestMode = enableTestMode || settings.enableTestMode;
}

void Ads_Manager::Start() {
  if (Instance != this) return;  // a later copy on its way out must not start a second set of ads
  // The swap must come before InitializeAds, because the banners and the interstitial are created
  // with whatever these two fields hold then. The video service keeps its game identifier and
  // receives the test flag in InitVideoAds instead.
  if (enableTestMode) {
    const AdSettings& settings = world().service<ServiceSettings>().ads;
    bannerID = settings.testBannerID;
    interstitialID = settings.testInterstitialID;
  }
  world().service<Application>().setScreenNeverSleeps(true);
  // Cleared before the requests below, since the loaded handlers set these flags again.
  SmallBannerOnceLoaded = smallBottomBannerOnceLoaded = LargeBannerOnceLoaded = false;
  if (IsInternetConnection()) InitializeAds();
  else isAdInitialized = false;
}

void Ads_Manager::OnDestroy() {
  // A rejected copy is destroyed too and ends up here. Without this test it would clear Instance
  // while the surviving manager is still in use.
  if (Instance != this) return;
  RemoveBanners();
  Instance = nullptr;
}

void Ads_Manager::InitializeAds() {
  // Set before the requests: a loaded event leads through HandleAdLoaded and HideSmallBanner to
  // CheckInitialization, which would otherwise start everything a second time.
  isAdInitialized = true;
  ads().Initialize(appID);
  InitVideoAds();
  RequestBanner();
  RequestBottomBanner();
  RequestLargeBanner();
  RequestInterstitial();
}

// None of these outcomes stops InitializeAds, so banners and the interstitial are still requested
// when video ads cannot run.
void Ads_Manager::InitVideoAds() {
  if (videoAdGameID.empty()) {
    Log::Error("Ads_Manager: the video-ad game identifier (videoAdGameID) is missing");
    return;
  }
  VideoAdService& v = videos();
  if (!v.isSupported()) {
    Log::Warning("Ads_Manager: video ads are not supported on this platform");
  } else if (v.isInitialized()) {
    Log::Info("Ads_Manager: video ads are already initialised");
  } else {
    v.Initialize(videoAdGameID, enableTestMode);
  }
}

// The false answer after starting makes callers skip their own action for this call. The next call
// finds isAdInitialized set and goes ahead.
bool Ads_Manager::CheckInitialization() {
  if (isAdInitialized) return true;
  InitializeAds();
  return false;  // started now, nothing loaded yet
}

bool Ads_Manager::IsInternetConnection() { return reachable(); }

// Takes the handle by reference so that the new banner lands in the caller's member. A banner the
// service does not report as Destroyed is left as it is, which makes repeated requests harmless.
// The handlers are wired before Load so that an early loaded event is not missed.
void Ads_Manager::requestBanner(AdHandle& banner, AdSize size, AdPosition position, void (Ads_Manager::*loaded)(),
                                void (Ads_Manager::*left)(), bool startHidden) {
  if (ads().state(banner) != AdState::Destroyed) return;
  banner = ads().CreateBanner(bannerID, size, position);
  AdEvents& events = ads().events(banner);
  events.loaded = handler(loaded);
  events.leftApplication = handler(left);
  ads().Load(banner);
  if (startHidden) ads().Hide(banner);
}

// Not hidden at the start: HandleAdLoaded decides by scene whether this banner stays visible.
void Ads_Manager::RequestBanner() {
  requestBanner(smallbannerView, AdSize::Banner, bannerSmallPosition, &Ads_Manager::HandleAdLoaded,
                &Ads_Manager::HandleAdLeftApplication, false);
}

void Ads_Manager::RequestBottomBanner() {
  requestBanner(smallBottomBannerView, AdSize::Banner, bannerBottomPosition, &Ads_Manager::HandleBottomAdLoaded,
                &Ads_Manager::HandleAdLeftApplication, true);
}

void Ads_Manager::RequestLargeBanner() {
  requestBanner(largebannerView, AdSize::MediumRectangle, bannerLargePosition,
                &Ads_Manager::HandleLargeBannerAdLoaded, &Ads_Manager::HandleLargeBannerAdLeftApplication, true);
}

// Unlike requestBanner this has no existence test and overwrites the handle, because
// HandleInterstitialClosed calls it to get the next ad loading as soon as one has been closed.
void Ads_Manager::RequestInterstitial() {
  interstitial = ads().CreateInterstitial(interstitialID);
  AdEvents& events = ads().events(interstitial);
  events.loaded = handler(&Ads_Manager::HandleInterstitialLoaded);
  events.closed = handler(&Ads_Manager::HandleInterstitialClosed);
  events.leftApplication = handler(&Ads_Manager::HandleInterstitialLeftApplication);
  ads().Load(interstitial);
}

// Reachability is asked first, so an offline call does not start the services. The handle was
// copied before CheckInitialization could create the banners, and its false answer then keeps that
// outdated value from being used.
void Ads_Manager::showBanner(AdHandle banner) {
  if (reachable() && CheckInitialization()) ads().Show(banner);
}

// Hiding needs no network, so reachability is not asked here.
void Ads_Manager::hideBanner(AdHandle banner) {
  if (CheckInitialization()) ads().Hide(banner);
}

void Ads_Manager::ShowSmallBanner() { showBanner(smallbannerView); }
void Ads_Manager::ShowBottomBanner() { showBanner(smallBottomBannerView); }
void Ads_Manager::ShowLargeBanner() { showBanner(largebannerView); }
void Ads_Manager::HideSmallBanner() { hideBanner(smallbannerView); }
void Ads_Manager::HideBottomBanner() { hideBanner(smallBottomBannerView); }
void Ads_Manager::HideLargeBanner() { hideBanner(largebannerView); }

void Ads_Manager::ShowInterstitial() {
  if (!reachable() || !CheckInitialization()) return;
  // An interstitial that is still loading is skipped, not queued: the caller has to ask again at a
  // later moment.
  if (ads().state(interstitial) == AdState::Loaded) ads().Show(interstitial);
}

void Ads_Manager::ShowVideoOrInterstitial() {
  if (!reachable() || !CheckInitialization()) return;
  if (videoShowable("video")) videos().Show("video");
  else ShowInterstitial();
}

void Ads_Manager::ShowVideoAd() {
  if (videoShowable("video")) videos().Show("video");
}

// Asking can itself start the services, and that first call answers false. A menu should therefore
// ask again rather than keep the answer.
bool Ads_Manager::isRewardedReady() {
  if (!reachable() || !CheckInitialization()) return false;
  return videos().IsReady("rewardedVideo");
}

void Ads_Manager::ShowRewardedVideoAd() {
  if (!videoShowable("rewardedVideo")) return;
  // The result arrives later through a callback, so the component is held weakly here, as in
  // handler().
  Ref<Ads_Manager> self(this);
  videos().Show("rewardedVideo", [self](ShowResult result) {
    if (Ads_Manager* m = self.get()) m->HandleShowResult(result);
  });
}

// Results other than Failed pass without any effect.
void Ads_Manager::HandleShowResult(ShowResult result) {
  if (result == ShowResult::Failed) Log::Error("Video failed to show.");
}

// The handle keeps its old number afterwards. That is enough for requestBanner, which goes by the
// service's state for the handle and not by its value.
void Ads_Manager::destroyAd(AdHandle& ad) {
  if (ads().state(ad) != AdState::Destroyed) ads().Destroy(ad);
}

// The old banner has to go first, or requestBanner would find it alive and return without making
// the new one. The position is stored before the request because RequestBanner reads it from the
// field.
void Ads_Manager::moveSmallBanner(AdPosition position) {
  destroyAd(smallbannerView);
  smallbannerView = 0;
  SmallBannerOnceLoaded = false;
  bannerSmallPosition = position;
  RequestBanner();
}

void Ads_Manager::ChangeBannerTopLeft() { moveSmallBanner(AdPosition::TopLeft); }
void Ads_Manager::ChangeBannerBottomRight() { moveSmallBanner(AdPosition::BottomRight); }
void Ads_Manager::DestroySmallBanner() { destroyAd(smallbannerView); }
void Ads_Manager::DestroyBottomBanner() { destroyAd(smallBottomBannerView); }
void Ads_Manager::DestroyLargeBanner() { destroyAd(largebannerView); }

// The interstitial is left alone; this covers the three banners.
void Ads_Manager::RemoveBanners() {
  DestroySmallBanner();
  DestroyBottomBanner();
  DestroyLargeBanner();
}

void Ads_Manager::HandleAdLoaded() {
  SmallBannerOnceLoaded = true;
  const std::string& scene = world().sceneName();
  // A banner that finishes loading during a level is hidden at once, while one that loads in
  // "Splash" stays. The test runs on loading, not on a scene change.
  if (scene != "Splash" && scene != "HomeScene") HideSmallBanner();
}

void Ads_Manager::HandleAdLeftApplication() {
  // Either banner may already have been destroyed, so each state is asked before its events are
  // touched.
  if (ads().state(smallbannerView) != AdState::Destroyed) {
    AdEvents& events = ads().events(smallbannerView);
    events.loaded = {};
    events.leftApplication = {};
  }
  if (ads().state(smallBottomBannerView) != AdState::Destroyed) ads().events(smallBottomBannerView).loaded = {};
}

void Ads_Manager::HandleLargeBannerAdLeftApplication() {
  if (ads().state(largebannerView) == AdState::Destroyed) return;
  AdEvents& events = ads().events(largebannerView);
  events.loaded = {};
  events.leftApplication = {};
}

void Ads_Manager::HandleInterstitialLeftApplication() {
  if (ads().state(interstitial) == AdState::Destroyed) return;
  AdEvents& events = ads().events(interstitial);
  events.loaded = {};
  events.closed = {};
  events.leftApplication = {};
}

}  // namespace lb

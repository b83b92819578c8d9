/*
 * Simulates banner and interstitial ads with little more than a state and a deadline per ad.
 * create appends an Ad to _ads and returns a handle, which later calls resolve through find. Load
 * and Show set the state and dueAt; endFrame compares dueAt with the world's real time, moves the
 * ad on and then runs its handlers. An interstitial therefore needs Load, then an endFrame at or
 * past the deadline, and only then Show.
 */
#include "platform/services/ad_service.hpp"

#include "platform/core/log.hpp"
#include "platform/services/service_settings.hpp"

namespace lb {
namespace {
// unitId returns a reference, so a failed lookup needs a string that outlives the call.
const std::string kNoUnit;
}

AdService::AdService(World& world) : _world(world) {}

bool AdService::Initialize(std::string_view appId) {
  if (_initialized) return true;
  if (appId.empty()) {
    Log::Error("ads: cannot initialise: the application identifier is empty (set ads.appID in "
               "settings/services.json)");
    return false;
  }
  _initialized = true;
  Log::Info("ads: initialised the desktop stand-in for application " + std::string(appId) +
            "; ads are simulated and nothing is shown");
  return true;
}

AdHandle AdService::create(Ad ad) {
  // The ad is stored all the same and the caller gets a handle; Load then refuses it, so it stays
  // in Created.
  if (ad.unitId.empty())
    Log::Error(std::string("ads: the ") + (ad.interstitial ? "interstitial" : "banner") +
               " unit identifier is empty (set it in settings/services.json); the ad will never load");
  _ads.push_back(std::move(ad));
  // Taken after the push, so the first ad sits at index 0 and gets handle 1, which leaves 0 free
  // to mean none.
  return static_cast<AdHandle>(_ads.size());
}

AdHandle AdService::CreateBanner(std::string_view unitId, AdSize size, AdPosition position) {
  Ad ad;
  ad.unitId = unitId;
  ad.size = size;
  ad.position = position;
  return create(std::move(ad));
}

AdHandle AdService::CreateInterstitial(std::string_view unitId) {
  Ad ad;
  ad.interstitial = true;
  ad.unitId = unitId;
  return create(std::move(ad));
}

AdService::Ad* AdService::find(AdHandle ad) {
  // The range test must come first: handle 0 would wrap in ad - 1, and one past the end would read
  // outside _ads. The pointer leads into the vector, so don't hold it across create, which may
  // reallocate.
  return ad >= 1 && ad <= _ads.size() && _ads[ad - 1].state != AdState::Destroyed ? &_ads[ad - 1] : nullptr;
}

const AdService::Ad* AdService::find(AdHandle ad) const { return const_cast<AdService*>(this)->find(ad); }

void AdService::Load(AdHandle handle) {
  Ad* ad = find(handle);
  // Reloading an interstitial that is on screen would replace its deadline and lose its closed
  // event. An ad already Loading or Loaded starts over with a new deadline.
  if (!ad || ad->unitId.empty() || ad->state == AdState::Showing) return;
  const AdSettings& s = _world.service<ServiceSettings>().ads;
  ad->state = AdState::Loading;
  // At real time 10.0 with a load time of 2 seconds, dueAt becomes 12.0.
  ad->dueAt = _world.time().realTime + (ad->interstitial ? s.interstitialLoadSeconds : s.bannerLoadSeconds);
}

void AdService::Show(AdHandle handle) {
  Ad* ad = find(handle);
  if (!ad) return;
  if (!ad->interstitial) {
    // Only the flag changes, so Show also works before or during loading: IsVisible turns true
    // once the state is Loaded.
    ad->hidden = false;
    return;
  }
  // A call made too early is dropped, not queued; the caller has to call Show again after loaded
  // has fired.
  if (ad->state != AdState::Loaded) return;
  const float seconds = _world.service<ServiceSettings>().ads.interstitialShowSeconds;
  ad->state = AdState::Showing;
  ad->dueAt = _world.time().realTime + seconds;
  Log::Info("ads: interstitial " + ad->unitId + " shown (simulated)");
}

void AdService::Hide(AdHandle handle) {
  if (Ad* ad = find(handle); ad && !ad->interstitial) ad->hidden = true;
}

void AdService::Destroy(AdHandle handle) {
  if (Ad* ad = find(handle)) {
    // The slot stays in _ads because removing it would shift the index behind every later handle.
    ad->state = AdState::Destroyed;
    ad->events = {};
  }
}

AdState AdService::state(AdHandle handle) const {
  return handle >= 1 && handle <= _ads.size() ? _ads[handle - 1].state : AdState::Destroyed;
}

bool AdService::IsLoaded(AdHandle handle) const {
  const AdState s = state(handle);
  return s == AdState::Loaded || s == AdState::Showing;
}

bool AdService::IsVisible(AdHandle handle) const {
  const Ad* ad = find(handle);
  if (!ad) return false;
  return ad->interstitial ? ad->state == AdState::Showing : ad->state == AdState::Loaded && !ad->hidden;
}

AdPosition AdService::position(AdHandle handle) const {
  const Ad* ad = find(handle);
  return ad ? ad->position : AdPosition::Top;
}

AdSize AdService::size(AdHandle handle) const {
  const Ad* ad = find(handle);
  return ad ? ad->size : AdSize::Banner;
}

const std::string& AdService::unitId(AdHandle handle) const {
  const Ad* ad = find(handle);
  return ad ? ad->unitId : kNoUnit;
}

AdEvents& AdService::events(AdHandle handle) {
  static AdEvents none;  // for a destroyed or unknown ad: wiring it does nothing
  Ad* ad = find(handle);
  if (!ad) {
    // Clears what an earlier caller may have assigned to the shared object, so it doesn't reach
    // the next one.
    none = {};
    return none;
  }
  return ad->events;
}

int AdService::liveCount() const {
  int n = 0;
  for (const Ad& ad : _ads) n += ad.state != AdState::Destroyed;
  return n;
}

void AdService::SimulateLeaveApplication(AdHandle handle) {
  // Just a flag that endFrame clears, so several taps within one frame give one event.
  if (Ad* ad = find(handle)) ad->leaving = true;
}

void AdService::endFrame() {
  // Collect first, call after: handlers create, load and destroy ads.
  _due.clear();
  const double now = _world.time().realTime;
  for (Ad& ad : _ads) {
    if (ad.state == AdState::Destroyed) continue;
    if (ad.state == AdState::Loading && now + kTimeSlack >= ad.dueAt) {
      ad.state = AdState::Loaded;
      // Pushes a copy, so a handler that destroys its own ad doesn't destroy the function being
      // run.
      if (ad.events.loaded) _due.push_back(ad.events.loaded);
    } else if (ad.state == AdState::Showing && now + kTimeSlack >= ad.dueAt) {
      ad.state = AdState::Closed;
      if (ad.events.closed) _due.push_back(ad.events.closed);
    }
    if (ad.leaving) {
      ad.leaving = false;
      if (ad.events.leftApplication) _due.push_back(ad.events.leftApplication);
    }
  }
  // An ad that a handler loads here is not looked at until the next endFrame, even with a load
  // time of 0.
  for (size_t i = 0; i < _due.size(); ++i) _due[i]();
}

}  // namespace lb

/*
 * Simulates video ads as a small state machine per placement, driven by the world's real time.
 * Initialize moves the placements from NotAvailable to Waiting, and endFrame makes them Ready when
 * their load time has passed. Show starts a ready one, and endFrame later ends it, queues its
 * result and sets it loading again. Callbacks run only from endFrame, never from inside Show.
 */
#include "platform/services/video_ad_service.hpp"

#include "platform/core/log.hpp"
#include "platform/services/service_settings.hpp"

namespace lb {

// Placement names are copied once, here; the timings and the result are read from the settings
// each time they are needed.
VideoAdService::VideoAdService(World& world) : _world(world), _settings(world.service<ServiceSettings>()) {
  for (const std::string& name : _settings.ads.placements) {
    Placement p;
    p.name = name;
    _placements.push_back(std::move(p));
  }
}

bool VideoAdService::isSupported() const { return _settings.ads.videoAdsSupported; }

void VideoAdService::Initialize(std::string_view gameId, bool testMode) {
  if (_initialized || !isSupported()) return;
  if (gameId.empty()) {
    Log::Error("video ads: cannot initialise: the game identifier is empty (set ads.videoAdGameID in "
               "settings/services.json)");
    return;
  }
  _initialized = true;
  // One due time is shared by all placements. With a 3 s load and a 5 s show, initialising at 10 s
  // gives Ready at 13 s; shown at once, the video ends at 18 s and is ready again at 21 s.
  const double ready = _world.time().realTime + _settings.ads.videoLoadSeconds;
  for (Placement& p : _placements) {
    p.state = PlacementState::Waiting;
    p.dueAt = ready;
  }
  Log::Info("video ads: initialised the desktop stand-in for game " + std::string(gameId) +
            (testMode ? " in test mode" : "") + "; videos are simulated and nothing is shown");
}

VideoAdService::Placement* VideoAdService::find(std::string_view name) {
  for (Placement& p : _placements)
    if (p.name == name) return &p;
  return nullptr;
}

const VideoAdService::Placement* VideoAdService::find(std::string_view name) const {
  return const_cast<VideoAdService*>(this)->find(name);
}

PlacementState VideoAdService::state(std::string_view placement) const {
  const Placement* p = find(placement);
  return p ? p->state : PlacementState::NotAvailable;
}

bool VideoAdService::IsReady(std::string_view placement) const { return state(placement) == PlacementState::Ready; }

bool VideoAdService::IsShowableAd(std::string_view placement) const { return find(placement) != nullptr; }

void VideoAdService::Show(std::string_view placement, Finished finished) {
  Placement* p = find(placement);
  if (!p || p->state != PlacementState::Ready) {
    Log::Warning("video ads: placement \"" + std::string(placement) + "\" is " +
                 (p ? "not ready" : "unknown (see ads.placements in settings/services.json)"));
    // Queued rather than called, so the caller of Show never has its handler run before Show
    // returns.
    if (finished) _refused.emplace_back(std::move(finished), ShowResult::Failed);
    return;
  }
  p->state = PlacementState::Showing;
  p->dueAt = _world.time().realTime + _settings.ads.videoShowSeconds;
  p->finished = std::move(finished);
  Log::Info("video ads: placement \"" + p->name + "\" shown (simulated)");
}

bool VideoAdService::isShowing() const {
  for (const Placement& p : _placements)
    if (p.state == PlacementState::Showing) return true;
  return false;
}

void VideoAdService::endFrame() {
  const AdSettings& s = _settings.ads;
  const double now = _world.time().realTime;
  _results.clear();
  // Takes the refusals and leaves an empty list behind. A handler whose Show is refused below adds
  // to that new list, not to the one being looped over, and hears of it next frame.
  _results.swap(_refused);
  for (Placement& p : _placements) {
    if (p.state == PlacementState::Waiting && now + kTimeSlack >= p.dueAt) {
      p.state = PlacementState::Ready;
    } else if (p.state == PlacementState::Showing && now + kTimeSlack >= p.dueAt) {
      const ShowResult result = s.videoResult == "failed"    ? ShowResult::Failed
                                : s.videoResult == "skipped" ? ShowResult::Skipped
                                                             : ShowResult::Finished;
      if (p.finished) _results.emplace_back(std::move(p.finished), result);
      // A moved-from std::function has an unspecified value, so it is cleared explicitly.
      p.finished = {};
      p.state = PlacementState::Waiting;
      p.dueAt = now + s.videoLoadSeconds;
    }
  }
  // Called last: a handler may show another placement.
  for (auto& [finished, result] : _results) finished(result);
}

}  // namespace lb

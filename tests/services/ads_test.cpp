/*
 * Drives the banner, interstitial and video ad services through simulated time and checks their
 * states, callbacks and log lines. The fixture feeds short load and show times into the world's
 * settings, and stepping the world is what makes ads load, close and report events. Tests
 * therefore follow one pattern: initialise, create or show, advance by the configured time, then
 * look at the state. Timings, results and platform support come from ServiceSettings, so a test
 * can steer an outcome by changing them.
 */
#include "platform/core/log.hpp"
#include "platform/services/ad_service.hpp"
#include "platform/services/service_settings.hpp"
#include "platform/services/video_ad_service.hpp"

#include <gtest/gtest.h>

namespace lb {
namespace {

// Load and show times in whole frames at 60 frames per second keep the expectations exact.
constexpr const char* kTimings = R"({ "ads": {
    "appID": "app", "bannerID": "banner", "interstitialID": "inter", "videoAdGameID": "game",
    "bannerLoadSeconds": 0.5, "interstitialLoadSeconds": 1, "interstitialShowSeconds": 2,
    "videoLoadSeconds": 1, "videoShowSeconds": 3 } })";

class AdsTest : public ::testing::Test {
 protected:
  // Runs after the members below are initialised, so both ad services have already been fetched
  // when the test timings arrive. EXPECT is used because the ASSERT macros return from the
  // function, which a constructor does not allow.
  AdsTest() { EXPECT_TRUE(world.service<ServiceSettings>().parse(kTimings, "test settings")); }
  // Turns seconds into whole frames, adding 0.5 so that a float product just under a whole number
  // is not cut to the frame before: 0.45 gives 27 frames and 0.05 gives 3.
  void seconds(float s) { world.step(static_cast<int>(s * 60 + 0.5f)); }

  // Declared before the world, so capturing starts before the world is built and ends after it is
  // gone. The two service references come last because they are taken from the world.
  LogCapture log;
  World world;
  AdService& ads = world.service<AdService>();
  VideoAdService& video = world.service<VideoAdService>();
};

TEST_F(AdsTest, InitialisationNeedsAnIdentifier) {
  EXPECT_FALSE(ads.Initialize(""));
  EXPECT_FALSE(ads.isInitialized());
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("ads.appID"));
  EXPECT_TRUE(ads.Initialize("app"));
  // A repeated call also succeeds, but it must add no second info line, as the count below checks.
  EXPECT_TRUE(ads.Initialize("app"));
  EXPECT_TRUE(ads.isInitialized());
  EXPECT_EQ(log.lines().size(), 2u);  // the error, then one info line
}

TEST_F(AdsTest, BannersShowOnceLoadedUnlessHiddenFirst) {
  ads.Initialize("app");
  int loaded = 0;
  const AdHandle small = ads.CreateBanner("banner", AdSize::Banner, AdPosition::Top);
  const AdHandle large = ads.CreateBanner("banner", AdSize::MediumRectangle, AdPosition::BottomRight);
  ads.events(small).loaded = [&] { ++loaded; };
  ads.Load(small);
  ads.Load(large);
  // Hiding during the load is remembered: the load still completes, but the banner does not appear
  // until Show is called.
  ads.Hide(large);
  EXPECT_EQ(ads.state(small), AdState::Loading);
  seconds(0.45f);
  EXPECT_FALSE(ads.IsLoaded(small));
  // 27 + 3 = 30 frames, exactly the 0.5 seconds set for a banner, so the load ends on this step
  // and not earlier.
  seconds(0.05f);
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(ads.IsVisible(small));
  EXPECT_TRUE(ads.IsLoaded(large));
  EXPECT_FALSE(ads.IsVisible(large));
  EXPECT_EQ(ads.position(large), AdPosition::BottomRight);
  EXPECT_EQ(ads.size(large), AdSize::MediumRectangle);

  ads.Show(large);
  ads.Hide(small);
  EXPECT_TRUE(ads.IsVisible(large));
  EXPECT_FALSE(ads.IsVisible(small));

  ads.Destroy(small);
  // The handle stays usable after Destroy, and events() must still return something that can be
  // assigned to. A handler that did run would push the count to 101.
  ads.events(small).loaded = [&] { loaded += 100; };  // wiring a destroyed ad does nothing
  ads.Load(small);
  seconds(1);
  EXPECT_EQ(ads.state(small), AdState::Destroyed);
  EXPECT_EQ(loaded, 1);
  // The large banner is the one left.
  EXPECT_EQ(ads.liveCount(), 1);
}

TEST_F(AdsTest, AnInterstitialShowsOnlyWhenLoadedAndIsUsedUpWhenClosed) {
  ads.Initialize("app");
  std::vector<AdHandle> made;
  std::vector<std::string> order;
  // A std::function rather than a plain lambda, because the closed handler has to call it again by
  // name. It is captured by reference and so must outlive the handlers that can still run.
  std::function<void()> request = [&] {
    const AdHandle ad = ads.CreateInterstitial("inter");
    made.push_back(ad);
    ads.events(ad).loaded = [&] { order.push_back("loaded"); };
    ads.events(ad).closed = [&] {
      order.push_back("closed");
      // Adds an ad to the service while a handler of another ad is still running, so the service
      // must tolerate its set of ads growing in the middle of a callback.
      request();  // a fresh one for next time, made from inside the handler
    };
    ads.Load(ad);
  };
  request();
  // An early Show is dropped, not queued: the ad is still only loaded, and not visible, when its
  // load time is over.
  ads.Show(made[0]);  // not loaded yet: nothing
  EXPECT_EQ(ads.state(made[0]), AdState::Loading);
  seconds(1);
  ASSERT_TRUE(ads.IsLoaded(made[0]));
  ads.Show(made[0]);
  EXPECT_TRUE(ads.IsVisible(made[0]));
  // The configured show time of 2 seconds passes, which closes the ad and runs the closed handler.
  seconds(2);
  EXPECT_EQ(ads.state(made[0]), AdState::Closed);
  ads.Show(made[0]);
  EXPECT_FALSE(ads.IsVisible(made[0]));
  ASSERT_EQ(made.size(), 2u);
  // The second ad began loading inside the closed handler, so one more second makes it ready.
  seconds(1);
  EXPECT_TRUE(ads.IsLoaded(made[1]));
  EXPECT_EQ(order, (std::vector<std::string>{"loaded", "closed", "loaded"}));
}

TEST_F(AdsTest, LeavingTheApplicationIsReportedAndAnAdWithoutUnitNeverLoads) {
  ads.Initialize("app");
  const AdHandle banner = ads.CreateBanner("banner", AdSize::Banner, AdPosition::Top);
  bool left = false;
  ads.events(banner).leftApplication = [&] { left = true; };
  ads.SimulateLeaveApplication(banner);
  EXPECT_FALSE(left);  // events arrive at the end of the frame
  world.step();
  EXPECT_TRUE(left);

  const AdHandle broken = ads.CreateInterstitial("");
  EXPECT_EQ(log.errorCount(), 1);
  // Creation reported the missing unit but still returned a handle. Load then has no effect, even
  // after 5 seconds, well past the 1 second an interstitial takes.
  ads.Load(broken);
  seconds(5);
  EXPECT_EQ(ads.state(broken), AdState::Created);
}

TEST_F(AdsTest, VideoPlacementsBecomeReadyPlayAndReloadDeterministically) {
  EXPECT_TRUE(video.isSupported());
  // Placements do not exist for callers until Initialize; after it they wait out their load time.
  EXPECT_EQ(video.state("video"), PlacementState::NotAvailable);
  video.Initialize("game", false);
  EXPECT_EQ(video.state("rewardedVideo"), PlacementState::Waiting);
  seconds(1);
  EXPECT_TRUE(video.IsReady("video"));
  EXPECT_TRUE(video.IsShowableAd("rewardedVideo"));
  EXPECT_FALSE(video.IsShowableAd("banner"));

  std::vector<ShowResult> results;
  video.Show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
  EXPECT_TRUE(video.isShowing());
  EXPECT_FALSE(video.IsReady("rewardedVideo"));
  EXPECT_TRUE(video.IsReady("video"));
  // The refusal is reported ahead of the running video's own result, so Failed stands before
  // Finished in the list, and the video already playing is not disturbed.
  video.Show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });  // busy: fails
  seconds(3);
  EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed, ShowResult::Finished}));
  EXPECT_FALSE(video.isShowing());
  // A shown placement starts loading again once its video ends, and is ready after another second.
  seconds(1);
  EXPECT_TRUE(video.IsReady("rewardedVideo"));
  EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(AdsTest, VideoSettingsDecideSupportAndTheResult) {
  ServiceSettings& settings = world.service<ServiceSettings>();
  video.Initialize("", false);
  EXPECT_FALSE(video.isInitialized());
  EXPECT_TRUE(log.contains("ads.videoAdGameID"));

  settings.ads.videoResult = "failed";
  video.Initialize("game", true);
  seconds(1);
  // Starts as the opposite of the expected value, so the check passes only if the callback really
  // ran.
  ShowResult result = ShowResult::Finished;
  video.Show("video", [&](ShowResult r) { result = r; });
  seconds(3);
  EXPECT_EQ(result, ShowResult::Failed);

  World other;
  // Set before the video service is fetched and initialised; a valid game identifier must then not
  // be enough to initialise it.
  other.service<ServiceSettings>().ads.videoAdsSupported = false;
  VideoAdService& unsupported = other.service<VideoAdService>();
  unsupported.Initialize("game", false);
  EXPECT_FALSE(unsupported.isSupported());
  EXPECT_FALSE(unsupported.isInitialized());
}

}  // namespace
}  // namespace lb

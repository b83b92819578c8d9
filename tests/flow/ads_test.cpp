// The ad gateway on its own (offline start, the interstitial's renewal, one instance, the pause screen's choice,
// test identifiers, a failed rewarded video) and along the game's flow, and the share button.

#include "flow_fixture.hpp"

#include "flow/share_and_rate.hpp"
#include "platform/services/reachability.hpp"
#include "platform/services/share_service.hpp"
#include "platform/services/video_ad_service.hpp"

namespace lb::test {
namespace {

// Gives each test a gateway built in the otherwise empty world of the flow fixture. Ad loading and
// playing advance with the frames the test runs, so a test sets the conditions, runs enough time
// and then reads the states from the services.
class AdsTest : public FlowTest {
 protected:
  // The component only starts in the step, so connectivity and settings must be set before calling
  // this. While online, the returned gateway already has its ads created and loading.
  Ads_Manager& make() {
    Ads_Manager* m = world.CreateObject("Ads")->AddComponent<Ads_Manager>();
    world.step();
    return *m;
  }
  AdService& service() { return world.service<AdService>(); }
  void setOnline(bool online) { world.service<Reachability>().setReachable(online); }
};

TEST_F(AdsTest, OfflineStartMakesNoAdsUntilACallWhileOnline) {
  setOnline(false);
  Ads_Manager& ads = make();
  ads.ShowSmallBanner();
  ads.ShowInterstitial();
  EXPECT_FALSE(ads.initialized());
  EXPECT_EQ(0, service().liveCount());

  setOnline(true);
  ads.ShowSmallBanner();  // initialises only
  EXPECT_TRUE(ads.initialized());
  // The same count is checked after a second gateway appears in
  // ALaterCopyRemovesItselfAndLeavesTheFirstInCharge, so it stands for one full set of ads.
  EXPECT_EQ(4, service().liveCount());
  EXPECT_TRUE(world.service<VideoAdService>().isInitialized());
  run(1.5f);
  EXPECT_FALSE(service().IsVisible(ads.smallBanner()));  // loaded outside the splash: it waits for a show
  EXPECT_FALSE(service().IsVisible(ads.largeBanner()));
  ads.ShowSmallBanner();
  EXPECT_TRUE(service().IsVisible(ads.smallBanner()));
}

TEST_F(AdsTest, ClosedInterstitialIsReplacedAndAnUnloadedOneIsNotShown) {
  Ads_Manager& ads = make();
  // The handle is kept because the gateway moves on to a new interstitial once this one closes;
  // asking again later would give the successor.
  AdHandle first = ads.currentInterstitial();
  ads.ShowInterstitial();
  // A show request during loading leaves the ad loading; the one after 2.1 s (126 frames)
  // succeeds.
  EXPECT_EQ(AdState::Loading, service().state(first));
  run(2.1f);
  ads.ShowInterstitial();
  EXPECT_EQ(AdState::Showing, service().state(first));
  run(3.1f);
  EXPECT_EQ(AdState::Closed, service().state(first));
  EXPECT_NE(first, ads.currentInterstitial());
  EXPECT_EQ(AdState::Loading, service().state(ads.currentInterstitial()));
}

TEST_F(AdsTest, ALaterCopyRemovesItselfAndLeavesTheFirstInCharge) {
  Ads_Manager& first = make();
  GameObject* copy = world.CreateObject("AdsAgain");
  copy->AddComponent<Ads_Manager>();
  // The copy is destroyed during the next step, which leaves the raw pointer dangling; the Ref
  // turns empty instead and can be tested.
  Ref<GameObject> copyRef(copy);
  world.step();
  EXPECT_FALSE(copyRef);
  EXPECT_EQ(&first, Ads_Manager::Instance);
  EXPECT_EQ(4, service().liveCount());
  EXPECT_TRUE(first.gameObject().survivesSceneLoads());
}

TEST_F(AdsTest, PauseAdPrefersAReadyVideoAndFallsBackToTheInterstitial) {
  Ads_Manager& ads = make();
  run(3.1f);  // the video placements and the interstitial have loaded
  VideoAdService& videos = world.service<VideoAdService>();
  ads.ShowVideoOrInterstitial();
  EXPECT_EQ(PlacementState::Showing, videos.state("video"));
  // Only one of the two may be used per call: the interstitial is ready as well, yet stays loaded
  // for the next request.
  EXPECT_EQ(AdState::Loaded, service().state(ads.currentInterstitial()));
  ads.ShowVideoOrInterstitial();  // the video plays: not ready
  EXPECT_EQ(AdState::Showing, service().state(ads.currentInterstitial()));
}

TEST_F(AdsTest, TestModeUsesTheTestIdentifiers) {
  // Built by hand instead of through make(), which steps the world before returning: the
  // identifiers are chosen in that first step, so the flag has to be set ahead of it.
  Ads_Manager* m = world.CreateObject("Ads")->AddComponent<Ads_Manager>();
  m->enableTestMode = true;
  world.step();
  const AdSettings& settings = world.service<ServiceSettings>().ads;
  EXPECT_EQ(settings.testBannerID, service().unitId(m->smallBanner()));
  EXPECT_EQ(settings.testInterstitialID, service().unitId(m->currentInterstitial()));
}

TEST_F(AdsTest, FailedRewardedVideoIsLogged) {
  world.service<ServiceSettings>().ads.videoResult = "failed";
  Ads_Manager& ads = make();
  run(3.1f);
  ASSERT_TRUE(ads.isRewardedReady());
  // Without a ready video the show request could not reach the failure under test, so this stops
  // the test early.
  LogCapture log;
  ads.ShowRewardedVideoAd();
  run(5.1f);
  EXPECT_TRUE(log.contains("Video failed to show."));
}

TEST_F(AdsTest, PlacementsFollowTheGameFlow) {
  // With this stored, pressing Play leads straight on to Scene_1, without the name screen of a
  // first launch.
  prefs().SetInt("FIRSTTIME", 1);
  load("Splash");
  run(1.5f);
  Ads_Manager* ads = Ads_Manager::Instance;
  ASSERT_TRUE(ads);
  EXPECT_TRUE(service().IsVisible(ads->smallBanner()));  // the splash keeps it once loaded
  run(2.7f);
  ASSERT_EQ("MainMenu", world.sceneName());
  EXPECT_EQ(ads, Ads_Manager::Instance);  // the menu's own copy went

  press("Canvas/MainMenuPanel/PlayButton");
  EXPECT_FALSE(service().IsVisible(ads->smallBanner()));
  // The gateway has lived through the splash for 4.2 s by now, longer than the 2.1 s that suffice
  // for an interstitial to load.
  EXPECT_EQ(AdState::Showing, service().state(ads->currentInterstitial()));
  run(4.1f);
  ASSERT_EQ("Scene_1", world.sceneName());
  EXPECT_TRUE(service().IsVisible(ads->smallBanner()));
  EXPECT_FALSE(service().IsVisible(ads->largeBanner()));

  press("GamePlayUI/PauseButton");
  EXPECT_EQ(PlacementState::Showing, world.service<VideoAdService>().state("video"));
  EXPECT_FALSE(service().IsVisible(ads->smallBanner()));
  EXPECT_TRUE(service().IsVisible(ads->largeBanner()));
  press("Menus/PausePanel/ResumeButton");
  EXPECT_TRUE(service().IsVisible(ads->smallBanner()));
  EXPECT_FALSE(service().IsVisible(ads->largeBanner()));

  // The win: the small banner goes at once, an interstitial after 1 s, the large banner with the panel.
  run(3);  // the interstitial shown at Play has closed and its successor loaded
  // The search starts at Level1 so that the trigger found belongs to the level being played.
  GameObject* goal = &find("Level1")->transform().FindDeep("WinTrigger")->gameObject();
  // The hero's position is at his feet, so he is placed 1.4 below the trigger to bring his body
  // level with it.
  world.Find("Hero")->transform().setPosition(goal->transform().position() - Vec3(0, 1.4f, 0));
  // Physics advances in steps of 0.02 s but a frame lasts 1/60 s, so a single frame can pass
  // without a physics step; two frames (0.033 s) contain at least one, which lets the trigger
  // notice him.
  world.step(2);
  EXPECT_FALSE(service().IsVisible(ads->smallBanner()));
  // Taken before the wait, so the check after it follows this very ad even if the gateway has
  // moved on.
  AdHandle next = ads->currentInterstitial();
  EXPECT_EQ(AdState::Loaded, service().state(next));
  run(1.0f);
  EXPECT_EQ(AdState::Showing, service().state(next));
  EXPECT_FALSE(service().IsVisible(ads->largeBanner()));
  run(1.0f);
  EXPECT_TRUE(service().IsVisible(ads->largeBanner()));
}

TEST_F(AdsTest, ShareSendsTheTextOnlyWhenOnline) {
  ShareAndRate* share = world.CreateObject("Share")->AddComponent<ShareAndRate>();
  share->subject = "Ledgeblade";
  share->URL = "come and play";
  setOnline(false);
  share->OnAndroidTextSharingClick();
  world.step();
  EXPECT_EQ(0, world.service<ShareService>().shareCount());
  setOnline(true);
  share->OnAndroidTextSharingClick();
  world.step();
  // A count of one, not two, also shows that the click made offline was dropped and not kept for
  // later.
  EXPECT_EQ(1, world.service<ShareService>().shareCount());
  EXPECT_EQ("Ledgeblade", world.service<ShareService>().lastSubject());
  EXPECT_EQ("come and play", world.service<ShareService>().lastText());
}

}  // namespace
}  // namespace lb::test

/*
 * Checks the smaller platform services: where data is kept, how settings are loaded, and how
 * analytics, links, sharing, reachability and quitting behave. Most tests build a World, fetch a
 * service from it and compare its state, its files or the captured log with what is expected.
 * Order matters where a service takes a path from elsewhere: the data directory or settings file
 * is set before the service that uses it is first fetched. Environment variables and the settings
 * file path are shared by the whole process, so tests that change them put them back.
 */
#include "platform/core/log.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/application.hpp"
#include "platform/services/data_directory.hpp"
#include "platform/services/reachability.hpp"
#include "platform/services/service_settings.hpp"
#include "platform/services/share_service.hpp"
#include "platform/services/url_opener.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <optional>

namespace lb {
namespace {

TEST(DataDirectory, EnvironmentDecidesInOrder) {
  struct Case {
    const char* override;
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // From strongest to weakest: the override is used exactly as given, XDG_DATA_HOME gets a
  // subdirectory, and HOME gets the usual .local/share path. A relative XDG path is passed over,
  // and with nothing set a relative directory name remains.
  const Case cases[] = {
      {"/tmp/lb-data", "/xdg", "/home/p", "/tmp/lb-data"},
      {nullptr, "/xdg", "/home/p", "/xdg/ledgeblade"},
      {nullptr, "relative/xdg", "/home/p", "/home/p/.local/share/ledgeblade"},
      {nullptr, nullptr, "/home/p", "/home/p/.local/share/ledgeblade"},
      {nullptr, nullptr, nullptr, "ledgeblade-data"},
  };
  const char* names[] = {"LEDGEBLADE_DATA_DIR", "XDG_DATA_HOME", "HOME"};
  // An optional keeps a variable that was unset apart from one set to an empty value. The text is
  // copied because a later setenv may invalidate the pointer getenv returned.
  std::optional<std::string> saved[3];
  for (int i = 0; i < 3; ++i)
    if (const char* v = std::getenv(names[i])) saved[i] = v;
  for (const Case& c : cases) {
    const char* values[] = {c.override, c.xdg, c.home};
    for (int i = 0; i < 3; ++i) values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
    // EXPECT rather than ASSERT, so a mismatch does not leave the function before the environment
    // is restored.
    EXPECT_EQ(DefaultDataDirectory(), std::filesystem::path(c.expected));
  }
  // Later tests in the same process read these variables too, so each one returns to its old value
  // or to being unset.
  for (int i = 0; i < 3; ++i) saved[i] ? setenv(names[i], saved[i]->c_str(), 1) : unsetenv(names[i]);
}

TEST(ServiceSettings, TheShippedFileLoadsWithEveryIdentifierSet) {
  LogCapture log;
  World world;
  const ServiceSettings& s = world.service<ServiceSettings>();
  // The streamed part is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  for (const std::string* id : {&s.ads.appID, &s.ads.bannerID, &s.ads.interstitialID, &s.ads.videoAdGameID,
                                &s.ads.testBannerID, &s.ads.testInterstitialID, &s.store.rateURL,
                                &s.store.promotionURL})
    EXPECT_FALSE(id->empty());
  EXPECT_EQ(s.ads.placements, (std::vector<std::string>{"video", "rewardedVideo"}));
  EXPECT_TRUE(UrlOpener::IsWebLink(s.store.rateURL));
  EXPECT_TRUE(UrlOpener::IsWebLink(s.store.promotionURL));
}

// Every kind of bad input makes parse return false and log the source name with the JSON path of
// the problem, while the settings compared keep their earlier values.
TEST(ServiceSettings, ProblemsNameTheFileAndPathAndKeepTheOldValue) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {R"({ "ads": { "appId": "x" } })", "services.json: /ads/appId: unknown field"},
      {R"({ "ads": { "bannerLoadSeconds": -1 } })", "services.json: /ads/bannerLoadSeconds: expected a number"},
      {R"({ "ads": { "placements": ["video", 3] } })", "services.json: /ads/placements: expected an array"},
      {R"({ "ads": { "videoResult": "maybe" } })", "services.json: /ads/videoResult: expected"},
      {R"({ "store": { "rateURL": 5 } })", "services.json: /store/rateURL: expected a string"},
      {R"({ "reachable": "yes" })", "services.json: /reachable: expected true or false"},
      {R"({ "ads": [] })", "services.json: /ads: expected an object"},
      {R"({ "ads": )", "services.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    World world;
    ServiceSettings& s = world.service<ServiceSettings>();
    // A copy, not a reference: a reference would compare the settings with themselves after
    // parsing.
    const AdSettings before = s.ads;
    EXPECT_FALSE(s.parse(c.text, "services.json")) << c.text;
    EXPECT_TRUE(log.contains(c.expected)) << c.text << " → " << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_EQ(s.ads.appID, before.appID);
    EXPECT_EQ(s.ads.placements, before.placements);
    EXPECT_EQ(s.ads.videoResult, before.videoResult);
  }
}

TEST(Analytics, EventsAreAppendedAsJsonLines) {
  TempDir dir;
  LogCapture log;
  {
    World world;
    // Has to come before Analytics is fetched, since the log's location depends on it.
    world.service<ServiceSettings>().dataDir = dir.path() / "data";
    Analytics& analytics = world.service<Analytics>();
    analytics.CustomEvent("0.02");
    // Three frames pass between the events, which is why levelStart is expected to carry frame 3.
    world.step(3);
    analytics.LevelStart(4);
    analytics.LevelComplete(4);
  }
  World next;
  // A second writer opens the same path after the first world is gone. It must append: three lines
  // from before plus this one make the four expected below.
  Analytics again(next, dir.path() / "data" / "analytics.jsonl");
  again.CustomEvent("with \"quotes\"");

  std::ifstream in(dir.path() / "data" / "analytics.jsonl");
  std::vector<nlohmann::json> lines;
  // parse() throws on malformed text, so a line that is not complete JSON ends the test here.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["event"], "custom");
  EXPECT_EQ(lines[0]["name"], "0.02");
  EXPECT_EQ(lines[1]["event"], "levelStart");
  EXPECT_EQ(lines[1]["level"], 4);
  EXPECT_EQ(lines[1]["frame"], 3);
  EXPECT_EQ(lines[2]["event"], "levelComplete");
  EXPECT_EQ(lines[3]["name"], "with \"quotes\"");
  EXPECT_TRUE(lines[3]["utc"].is_string());
  EXPECT_TRUE(log.lines().empty());
}

TEST(Analytics, AnUnwritableLogIsReportedOnceAndTheGameGoesOn) {
  TempDir dir;
  // A regular file stands where the log's parent directory would have to be, so the log can be
  // neither created nor opened.
  std::ofstream(dir / "file") << "a file where a directory should be";
  LogCapture log;
  World world;
  Analytics analytics(world, dir / "file" / "analytics.jsonl");
  analytics.LevelStart(1);
  analytics.LevelComplete(1);
  EXPECT_EQ(analytics.written(), 0);
  // Two events were lost but only one line is logged; repeated events must not flood the log.
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("analytics.jsonl"));
}

TEST(UrlOpener, OnlyWebLinksAreAcceptedAndHeadlessRunsOnlyRecordThem) {
  struct Case {
    const char* url;
    bool accepted;
  };
  // The scheme is matched without regard to case. The refused links cover other schemes, a missing
  // host, a space, a line break and a leading dash.
  const Case cases[] = {
      {"https://store.example.com/apps/details?id=a.b", true},
      {"HTTP://example.com", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https:///path", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--help", false},
      {"-https://example.com", false},
      {"", false},
  };
  LogCapture log;
  World world;
  UrlOpener& opener = world.service<UrlOpener>();
  // An ASSERT, because with an interactive opener the loop below would open real pages on the
  // machine running the tests.
  ASSERT_FALSE(opener.interactive());
  int accepted = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(opener.Open(c.url), c.accepted) << c.url;
    // Adds 1 or 0 for true or false, so the expected number follows the table: 2 with the present
    // rows.
    accepted += c.accepted;
  }
  ASSERT_EQ(opener.opened().size(), static_cast<size_t>(accepted));
  EXPECT_EQ(opener.opened().front(), cases[0].url);
  // A refused link is not treated as an error.
  EXPECT_EQ(log.errorCount(), 0);
}

TEST(SmallServices, ReachabilityShareAndApplication) {
  LogCapture log;
  World world;
  Reachability& net = world.service<Reachability>();
  EXPECT_TRUE(net.IsReachable());
  net.setReachable(false);
  EXPECT_FALSE(net.IsReachable());

  ShareService& share = world.service<ShareService>();
  share.ShareText("Ledgeblade", "Play with me");
  EXPECT_EQ(share.lastSubject(), "Ledgeblade");
  EXPECT_EQ(share.lastText(), "Play with me");
  EXPECT_TRUE(log.contains("Play with me"));

  Application& app = world.service<Application>();
  EXPECT_FALSE(Application::version().empty());
  EXPECT_EQ(Application::platform(), RuntimePlatform::Linux);
  EXPECT_EQ(Application::platformName(), "Linux");
  EXPECT_FALSE(Application::isMobile());
  app.setScreenNeverSleeps(true);
  EXPECT_TRUE(app.screenNeverSleeps());
  EXPECT_FALSE(world.quitRequested());
  // Quit only records a request on the world; the process goes on, so the test can check the flag
  // afterwards.
  app.Quit(0);
  EXPECT_TRUE(world.quitRequested());
}

// Another assets folder's settings replace the source tree's whole: nothing is read from the tree first.
TEST(ServiceSettingsFile, SettingsComeOnlyFromTheFileNamed) {
  TempDir dir;
  std::ofstream(dir / "services.json") << R"({ "ads": { "bannerID": "other-banner" } })";
  // The path is static and so shared by all worlds; it must be set before this world fetches its
  // settings.
  ServiceSettings::SetFile(dir / "services.json");
  World world;
  const AdSettings& ads = world.service<ServiceSettings>().ads;
  // Put back right after the settings have been loaded, ahead of the checks, so later tests read
  // the usual file again. The reference above stays valid because its world is still alive.
  ServiceSettings::SetFile(std::filesystem::path(LB_ASSETS_DIR) / "settings/services.json");
  EXPECT_EQ(ads.bannerID, "other-banner");
  EXPECT_EQ(ads.appID, "") << "a value from the source tree's settings";
}

}  // namespace
}  // namespace lb

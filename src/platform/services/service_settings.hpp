#pragma once
// Settings every platform service reads when it is made: where the player's data lives, whether a person is at
// the screen (URLs really open), and the ad and store settings from assets/settings/services.json. Identifiers
// and links live only in that file; in code they default to empty.
//
// Configure it first (the executable does, from its command line; tests set `dataDir`), before other services
// are made: they read it in their constructors.

#include "platform/core/world.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace lb {

/// Slack when the simulated services compare times: virtual frame times add up in binary, so 30 frames of
/// 1/60 s may fall a hair short of 0.5 s.
inline constexpr double kTimeSlack = 1e-6;

/// The ad stand-in's identifiers and its simulated timings (seconds of the world's real time).
struct AdSettings {
  std::string appID;
  std::string bannerID;
  std::string interstitialID;
  std::string videoAdGameID;
  std::string testBannerID;        ///< used instead of bannerID in test mode
  std::string testInterstitialID;  ///< used instead of interstitialID in test mode
  bool enableTestMode = false;
  std::vector<std::string> placements = {"video", "rewardedVideo"};
  float bannerLoadSeconds = 1;
  float interstitialLoadSeconds = 2;
  float interstitialShowSeconds = 3;  ///< how long a shown interstitial stays before it reports closed
  float videoLoadSeconds = 3;
  float videoShowSeconds = 5;         ///< how long a shown video plays before it reports its result
  bool videoAdsSupported = true;      ///< false: the video service reports an unsupported platform
  std::string videoResult = "finished";  ///< what a shown video reports: "finished", "skipped" or "failed"
};

struct StoreSettings {
  std::string rateURL;       ///< the game's own store page
  std::string promotionURL;  ///< a promoted game's store page
};

class ServiceSettings : public WorldService {
 public:
  /// Reads the settings file (see `SetFile`); the data directory is DefaultDataDirectory().
  explicit ServiceSettings(World& world);
  /// The file every ServiceSettings made from now on reads: default <source assets>/settings/services.json; a run
  /// with another assets folder points it there, so no value comes from the source tree.
  static void SetFile(std::filesystem::path file);

  /// Replaces the ad and store settings with a file's; problems are logged (file and JSON path) and the fields
  /// concerned keep their values. False when the file is missing or had problems.
  bool load(const std::filesystem::path& file);
  /// Parses settings text; `source` names it in messages.
  bool parse(std::string_view text, std::string_view source);

  std::filesystem::path dataDir;
  /// A player is at the screen: URLs open in the browser. Off for headless runs and tests (links are recorded).
  bool interactive = false;
  /// Whether the network starts out reachable.
  bool reachable = true;
  AdSettings ads;
  StoreSettings store;
};

}  // namespace lb

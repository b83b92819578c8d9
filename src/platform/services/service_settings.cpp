/*
 * Loads the ad, store and network settings from a JSON file into the fields other services read.
 * Construction sets the data directory and then goes through load, which reads the whole file and
 * hands its text to parse. There a Reader walks the objects, stores each valid value straight into
 * its field and logs each problem with its JSON path. SetFile changes the path shared by all
 * instances, so it must run before the first one is made.
 */
#include "platform/services/service_settings.hpp"

#include "platform/core/json_depth.hpp"
#include "platform/core/log.hpp"
#include "platform/services/data_directory.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#ifndef LB_DEFAULT_ASSETS_DIR
// Used when the build defines no folder; being relative, it resolves against the working
// directory.
#define LB_DEFAULT_ASSETS_DIR "assets"
#endif

namespace lb {
namespace {

using Json = nlohmann::json;

// Type-checks values and remembers whether any problem occurred. It carries on after an error, so
// one pass reports every bad field. It keeps only a view of the source name, which must outlive
// it.
class Reader {
 public:
  explicit Reader(std::string_view source) : _source(source) {}
  bool ok() const { return _ok; }

  // Nothing sets the flag back to true, so one error makes the whole parse report false.
  void error(const std::string& path, const std::string& what) {
    Log::Error("settings: " + std::string(_source) + ": " + path + ": " + what);
    _ok = false;
  }

  // Walks one object: each key must be known; `read` returns false for an unknown key.
  template <class Fn>
  void object(const Json& j, const std::string& path, Fn&& read) {
    // The root has an empty path, shown as "/" in messages; below it paths grow by key, such as
    // "/ads" and then "/ads/appID".
    if (!j.is_object()) return error(path.empty() ? "/" : path, "expected an object");
    for (const auto& [key, value] : j.items())
      if (!read(key, value, path + "/" + key)) error(path + "/" + key, "unknown field");
  }

  void get(const Json& v, const std::string& path, std::string& out) {
    if (v.is_string()) out = v.get<std::string>();
    else error(path, "expected a string");
  }
  void get(const Json& v, const std::string& path, bool& out) {
    if (v.is_boolean()) out = v.get<bool>();
    else error(path, "expected true or false");
  }
  // Whole numbers pass too, so 2 and 2.5 are both accepted; a negative number leaves the old value
  // in place.
  void get(const Json& v, const std::string& path, float& out) {
    if (v.is_number() && v.get<double>() >= 0) out = v.get<float>();
    else error(path, "expected a number of seconds ≥ 0");
  }
  void get(const Json& v, const std::string& path, std::vector<std::string>& out) {
    if (!v.is_array()) return error(path, "expected an array of names");
    // Names gather in a local list, so a bad element halfway through leaves the current list
    // untouched.
    std::vector<std::string> names;
    for (const Json& e : v) {
      if (!e.is_string()) return error(path, "expected an array of names");
      names.push_back(e.get<std::string>());
    }
    out = std::move(names);
  }

 private:
  std::string_view _source;
  bool _ok = true;
};

// Returns whether the key matched, not whether the value was valid. A chain of calls joined by ||
// therefore stops at the matching name, and a value of the wrong type isn't reported a second time
// as an unknown field.
template <class T>
bool field(Reader& r, const std::string& key, const char* name, const Json& v, const std::string& path, T& out) {
  if (key != name) return false;
  r.get(v, path, out);
  return true;
}

}  // namespace

namespace {
// The function-local static is built on first use, so the path exists whenever SetFile or a
// constructor asks for it.
std::filesystem::path& settingsFile() {
  static std::filesystem::path file = std::filesystem::path(LB_DEFAULT_ASSETS_DIR) / "settings" / "services.json";
  return file;
}
}  // namespace

// The result of load is not needed here: after a failure the fields keep their defaults, and load
// has logged the reason.
ServiceSettings::ServiceSettings(World&) : dataDir(DefaultDataDirectory()) { load(settingsFile()); }

void ServiceSettings::SetFile(std::filesystem::path file) { settingsFile() = std::move(file); }

bool ServiceSettings::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Warning("settings: cannot read " + file.string() + "; ads have no identifiers and store links are empty");
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str(), file.string());
}

bool ServiceSettings::parse(std::string_view text, std::string_view source) {
  // Nesting depth is checked on the raw text, before the JSON library gets to parse it.
  if (std::string deep = JsonDepthProblem(text); !deep.empty()) {
    Log::Error("settings: " + std::string(source) + ": " + deep);
    return false;
  }
  Json j;
  try {
    j = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const Json::exception& e) {
    Log::Error("settings: " + std::string(source) + ": not valid JSON: " + e.what());
    return false;
  }
  Reader r(source);
  // Values are applied as they are met. For {"reachable": false, "x": 1} the flag becomes false
  // and stays so, though parse returns false for the unknown "x". Text that is not valid JSON
  // never gets this far and changes nothing.
  r.object(j, "", [&](const std::string& key, const Json& v, const std::string& path) {
    if (key == "ads") {
      r.object(v, path, [&](const std::string& k, const Json& f, const std::string& p) {
        AdSettings& a = ads;
        return field(r, k, "appID", f, p, a.appID) || field(r, k, "bannerID", f, p, a.bannerID) ||
               field(r, k, "interstitialID", f, p, a.interstitialID) ||
               field(r, k, "videoAdGameID", f, p, a.videoAdGameID) ||
               field(r, k, "testBannerID", f, p, a.testBannerID) ||
               field(r, k, "testInterstitialID", f, p, a.testInterstitialID) ||
               field(r, k, "enableTestMode", f, p, a.enableTestMode) ||
               field(r, k, "placements", f, p, a.placements) ||
               field(r, k, "bannerLoadSeconds", f, p, a.bannerLoadSeconds) ||
               field(r, k, "interstitialLoadSeconds", f, p, a.interstitialLoadSeconds) ||
               field(r, k, "interstitialShowSeconds", f, p, a.interstitialShowSeconds) ||
               field(r, k, "videoLoadSeconds", f, p, a.videoLoadSeconds) ||
               field(r, k, "videoShowSeconds", f, p, a.videoShowSeconds) ||
               field(r, k, "videoAdsSupported", f, p, a.videoAdsSupported) ||
               field(r, k, "videoResult", f, p, a.videoResult);
      });
      // The string reader accepts any text, so the allowed words are checked once the whole object
      // is read. A wrong word is replaced by "finished", not by the earlier value.
      if (ads.videoResult != "finished" && ads.videoResult != "skipped" && ads.videoResult != "failed") {
        r.error(path + "/videoResult", "expected \"finished\", \"skipped\" or \"failed\"");
        ads.videoResult = "finished";
      }
      // The key itself is known; errors inside the object are already recorded in the Reader.
      return true;
    }
    if (key == "store") {
      r.object(v, path, [&](const std::string& k, const Json& f, const std::string& p) {
        return field(r, k, "rateURL", f, p, store.rateURL) || field(r, k, "promotionURL", f, p, store.promotionURL);
      });
      return true;
    }
    return field(r, key, "reachable", v, path, reachable);
  });
  return r.ok();
}

}  // namespace lb

/*
 * Keeps named values in a map that is loaded once at construction and written back as a whole JSON
 * object. The setters and deletions change the map and call changed, which marks it dirty;
 * endFrame, an explicit call or the destructor then reaches Save. Two flags hold writing back:
 * _persistent turns it off for the run when a bad file could not be moved, and _saveFailed stops
 * endFrame from retrying until the next change.
 */
#include "platform/services/preferences.hpp"

#include "platform/core/json_depth.hpp"
#include "platform/core/log.hpp"
#include "platform/services/atomic_file.hpp"
#include "platform/services/service_settings.hpp"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace lb {
namespace {
using Json = nlohmann::json;
}

Preferences::Preferences(World& world) : Preferences(world.service<ServiceSettings>().dataDir / "preferences.json") {}

Preferences::Preferences(std::filesystem::path file) : _file(std::move(file)) { load(); }

// Tries once more even after a failed write, because Save itself doesn't stop at _saveFailed.
Preferences::~Preferences() { Save(); }

void Preferences::load() {
  std::error_code ec;
  if (!std::filesystem::exists(_file, ec)) return;  // first launch
  std::ifstream in(_file, std::ios::binary);
  if (!in) return setAside(std::string("it cannot be read (") + std::strerror(errno) + ")");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return setAside("it cannot be read");

  // Checked before parsing, so a document nested too deeply is set aside without its tree being
  // built.
  if (std::string deep = JsonDepthProblem(text.str()); !deep.empty()) return setAside("it is " + deep);
  Json j;
  try {
    j = Json::parse(text.str());
  } catch (const Json::exception& e) {  // a syntax error, or a number too large for a double
    return setAside(std::string("it is not valid JSON (") + e.what() + ")");
  }
  if (!j.is_object()) return setAside(std::string("it holds a JSON ") + j.type_name() + ", not an object of keys");
  for (const auto& [key, v] : j.items()) {
    Value value;
    if (v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int>::min() &&
        v.get<int64_t>() <= std::numeric_limits<int>::max()) {
      value.number = v.get<int>();
    } else if (v.is_string()) {
      value.kind = Value::Kind::String;
      value.text = v.get<std::string>();
    } else {
      // Booleans, nulls, fractions, arrays, objects and an integer such as 3000000000 don't fit
      // the other kinds. Their JSON text is kept so that Save can write them back; GetInt and
      // GetString answer with the default for them.
      value.kind = Value::Kind::Raw;
      value.text = v.dump();
    }
    _values[key] = std::move(value);
  }
}

void Preferences::setAside(const std::string& problem) {
  std::filesystem::path backup = _file;
  backup += ".corrupt";
  std::error_code ec;
  // Looks for a free name so that earlier backups survive: with .corrupt and .corrupt.1 present it
  // settles on .corrupt.2. The bound keeps the search finite.
  for (int n = 1; std::filesystem::exists(backup, ec) && n < 1000; ++n) {
    backup = _file;
    backup += ".corrupt." + std::to_string(n);
  }
  std::filesystem::rename(_file, backup, ec);
  if (ec) {
    // The values still work in memory, but Save refuses from now on, which protects the file left
    // in place.
    _persistent = false;
    Log::Error("preferences: " + _file.string() + " is unusable: " + problem + ". It could not be moved aside (" +
               ec.message() + "), so it is left untouched and progress is not saved this run; starting with "
               "default preferences.");
    return;
  }
  _backup = backup;
  Log::Error("preferences: " + _file.string() + " is unusable: " + problem + ". It was kept as " + backup.string() +
             "; starting with default preferences.");
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
  auto it = _values.find(key);
  // The kind is checked too, since a string or raw entry leaves number at 0, which would pass for
  // a stored value.
  return it != _values.end() && it->second.kind == Value::Kind::Int ? it->second.number : defaultValue;
}

void Preferences::SetInt(std::string_view key, int value) {
  _values[std::string(key)] = Value{Value::Kind::Int, value, {}};
  changed();
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = _values.find(key);
  return it != _values.end() && it->second.kind == Value::Kind::String ? it->second.text : std::string(defaultValue);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  _values[std::string(key)] = Value{Value::Kind::String, 0, std::string(value)};
  changed();
}

bool Preferences::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

void Preferences::DeleteKey(std::string_view key) {
  // An absent key leaves the map clean, so no write follows.
  if (auto it = _values.find(key); it != _values.end()) {
    _values.erase(it);
    changed();
  }
}

void Preferences::DeleteAll() {
  _values.clear();
  changed();
}

void Preferences::changed() {
  _dirty = true;
  // A new change earns a new attempt, even if the last write failed.
  _saveFailed = false;
}

bool Preferences::Save() {
  if (!_dirty) return true;
  // _dirty stays set, so each later call ends here at once with false.
  if (!_persistent) return false;  // reported once, on load
  Json j = Json::object();
  for (const auto& [key, v] : _values) {
    if (v.kind == Value::Kind::Int) j[key] = v.number;
    else if (v.kind == Value::Kind::String) j[key] = v.text;
    else j[key] = Json::parse(v.text);
  }
  std::string error;
  if (!WriteFileAtomically(_file, j.dump(2) + "\n", error)) {
    // Logged on the first failure after a change. With a full disk, a SetInt in frame 10 gives one
    // error, frames 11 to 49 stay quiet, and a SetInt in frame 50 tries and reports again.
    if (!_saveFailed) Log::Error("preferences: not saved: " + error + "; " + _file.string() + " keeps its old contents");
    _saveFailed = true;
    return false;
  }
  // Cleared only after the write succeeded, so a failed one leaves the changes pending.
  _dirty = false;
  _saveFailed = false;
  return true;
}

void Preferences::endFrame() {
  // Several changes in one frame share a single write here.
  if (_dirty && !_saveFailed) Save();
}

}  // namespace lb

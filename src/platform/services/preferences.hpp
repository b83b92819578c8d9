#pragma once
// The player's preferences: named ints and strings ("level", "PLAYERNAME", "FIRSTTIME"), kept in
// <data dir>/preferences.json. Changes are written at the end of the frame they were made in (and by Save, and
// when the world goes), always atomically: a crash leaves the old file or the new one.
//
// A file that cannot be read or parsed is reported with its name and the problem, renamed aside to
// preferences.json.corrupt (or .corrupt.N) and the game starts from defaults. If it cannot even be moved aside,
// nothing is ever written over it this run. Values of other JSON types found in the file are kept as they are.

#include "platform/core/world.hpp"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace lb {

class Preferences : public WorldService {
 public:
  /// The file in ServiceSettings' data directory.
  explicit Preferences(World& world);
  /// A given file (tools and tests).
  explicit Preferences(std::filesystem::path file);
  ~Preferences() override;

  /// The int under `key`, or `defaultValue` when there is none or it holds something else.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  /// Stores an int under `key`, replacing whatever was there; written at the end of the frame.
  void SetInt(std::string_view key, int value);
  /// The string under `key`, or `defaultValue` when there is none or it holds something else.
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  /// Stores a string (any bytes) under `key`, replacing whatever was there.
  void SetString(std::string_view key, std::string_view value);
  /// Whether `key` holds a value of any kind.
  bool HasKey(std::string_view key) const;
  /// Removes `key`; nothing if it is absent.
  void DeleteKey(std::string_view key);
  /// Removes every key.
  void DeleteAll();

  /// Writes pending changes now. False (after one logged error naming the file) when the write failed; the
  /// file on disk is then exactly what it was. True when there was nothing to write.
  bool Save();

  const std::filesystem::path& file() const { return _file; }
  /// Where a broken file was moved on load; empty when the file was fine or absent.
  const std::filesystem::path& backup() const { return _backup; }
  /// False when a broken file could not be moved aside: this run never writes over it.
  bool persistent() const { return _persistent; }

  void endFrame() override;

 private:
  struct Value {
    enum class Kind { Int, String, Raw } kind = Kind::Int;
    int number = 0;
    std::string text;  ///< the string, or a value of another JSON type as JSON text
  };

  void load();
  void setAside(const std::string& problem);
  void changed();

  std::filesystem::path _file;
  std::filesystem::path _backup;
  std::map<std::string, Value, std::less<>> _values;
  bool _dirty = false;
  bool _saveFailed = false;  ///< the last write failed: wait for the next change before trying again
  bool _persistent = true;
};

}  // namespace lb

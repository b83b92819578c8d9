#pragma once
// Strict reading of animation data files: every value is checked and every failure names the file, the JSON path
// and what is wrong. Internal to the animation loaders.

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <string_view>

namespace lb::animdata {

/// Thrown inside a loader only; the loaders turn it into an error string at their boundary.
struct LoadFailure {
  std::string message;
};

/// A value in a parsed file together with where it is.
class Node {
 public:
  Node(const nlohmann::json& value, const std::string& file, std::string path = "")
      : _value(&value), _file(&file), _path(std::move(path)) {}

  const nlohmann::json& json() const { return *_value; }
  const std::string& file() const { return *_file; }
  /// JSON pointer of this value ("/layers/0/states/2"), "/" for the document.
  std::string path() const { return _path.empty() ? "/" : _path; }

  [[noreturn]] void fail(std::string_view what) const;

  bool has(std::string_view key) const;
  /// A member that must be there.
  Node operator[](std::string_view key) const;
  Node operator[](size_t index) const;
  size_t size() const { return _value->size(); }

  /// Fails unless this is an object whose keys are all in `allowed`.
  void expectObject(std::initializer_list<std::string_view> allowed) const;
  /// Fails unless this is an object; its keys are the caller's to check.
  void expectMap() const;
  void expectArray() const;

  float number() const;  ///< finite
  int integer() const;
  bool boolean() const;
  std::string string() const;  ///< non-empty
  float number(std::string_view key, float fallback) const;
  bool boolean(std::string_view key, bool fallback) const;

 private:
  const nlohmann::json* _value;
  const std::string* _file;
  std::string _path;
};

/// Parses a file's text (comments allowed); a syntax error fails with the file name and byte offset.
nlohmann::json parse(std::string_view text, const std::string& file);

}  // namespace lb::animdata

#pragma once
// Data files and their errors. A data error names the file, the JSON pointer of the offending value and, where the
// text shows it, the line; errors are collected, never thrown, so one pass reports all of them.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace lb {

struct DataError {
  std::string file;     ///< as shown to people: the asset path under the root, otherwise the path as given
  std::string pointer;  ///< JSON pointer ("/objects/0/components/1/Walk/Speed"); empty for the whole file
  int line = 0;         ///< 1-based; 0 when unknown
  std::string message;  ///< what is wrong
  bool warning = false;  ///< likely a mistake, but the file still loads
  /// "FILE: JSON-PATH: message (line N)" — the checker's line format ("FILE: JSON-PATH: warning: ..." for a warning).
  std::string text() const;
  friend bool operator==(const DataError&, const DataError&) = default;
};

/// A parsed JSON data file (comments allowed). Keeps its text for line numbers; loaders keep it alive (and in place)
/// while anything points into `json`.
struct DataFile {
  std::string name;  ///< for messages
  std::string text;
  nlohmann::json json;
  bool parsed = false;
};

/// Parses `file.text` into `file.json`; a syntax error is reported with its line and column and leaves parsed false.
bool ParseDataFile(DataFile& file, std::vector<DataError>& errors);

/// Appends an error at `pointer` in `file`, with the line of that value when the text shows it.
void AddError(std::vector<DataError>& errors, const DataFile& file, std::string pointer, std::string message);
/// The same for a warning (a likely mistake that does not stop a load).
void AddWarning(std::vector<DataError>& warnings, const DataFile& file, std::string pointer, std::string message);
/// Drops repeated errors (the same file, pointer and message), keeping the first of each in order.
void RemoveDuplicateErrors(std::vector<DataError>& errors);

/// `base` extended by an object key or an array index, with JSON-pointer escaping.
std::string PointerTo(const std::string& base, std::string_view key);
std::string PointerTo(const std::string& base, size_t index);

/// The 1-based line where the value at `pointer` starts in JSON text with comments, or 0 when it is not there.
int LineOfPointer(std::string_view text, std::string_view pointer);
/// The 1-based line of a byte offset.
int LineOfOffset(std::string_view text, size_t offset);

/// "a string", "a number", "an object"... for messages about a JSON value's type.
std::string DescribeJsonKind(const nlohmann::json& value);

}  // namespace lb

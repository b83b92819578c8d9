/*
 * Parses JSON data files and turns what goes wrong into DataError entries with a line number.
 * ParseDataFile works on the text already in the DataFile and fills the tree; later complaints
 * about single values come in through AddError with a pointer such as PointerTo builds.
 * LineOfPointer follows that pointer through the raw text, so the text must stay the one that was
 * parsed, or lines would point elsewhere.
 */
#include "platform/scene/data_file.hpp"

#include "platform/core/json_depth.hpp"

#include <algorithm>
#include <unordered_set>

namespace lb {

std::string DataError::text() const {
  std::string out = file + ": " + (pointer.empty() ? "/" : pointer) + ": " + (warning ? "warning: " : "") + message;
  if (line > 0) out += " (line " + std::to_string(line) + ")";
  return out;
}

bool ParseDataFile(DataFile& file, std::vector<DataError>& errors) {
  file.parsed = false;
  if (size_t at = FindJsonTooDeep(file.text); at != std::string::npos) {
    errors.push_back({file.name, "", LineOfOffset(file.text, at),
                      "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"});
    return false;
  }
  try {
    file.json = nlohmann::json::parse(file.text, nullptr, true, /*ignore_comments=*/true);
    file.parsed = true;
  } catch (const nlohmann::json::parse_error& e) {
    // The library's text starts "[json.exception...] parse error at line L, column C: "; keep what follows.
    std::string what = e.what();
    size_t colon = what.find(": ", what.find("column"));
    std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
    // `byte` counts from 1; 0 means no position and is taken as the start of the text.
    size_t offset = e.byte > 0 ? e.byte - 1 : 0;
    DataError err{file.name, "", LineOfOffset(file.text, offset), reason};
    // Searches before the offset, so an error on a newline counts in the line that newline ends.
    // With a newline at offset 1 and the error at offset 4, the column is 4 - 1 = 3.
    size_t lineStart = file.text.rfind('\n', offset == 0 ? 0 : offset - 1);
    size_t column = lineStart == std::string::npos ? offset + 1 : offset - lineStart;
    err.message += " at column " + std::to_string(column);
    errors.push_back(std::move(err));
  } catch (const nlohmann::json::exception& e) {
    // A number too large for a double: the library names the token but not where it stands.
    std::string what = e.what();
    size_t close = what.find("] ");
    std::string reason = close == std::string::npos ? what : what.substr(close + 2);
    size_t quote = reason.find('\'');
    // For "number overflow parsing '1e999'" the token is 1e999, and its first occurrence in the
    // text gives the line; without a token the line stays 0.
    std::string token = quote == std::string::npos ? "" : reason.substr(quote + 1, reason.rfind('\'') - quote - 1);
    size_t at = token.empty() ? std::string::npos : file.text.find(token);
    errors.push_back({file.name, "", at == std::string::npos ? 0 : LineOfOffset(file.text, at), reason});
  }
  return file.parsed;
}

void AddError(std::vector<DataError>& errors, const DataFile& file, std::string pointer, std::string message) {
  int line = LineOfPointer(file.text, pointer);
  errors.push_back({file.name, std::move(pointer), line, std::move(message)});
}

void AddWarning(std::vector<DataError>& warnings, const DataFile& file, std::string pointer, std::string message) {
  AddError(warnings, file, std::move(pointer), std::move(message));
  warnings.back().warning = true;
}

void RemoveDuplicateErrors(std::vector<DataError>& errors) {
  std::unordered_set<std::string> seen;
  auto end = std::remove_if(errors.begin(), errors.end(), [&](const DataError& e) {
    // Line and warning flag are not part of the key. The newlines keep neighbouring parts apart:
    // "a" + "bc" would otherwise equal "ab" + "c".
    return !seen.insert(e.file + '\n' + e.pointer + '\n' + e.message).second;
  });
  errors.erase(end, errors.end());
}

std::string PointerTo(const std::string& base, std::string_view key) {
  std::string out = base + '/';
  // One pass over the key, so the `~` of an escape is not escaped again: "a/b~c" becomes
  // "a~1b~0c".
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

std::string PointerTo(const std::string& base, size_t index) { return base + '/' + std::to_string(index); }

int LineOfOffset(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

std::string DescribeJsonKind(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::number_float: return "a number";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "a whole number";
    default: return "an unsupported value";
  }
}

// ---- finding a pointer's line in the text -----------------------------------------------------------------------
// The parsed tree keeps no positions, so the text is walked again, only on the error path. The walk is forgiving:
// on anything unexpected it gives up and the error simply has no line.

namespace {
// Follows a pointer with one cursor, `_pos`, going a level deeper for each token. The cursor only
// moves forward and is never reset, so an instance serves a single find.
class LineFinder {
 public:
  explicit LineFinder(std::string_view text) : _text(text) {}

  // The bracket at the cursor decides whether a token is a key or an index. For "/a/1" in {"a":
  // [5, 6]} the cursor stops first at `[`, then at 6, and the line is counted there. 0 stands for
  // any failure.
  int find(std::string_view pointer) {
    std::vector<std::string> tokens;
    if (!split(pointer, tokens)) return 0;
    skipSpace();
    for (const std::string& token : tokens) {
      if (_pos >= _text.size()) return 0;
      char c = _text[_pos];
      if (c == '{') {
        if (!enterMember(token)) return 0;
      } else if (c == '[') {
        if (!enterElement(token)) return 0;
      } else {
        return 0;
      }
    }
    return _pos < _text.size() ? LineOfOffset(_text, _pos) : 0;
  }

 private:
  // Undoes the escaping of PointerTo. The loop runs one step past the end to push the last token,
  // so "/" gives one empty key, while an empty pointer gives no tokens and means the whole
  // document.
  static bool split(std::string_view pointer, std::vector<std::string>& out) {
    if (pointer.empty()) return true;
    if (pointer[0] != '/') return false;
    std::string token;
    for (size_t i = 1; i <= pointer.size(); ++i) {
      if (i == pointer.size() || pointer[i] == '/') {
        out.push_back(token);
        token.clear();
      } else if (pointer[i] == '~' && i + 1 < pointer.size()) {
        token += pointer[i + 1] == '1' ? '/' : '~';
        ++i;
      } else {
        token += pointer[i];
      }
    }
    return true;
  }

  void skipSpace() {
    while (_pos < _text.size()) {
      char c = _text[_pos];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++_pos;
      } else if (c == '/' && _pos + 1 < _text.size() && _text[_pos + 1] == '/') {
        while (_pos < _text.size() && _text[_pos] != '\n') ++_pos;
      } else if (c == '/' && _pos + 1 < _text.size() && _text[_pos + 1] == '*') {
        size_t end = _text.find("*/", _pos + 2);
        _pos = end == std::string_view::npos ? _text.size() : end + 2;
      } else {
        return;
      }
    }
  }

  bool readString(std::string* out) {
    if (_pos >= _text.size() || _text[_pos] != '"') return false;
    for (++_pos; _pos < _text.size(); ++_pos) {
      char c = _text[_pos];
      if (c == '"') {
        ++_pos;
        return true;
      }
      if (c == '\\' && _pos + 1 < _text.size()) {
        // The escaped character is taken along with its backslash, so an escaped quote does not
        // close the string.
        char e = _text[++_pos];
        if (out) *out += e == 'n' ? '\n' : e == 't' ? '\t' : e;  // enough to compare keys
      } else if (out) {
        *out += c;
      }
    }
    return false;
  }

  // Leaves the cursor right after one value of any kind. Scalars are not checked, just passed over
  // up to a delimiter; `/` is one, since a comment may follow directly. False means the text is
  // not as expected or the nesting exceeds kMaxDepth.
  bool skipValue(int depth = 0) {
    if (depth > kMaxDepth) return false;
    skipSpace();
    if (_pos >= _text.size()) return false;
    char c = _text[_pos];
    if (c == '"') return readString(nullptr);
    if (c == '{' || c == '[') {
      char close = c == '{' ? '}' : ']';
      ++_pos;
      skipSpace();
      // The loop below expects at least one entry, so empty containers end here.
      if (_pos < _text.size() && _text[_pos] == close) {
        ++_pos;
        return true;
      }
      while (true) {
        if (c == '{') {
          skipSpace();
          if (!readString(nullptr)) return false;
          skipSpace();
          if (_pos >= _text.size() || _text[_pos++] != ':') return false;
        }
        if (!skipValue(depth + 1)) return false;
        skipSpace();
        if (_pos >= _text.size()) return false;
        char d = _text[_pos++];
        if (d == close) return true;
        if (d != ',') return false;
      }
    }
    while (_pos < _text.size() && std::string_view(",]} \t\r\n/").find(_text[_pos]) == std::string_view::npos) ++_pos;
    return true;
  }

  // At '{': moves to the value of member `key`.
  bool enterMember(const std::string& key) {
    ++_pos;
    while (true) {
      skipSpace();
      std::string name;
      if (!readString(&name)) return false;
      skipSpace();
      if (_pos >= _text.size() || _text[_pos++] != ':') return false;
      skipSpace();
      // Compared only after the colon and spaces are passed, so on a match the cursor is already
      // on the value.
      if (name == key) return true;
      if (!skipValue()) return false;
      skipSpace();
      if (_pos >= _text.size() || _text[_pos++] != ',') return false;
    }
  }

  // At '[': moves to element `index`.
  bool enterElement(const std::string& index) {
    // At most nine digits, so stoul cannot overflow; signs and other characters are refused.
    if (index.empty() || index.size() > 9 || index.find_first_not_of("0123456789") != std::string::npos) return false;
    size_t n = std::stoul(index);
    ++_pos;
    for (size_t i = 0;; ++i) {
      skipSpace();
      // Index 0 of an empty array fails here on `]`; index 1 of `[5]` fails below for want of a
      // comma.
      if (i == n) return _pos < _text.size() && _text[_pos] != ']';
      if (!skipValue()) return false;
      skipSpace();
      if (_pos >= _text.size() || _text[_pos++] != ',') return false;
    }
  }

  static constexpr int kMaxDepth = 256;  // deeper text gets no line rather than a deep recursion
  std::string_view _text;
  size_t _pos = 0;
};
}  // namespace

int LineOfPointer(std::string_view text, std::string_view pointer) { return LineFinder(text).find(pointer); }

}  // namespace lb

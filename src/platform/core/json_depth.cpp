/*
 * Walks raw JSON text once, counting open brackets outside strings and comments, and turns the
 * first one past the limit into a message with line and column.
 */
#include "platform/core/json_depth.hpp"

#include <algorithm>

namespace lb {

size_t FindJsonTooDeep(std::string_view text, int maxDepth) {
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      // A comment that ends the text gives npos; capping it keeps the loop's ++i from wrapping to
      // 0 and scanning again.
      i = std::min(text.find('\n', i), text.size());
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i;
    } else if (c == ']' || c == '}') {
      // Stray closers stop at 0, since a negative depth would let later brackets nest past the
      // limit.
      depth = std::max(depth - 1, 0);
    }
  }
  return std::string_view::npos;
}

std::string JsonDepthProblem(std::string_view text, int maxDepth) {
  size_t at = FindJsonTooDeep(text, maxDepth);
  if (at == std::string_view::npos) return {};
  std::string_view before = text.substr(0, at);
  size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
  size_t lineStart = before.rfind('\n');
  // For "{\n [" with a limit of 1, the bracket is at 3 and the newline at 1, so column 2.
  size_t column = lineStart == std::string_view::npos ? at + 1 : at - lineStart;
  return "nested deeper than " + std::to_string(maxDepth) + " levels (line " + std::to_string(line) + ", column " +
         std::to_string(column) + ")";
}

}  // namespace lb

#pragma once
// How deep JSON data may nest. Every reader of JSON files checks the text first, so a hostile or broken file is a
// clear error instead of a stack overflow in whatever walks the parsed tree.

#include <cstddef>
#include <string>
#include <string_view>

namespace lb {

/// Far beyond any file the game ships (scenes nest objects a few dozen levels at most).
inline constexpr int kMaxJsonDepth = 256;

/// The byte offset of the first '[' or '{' that opens a level deeper than `maxDepth`, skipping strings and
/// comments; npos when the text stays within it. Does not check the syntax otherwise.
size_t FindJsonTooDeep(std::string_view text, int maxDepth = kMaxJsonDepth);
/// "nested deeper than 256 levels (line L, column C)" when the text is too deep, otherwise empty.
std::string JsonDepthProblem(std::string_view text, int maxDepth = kMaxJsonDepth);

}  // namespace lb

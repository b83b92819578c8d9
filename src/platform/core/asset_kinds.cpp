/*
 * Keeps one check function per kind name in a single map that registration fills and lookups read.
 */
#include "platform/core/asset_kinds.hpp"

#include <map>

namespace lb::AssetKinds {

namespace {
std::map<std::string, Check, std::less<>>& checks() {
  // Built on first use, so static initialisers elsewhere can register in whatever order they run.
  static std::map<std::string, Check, std::less<>> map;
  return map;
}
}  // namespace

void Register(std::string kind, Check check) { checks()[std::move(kind)] = check; }

std::string Problem(std::string_view kind, const std::filesystem::path& file, std::string_view assetPath) {
  auto it = checks().find(kind);
  return it == checks().end() ? std::string() : it->second(file, assetPath);
}

}  // namespace lb::AssetKinds

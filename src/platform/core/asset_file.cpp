#include "platform/core/asset_file.hpp"

#include <sys/stat.h>

#include <cerrno>

namespace lb {

namespace {

namespace fs = std::filesystem;

// The whole resolution, for any path: links and `..` resolved on disk, then judged against the root.
fs::path resolveInside(const fs::path& root, const fs::path& relative) {
  std::error_code ec;
  fs::path base = fs::weakly_canonical(root, ec);
  if (ec) return {};
  fs::path file = fs::weakly_canonical(root / relative, ec);
  if (ec) return {};
  fs::path inside = file.lexically_relative(base);
  if (inside.empty() || *inside.begin() == "..") return {};
  return file;
}

// The root's resolved form, worked out again only when the root names another folder (a new root, or the same
// name reached from elsewhere): resolving it reads a link per component of its path.
const fs::path* resolvedRoot(const fs::path& root) {
  struct Known {
    fs::path root, resolved;
    dev_t device = 0;
    ino_t inode = 0;
  };
  thread_local Known known;
  struct stat at {};
  if (::stat(root.c_str(), &at) != 0) return nullptr;
  if (known.resolved.empty() || known.root != root || known.device != at.st_dev || known.inode != at.st_ino) {
    std::error_code ec;
    fs::path resolved = fs::canonical(root, ec);
    if (ec) return nullptr;
    known = {root, std::move(resolved), at.st_dev, at.st_ino};
  }
  return &known.resolved;
}

}  // namespace

std::filesystem::path AssetFileInside(const std::filesystem::path& root, std::string_view assetPath) {
  fs::path relative(assetPath);
  if (relative.has_root_path()) return {};
  // Plain names below an existing root (nearly every path data names) lead where they say unless one of them is
  // a link: one lstat per name instead of a readlink per component of the whole path. Anything else (`.`, `..`,
  // links, a root that is not there) takes the whole resolution.
  const fs::path* base = relative.empty() ? nullptr : resolvedRoot(root);
  if (!base) return resolveInside(root, relative);
  fs::path file = *base;
  bool present = true;  // every name so far exists: the next one is looked at
  for (const fs::path& name : relative) {
    if (name.empty() || name == "." || name == "..") return resolveInside(root, relative);
    file /= name;
    if (!present) continue;
    struct stat at {};
    if (::lstat(file.c_str(), &at) == 0) {
      if (S_ISLNK(at.st_mode)) return resolveInside(root, relative);
    } else if (errno == ENOENT || errno == ENOTDIR) {
      present = false;  // the rest is taken as written, as the whole resolution does past a missing name
    } else {
      return resolveInside(root, relative);
    }
  }
  return file;
}

}  // namespace lb

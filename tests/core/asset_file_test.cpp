// Where an asset path leads: the quick walk over plain names must give exactly what resolving the whole path on
// disk gives, links and climbs included, and notice when the root's name comes to mean another folder.
#include "platform/core/asset_file.hpp"
#include "services/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace lb {
namespace {

namespace fs = std::filesystem;

// What the contract says, resolved the slow way: links and `..` on disk, then kept only inside the root.
fs::path expected(const fs::path& root, const std::string& assetPath) {
  if (fs::path(assetPath).has_root_path()) return {};
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(root, ec);
  const fs::path file = fs::weakly_canonical(root / assetPath, ec);
  const fs::path inside = file.lexically_relative(base);
  return inside.empty() || *inside.begin() == ".." ? fs::path() : file;
}

struct Tree : TempDir {
  Tree() {
    fs::create_directories(path() / "assets/prefabs/deep");
    fs::create_directories(path() / "elsewhere");
    std::ofstream(path() / "assets/prefabs/dust.json") << "{}";
    std::ofstream(path() / "elsewhere/secret.json") << "x";
    fs::create_symlink(path() / "elsewhere/secret.json", path() / "assets/prefabs/out.json");
    fs::create_symlink(path() / "assets/prefabs/dust.json", path() / "assets/prefabs/in.json");
    fs::create_symlink(path() / "elsewhere", path() / "assets/away");
    fs::create_symlink("../prefabs", path() / "assets/prefabs/deep/up");
    fs::create_symlink(path() / "nowhere", path() / "assets/dangling.json");
  }
};

TEST(AssetFile, LeadsWhereTheWholeResolutionLeads) {
  Tree tree;
  const fs::path root = tree / "assets";
  const std::string cases[] = {
      "prefabs/dust.json",           // plain and present
      "prefabs/none.json",           // plain, missing at the end
      "nothing/at/all.json",         // missing in the middle
      "prefabs/dust.json/more",      // a file where a folder should be
      "prefabs//dust.json",          // a doubled separator
      "prefabs/",                    // a folder, with a trailing separator
      "prefabs",                     // a folder
      "./prefabs/dust.json",         // a dot
      "prefabs/../prefabs/dust.json",  // a climb that stays inside
      "../elsewhere/secret.json",    // a climb out
      "prefabs/in.json",             // a link that stays inside
      "prefabs/out.json",            // a link that leads out
      "away/secret.json",            // a folder link that leads out
      "prefabs/deep/up/dust.json",   // a relative folder link that stays inside
      "dangling.json",               // a link to nothing
      "/etc/hostname",               // absolute
      "",                            // nothing
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(expected(root, path).generic_string(), AssetFileInside(root, path).generic_string());
  }
  EXPECT_TRUE(AssetFileInside(root, "prefabs/out.json").empty());
  EXPECT_FALSE(AssetFileInside(root, "prefabs/in.json").empty());
  const fs::path missing = tree / "missing-root";
  EXPECT_EQ(expected(missing, "prefabs/dust.json"), AssetFileInside(missing, "prefabs/dust.json"));
}

TEST(AssetFile, ARootWhoseNameComesToMeanAnotherFolderIsResolvedAgain) {
  Tree tree;
  fs::create_directories(tree / "second/prefabs");
  const fs::path root = tree / "current";
  fs::create_directory_symlink(tree / "assets", root);
  EXPECT_EQ(fs::canonical(tree / "assets/prefabs/dust.json"), AssetFileInside(root, "prefabs/dust.json"));
  fs::remove(root);
  fs::create_directory_symlink(tree / "second", root);
  EXPECT_EQ(fs::canonical(tree / "second") / "prefabs/dust.json", AssetFileInside(root, "prefabs/dust.json"));
}

}  // namespace
}  // namespace lb

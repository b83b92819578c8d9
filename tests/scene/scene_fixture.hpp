#pragma once
// A world and a scratch assets root per test; files are written into the root as the test needs them.

#include "platform/core/world.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/scene_loader.hpp"
#include "test_components.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace lb::scene_test {

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _previousRoot = Assets::root();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    _root = std::filesystem::temp_directory_path() /
            ("lb_scene_" + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(_root);
    std::filesystem::create_directories(_root);
    Assets::setRoot(_root);
    Walker::awakes = 0;
  }
  void TearDown() override {
    Assets::setRoot(_previousRoot);
    std::filesystem::remove_all(_root);
  }

  /// Writes an asset file under the scratch root.
  void write(const std::string& assetPath, const std::string& text) {
    std::filesystem::path p = _root / assetPath;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  SceneLoadResult load(const std::string& text, std::string name = "test.json") {
    return LoadSceneText(world, text, std::move(name));
  }
  static std::vector<std::string> lines(const std::vector<DataError>& errors) {
    std::vector<std::string> out;
    for (const DataError& e : errors) out.push_back(e.text());
    return out;
  }
  const std::filesystem::path& root() const { return _root; }

  World world;

 private:
  std::filesystem::path _root, _previousRoot;
};

/// The first component of type T on the object at `path` from the roots (active or not).
template <class T>
T* ComponentAt(World& world, std::string_view path) {
  size_t slash = path.find('/');
  for (GameObject* r : world.roots()) {
    if (r->name() != path.substr(0, slash)) continue;
    if (slash == std::string_view::npos) return r->GetComponent<T>();
    if (Transform* t = r->transform().Find(path.substr(slash + 1))) return t->gameObject().GetComponent<T>();
  }
  return nullptr;
}

}  // namespace lb::scene_test

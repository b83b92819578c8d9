/*
 * Turns a scene file or text into world objects, or only into a list of its errors, by driving a
 * Session through its steps. An entry point opens the data, then describe and validate fill the
 * error vector it shares with the Session, and only an empty vector lets build or checkReferences
 * run. The vector is declared before the Session, which keeps writing to it, and is moved out only
 * after finishErrors has sorted it.
 */
#include "platform/scene/scene_loader.hpp"

#include "platform/core/world.hpp"
#include "platform/scene/asset_registry.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/scene_session.hpp"

#include <algorithm>

namespace lb {

using scene_detail::Description;
using scene_detail::Session;

namespace {
// A null `file` skips to the end, its reason already in `errors`. Validation runs even when
// describing found errors, so one call reports both kinds.
SceneLoadResult loadInto(World& world, Session& session, const DataFile* file, std::vector<DataError>& errors) {
  SceneLoadResult result;
  std::unique_ptr<Description> d = file ? session.describe(*file, false) : nullptr;
  if (d) session.validate(*d);
  if (d && errors.empty()) {
    result.roots = session.build(world, *d);
    result.sceneName = d->sceneName;
  }
  session.finishErrors();
  result.errors = std::move(errors);
  return result;
}

// A file counts as a whole scene only when it is not checked as a prefab and gives a non-empty
// "scene" name.
std::vector<DataError> check(Session& session, const DataFile* file, bool asPrefab, CheckDepth depth,
                             std::vector<DataError>& errors) {
  std::unique_ptr<Description> d = file ? session.describe(*file, asPrefab) : nullptr;
  if (d) session.validate(*d);
  // What a file names is judged only once it would load: the game never runs a refused file.
  if (d && errors.empty() && depth == CheckDepth::References)
    session.checkReferences(*d, /*wholeScene=*/!asPrefab && !d->sceneName.empty());
  session.finishErrors();
  // Warnings follow the sorted errors in the order they were found. The search also covers
  // warnings already appended, so a repeated one appears once.
  for (DataError& w : session.warnings())
    if (std::find(errors.begin(), errors.end(), w) == errors.end()) errors.push_back(std::move(w));
  // `errors` is a reference here, so without the move the return would copy the vector.
  return std::move(errors);
}
}  // namespace

SceneLoadResult LoadSceneFile(World& world, const std::filesystem::path& file) {
  std::vector<DataError> errors;
  Session session(errors, &world.service<AssetRegistry>());
  return loadInto(world, session, session.openFile(file, Assets::displayName(file), nullptr, ""), errors);
}

SceneLoadResult LoadCheckedSceneFile(World& world, const std::filesystem::path& file,
                                     const std::function<void()>& beforeBuild) {
  std::vector<DataError> errors;
  Session session(errors, nullptr);
  const DataFile* data = session.openFile(file, Assets::displayName(file), nullptr, "");
  std::unique_ptr<Description> d = data ? session.describe(*data, false) : nullptr;
  if (d) session.validate(*d);
  session.finishErrors();
  // Returning here leaves the world as it was, because beforeBuild has not run yet.
  if (!errors.empty()) {
    SceneLoadResult refused;
    refused.errors = std::move(errors);
    return refused;
  }
  beforeBuild();
  if (!d) return {};
  // Errors found from here on still stop the build, but what beforeBuild did stays done.
  session.judgeAgainst(world.service<AssetRegistry>(), *d);
  SceneLoadResult result;
  if (errors.empty()) {
    result.roots = session.build(world, *d);
    result.sceneName = d->sceneName;
  }
  session.finishErrors();
  result.errors = std::move(errors);
  return result;
}

SceneLoadResult LoadSceneText(World& world, std::string_view text, std::string fileName) {
  std::vector<DataError> errors;
  Session session(errors, &world.service<AssetRegistry>());
  return loadInto(world, session, session.addText(std::move(fileName), std::string(text)), errors);
}

std::vector<DataError> CheckSceneFile(const std::filesystem::path& file, bool asPrefab, CheckDepth depth) {
  scene_detail::FileCache alone;
  return CheckSceneFile(file, asPrefab, depth, alone);
}

std::vector<DataError> CheckSceneFile(const std::filesystem::path& file, bool asPrefab, CheckDepth depth,
                                      scene_detail::FileCache& files) {
  std::vector<DataError> errors;
  Session session(errors, nullptr, &files);
  return check(session, session.openFile(file, Assets::displayName(file), nullptr, ""), asPrefab, depth, errors);
}

std::vector<DataError> CheckSceneText(std::string_view text, std::string fileName, bool asPrefab, CheckDepth depth) {
  std::vector<DataError> errors;
  Session session(errors, nullptr);
  return check(session, session.addText(std::move(fileName), std::string(text)), asPrefab, depth, errors);
}

}  // namespace lb

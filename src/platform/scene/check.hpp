#pragma once
// The data checker behind `ledgeblade --check`: validates scenes and prefabs without keeping anything.

#include "platform/scene/data_file.hpp"

#include <string>
#include <vector>

namespace lb {

/// Checks the given files and folders, or with none every scene and prefab under the assets root: everything
/// under scenes/, prefabs/ and levels/, and any other .json file there whose top level has "objects". Files under
/// ROOT/prefabs/ are checked as prefabs (one root object). Every error of every file: files in the order given
/// (a folder's files sorted), each file's errors by line, then its warnings. `filesChecked` counts the files.
std::vector<DataError> CheckAssetErrors(const std::vector<std::string>& paths = {}, size_t* filesChecked = nullptr);
/// The same as "FILE: JSON-PATH: message" lines; empty when all is valid.
std::vector<std::string> CheckAssets(const std::vector<std::string>& paths = {});

}  // namespace lb

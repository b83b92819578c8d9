#pragma once
// Replacing a file so that a crash, a full disk or a failed write leaves either the old file or the new one,
// never a mix of both.

#include <filesystem>
#include <string>
#include <string_view>

namespace lb {

/// Writes `contents` to `file`.tmp, flushes and syncs it, renames it over `file` and syncs the directory
/// (creating the directory first if needed). On failure the old file is untouched, the temporary file is
/// removed, `error` says what failed and false is returned.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents, std::string& error);

}  // namespace lb

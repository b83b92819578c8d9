/*
 * Creates a uniquely named directory on construction and deletes it with its contents on
 * destruction, so tests never meet each other's files.
 */
#pragma once
// A fresh directory under /tmp for one test, removed afterwards.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace lb {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lb-services-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer.
    _path = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    // Gives the owner access again, in case a test took it away, so that the removal can work;
    // errors go to ec because a destructor must not throw.
    std::filesystem::permissions(_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(_path, ec);
  }
  const std::filesystem::path& path() const { return _path; }
  std::filesystem::path operator/(const std::string& name) const { return _path / name; }

 private:
  std::filesystem::path _path;
};

}  // namespace lb

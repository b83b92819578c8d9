/*
 * Replaces a file by writing a temporary one beside it and renaming that over the target. The
 * order is what protects the old contents: write, fsync, close, rename, then sync the directory.
 * The first step that fails sets ok, err and step, the later ones are skipped except for close,
 * and a single exit removes the temporary file and builds the message.
 */
#include "platform/services/atomic_file.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace lb {
namespace {

std::string describe(const std::string& step, const std::filesystem::path& path, int err) {
  return step + " " + path.string() + ": " + std::strerror(err);
}

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    // A signal interrupted the call before anything was written, so the same bytes are tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of 0 doesn't set errno, so the caller would otherwise report a stale reason.
      if (n == 0) errno = EIO;
      return false;
    }
    // write may take only part of the data: if 4096 of 10000 bytes went out, the loop goes on with
    // the remaining 5904.
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents, std::string& error) {
  // A bare name such as "a.json" has an empty parent, which could be neither created nor opened
  // for the sync below.
  const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = "cannot create " + dir.string() + ": " + ec.message();
    return false;
  }
  std::filesystem::path temp = file;
  // Kept in the same directory because rename can't cross file systems.
  temp += ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = describe("cannot create", temp, errno);
    return false;
  }
  bool ok = writeAll(fd, contents);
  // Saved at once, since the calls that follow may overwrite errno.
  int err = errno;
  std::string step = "cannot write";
  // Must precede the rename, or a power cut could leave the new name pointing at data that never
  // reached the disk.
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    err = errno;
    step = "cannot flush";
  }
  // Runs even after a failure to release the descriptor, but doesn't replace an earlier error.
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
    step = "cannot close";
  }
  if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
    ok = false;
    err = errno;
    // describe appends the temporary path, giving "cannot replace a.json with a.json.tmp: " and
    // the reason.
    step = "cannot replace " + file.string() + " with";
  }
  if (!ok) {
    ::unlink(temp.c_str());
    error = describe(step, temp, err);
    return false;
  }
  // Without this the rename itself may not survive a power cut.
  if (const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
#ifdef __EMSCRIPTEN__
  // In the browser the file system lives in memory: write it through to the page's persistent storage.
  EM_ASM({
    FS.syncfs(false, function(err) {
      if (err) console.error('preferences: cannot save to the browser storage: ' + err);
      else Module.lbSyncs = (Module.lbSyncs || 0) + 1;
    });
  });
#endif
  return true;
}

}  // namespace lb

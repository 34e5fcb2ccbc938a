// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/whole_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/file_fault.h"
#include "base/tavio_exception.h"

namespace tavio {

namespace {

constexpr off_t kSpareRoom = 64 * 1024;

// Writes all of `text` to `fd`; false on the first error (errno says why).
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

WholeFile::~WholeFile() {
  if (!spare_.empty()) ::unlink(spare_.c_str());
}

int WholeFile::make_temporary(std::string& name) const {
  name = path_ + ".XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  // The permissions a file opened with 0666 gets, as for the other results.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(fd, 0666 & ~mask) != 0) {
    // The file stays private to its owner; it is written all the same.
  }
  return fd;
}

void WholeFile::replace(std::string_view text, std::string_view operation) {
  std::string temporary = std::move(spare_);
  spare_.clear();
  const int fd = temporary.empty() ? make_temporary(temporary)
                                   : ::open(temporary.c_str(), O_WRONLY | O_CLOEXEC);
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    // The spare's room is written over, and what is left of it given back.
    const bool written = write_all(fd, text) &&
                         ::ftruncate(fd, static_cast<off_t>(text.size())) == 0 &&
                         ::fdatasync(fd) == 0;
    if (!written) error = errno;
    if (::close(fd) != 0 && written) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path_.c_str()) != 0) error = errno;
  }
  if (error != 0) {
    if (!temporary.empty()) ::unlink(temporary.c_str());
    throw TavioException(std::string("OutputWriter::").append(operation).append("() '"), path_,
                         "' could not be written!")
        .with_detail(file_fault_detail(path_, error));
  }
  // The spare is only a help: without room for it, the next version is
  // written as this one was.
  const int spare = make_temporary(spare_);
  if (spare < 0) {
    spare_.clear();
    return;
  }
  const bool room =
      ::posix_fallocate(spare, 0, 2 * static_cast<off_t>(text.size()) + kSpareRoom) == 0;
  ::close(spare);
  if (!room) {
    ::unlink(spare_.c_str());
    spare_.clear();
  }
}

}  // namespace tavio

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

void replace_file_whole(const std::string& path, std::string_view text,
                        std::string_view operation) {
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    // The permissions a file opened with 0666 gets, as for the other results.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const bool written = ::fchmod(fd, 0666 & ~mask) == 0 && write_all(fd, text) &&
                         ::fdatasync(fd) == 0;
    if (!written) error = errno;
    if (::close(fd) != 0 && written) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temporary.c_str());
  }
  if (error == 0) return;
  throw TavioException(std::string("OutputWriter::").append(operation).append("() '"), path,
                       "' could not be written!")
      .with_detail(file_fault_detail(path, error));
}

}  // namespace tavio

// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/result_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/file_fault.h"
#include "base/tavio_exception.h"

namespace tavio {

namespace {

constexpr const char* kOperation = "OutputWriter::init_output_streams() ";

// The could-not-be-opened fault, with the path tried and `reason` as detail.
template <typename Reason>
TavioException could_not_be_opened(const std::string& path, const Reason& reason) {
  return TavioException(kOperation + std::string("'"), path, "' could not be opened!")
      .with_detail(file_fault_detail(path, reason));
}

}  // namespace

ResultLock::ResultLock(const std::string& path) : path_(path) {
  // A holder that lets go removes the file; the file then found may be a
  // new one that a third run holds, so the lock is taken only on the file
  // that the name still names.
  while (!try_take()) {
  }
  if (fd_ < 0) return;
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd_, 0) != 0 || ::write(fd_, pid.data(), pid.size()) < 0) {
    // The lock holds without the id; the id is only for the user's eyes.
  }
}

bool ResultLock::try_take() {
  // A link put in the lock's place is not followed: the lock is never
  // written through to another file.
  const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                        0666);
  if (fd < 0 && errno == ELOOP) throw could_not_be_opened(path_, std::string("a symbolic link"));
  // Where no lock can be made (a missing or read-only directory) no result
  // can be either, and their checks name the file the user asked for.
  if (fd < 0) return true;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    throw could_not_be_opened(path_, std::string("not a regular file"));
  }
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_SETLK, &lock) != 0) {
    const int error = errno;
    struct flock holder {};
    holder.l_type = F_WRLCK;
    holder.l_whence = SEEK_SET;
    const bool known = ::fcntl(fd, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK;
    ::close(fd);
    if (error != EACCES && error != EAGAIN) throw could_not_be_opened(path_, int{error});
    // Let go between the two calls: try again.
    if (!known) return false;
    throw TavioException(kOperation + std::string("the result files are in use by another run: '"),
                         path_, "' is locked by process " + std::to_string(holder.l_pid) + "!");
  }
  struct stat named {};
  if (::stat(path_.c_str(), &named) != 0 || named.st_dev != status.st_dev ||
      named.st_ino != status.st_ino) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

ResultLock::~ResultLock() {
  // Removed while still locked, so that no other run takes a file that is
  // about to go.
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  ::close(fd_);
}

}  // namespace tavio

// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/run_log_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>

#include "base/file_fault.h"
#include "base/tavio_exception.h"

namespace tavio {

RunLogFile::RunLogFile(std::string name, std::string configuration, std::ostream* console)
    : name_(std::move(name)), configuration_(std::move(configuration)), console_(console) {}

RunLogFile::~RunLogFile() {
  try {
    open({{"configuration file", configuration_}});
  } catch (const TavioException& refused) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    writeConsole("\nERROR " + Logging::log_time_stamp_text(local) + printable(refused.what()) +
                 "\n");
  } catch (...) {
    // Out of memory at the very end: the log keeps what it has.
  }
  if (fd_ >= 0) ::close(fd_);
}

void RunLogFile::open(const std::vector<RunFile>& inputs) {
  if (opened_) return;
  opened_ = true;
  // O_NONBLOCK: a named pipe put in the log's place neither blocks the run
  // nor is written.
  const int fd =
      ::open(name_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  const RunFile log = asRunFile();
  if (fd < 0) {
    const int error = errno;
    held_.clear();
    // The ERROR line reaches the console; the log cannot take it.
    Logging::error("Logging::set_destination(", name_, ") cannot access logfile for rotation!");
    Logging::detail(file_fault_detail(name_, error));
    return;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    held_.clear();
    throw TavioException("Logging::set_destination() '", name_, "' could not be opened!")
        .with_detail(file_fault_detail(name_, std::string("not a regular file")));
  }
  for (const RunFile& input : inputs) {
    struct stat input_status {};
    if (::stat(input.path.c_str(), &input_status) == 0 && input_status.st_dev == status.st_dev &&
        input_status.st_ino == status.st_ino) {
      ::close(fd);
      held_.clear();
      throw TavioException("Logging::set_destination() the " + log.role + " '", name_,
                           "' is the " + input.role + " '" + input.path, "'!");
    }
  }
  fd_ = fd;
  restart_unless_shared();
  std::string held = std::move(held_);
  held_.clear();
  writeLog("\n\n");
  writeLog(held);
}

void RunLogFile::restart_unless_shared() {
  struct stat status {};
  if (::fstat(fd_, &status) == 0 && static_cast<long long>(status.st_size) > kRestartSize &&
      ::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    if (::ftruncate(fd_, 0) != 0) {
      // A log that cannot be shortened goes on growing.
    }
  }
  ::flock(fd_, LOCK_SH);
}

void RunLogFile::writeLog(std::string_view text) {
  if (!opened_) {
    held_.append(text);
    return;
  }
  // A write error drops the rest of the text, and is reported once.
  while (fd_ >= 0 && !text.empty()) {
    const ssize_t written = ::write(fd_, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      report_unwritable(written < 0 ? errno : ENOSPC);
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

void RunLogFile::report_unwritable(int error) {
  if (unwritable_reported_) return;
  unwritable_reported_ = true;
  writeConsole("\nWARNING " + Logger::current().stamp() + "Logging::write() the log '" + name_ +
               "' cannot be written, so the rest of this run's trace is lost; " +
               file_fault_detail(name_, error) + "\n");
}

void RunLogFile::writeConsole(std::string_view text) {
  if (console_ != nullptr) *console_ << text << std::flush;
}

}  // namespace tavio

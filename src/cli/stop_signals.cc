// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/stop_signals.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace tavio {

namespace {

constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};
constexpr std::array<int, 2> kIgnoredSignals = {SIGPIPE, SIGXFSZ};

// A file to cut, kept in fixed storage so that the handler reads it without
// allocating.
struct CutFile {
  char path[4096];
  dev_t device;
  ino_t inode;
};
constexpr std::size_t kMostCutFiles = 8;
CutFile g_cut_files[kMostCutFiles];
volatile std::sig_atomic_t g_cut_count = 0;

volatile std::sig_atomic_t g_received = 0;

// Cuts the file back to the end of its last line feed, with calls that are
// safe in a signal handler.
void cut_in_handler(const CutFile& file) {
  const int fd = ::open(file.path, O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return;
  struct stat status {};
  if (::fstat(fd, &status) == 0 && status.st_dev == file.device && status.st_ino == file.inode) {
    static char block[4096];
    off_t end = status.st_size;
    off_t keep = 0;
    while (end > 0) {
      const off_t start = end > static_cast<off_t>(sizeof block)
                              ? end - static_cast<off_t>(sizeof block)
                              : 0;
      const ssize_t got = ::pread(fd, block, static_cast<std::size_t>(end - start), start);
      if (got <= 0) break;
      const void* last = ::memrchr(block, '\n', static_cast<std::size_t>(got));
      if (last != nullptr) {
        keep = start + (static_cast<const char*>(last) - block) + 1;
        break;
      }
      end = start;
    }
    if (keep < status.st_size) {
      if (::ftruncate(fd, keep) != 0) {
        // Nothing more can be done while the process ends.
      }
    }
  }
  ::close(fd);
}

void on_stop_signal(int number) {
  if (g_received == 0) {
    g_received = number;
    return;
  }
  const int saved = errno;
  for (std::sig_atomic_t i = 0; i < g_cut_count; ++i) cut_in_handler(g_cut_files[i]);
  errno = saved;
  std::signal(number, SIG_DFL);
  std::raise(number);
}

// The stop signals' action; with `restart`, a call the signal interrupts is
// resumed instead of failing with EINTR.
struct sigaction stop_action(bool restart) {
  struct sigaction stop {};
  stop.sa_handler = on_stop_signal;
  sigemptyset(&stop.sa_mask);
  // One handler at a time: a cut is never run twice at once.
  for (const int number : kStopSignals) sigaddset(&stop.sa_mask, number);
  stop.sa_flags = restart ? SA_RESTART : 0;
  return stop;
}

}  // namespace

StopSignals::StopSignals() {
  g_received = 0;
  g_cut_count = 0;
  // Until the result files are open, a signal breaks the wait for an answer.
  const struct sigaction stop = stop_action(false);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  std::size_t slot = 0;
  for (const int number : kStopSignals) sigaction(number, &stop, &previous_[slot++]);
  for (const int number : kIgnoredSignals) sigaction(number, &ignore, &previous_[slot++]);
}

StopSignals::~StopSignals() {
  std::size_t slot = 0;
  for (const int number : kStopSignals) sigaction(number, &previous_[slot++], nullptr);
  for (const int number : kIgnoredSignals) sigaction(number, &previous_[slot++], nullptr);
  g_cut_count = 0;
}

int StopSignals::received() const { return g_received; }

std::string StopSignals::name() const {
  switch (g_received) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "";
  }
}

void StopSignals::cutOnSecondSignal(const std::vector<std::string>& paths) {
  // The handler reads only entries below the count, so the count drops
  // while they are rewritten.
  g_cut_count = 0;
  std::sig_atomic_t count = 0;
  for (const std::string& path : paths) {
    struct stat status {};
    if (static_cast<std::size_t>(count) == kMostCutFiles || path.size() >= sizeof(CutFile::path) ||
        ::stat(path.c_str(), &status) != 0) {
      continue;
    }
    CutFile& file = g_cut_files[count++];
    std::memcpy(file.path, path.c_str(), path.size() + 1);
    file.device = status.st_dev;
    file.inode = status.st_ino;
  }
  g_cut_count = count;
  // From here on the run writes its files: a write that a signal interrupts
  // is resumed, never lost.
  const struct sigaction stop = stop_action(true);
  for (const int number : kStopSignals) sigaction(number, &stop, nullptr);
}

}  // namespace tavio

// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the tests of a run's life cycle: a run of the real program
// that a test watches while it goes on (its console as it grows) and sends
// signals to, and a Plot-Plot data set large enough for runs that last.
#ifndef TAVIO_TESTS_E2E_LIFE_CYCLE_SUPPORT_H_
#define TAVIO_TESTS_E2E_LIFE_CYCLE_SUPPORT_H_

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"

namespace tavio::e2e {

class WatchedRun {
 public:
  struct Options {
    std::vector<std::string> arguments;
    // Written to standard input; the input is closed after it unless
    // `keep_input_open` (a question then waits for an answer).
    std::string input;
    bool keep_input_open = false;
    // Standard output is a pipe whose reading end is closed at once.
    bool close_console = false;
    std::string program = TAVIO_BINARY;
  };
  // How the process ended.
  struct End {
    bool exited = false;  // exited normally, with `status`
    int status = -1;
    int signal = 0;  // the signal that ended it otherwise
    std::string console;
  };

  // Starts `options.program` in `directory`.
  WatchedRun(const std::filesystem::path& directory, const Options& options);
  // Starts the tavio under test with `arguments` and no input.
  WatchedRun(const std::filesystem::path& directory, std::vector<std::string> arguments)
      : WatchedRun(directory, Options{std::move(arguments), "", false, false, TAVIO_BINARY}) {}
  WatchedRun(const WatchedRun&) = delete;
  WatchedRun& operator=(const WatchedRun&) = delete;
  // Kills a process still running and waits for it.
  ~WatchedRun();

  pid_t pid() const { return pid_; }
  // Waits until the console shows `text`: false when the output ended or
  // `timeout` passed first.
  bool waitFor(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(30));
  void signal(int number) const;
  // Waits for the process to end.
  End wait();

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  bool waited_ = false;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable grown_;
  std::string console_;
  bool console_closed_ = false;
};

// Writes a Plot-Plot data set of `plots` predictor plots (p.csv) and as
// many response plots (r.csv) at random places in a square of side 1000,
// from `seed`.
void write_plot_plot_set(const ScratchDirectory& directory, int plots, unsigned seed);

// Whether `text` is empty or ends with a line feed.
bool ends_in_whole_line(const std::string& text);

}  // namespace tavio::e2e

#endif  // TAVIO_TESTS_E2E_LIFE_CYCLE_SUPPORT_H_

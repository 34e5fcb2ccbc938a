// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e/life_cycle_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>
#include <stdexcept>

namespace tavio::e2e {

WatchedRun::WatchedRun(const std::filesystem::path& directory, const Options& options) {
  // With SIGPIPE ignored, writing to a child that has already ended returns an error instead of
  // killing the test process.
  std::signal(SIGPIPE, SIG_IGN);
  int to_child[2];
  int from_child[2];
  // Close-on-exec keeps the pipe ends out of the started program, and out of other runs started
  // meanwhile; a stray copy of a writing end would hold back the end of input or output. The
  // copies dup2() makes on the standard streams lack the flag and so survive exec.
  if (::pipe2(to_child, O_CLOEXEC) != 0 || ::pipe2(from_child, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // The child starts with the default actions, whatever the test has.
    for (const int number : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) std::signal(number, SIG_DFL);
    ::dup2(to_child[0], STDIN_FILENO);
    ::dup2(from_child[1], STDOUT_FILENO);
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    std::vector<std::string> words = options.arguments;
    words.insert(words.begin(), options.program);
    std::vector<char*> argv;
    // The pointers lead into the strings of `words`, which must not change from here until exec.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(options.program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(to_child[0]);
  ::close(from_child[1]);
  input_ = to_child[1];
  if (!options.input.empty() &&
      ::write(input_, options.input.data(), options.input.size()) < 0) {
    throw std::runtime_error("writing the input failed");
  }
  if (!options.keep_input_open) {
    ::close(input_);
    // The value -1 tells wait() that there is nothing left to close.
    input_ = -1;
  }
  const int console = from_child[0];
  if (options.close_console) {
    ::close(console);
    // No reader thread is started on this path, so waitFor() has to find the console marked closed
    // or it would sit out its timeout.
    console_closed_ = true;
    return;
  }
  // Draining the pipe all the time keeps the child from blocking on a full one. read() returns 0
  // once every writing end is closed, and the last notification then wakes a waitFor() whose text
  // never came.
  reader_ = std::thread([this, console] {
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(console, buffer, sizeof buffer)) > 0) {
      const std::lock_guard<std::mutex> lock(mutex_);
      console_.append(buffer, static_cast<std::size_t>(n));
      grown_.notify_all();
    }
    ::close(console);
    const std::lock_guard<std::mutex> lock(mutex_);
    console_closed_ = true;
    grown_.notify_all();
  });
}

WatchedRun::~WatchedRun() {
  if (!waited_) {
    ::kill(pid_, SIGKILL);
    // wait() also joins the reader; destroying a std::thread that is still joinable would
    // terminate the test program.
    wait();
  }
}

bool WatchedRun::waitFor(const std::string& text, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return grown_.wait_for(lock, timeout, [&] {
    // The predicate also holds when the output has ended, so the text is searched for again
    // afterwards, still under the lock, to tell the two apart.
    return console_.find(text) != std::string::npos || console_closed_;
  }) && console_.find(text) != std::string::npos;
}

void WatchedRun::signal(int number) const { ::kill(pid_, number); }

WatchedRun::End WatchedRun::wait() {
  End end;
  int status = 0;
  ::waitpid(pid_, &status, 0);
  waited_ = true;
  // The input stays open until the process has ended, so a program waiting for an answer sees no
  // end of input and has to be ended by other means, such as a signal.
  if (input_ >= 0) ::close(input_);
  input_ = -1;
  // Joining before the copy below makes sure that the last output is in `console_`.
  if (reader_.joinable()) reader_.join();
  end.exited = WIFEXITED(status);
  end.status = end.exited ? WEXITSTATUS(status) : -1;
  end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  const std::lock_guard<std::mutex> lock(mutex_);
  end.console = console_;
  return end;
}

void write_plot_plot_set(const ScratchDirectory& directory, int plots, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> place(0, 1000);
  std::uniform_real_distribution<double> value(0, 50);
  std::string predictors;
  std::string responses;
  for (int i = 0; i < plots; ++i) {
    const double x = place(random);
    const double y = place(random);
    const double p = value(random);
    predictors += std::to_string(i + 1) + ";" + std::to_string(x) + ";" + std::to_string(y) + ";" +
                  std::to_string(p) + "\n";
    // Each response plot lies 1 to the right of its predictor and depends on it: p = 20 with a
    // draw of 10 gives 0.5 * 20 + 10 = 20.
    responses += std::to_string(i + 1) + ";" + std::to_string(x + 1) + ";" + std::to_string(y) +
                 ";" + std::to_string(0.5 * p + value(random)) + "\n";
  }
  directory.write("p.csv", predictors);
  directory.write("r.csv", responses);
}

// Empty text counts as whole, since a file cut back to nothing holds no partial line; the check
// also keeps back() off an empty string.
bool ends_in_whole_line(const std::string& text) { return text.empty() || text.back() == '\n'; }

}  // namespace tavio::e2e

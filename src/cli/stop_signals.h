// SPDX-License-Identifier: GPL-3.0-or-later
// How the program meets the signals that end a run. SIGINT, SIGTERM and
// SIGHUP ask the run to stop: the handler only notes the signal, and the run
// stops after its current iteration, writing every line it made, closing
// its files and saying in the record and the log that it was interrupted. A
// second such signal ends the process at once: the handler cuts the result
// files back to their last complete line (with calls that are safe in a
// handler) and raises the signal again with its default action. SIGPIPE
// and SIGXFSZ are ignored, so that a closed console pipe or a file-size
// limit reaches the program as a write error, which it reports and mends,
// instead of killing it in the middle of a line.
//
// The handlers interrupt blocking reads (no SA_RESTART), so that a run
// waiting for an answer at a question notices the signal.
#ifndef TAVIO_CLI_STOP_SIGNALS_H_
#define TAVIO_CLI_STOP_SIGNALS_H_

#include <csignal>
#include <string>
#include <vector>

namespace tavio {

class StopSignals {
 public:
  // Installs the handlers and ignores SIGPIPE and SIGXFSZ; one object at a
  // time.
  StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  // Puts the earlier actions back.
  ~StopSignals();

  // The number of the first stop signal received, or 0.
  int received() const;
  // The name of the first stop signal received ("SIGINT"), or "".
  std::string name() const;

  // The result files that a second signal cuts back to their last complete
  // line: those among `paths` that exist now, each as the file it is now
  // (a file put in its place later is left alone). Replaces the earlier
  // list. From then on a call that a stop signal interrupts (a write to
  // the files) is resumed; before, a signal breaks the wait for an answer.
  void cutOnSecondSignal(const std::vector<std::string>& paths);

 private:
  struct sigaction previous_[5] = {};
};

}  // namespace tavio

#endif  // TAVIO_CLI_STOP_SIGNALS_H_

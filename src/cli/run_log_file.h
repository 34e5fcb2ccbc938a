// SPDX-License-Identifier: GPL-3.0-or-later
// The program's log file, "tavio23.log", as the run's log sink. The log is
// appended to, so a log that is one of the run's inputs (a link to the
// configuration, say) would be overwritten by log lines; and a log that
// grew too large is restarted empty, which would cut the lines of another
// run writing it at the same time. So:
// - the lines are held in memory until the run's input files are known,
//   and the log is opened only then (or when the program ends, checked
//   against the configuration alone); the file opened is checked through
//   its descriptor, and one that is an input or no regular file is refused
//   and never written;
// - every run holds a shared lock on the log while it writes it, and the
//   log is restarted only by a run that can take it exclusively, that is,
//   when no other run holds it open.
// Each piece reaches the file in one write(2) call, with no stream buffer
// between, so it is flushed as written. Console lines go to the console at
// once; so does, once, a WARNING line when the log cannot be written (a
// full disk, a file-size limit), since nothing else would tell that the
// trace is lost.
#ifndef TAVIO_CLI_RUN_LOG_FILE_H_
#define TAVIO_CLI_RUN_LOG_FILE_H_

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/logging.h"
#include "output/result_file_checks.h"

namespace tavio {

class RunLogFile final : public LogSink {
 public:
  // A log larger than this many bytes is restarted empty.
  static constexpr long long kRestartSize = FileLogSink::kRestartSize;

  // The log `name` of a run reading `configuration`; console lines go to
  // `console`. Nothing is opened yet.
  RunLogFile(std::string name, std::string configuration, std::ostream* console);
  RunLogFile(const RunLogFile&) = delete;
  RunLogFile& operator=(const RunLogFile&) = delete;
  // Opens the log (against the configuration alone) when open was never
  // called, writes what is held, and lets go of the log; a refusal goes to
  // the console.
  ~RunLogFile() override;

  // Opens the log for appending, restarts it when it is too large and no
  // other run holds it, writes "\n\n" and the lines held so far, and writes
  // every later line at once. Throws a TavioException naming both roles
  // when the log is one of `inputs`, or the could-not-be-opened exception
  // when it is no regular file; then nothing is ever written to it. A log
  // that cannot be opened otherwise is reported as an ERROR line, and the
  // run goes on without it. Does nothing when called again.
  void open(const std::vector<RunFile>& inputs);

  // The log as a file no result may be.
  RunFile asRunFile() const { return {"log file", name_}; }

  void writeLog(std::string_view text) override;
  void writeConsole(std::string_view text) override;

 private:
  // Restarts the log when it is larger than kRestartSize and no other run
  // holds it; leaves this run's shared lock on it.
  void restart_unless_shared();
  // The WARNING line on the console for a log that cannot be written, once.
  void report_unwritable(int error);

  std::string name_;
  std::string configuration_;
  std::ostream* console_;
  bool opened_ = false;
  int fd_ = -1;
  std::string held_;
  bool unwritable_reported_ = false;
};

}  // namespace tavio

#endif  // TAVIO_CLI_RUN_LOG_FILE_H_

// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line program's console: the questions before result files are
// overwritten, and the run's progress as dots and texts.
#ifndef TAVIO_CLI_CONSOLE_H_
#define TAVIO_CLI_CONSOLE_H_

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/progress.h"
#include "base/run_control.h"
#include "cli/run_log_file.h"
#include "cli/stop_signals.h"
#include "observers/plot_observer.h"
#include "output/output_writer.h"
#include "run_control/controller.h"

namespace tavio {

// Where the answers come from: a person at a terminal, who ends each answer
// with Enter, or a pipe or file read one character at a time.
enum class AnswerSource { kTerminal, kStream };

// Asks on the console; only an answer starting with y or Y overwrites (to go
// on without output, anything but n). From a stream an answer is one
// character; at a terminal it is the whole line, so that "yes" and Enter
// answer one question, and its first non-blank character decides. With
// `answer_yes` each question is printed with the answer "y" and nothing is
// read. A stop
// signal that comes while a question waits ends the run with RunCancelled.
class ConsoleQuestions final : public ResultFileQuestions {
 public:
  ConsoleQuestions(std::istream& in, std::ostream& out, const StopSignals& signals,
                   AnswerSource source, bool answer_yes = false)
      : in_(in), out_(out), signals_(signals), source_(source), answer_yes_(answer_yes) {}

  bool mayOverwrite(const std::string& file_name) override;
  bool goOnWithoutOutput() override;
  // From a stream, that its end refused, and the ways to run without a
  // question; nothing at a terminal.
  std::string refusalDetail() const override;

 private:
  // The answer: "y" printed with --yes, else read_answer().
  char answer();
  // The deciding character of the next answer, ' ' at the end of the input.
  // From a stream only that character is consumed, and the rest of the line
  // stays for the next question; at a terminal the whole line is.
  char read_answer();
  // "Model terminated." between line ends.
  void report_termination();

  std::istream& in_;
  std::ostream& out_;
  const StopSignals& signals_;
  AnswerSource source_;
  bool answer_yes_;
};

// A dot per start-up step, "Processing constraint: " and the dots of every
// constraint, a line end after it; the run stops when a stop signal came.
class ConsoleProgress final : public RunControl {
 public:
  // `after_iteration`, when given, is called after every iteration (a test
  // raises a fault inside a run through it).
  ConsoleProgress(std::ostream& out, const StopSignals& signals,
                  std::function<void(const RunProgress&)> after_iteration = {})
      : out_(out), signals_(signals), after_iteration_(std::move(after_iteration)) {}

  void startupStep() override;
  void runStarted() override;
  void constraintStarted(std::size_t number, const std::string& distance,
                         std::uint32_t iterations) override;
  void progress(const RunProgress& where) override;
  void constraintFinished() override;
  bool cancelRequested() override { return signals_.received() != 0; }
  std::string cancelSignal() const override { return signals_.name(); }

 private:
  std::ostream& out_;
  const StopSignals& signals_;
  std::function<void(const RunProgress&)> after_iteration_;
  std::optional<ProgressDots> dots_;
};

// The program's result sink: the CSV files, opened by the controller, in
// `output_dir` when given (a relative base name is taken inside it; an
// absolute one is a UsageError). The log is opened first, once the inputs
// are known, and no result may be it; a second stop signal cuts the files
// opened.
class ResultFiles final : public SinkOpener {
 public:
  ResultFiles(ResultFileQuestions& questions, std::ostream& console, RunLogFile& log,
              StopSignals& signals, std::optional<std::string> output_dir = std::nullopt)
      : questions_(questions),
        console_(console),
        log_(log),
        signals_(signals),
        output_dir_(std::move(output_dir)) {}

  void reserve(const RunSettings& settings, std::size_t constraint_count) override {
    plots_ = OutputWriter::makePlotObserver(settings, constraint_count, console_);
  }
  ResultSink& open(const RunSettings& settings, std::size_t constraint_count,
                   std::vector<RunFile> inputs) override;
  // The writer; only after open.
  OutputWriter& writer() const { return *writer_; }

 private:
  ResultFileQuestions& questions_;
  std::ostream& console_;
  RunLogFile& log_;
  StopSignals& signals_;
  std::optional<std::string> output_dir_;
  std::unique_ptr<PlotObserver> plots_;
  std::unique_ptr<OutputWriter> writer_;
};

}  // namespace tavio

#endif  // TAVIO_CLI_CONSOLE_H_

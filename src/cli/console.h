// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line program's console: the questions before result files are
// overwritten, and the run's progress as dots and texts.
#ifndef TAVIO_CLI_CONSOLE_H_
#define TAVIO_CLI_CONSOLE_H_

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/progress.h"
#include "base/run_control.h"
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
// answer one question, and its first non-blank character decides.
class ConsoleQuestions final : public ResultFileQuestions {
 public:
  ConsoleQuestions(std::istream& in, std::ostream& out, AnswerSource source)
      : in_(in), out_(out), source_(source) {}

  bool mayOverwrite(const std::string& file_name) override;
  bool goOnWithoutOutput() override;
  // From a stream, that its end refused, and the ways to run without a
  // question; nothing at a terminal.
  std::string refusalDetail() const override;

 private:
  // The deciding character of the next answer, ' ' at the end of the input.
  // From a stream only that character is consumed, and the rest of the line
  // stays for the next question; at a terminal the whole line is.
  char read_answer();
  // "Model terminated." between line ends.
  void report_termination();

  std::istream& in_;
  std::ostream& out_;
  AnswerSource source_;
};

// A dot per start-up step, "Processing constraint: " and the dots of every
// constraint, a line end after it.
class ConsoleProgress final : public RunControl {
 public:
  explicit ConsoleProgress(std::ostream& out) : out_(out) {}

  void startupStep() override;
  void runStarted() override;
  void constraintStarted(std::size_t number, const std::string& distance,
                         std::uint32_t iterations) override;
  void progress(const RunProgress& where) override;
  void constraintFinished() override;

 private:
  std::ostream& out_;
  std::optional<ProgressDots> dots_;
};

// The program's result sink: the CSV files, opened by the controller.
class ResultFiles final : public SinkOpener {
 public:
  ResultFiles(ResultFileQuestions& questions, std::ostream& console)
      : questions_(questions), console_(console) {}

  void reserve(const RunSettings& settings, std::size_t constraint_count) override {
    plots_ = OutputWriter::makePlotObserver(settings, constraint_count, console_);
  }
  ResultSink& open(const RunSettings& settings, std::size_t /*constraint_count*/,
                   std::vector<RunFile> inputs) override {
    writer_ = std::make_unique<OutputWriter>(settings, std::move(inputs), std::move(plots_),
                                             questions_, console_);
    return *writer_;
  }
  // The writer; only after open.
  OutputWriter& writer() const { return *writer_; }

 private:
  ResultFileQuestions& questions_;
  std::ostream& console_;
  std::unique_ptr<PlotObserver> plots_;
  std::unique_ptr<OutputWriter> writer_;
};

}  // namespace tavio

#endif  // TAVIO_CLI_CONSOLE_H_

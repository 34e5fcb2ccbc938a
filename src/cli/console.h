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

// Asks on the console; an answer is one character, and only y or Y
// overwrites (to go on without output, anything but n). With `answer_yes`
// each question is printed with the answer "y" and nothing is read.
class ConsoleQuestions final : public ResultFileQuestions {
 public:
  ConsoleQuestions(std::istream& in, std::ostream& out, bool answer_yes = false)
      : in_(in), out_(out), answer_yes_(answer_yes) {}

  bool mayOverwrite(const std::string& file_name) override;
  bool goOnWithoutOutput() override;

 private:
  // The answer: "y" printed with --yes, else read_answer().
  char answer();
  // One answer character, ' ' at the end of the input. Only the answer
  // character is consumed; the rest of the line stays for the next question.
  char read_answer();
  // "Model terminated." between line ends.
  void report_termination();

  std::istream& in_;
  std::ostream& out_;
  bool answer_yes_;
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

// The program's result sink: the CSV files, opened by the controller, in
// `output_dir` when given (a relative base name is taken inside it; an
// absolute one is a UsageError).
class ResultFiles final : public SinkOpener {
 public:
  ResultFiles(ResultFileQuestions& questions, std::ostream& console,
              std::optional<std::string> output_dir = std::nullopt)
      : questions_(questions), console_(console), output_dir_(std::move(output_dir)) {}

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
  std::optional<std::string> output_dir_;
  std::unique_ptr<PlotObserver> plots_;
  std::unique_ptr<OutputWriter> writer_;
};

}  // namespace tavio

#endif  // TAVIO_CLI_CONSOLE_H_

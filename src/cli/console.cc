// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console.h"

#include <filesystem>

#include "base/logging.h"
#include "cli/options.h"

namespace tavio {

bool ConsoleQuestions::mayOverwrite(const std::string& file_name) {
  out_ << "\n\n'" << printable(file_name) << "' already exists!\n"
       << "\tDo you want to overwrite it (y/n)? " << std::flush;
  const char given = answer();
  if (given == 'y' || given == 'Y') return true;
  report_termination();
  return false;
}

bool ConsoleQuestions::goOnWithoutOutput() {
  out_ << "\n\nYou set 'Statistics' = no and 'WritePlots' = no. No ouput will be written!\n"
       << "\tDo you want want to proceed (y/n)? " << std::flush;
  if (answer() != 'n') return true;
  report_termination();
  return false;
}

char ConsoleQuestions::answer() {
  if (!answer_yes_) return read_answer();
  out_ << "y\n" << std::flush;
  return 'y';
}

char ConsoleQuestions::read_answer() {
  char answer = ' ';
  if (source_ == AnswerSource::kTerminal) {
    // An empty line (Enter alone) is no answer yet; the next line is read.
    std::string line;
    while (answer == ' ' && std::getline(in_, line)) {
      const std::size_t first = line.find_first_not_of(" \t\r\f\v");
      if (first != std::string::npos) answer = line[first];
    }
  } else {
    in_ >> std::ws;
    const auto character = in_.get();
    if (character != std::istream::traits_type::eof()) answer = static_cast<char>(character);
  }
  // A stop signal breaks the wait for the answer.
  if (signals_.received() != 0) throw RunCancelled("the run was cancelled");
  return answer;
}

std::string ConsoleQuestions::refusalDetail() const {
  if (source_ == AnswerSource::kTerminal) return {};
  return "standard input is not a terminal, so the answer was read from it, and at its end "
         "(as from /dev/null) the answer is no; to overwrite without a question run with "
         "--yes, or to keep the old files run in a fresh directory or set "
         "PlotSet/OutputFiles/TimeStamp to yes";
}

void ConsoleQuestions::report_termination() { out_ << "\nModel terminated.\n" << std::flush; }

void ConsoleProgress::startupStep() { out_ << '.' << std::flush; }

void ConsoleProgress::runStarted() { out_ << "\n\n" << std::flush; }

void ConsoleProgress::constraintStarted(std::size_t /*number*/, const std::string& distance,
                                        std::uint32_t iterations) {
  out_ << "Processing constraint: " << distance << " " << std::flush;
  dots_.emplace(static_cast<std::uint16_t>(iterations));
}

// The dot of an iteration comes before it, so it is written once the one
// before is done.
void ConsoleProgress::progress(const RunProgress& where) {
  if (after_iteration_ && where.iteration > 0) after_iteration_(where);
  const std::uint32_t next = where.iteration + 1;
  if (next <= where.iterations && dots_->dotBefore(static_cast<std::uint16_t>(next))) {
    out_ << '.' << std::flush;
  }
}

void ConsoleProgress::constraintFinished() { out_ << '\n' << std::flush; }

ResultSink& ResultFiles::open(const RunSettings& settings, std::size_t /*constraint_count*/,
                              std::vector<RunFile> inputs) {
  RunSettings placed = settings;
  if (output_dir_) {
    const std::filesystem::path base(settings.output.base_name);
    if (base.is_absolute()) {
      throw UsageError("--output-dir takes a relative BaseName, not '" +
                       printable(settings.output.base_name) + "'");
    }
    placed.output.base_name = (std::filesystem::path(*output_dir_) / base).string();
  }
  log_.open(inputs);
  inputs.push_back(log_.asRunFile());
  writer_ = std::make_unique<OutputWriter>(placed, std::move(inputs), std::move(plots_),
                                           questions_, console_);
  const OutputWriter& w = *writer_;
  signals_.cutOnSecondSignal({w.getRawFileName(), w.getAggregatedFileName(),
                              w.getMoranFileName(), w.getScaleFileName(), w.getPlotsFileName()});
  return *writer_;
}

}  // namespace tavio

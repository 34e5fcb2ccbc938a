// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console.h"

#include "base/logging.h"

namespace tavio {

bool ConsoleQuestions::mayOverwrite(const std::string& file_name) {
  out_ << "\n\n'" << printable(file_name) << "' already exists!\n"
       << "\tDo you want to overwrite it (y/n)? " << std::flush;
  const char answer = read_answer();
  if (answer == 'y' || answer == 'Y') return true;
  report_termination();
  return false;
}

bool ConsoleQuestions::goOnWithoutOutput() {
  out_ << "\n\nYou set 'Statistics' = no and 'WritePlots' = no. No ouput will be written!\n"
       << "\tDo you want want to proceed (y/n)? " << std::flush;
  if (read_answer() != 'n') return true;
  report_termination();
  return false;
}

char ConsoleQuestions::read_answer() {
  if (source_ == AnswerSource::kTerminal) {
    // An empty line (Enter alone) is no answer yet; the next line is read.
    std::string line;
    while (std::getline(in_, line)) {
      const std::size_t first = line.find_first_not_of(" \t\r\f\v");
      if (first != std::string::npos) return line[first];
    }
    return ' ';
  }
  in_ >> std::ws;
  const auto answer = in_.get();
  return answer == std::istream::traits_type::eof() ? ' ' : static_cast<char>(answer);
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
  const std::uint32_t next = where.iteration + 1;
  if (next <= where.iterations && dots_->dotBefore(static_cast<std::uint16_t>(next))) {
    out_ << '.' << std::flush;
  }
}

void ConsoleProgress::constraintFinished() { out_ << '\n' << std::flush; }

}  // namespace tavio

#include "output/output_writer.h"

#include <unistd.h>

#include <initializer_list>
#include <iomanip>
#include <utility>

#include "run_control/logging.h"
#include "run_control/tavio_exception.h"

namespace tavio {

namespace {

constexpr std::string_view kCsvSuffix = ".csv";

// Flushes and closes `stream` when it is open; false when any of its data
// could not be written.
bool close_stream(std::ofstream& stream) {
  if (!stream.is_open()) return true;
  stream.close();
  const bool written = !stream.fail();
  stream.clear();
  return written;
}

}  // namespace

OutputWriter::OutputWriter(TavioRegistry& registry, const std::string& base_name,
                           bool time_stamp, bool write_plots, bool statistics,
                           std::istream& console_in, std::ostream& console_out)
    : registry_(registry),
      base_name_(base_name),
      time_stamp_(time_stamp),
      statistics_(statistics),
      write_plots_(write_plots),
      console_in_(console_in),
      console_out_(console_out) {
  registry_.setOutputWriter(*this);
  init_outputfile_names();
  init_output_streams();
}

OutputWriter::~OutputWriter() {
  const std::string unwritten = close_streams();
  if (!unwritten.empty()) {
    Logging::error("OutputWriter::~OutputWriter() '", unwritten, "' could not be written!");
  }
}

void OutputWriter::init_outputfile_names() {
  Logging::debug("OutputWriter::init_outputfile_names()...");
  // One stamp for every file, so that the files of a run belong together.
  const std::string stamp = time_stamp_ ? Logging::file_time_stamp() : std::string();
  const auto name = [&](std::string_view suffix) {
    std::string composed = base_name_;
    composed.append(suffix).append(stamp).append(kCsvSuffix);
    return composed;
  };
  if (statistics_) {
    raw_file_name_ = name("_raw");
    aggregated_file_name_ = name("_aggr");
  }
  if (write_plots_) plots_file_name_ = name("_plots");
  Logging::debug("OutputWriter::init_outputfile_names() DONE.");
}

void OutputWriter::init_output_streams() {
  Logging::debug("OutputWriter::init_output_streams()...");
  if (!statistics_ && !write_plots_) {
    console_out_ << "\n\nYou set 'Statistics' = no and 'WritePlots' = no. No ouput will be written!\n"
                 << "\tDo you want want to proceed (y/n)? " << std::flush;
    if (read_answer() == 'n') {
      report_termination();
      throw TavioException("OutputWriter::init_output_streams() user exit!", "", "", "");
    }
  }
  if (statistics_) open_streams({{&raw_, &raw_file_name_}, {&aggregated_, &aggregated_file_name_}});
  if (write_plots_) open_streams({{&plots_, &plots_file_name_}});
  Logging::debug("OutputWriter::init_output_streams() DONE.");
}

void OutputWriter::open_streams(
    std::initializer_list<std::pair<std::ofstream*, const std::string*>> files) {
  // Every question comes before any file is touched, so that a refusal
  // leaves all of them as they were.
  for (const auto& [stream, file_name] : files) {
    if (::access(file_name->c_str(), W_OK) == 0) confirmFileName(*file_name);
  }
  for (const auto& [stream, file_name] : files) {
    stream->open(*file_name, std::ios::out | std::ios::trunc);
    if (!stream->is_open()) {
      throw TavioException("OutputWriter::init_output_streams() '", *file_name,
                           "' could not be opened!", "");
    }
    *stream << std::defaultfloat << std::setprecision(10);
  }
}

void OutputWriter::confirmFileName(const std::string& file_name) {
  console_out_ << "\n\n'" << file_name << "' already exists!\n"
               << "\tDo you want to overwrite it (y/n)? " << std::flush;
  const char answer = read_answer();
  if (answer == 'y' || answer == 'Y') return;
  report_termination();
  throw TavioException("OutputWriter::confirmFileName(", file_name, ") user exit!", "");
}

char OutputWriter::read_answer() {
  // Only the answer character is consumed; the rest of the line stays for
  // the next question.
  console_in_ >> std::ws;
  const auto answer = console_in_.get();
  return answer == std::istream::traits_type::eof() ? ' ' : static_cast<char>(answer);
}

void OutputWriter::report_termination() {
  console_out_ << "\nModel terminated.\n" << std::flush;
}

std::string OutputWriter::close_streams() {
  Logging::debug("OutputWriter::close_output_streams()...");
  std::string unwritten;
  for (const auto& [stream, file_name] :
       {std::pair{&raw_, &raw_file_name_}, std::pair{&aggregated_, &aggregated_file_name_},
        std::pair{&plots_, &plots_file_name_}}) {
    if (!close_stream(*stream) && unwritten.empty()) unwritten = *file_name;
  }
  Logging::debug("OutputWriter::close_output_streams() DONE.");
  return unwritten;
}

void OutputWriter::close_output_streams() {
  const std::string unwritten = close_streams();
  if (!unwritten.empty()) {
    throw TavioException("OutputWriter::close_output_streams() '", unwritten,
                         "' could not be written!", "");
  }
}

void OutputWriter::report_output_files(std::ostream& stream) const {
  if (statistics_ || write_plots_) {
    console_out_ << "The results have been written into the following files:\n\n";
  }
  if (statistics_) stream << raw_file_name_ << '\n' << aggregated_file_name_ << '\n';
  if (write_plots_) stream << plots_file_name_ << '\n';
  console_out_ << "\n\n" << std::flush;
}

}  // namespace tavio

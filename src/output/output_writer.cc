// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/output_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iomanip>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "base/aggregated_columns.h"
#include "base/file_fault.h"
#include "base/logging.h"
#include "base/number_text.h"
#include "base/tavio_exception.h"
#include "base/unset.h"
#include "model/constraint.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_set.h"
#include "observers/iteration_view.h"
#include "observers/observer.h"
#include "observers/plot_observer.h"
#include "output/complete_lines.h"
#include "output/moran_records.h"
#include "output/scale_records.h"
#include "output/whole_file.h"
#include "statistics/anova_data.h"
#include "statistics/regression_data.h"
#include "statistics/scale_fit.h"

namespace tavio {

namespace {

constexpr std::string_view kCsvSuffix = ".csv";
constexpr std::string_view kJsonSuffix = ".json";
// The raw and Moran lines are written in pieces of at least this many bytes.
constexpr std::size_t kHeldBytes = std::size_t{1} << 16;

// Flushes and closes `stream` when it is open; false when data was lost that
// no earlier check of the stream reported.
bool close_stream(std::ofstream& stream) {
  if (!stream.is_open()) return true;
  const bool reported = stream.fail();
  stream.close();
  const bool written = reported || !stream.fail();
  stream.clear();
  return written;
}

// The names of the five constraint columns that both statistics files begin
// their lines with, each followed by ",".
void write_constraint_names(std::ostream& out) {
  for (const std::string_view name : aggregated_columns::kConstraintColumns) out << name << ',';
}


}  // namespace

std::unique_ptr<PlotObserver> OutputWriter::makePlotObserver(const RunSettings& settings,
                                                             std::size_t constraint_count,
                                                             std::ostream& console) {
  if (!settings.output.write_plots) return nullptr;
  return std::make_unique<PlotObserver>(
      settings.plot_set_type,
      static_cast<std::uint16_t>(std::min<std::uint32_t>(settings.sampler.maximum_plots, 65535)),
      settings.iterations, static_cast<std::uint16_t>(constraint_count), &console);
}

OutputWriter::OutputWriter(const RunSettings& settings, std::vector<RunFile> inputs,
                           std::unique_ptr<PlotObserver> plots, ResultFileQuestions& questions,
                           std::ostream& console)
    : lines_(IterationLines::optionsOf(settings)),
      inputs_(std::move(inputs)),
      base_name_(settings.output.base_name),
      time_stamp_(settings.output.time_stamp),
      statistics_(settings.statistics.enabled),
      write_plots_(settings.output.write_plots),
      write_plots_layer_(settings.samples_layer.write),
      moran_(settings.statistics.enabled && settings.statistics.moran),
      coordinates_(settings.coordinates),
      layer_crs_(settings.samples_layer.crs),
      scale_(settings.statistics.enabled && settings.statistics.scale_of_effect),
      questions_(questions),
      console_(console),
      plot_observer_(std::move(plots)) {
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
  if (moran_) moran_file_name_ = name("_moran");
  if (scale_) scale_file_name_ = name("_scale");
  if (write_plots_) plots_file_name_ = name("_plots");
  if (write_plots_layer_) samples_layer_file_name_ = base_name_ + "_samples" + stamp + ".gpkg";
  if (statistics_ || write_plots_ || write_plots_layer_) {
    run_record_file_name_ = base_name_ + "_run" + stamp + std::string(kJsonSuffix);
    lock_file_name_ = base_name_ + "_run" + stamp + ".lock";
  }
  Logging::debug("OutputWriter::init_outputfile_names() DONE.");
}

void OutputWriter::init_output_streams() {
  Logging::debug("OutputWriter::init_output_streams()...");
  if (!statistics_ && !write_plots_ && !write_plots_layer_ && !questions_.goOnWithoutOutput()) {
    throw TavioException("OutputWriter::init_output_streams() user exit!");
  }
  std::vector<std::pair<std::ofstream*, RunFile>> files = flagged_files();
  std::vector<RunFile> results;
  for (const auto& [stream, file] : files) results.push_back(file);
  // The run record belongs to the result files: checked and replaced with
  // them, but without a question of its own, and written whole by renaming.
  // The GeoPackage is also written under another name and renamed: it is
  // checked and asked for like the files, and only an existing one is
  // opened in the writing check.
  std::vector<RunFile> questioned = results;
  std::vector<RunFile> writable = results;
  if (write_plots_layer_) {
    const RunFile samples{"samples layer", samples_layer_file_name_};
    questioned.push_back(samples);
    if (::access(samples.path.c_str(), F_OK) == 0) writable.push_back(samples);
  }
  std::vector<RunFile> checked = questioned;
  if (!run_record_file_name_.empty()) {
    checked.push_back({"run record", run_record_file_name_});
    writable.push_back(checked.back());
  }
  // Nothing is asked while a result would destroy an input or could block
  // the run, or while another run writes the same files; then every
  // question comes, and every file is checked, before the first one is
  // truncated, so that a refusal or a file that cannot be written leaves
  // all of them as they were.
  refuse_inputs_as_results(checked, inputs_);
  refuse_shared_results(checked);
  refuse_irregular_results(checked);
  if (!lock_file_name_.empty()) {
    refuse_inputs_as_results({{"lock file", lock_file_name_}}, inputs_);
    lock_.emplace(lock_file_name_);
  }
  for (const RunFile& result : questioned) {
    if (::access(result.path.c_str(), W_OK) == 0) confirmFileName(result.path);
  }
  check_results_writable(writable);
  if (write_plots_layer_) {
    samples_layer_ =
        std::make_unique<SamplesLayer>(samples_layer_file_name_, coordinates_, layer_crs_);
  }
  // The files are truncated through the descriptors that were checked, so
  // a link swapped in since is never written through.
  const std::vector<OpenedResult> opened = open_checked_results(results, inputs_);
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::ofstream& stream = *files[i].first;
    stream.open("/proc/self/fd/" + std::to_string(opened[i].fd), std::ios::out | std::ios::trunc);
    const int error = errno;
    ::close(opened[i].fd);
    if (!stream.is_open()) {
      for (std::size_t later = i + 1; later < files.size(); ++later) ::close(opened[later].fd);
      throw TavioException("OutputWriter::init_output_streams() '", files[i].second.path,
                           "' could not be opened!")
          .with_detail(file_fault_detail(files[i].second.path, error));
    }
    stream << std::defaultfloat << std::setprecision(10);
  }
  Logging::debug("OutputWriter::init_output_streams() DONE.");
}

void OutputWriter::runRecord(std::string_view text) {
  if (run_record_file_name_.empty()) return;
  if (!run_record_) run_record_.emplace(run_record_file_name_);
  run_record_->replace(text, "write_run_record");
}

std::vector<std::pair<std::ofstream*, RunFile>> OutputWriter::flagged_files() {
  std::vector<std::pair<std::ofstream*, RunFile>> files;
  if (statistics_) {
    files.push_back({&raw_, {"raw file", raw_file_name_}});
    files.push_back({&aggregated_, {"aggregated file", aggregated_file_name_}});
  }
  if (moran_) files.push_back({&moran_file_, {"Moran file", moran_file_name_}});
  if (scale_) files.push_back({&scale_file_, {"scale file", scale_file_name_}});
  if (write_plots_) files.push_back({&plots_, {"plots file", plots_file_name_}});
  return files;
}

void OutputWriter::confirmFileName(const std::string& file_name) {
  if (questions_.mayOverwrite(file_name)) return;
  throw TavioException("OutputWriter::confirmFileName(", file_name, ") user exit!")
      .with_detail(questions_.refusalDetail());
}

void OutputWriter::rawRow(const IterationView& view, std::uint16_t iteration) {
  if (!statistics_) return;
  lines_.append(view, iteration, made_);
  madeLines(made_);
  made_.clear();
}

void OutputWriter::madeLines(const MadeLines& lines) {
  if (!statistics_) return;
  if (raw_header_pending_) {
    lines_.appendRawHeader(raw_held_);
    raw_header_pending_ = false;
  }
  if (lines.raw.size() >= kHeldBytes) {
    // Many iterations' lines at once, made on a worker's thread: what is
    // held goes first, then the lines straight from their buffer.
    write_held_lines();
    raw_.write(lines.raw.data(), static_cast<std::streamsize>(lines.raw.size()));
    flush_written(raw_, raw_file_name_, "write_raw_statistics");
  } else {
    raw_held_.append(lines.raw);
  }
  if (!lines.moran.empty()) {
    if (moran_header_pending_) {
      moran_held_.append(kMoranHeader);
      moran_header_pending_ = false;
    }
    moran_held_.append(lines.moran);
  }
  if (!lines.scale.empty()) {
    if (scale_header_pending_ && lines.scale_header) {
      scale_held_.append(*lines.scale_header);
      scale_header_pending_ = false;
    }
    scale_held_.append(lines.scale);
  }
  if (raw_held_.size() >= kHeldBytes || moran_held_.size() >= kHeldBytes ||
      scale_held_.size() >= kHeldBytes) {
    write_held_lines();
  }
}

std::unique_ptr<IterationLines> OutputWriter::makeIterationLines() const {
  return std::make_unique<IterationLines>(lines_.options());
}

void OutputWriter::aggregatedRow(const AggregatedRow& row) {
  if (!statistics_) return;
  Logging::debug("OutputWriter::write_aggregated_statistics()...");
  // A constraint's raw lines are in the file when its aggregated line is.
  write_held_lines();
  if (aggregated_header_pending_) {
    write_constraint_names(aggregated_);
    for (const AggregatedColumn& column : row.columns) aggregated_ << column.name << ',';
    aggregated_ << '\n';
    aggregated_header_pending_ = false;
  }
  line_.clear();
  lines_.appendConstraint(&row.constraint, line_);
  aggregated_ << line_;
  for (const AggregatedColumn& column : row.columns) {
    if (column.value) {
      aggregated_ << *column.value << ',';
    } else {
      aggregated_ << "INVALID,";
    }
  }
  aggregated_ << '\n';
  flush_written(aggregated_, aggregated_file_name_, "write_aggregated_statistics");
  Logging::debug("OutputWriter::write_aggregated_statistics() DONE.");
}

void OutputWriter::sampleDrawn(const IterationView& view, std::uint16_t run) {
  if (plot_observer_) plot_observer_->observe(view, static_cast<std::uint16_t>(run - 1));
  if (samples_layer_) samples_layer_->add(view, run);
}

void OutputWriter::samplesComplete() {
  // A stop that comes while the files are finished must not finish them twice.
  if (complete_) return;
  complete_ = true;
  write_plot_data();
  if (samples_layer_) samples_layer_->finish();
  close_output_streams();
}

void OutputWriter::runInterrupted() { samplesComplete(); }

void OutputWriter::write_plot_data() {
  if (!write_plots_) return;
  Logging::debug("OutputWriter::write_plot_data()...");
  console_ << "\n\nWriting plot data " << std::flush;
  if (plot_observer_) {
    plot_observer_->write_header(plots_);
    plot_observer_->write_lines(plots_);
  }
  console_ << '\n' << std::flush;
  flush_written(plots_, plots_file_name_, "write_plot_data");
  Logging::debug("OutputWriter::write_plot_data() DONE.");
}

void OutputWriter::write_held_lines() {
  for (const auto& [stream, held, file_name] :
       {std::tuple{&raw_, &raw_held_, &raw_file_name_},
        std::tuple{&moran_file_, &moran_held_, &moran_file_name_},
        std::tuple{&scale_file_, &scale_held_, &scale_file_name_}}) {
    if (held->empty()) continue;
    stream->write(held->data(), static_cast<std::streamsize>(held->size()));
    held->clear();
    flush_written(*stream, *file_name, "write_raw_statistics");
  }
}

void OutputWriter::release_held_lines() {
  for (const auto& [stream, held] :
       {std::pair{&raw_, &raw_held_}, std::pair{&moran_file_, &moran_held_},
        std::pair{&scale_file_, &scale_held_}}) {
    if (stream->is_open()) stream->write(held->data(), static_cast<std::streamsize>(held->size()));
    held->clear();
  }
}

void OutputWriter::flush_written(std::ofstream& stream, const std::string& file_name,
                                 std::string_view operation) {
  // What was written reaches the file now, so that a full disk is noticed at
  // the first piece it refuses. The refused piece may have reached the file
  // in part: once the stream is closed, the file is cut back to its last
  // complete line.
  stream.flush();
  if (!stream.fail()) return;
  const int error = errno;
  stream.close();
  cut_to_last_complete_line(file_name);
  throw TavioException(std::string("OutputWriter::").append(operation).append("() '"), file_name,
                       "' could not be written!")
      .with_detail(file_fault_detail(file_name, error));
}

std::string OutputWriter::close_streams() {
  Logging::debug("OutputWriter::close_output_streams()...");
  release_held_lines();
  std::string unwritten;
  for (const auto& [stream, file_name] :
       {std::pair{&raw_, &raw_file_name_}, std::pair{&aggregated_, &aggregated_file_name_},
        std::pair{&moran_file_, &moran_file_name_}, std::pair{&scale_file_, &scale_file_name_},
        std::pair{&plots_, &plots_file_name_}}) {
    if (close_stream(*stream)) continue;
    cut_to_last_complete_line(*file_name);
    if (unwritten.empty()) unwritten = *file_name;
  }
  Logging::debug("OutputWriter::close_output_streams() DONE.");
  return unwritten;
}

void OutputWriter::close_output_streams() {
  const std::string unwritten = close_streams();
  if (!unwritten.empty()) {
    throw TavioException("OutputWriter::close_output_streams() '", unwritten,
                         "' could not be written!");
  }
}

void OutputWriter::report_output_files(std::ostream& stream) const {
  if (statistics_ || write_plots_ || write_plots_layer_) {
    console_ << "The results have been written into the following files:\n\n";
  }
  if (statistics_) {
    stream << printable(raw_file_name_) << '\n' << printable(aggregated_file_name_) << '\n';
  }
  if (moran_) stream << printable(moran_file_name_) << '\n';
  if (scale_) stream << printable(scale_file_name_) << '\n';
  if (write_plots_) stream << printable(plots_file_name_) << '\n';
  if (write_plots_layer_) stream << printable(samples_layer_file_name_) << '\n';
  if (!run_record_file_name_.empty()) stream << printable(run_record_file_name_) << '\n';
  console_ << "\n\n" << std::flush;
}

}  // namespace tavio

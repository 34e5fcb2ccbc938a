// SPDX-License-Identifier: GPL-3.0-or-later
// OutputWriter owns the CSV result files of a run: the raw file (one line per
// iteration), the aggregated file (one line per constraint), the plots file
// and, when the residual autocorrelation is computed, the per-sample Moran
// file. It names them after the configured base name with an optional time
// stamp, asks on the console before an existing file is overwritten (and
// whether to go on when no output at all was asked for), opens them with the
// 10-significant-digit number format, writes their records, closes them and
// lists them at the end.
//
// The raw and Moran files get a line per iteration; their lines are
// gathered in memory and written in large pieces (when the pieces are full,
// at the end of every constraint and when the files close), since a write
// call per line costs more than the line itself. The other files are
// flushed after each of their lines. The streams are members, so destroying
// the writer writes what is held and closes every open file: whatever ends
// the run, each line written so far is kept, and a file that refuses data (a
// full disk) ends the run with a TavioException instead of losing lines
// silently, cut back to its last complete line. Names echoed on the console
// have their control characters escaped.
#ifndef TAVIO_OUTPUT_OUTPUT_WRITER_H_
#define TAVIO_OUTPUT_OUTPUT_WRITER_H_

#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/tavio_registry.h"
#include "model/sample_type.h"
#include "output/plot_id_fields.h"
#include "output/result_file_checks.h"

namespace tavio {

class DistanceConstraint;

// The sampler's settings that the raw file reports on every line.
struct SampleSettings {
  std::uint16_t maximum_plots = 65535;
  bool duplicates_allowed = false;
  bool unique_enforce = false;
};

class OutputWriter {
 public:
  // Composes the file names, holds the console dialogue on `console_in` and
  // `console_out`, opens the flagged files (truncated) and registers itself.
  // Throws a TavioException, before any question, when a result file is one
  // of `inputs` (the run's configuration and data files) or an existing path
  // that is no regular file; on a refusal; or when any file cannot be opened.
  // Every question is asked and every file checked before the first one is
  // truncated, so on any of these faults every existing file is left as it
  // was, and the writer is not registered. `samples` are the settings the
  // raw file reports. `moran` asks for the per-sample Moran file, beside the
  // raw file (with statistics only).
  OutputWriter(TavioRegistry& registry, const std::string& base_name, bool time_stamp,
               bool write_plots, bool statistics, bool moran, const SampleSettings& samples,
               std::vector<RunFile> inputs, std::istream& console_in = std::cin,
               std::ostream& console_out = std::cout);
  OutputWriter(const OutputWriter&) = delete;
  OutputWriter& operator=(const OutputWriter&) = delete;
  // Closes what is still open (flushing it); never throws.
  ~OutputWriter();

  // The composed names; empty for a file that the flags do not ask for.
  const std::string& getRawFileName() const { return raw_file_name_; }
  const std::string& getAggregatedFileName() const { return aggregated_file_name_; }
  const std::string& getPlotsFileName() const { return plots_file_name_; }
  const std::string& getMoranFileName() const { return moran_file_name_; }
  // base name + "_run" + stamp + ".json" when any result file is written,
  // else empty.
  const std::string& getRunRecordFileName() const { return run_record_file_name_; }

  // Writes `text` as the whole run record and closes it; does nothing when
  // there is no record or it was written already. Throws a TavioException
  // when the file cannot be written.
  void write_run_record(std::string_view text);

  // Writes the raw file's line for the current iteration (1-based number
  // `iteration`) from the Controller and the sample settings, with the header line
  // before the first one, and the Moran file's line likewise. Unavailable values are written INVALID. Does
  // nothing without the statistics flag. Throws a TavioException when the
  // file cannot be written.
  void write_raw_statistics(std::uint16_t iteration);

  // Writes the held raw and Moran lines, then the aggregated file's line for
  // the constraint just completed: its
  // five constraint columns and the value group of every observer but the
  // plot observer, in registry order, with the header line before the first
  // one. Call after the observers' calc_stats. Does nothing without the
  // statistics flag. Throws a TavioException when the file cannot be
  // written.
  void write_aggregated_statistics();

  // Has the plot observer write the whole plots file. Does nothing without
  // the write-plots flag. Throws a TavioException when the file cannot be
  // written.
  void write_plot_data();

  // Closes the open streams of the result files (write_run_record closes the
  // record). Throws a TavioException naming the first file
  // whose data could not all be written (for example on a full disk).
  // Calling it again only logs.
  void close_output_streams();

  // Writes the list heading and "\n\n" to the console and the written file
  // names, one a line, to `stream`.
  void report_output_files(std::ostream& stream) const;

 private:
  void init_outputfile_names();
  void init_output_streams();
  // Asks whether `file_name` may be overwritten; throws unless the answer is
  // y or Y.
  void confirmFileName(const std::string& file_name);
  // One answer character from the console, ' ' at the end of the input.
  char read_answer();
  // Writes "Model terminated." between line ends to the console.
  void report_termination();
  // The result files the settings ask for, with their streams, in the order
  // raw, aggregated, Moran, plots.
  std::vector<std::pair<std::ofstream*, RunFile>> flagged_files();
  // Closes the open streams with their log lines; the name of the first file
  // that lost data, or "".
  std::string close_streams();

  // The raw file's column writers: each appends its fields to `line`, each
  // field followed by ",", in the result number format.
  void write_plot_header(std::string& line) const;
  void write_sample_settings(std::uint16_t iteration, std::string& line) const;
  void write_constraint(std::string& line);
  void write_regression(std::string& line) const;
  void write_anova(std::string& line) const;
  void write_selected_plots(std::string& line);
  void write_moran_record(std::uint16_t iteration);
  // Writes the lines held for the raw and the Moran file and flushes them;
  // throws a TavioException as flush_written does.
  void write_held_lines();
  // Hands the lines held for the raw and the Moran file to their streams,
  // without checking them (closing does).
  void release_held_lines();
  // Flushes `stream`; throws a TavioException naming the file and
  // `operation` when any of its data could not be written.
  static void flush_written(std::ofstream& stream, const std::string& file_name,
                            std::string_view operation);

  TavioRegistry& registry_;
  const SampleSettings samples_;
  const std::vector<RunFile> inputs_;
  std::string base_name_;
  std::string raw_file_name_;
  std::string aggregated_file_name_;
  std::string plots_file_name_;
  std::string moran_file_name_;
  std::string run_record_file_name_;
  // The line being assembled; it keeps its storage from line to line.
  std::string line_;
  // Whole lines of the raw and the Moran file not yet handed to their
  // streams.
  std::string raw_held_;
  std::string moran_held_;
  // The constraint columns' text of the constraint they were last made for.
  struct ConstraintText {
    bool describes(const DistanceConstraint& other) const;
    void describe(const DistanceConstraint& other);

    const DistanceConstraint* constraint = nullptr;
    std::string name;
    SampleType sample_type = INSIDE;
    double distance = 0;
    double multiplier = 0;
    std::string text;
  };
  ConstraintText constraint_text_;
  PlotIdFields plot_id_fields_;
  bool aggregated_header_pending_ = true;
  bool raw_header_pending_ = true;
  bool moran_header_pending_ = true;
  bool time_stamp_;
  bool statistics_;
  bool write_plots_;
  bool moran_;
  std::istream& console_in_;
  std::ostream& console_out_;
  std::ofstream raw_;
  std::ofstream aggregated_;
  std::ofstream plots_;
  std::ofstream moran_file_;
  std::ofstream run_record_;
};

}  // namespace tavio

#endif  // TAVIO_OUTPUT_OUTPUT_WRITER_H_

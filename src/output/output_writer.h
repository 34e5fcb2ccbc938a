// SPDX-License-Identifier: GPL-3.0-or-later
// OutputWriter is the result sink of the command-line program: it owns the
// CSV result files of a run: the raw file (one line per iteration), the
// aggregated file (one line per constraint), the plots file, when the
// residual autocorrelation is computed the per-sample Moran file, when the
// scale of effect is the per-sample scale file, the samples' GeoPackage
// (SamplesLayer) and the run record. It names them after the configured
// base name with an optional time stamp, asks before an existing file is overwritten (and whether to go
// on when no output at all was asked for), opens them with the
// 10-significant-digit number format, writes their records, closes them and
// lists them at the end.
//
// The raw, Moran and scale files get a line per iteration; their lines are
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
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/sample_type.h"
#include "output/iteration_lines.h"
#include "output/result_file_checks.h"
#include "output/result_lock.h"
#include "output/result_sink.h"
#include "output/samples_layer.h"
#include "output/whole_file.h"
#include "settings/run_settings.h"

namespace tavio {

class DistanceConstraint;
class PlotObserver;

// The questions a run asks before its result files are opened. The
// command-line program asks them on the console.
class ResultFileQuestions {
 public:
  virtual ~ResultFileQuestions() = default;
  // Whether the existing file `file_name` may be overwritten.
  virtual bool mayOverwrite(const std::string& file_name) = 0;
  // Whether to go on although the settings ask for no result file at all.
  virtual bool goOnWithoutOutput() = 0;
  // What the user needs to know after a refused question (how the answer
  // was read, how to avoid the question); empty when nothing.
  virtual std::string refusalDetail() const { return {}; }
};

class OutputWriter final : public ResultSink {
 public:
  // Composes the file names from `settings`, asks `questions`, and opens the
  // files the settings ask for (truncated); `constraint_count` constraints
  // will be written.
  // Throws a TavioException, before any question, when a result file is one
  // of `inputs` (the run's configuration and data files) or an existing path
  // that is no regular file; on a refusal; or when any file cannot be opened.
  // Every question is asked and every file checked before the first one is
  // truncated, so on any of these faults every existing file is left as it
  // was, and the writer is not registered. `samples` are the settings the
  // raw file reports. Progress texts of the plots file and the list of the
  // files go to `console`.
  // `plots` records the samples for the plots file (with the write-plots
  // setting; made by makePlotObserver).
  OutputWriter(const RunSettings& settings, std::vector<RunFile> inputs,
               std::unique_ptr<PlotObserver> plots, ResultFileQuestions& questions,
               std::ostream& console);

  // The room of the plots file for `constraint_count` constraints of the
  // settings' iterations and maximum plots, when they ask for the file, else
  // null; its progress dots go to `console`.
  static std::unique_ptr<PlotObserver> makePlotObserver(const RunSettings& settings,
                                                        std::size_t constraint_count,
                                                        std::ostream& console);
  OutputWriter(const OutputWriter&) = delete;
  OutputWriter& operator=(const OutputWriter&) = delete;
  // Closes what is still open (flushing it); never throws.
  ~OutputWriter() override;

  // The composed names; empty for a file that the flags do not ask for.
  const std::string& getRawFileName() const { return raw_file_name_; }
  const std::string& getAggregatedFileName() const { return aggregated_file_name_; }
  const std::string& getPlotsFileName() const { return plots_file_name_; }
  const std::string& getMoranFileName() const { return moran_file_name_; }
  const std::string& getSamplesLayerFileName() const { return samples_layer_file_name_; }
  const std::string& getScaleFileName() const { return scale_file_name_; }
  // base name + "_run" + stamp + ".json" when any result file is written,
  // else empty.
  const std::string& getRunRecordFileName() const { return run_record_file_name_; }

  // ResultSink. Each throws a TavioException when its file cannot be
  // written.
  //
  // Replaces the run record by `text`, whole (never in part). Does nothing
  // when there is no record.
  void runRecord(std::string_view text) override;
  // The raw file's line for the iteration (1-based number `iteration`), with
  // the header line before the first one, and the Moran file's line
  // likewise; unavailable values are written INVALID. Nothing without the
  // statistics flag.
  void rawRow(const IterationView& view, std::uint16_t iteration) override;
  // What rawRow writes, made by a maker from makeIterationLines.
  void madeLines(const MadeLines& lines) override;
  std::unique_ptr<IterationLines> makeIterationLines() const override;
  // Records the sample's plots for the plots file (with the write-plots
  // flag) and the samples' GeoPackage.
  void sampleDrawn(const IterationView& view, std::uint16_t run) override;
  bool readsSamples() const override { return plot_observer_ || samples_layer_; }
  // Writes the held raw, Moran and scale lines, then the aggregated file's line:
  // the five constraint columns and the row's columns, with the header line
  // before the first one. Nothing without the statistics flag.
  void aggregatedRow(const AggregatedRow& row) override;
  // Writes the whole plots file (with the write-plots flag) and completes
  // the samples' GeoPackage, then closes the result files as
  // close_output_streams does.
  void samplesComplete() override;
  // A stopped run: the plots file of the samples so far, then the files
  // closed, as samplesComplete does.
  void runInterrupted() override;

  // Closes the open streams of the result files. Throws a TavioException
  // naming the first file whose data could not all be written (for example on a full disk).
  // Calling it again only logs.
  void close_output_streams();

  // Writes the list heading and "\n\n" to the console and the written file
  // names, one a line, to `stream`.
  void report_output_files(std::ostream& stream) const;

 private:
  void init_outputfile_names();
  void write_plot_data();
  void init_output_streams();
  // Asks whether `file_name` may be overwritten; throws unless the answer is
  // yes.
  void confirmFileName(const std::string& file_name);
  // The result files the settings ask for, with their streams, in the order
  // raw, aggregated, Moran, scale, plots.
  std::vector<std::pair<std::ofstream*, RunFile>> flagged_files();
  // Closes the open streams with their log lines; the name of the first file
  // that lost data, or "".
  std::string close_streams();

  // Writes the lines held for the raw, Moran and scale files and flushes them;
  // throws a TavioException as flush_written does.
  void write_held_lines();
  // Hands the lines held for the raw, Moran and scale files to their streams,
  // without checking them (closing does).
  void release_held_lines();
  // Flushes `stream`; throws a TavioException naming the file and
  // `operation` when any of its data could not be written.
  static void flush_written(std::ofstream& stream, const std::string& file_name,
                            std::string_view operation);

  // Makes the raw, Moran and scale lines of the iterations rawRow gets.
  IterationLines lines_;
  MadeLines made_;
  const std::vector<RunFile> inputs_;
  std::string base_name_;
  std::string raw_file_name_;
  std::string aggregated_file_name_;
  std::string plots_file_name_;
  std::string moran_file_name_;
  std::string samples_layer_file_name_;
  std::string scale_file_name_;
  std::string run_record_file_name_;
  // base name + "_run" + stamp + ".lock", with the record.
  std::string lock_file_name_;
  // The line being assembled; it keeps its storage from line to line.
  std::string line_;
  // Whole lines of the raw and the Moran file not yet handed to their
  // streams.
  std::string raw_held_;
  std::string moran_held_;
  std::string scale_held_;
  bool aggregated_header_pending_ = true;
  // The plots file is written and the files are closed.
  bool complete_ = false;
  bool raw_header_pending_ = true;
  bool moran_header_pending_ = true;
  bool scale_header_pending_ = true;
  bool time_stamp_;
  bool statistics_;
  bool write_plots_;
  bool write_plots_layer_;
  bool moran_;
  CoordinateKind coordinates_;
  std::optional<SpatialReference> layer_crs_;
  bool scale_;
  ResultFileQuestions& questions_;
  std::ostream& console_;
  // Records the samples for the plots file, with the write-plots flag.
  std::unique_ptr<PlotObserver> plot_observer_;
  std::unique_ptr<SamplesLayer> samples_layer_;
  // Held from before the first question until the streams are closed.
  std::optional<ResultLock> lock_;
  std::ofstream raw_;
  std::ofstream aggregated_;
  std::ofstream plots_;
  std::ofstream moran_file_;
  std::ofstream scale_file_;
  // The run record, once written.
  std::optional<WholeFile> run_record_;
};

}  // namespace tavio

#endif  // TAVIO_OUTPUT_OUTPUT_WRITER_H_

// SPDX-License-Identifier: GPL-3.0-or-later
// The Controller runs an XML configuration: it reads the settings into a
// RunSettings in the configuration's reading order (so that the first bad
// element is the one reported), reads the data files into the run's plot
// data, opens the result sink through the caller's factory at the point
// where the files' questions belong, and hands all of it to a Run. The
// command-line program opens its CSV files there; run_configuration opens
// the caller's sink. The run record is kept here, so that a run that ends in
// a fault still says so once the sink is open.
#ifndef TAVIO_RUN_CONTROL_CONTROLLER_H_
#define TAVIO_RUN_CONTROL_CONTROLLER_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_control.h"
#include "input/layer_reader.h"
#include "input/layer_source.h"
#include "model/plot_set.h"
#include "observers/independence_distance.h"
#include "output/result_file_checks.h"
#include "output/result_sink.h"
#include "output/run_record.h"
#include "settings/run_settings.h"

namespace tavio {

class ConstraintList;
class InputReader;
class LayerReader;

// Opens the sink of a run once its output settings are read.
class SinkOpener {
 public:
  virtual ~SinkOpener() = default;
  // Called once the statistics and write-plots flags are read, before the
  // output's names: a sink takes the room it needs for the whole run here,
  // so that a run that cannot have it ends before anything is asked.
  virtual void reserve(const RunSettings& /*settings*/, std::size_t /*constraint_count*/) {}
  // `settings` as far as read (the sampler's and the output's, statistics
  // on or off), the number of constraints, and the configuration and data
  // files, which no result may overwrite. The sink must outlive the run.
  virtual ResultSink& open(const RunSettings& settings, std::size_t constraint_count,
                           std::vector<RunFile> inputs) = 0;
};

// What the caller sets beyond the configuration.
struct ControllerOptions {
  // Wins over Configuration/Threads.
  std::optional<std::uint16_t> threads;
  // The constraints to run (RunSettings::constraint_numbers); empty, all.
  std::vector<std::uint16_t> constraint_numbers;
};

class Controller {
 public:
  // The configuration read when no path is given, in the working directory.
  static constexpr std::string_view kDefaultConfiguration = "TavioConfig.xml";
  // How an unexpected fault (an exception of no known kind) and exhausted
  // memory are reported: the ERROR line's text and the record's error.
  static constexpr std::string_view kUnexpectedFaultText = "Tavio stopped by an unexpected fault: ";
  static constexpr std::string_view kOutOfMemoryText = "Tavio ran out of memory; the run was stopped.";
  // kUnexpectedFaultText followed by `what`.
  static std::string unexpected_fault_text(std::string_view what);

  // An absent path means "TavioConfig.xml" in the working directory.
  Controller(std::optional<std::string> configuration_path, SinkOpener& sinks,
             RunControl* control, ControllerOptions options = {});
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;
  ~Controller();

  // Start-up, the constraint loop and the end of the run. Whatever ends the
  // run (a TavioException, RunCancelled, exhausted memory, any other
  // exception) leaves as it came, after the run record (once the sink is
  // open) has said so; a stopped run first hands the sink runInterrupted.
  void run();

  // After run(), with the residual autocorrelation on: the independence
  // distance and the shares it was read from; else nullopt.
  const std::optional<IndependenceResult>& independence() const { return independence_; }

  // The command line the run record names.
  void setCommandLine(std::vector<std::string> arguments) {
    run_record_.setCommandLine(std::move(arguments));
  }

 private:
  void initialize();
  // The constraints the caller asked for must exist.
  void check_constraint_numbers() const;
  void read_sampling_settings();
  // Where the plots of a role come from: a data file, or a GIS layer (whose
  // file `file` is then).
  struct PlotSource {
    std::string file;
    std::optional<LayerSource> layer;
  };
  PlotSource plot_source(PlotRole role) const;
  void read_plot_data(const PlotSource& predictor, const PlotSource& response);
  void read_plot_buffer_data(const std::string& predictor_file, const std::string& response_file);
  // Reads a layer; the first one read fixes the run's coordinates.
  LayerContents read_layer(const LayerSource& source);
  // Id pairing: every plot must have its partner; partners that lie apart
  // are reported.
  void check_pairs() const;
  void record_data_file(std::string_view file_role, const std::string& path, PlotRole plot_role,
                        const std::optional<LayerContents>& layer = std::nullopt);
  void open_output();
  // The buffer radii of Plot-Buffer data read; 0 for Plot-Plot data.
  std::size_t buffer_radius_count() const;
  // A start-up step done; throws RunCancelled when the control asks to stop.
  void step() const;
  // Writes the run record with `outcome` (kRunning: the run goes on), when
  // the sink is open; a record that cannot be written is logged.
  void end_record(const RunOutcome& outcome) noexcept;

  std::optional<std::string> configuration_path_;
  SinkOpener& sinks_;
  RunControl* control_;
  RunSettings settings_;
  std::uint32_t seed_ = 0;
  // The configuration and data files read, which no result file may be.
  std::vector<RunFile> input_files_;
  RunRecord run_record_;
  std::unique_ptr<InputReader> input_reader_;
  // Made when the configuration names a GIS layer.
  std::unique_ptr<LayerReader> layers_;
  PlotData data_;
  ConstraintList* constraints_ = nullptr;
  ResultSink* sink_ = nullptr;
  std::optional<IndependenceResult> independence_;
};

}  // namespace tavio

#endif  // TAVIO_RUN_CONTROL_CONTROLLER_H_

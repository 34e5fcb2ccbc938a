// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_control/controller.h"

#include <ctime>

#include "base/logging.h"
#include "base/tavio_exception.h"
#include "input/input_reader.h"
#include "input/plot_buffer_reader.h"
#include "input/plot_plot_reader.h"
#include "model/constraint.h"
#include "model/plot_list.h"
#include "run_control/run.h"

namespace tavio {

namespace {

constexpr const char* kDefaultConfiguration = "TavioConfig.xml";

}  // namespace

Controller::Controller(std::optional<std::string> configuration_path, SinkOpener& sinks,
                       RunControl* control)
    : configuration_path_(std::move(configuration_path)),
      sinks_(sinks),
      control_(control) {}

Controller::~Controller() = default;

void Controller::step() const {
  if (control_ != nullptr) control_->startupStep();
}

void Controller::run() {
  try {
    initialize();
    Run run(settings_, seed_, data_, *constraints_, *sink_, run_record_, control_);
    run.run();
    sink_->runRecord(run_record_.text(std::nullopt));
  } catch (const TavioException& fault) {
    // A run that opened its sink says in its record how it ended. A record
    // that cannot be written then is reported, but the fault that ended the
    // run stays the one the run ends with.
    if (sink_ != nullptr) {
      try {
        sink_->runRecord(run_record_.text(std::string(fault.what()), fault.detail()));
      } catch (const TavioException& unwritten) {
        Logging::error(unwritten.what());
      }
    }
    throw;
  }
}

void Controller::initialize() {
  // The configuration names the log level; the trace of its loading waits
  // for it.
  Logging::hold_debug();
  const std::string configuration = configuration_path_.value_or(kDefaultConfiguration);
  input_reader_ = std::make_unique<InputReader>(configuration);
  input_files_.push_back({"configuration file", configuration});
  run_record_.setConfiguration(configuration);
  // The generator is seeded from the configured seed or else the clock.
  settings_.seed = input_reader_->getRandomSeed();
  seed_ = settings_.seed.value_or(static_cast<std::uint32_t>(std::time(nullptr)));
  run_record_.setSeed(seed_);
  settings_.log_level = input_reader_->getLogLevel();
  Logging::set_level(settings_.log_level);
  // Every level logs the seed, so that any run can be repeated.
  Logging::debug_at_every_level("Controller::initialize() random seed: ", seed_);
  step();
  read_sampling_settings();
  InputReader& reader = *input_reader_;
  constraints_ = &reader.getConstraints();
  const std::string predictor_file = reader.getPredictorVariablesFileName();
  const std::string response_file = reader.getResponseVariablesFileName();
  read_plot_data(predictor_file, response_file);
  open_output();
  run_record_.setSettings(reader.getSettingsRead());
}

void Controller::read_sampling_settings() {
  InputReader& reader = *input_reader_;
  settings_.iterations = reader.getNumberOfIterations();
  settings_.statistics.report_zero_regressions = reader.getIncludeZeroRegression();
  SamplerOptions& sampler = settings_.sampler;
  sampler.maximum_plots = reader.getMaximumPlotsPerIteration();
  sampler.duplicates_allowed = reader.getDuplicatesAllowedFlag();
  sampler.unique_enforce = reader.getUniqueEnforceFlag();
  sampler.retrials = reader.getDuplicateRetrials();
  settings_.plot_set_type = reader.getPlotSetType();
}

void Controller::read_plot_data(const std::string& predictor_file,
                                const std::string& response_file) {
  input_files_.push_back({"predictor file", predictor_file});
  input_files_.push_back({"response file", response_file});
  InputReader& reader = *input_reader_;
  settings_.coordinates = reader.getCoordinates();
  run_record_.setCoordinates(settings_.coordinates);
  if (settings_.plot_set_type == PlotSetType::kPlotBuffer) {
    PlotBufferReader data(data_, settings_.coordinates);
    std::string_view distance_file_role;
    std::string distance_file;
    if (reader.getPlotBufferDistanceSource() == InputReader::DistanceSource::kMatrix) {
      distance_file = reader.getDistanceMatrixFileName();
      input_files_.push_back({"distance matrix file", distance_file});
      data.validatePlotBufferDataSet(distance_file, predictor_file, response_file);
      data.readPlotDistanceMatrix(distance_file);
      distance_file_role = "Plot_Distances";
    } else {
      distance_file = reader.getPlotCoordinatesFileName();
      input_files_.push_back({"plot coordinates file", distance_file});
      data.validatePlotCoordinateDataSet(distance_file, predictor_file, response_file);
      data.readPlotCoordinates(distance_file);
      distance_file_role = "Plot_Coordinates";
    }
    step();
    data.readVariables(predictor_file, PlotRole::kPredictor);
    step();
    data.readVariables(response_file, PlotRole::kResponse);
    record_data_file(distance_file_role, distance_file, PlotRole::kPredictor);
  } else {
    PlotPlotReader data(data_, settings_.coordinates);
    data.readPlotVariables(predictor_file, PlotRole::kPredictor);
    step();
    data.readPlotVariables(response_file, PlotRole::kResponse);
    step();
  }
  record_data_file("Predictor_Variables", predictor_file, PlotRole::kPredictor);
  record_data_file("Response_Variables", response_file, PlotRole::kResponse);
  // Plot-Buffer data keeps both roles in one set.
  for (const PlotRole role : {PlotRole::kPredictor, PlotRole::kResponse}) {
    data_.sets.getPlotSet(settings_.plot_set_type, role)->setConstraints(constraints_);
  }
}

void Controller::record_data_file(std::string_view file_role, const std::string& path,
                                  PlotRole plot_role) {
  const PlotList* plots = data_.sets.findPlots(settings_.plot_set_type, plot_role);
  run_record_.addDataFile(file_role, path, plots == nullptr ? 0 : plots->size());
}

void Controller::open_output() {
  InputReader& reader = *input_reader_;
  StatisticsOptions& statistics = settings_.statistics;
  statistics.enabled = reader.getStatistics();
  settings_.output.write_plots = reader.getWritePlots();
  sinks_.reserve(settings_, constraints_->count());
  settings_.output.base_name = reader.getOutputBaseName();
  settings_.output.time_stamp = reader.getTimeStamp();
  // Before the sink: its questions cover every file the run writes. The
  // weights are read only when the statistic is enabled.
  statistics.moran = reader.getSpatialAutocorrelation();
  if (statistics.moran) statistics.moran_weights = reader.getSpatialWeights();
  if (statistics.moran && !statistics.enabled) {
    Logging::warning("Controller::initialize() SpatialAutocorrelation/Enable is yes while "
                     "Statistics is no: Moran's I is computed from the regressions' residuals, "
                     "so it is not computed and no Moran file is written; set "
                     "Configuration/Statistics to yes for it");
  }
  step();
  sink_ = &sinks_.open(settings_, constraints_->count(), input_files_);
  statistics.functional_stability = reader.getFunctionalStability();
  if (statistics.functional_stability) {
    statistics.maximum_order = reader.getMaximumOrder();
    statistics.percentage = reader.getPercentage();
  }
}

}  // namespace tavio

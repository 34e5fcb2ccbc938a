// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_control/controller.h"

#include <ctime>
#include <new>
#include <tuple>

#include "base/logging.h"
#include "base/tavio_exception.h"
#include "input/input_reader.h"
#include "input/layer_reader.h"
#include "input/plot_buffer_reader.h"
#include "input/plot_plot_reader.h"
#include "model/constraint.h"
#include "model/plot_list.h"
#include "model/plot_pairing.h"
#include "run_control/run.h"
#include "run_control/scale_step.h"

namespace tavio {

Controller::Controller(std::optional<std::string> configuration_path, SinkOpener& sinks,
                       RunControl* control, ControllerOptions options)
    : configuration_path_(std::move(configuration_path)),
      sinks_(sinks),
      control_(control) {
  settings_.threads = options.threads;
  settings_.constraint_numbers = std::move(options.constraint_numbers);
}

Controller::~Controller() = default;

void Controller::run() {
  using Kind = RunOutcome::Kind;
  try {
    initialize();
    Run run(settings_, seed_, data_, *constraints_, *sink_, run_record_, control_);
    run.run();
    independence_ = run.independence();
    // A stop asked while the last lines were written still ends the run as
    // a stop.
    if (control_ != nullptr && control_->cancelRequested()) {
      throw RunCancelled("the run was cancelled");
    }
    end_record({Kind::kCompleted, "", "", ""});
  } catch (const RunCancelled&) {
    if (sink_ != nullptr) {
      try {
        sink_->runInterrupted();
      } catch (const TavioException& unwritten) {
        Logging::error(unwritten.what());
      }
      end_record({Kind::kInterrupted, "", "", control_ != nullptr ? control_->cancelSignal() : ""});
    }
    throw;
  } catch (const TavioException& fault) {
    end_record({Kind::kError, fault.what(), fault.detail(), ""});
    throw;
  } catch (const std::bad_alloc&) {
    end_record({Kind::kError, std::string(kOutOfMemoryText), "", ""});
    throw;
  } catch (const std::exception& fault) {
    end_record({Kind::kError, unexpected_fault_text(fault.what()), "", ""});
    throw;
  } catch (...) {
    end_record({Kind::kError, unexpected_fault_text("unknown exception"), "", ""});
    throw;
  }
}

std::string Controller::unexpected_fault_text(std::string_view what) {
  return std::string(kUnexpectedFaultText).append(what);
}

// A run that opened its sink says in its record how it stands or ended. A
// record that cannot be written is reported, but the fault that ended the
// run stays the one the run ends with.
void Controller::end_record(const RunOutcome& outcome) noexcept {
  if (sink_ == nullptr) return;
  try {
    sink_->runRecord(run_record_.text(outcome));
  } catch (const TavioException& unwritten) {
    Logging::error(unwritten.what());
  } catch (...) {
    // Out of memory again: the fault that ended the run is reported.
  }
}

void Controller::step() const {
  if (control_ == nullptr) return;
  control_->startupStep();
  if (control_->cancelRequested()) throw RunCancelled("the run was cancelled");
}

void Controller::initialize() {
  // The configuration names the log level; the trace of its loading waits
  // for it.
  Logging::hold_debug();
  const std::string configuration = configuration_path_.value_or(std::string(kDefaultConfiguration));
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
  // A thread count given by the caller (the program's option) wins.
  const std::optional<std::uint16_t> threads = input_reader_->getThreads();
  if (!settings_.threads) settings_.threads = threads;
  step();
  read_sampling_settings();
  InputReader& reader = *input_reader_;
  constraints_ = &reader.getConstraints();
  check_constraint_numbers();
  const PlotSource predictor = plot_source(PlotRole::kPredictor);
  const PlotSource response = plot_source(PlotRole::kResponse);
  read_plot_data(predictor, response);
  open_output();
  run_record_.setSettings(reader.getSettingsRead());
  // From here on the record says the run is going on, so that a run killed
  // outright still leaves a whole record. A record that cannot be written
  // now is reported; the results may still be.
  end_record(RunOutcome{});
}

void Controller::check_constraint_numbers() const {
  const std::vector<std::uint16_t>& numbers = settings_.constraint_numbers;
  if (numbers.empty() || numbers.back() <= constraints_->count()) return;
  throw TavioException("Controller::initialize() constraint ", numbers.back(),
                       " was asked for, but the configuration has ", constraints_->count(),
                       " constraints");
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

Controller::PlotSource Controller::plot_source(PlotRole role) const {
  InputReader& reader = *input_reader_;
  const LayerRole layer_role = role == PlotRole::kPredictor ? LayerRole::kPredictor
                                                            : LayerRole::kResponse;
  if (settings_.plot_set_type == PlotSetType::kPlotPlot && reader.hasLayer(layer_role)) {
    LayerSource layer = reader.getLayer(layer_role);
    std::string file = layer.file;
    return {std::move(file), std::move(layer)};
  }
  return {role == PlotRole::kPredictor ? reader.getPredictorVariablesFileName()
                                       : reader.getResponseVariablesFileName(),
          std::nullopt};
}

LayerContents Controller::read_layer(const LayerSource& source) {
  if (!layers_) {
    InputReader& reader = *input_reader_;
    LayerReaderOptions options;
    if (reader.hasCoordinates()) options.coordinates = settings_.coordinates;
    options.target_crs = reader.getTargetCrs();
    layers_ = std::make_unique<LayerReader>(std::move(options));
  }
  LayerContents layer = layers_->read(source);
  settings_.coordinates = layers_->kind();
  settings_.samples_layer.crs = layers_->spatialReference();
  return layer;
}

void Controller::read_plot_data(const PlotSource& predictor, const PlotSource& response) {
  const auto file_role = [](const PlotSource& source, std::string_view file, std::string_view layer) {
    return std::string(source.layer ? layer : file);
  };
  input_files_.push_back({file_role(predictor, "predictor file", "predictor layer"), predictor.file});
  input_files_.push_back({file_role(response, "response file", "response layer"), response.file});
  InputReader& reader = *input_reader_;
  settings_.coordinates = reader.getCoordinates();
  if (settings_.plot_set_type == PlotSetType::kPlotBuffer) {
    read_plot_buffer_data(predictor.file, response.file);
  } else {
    settings_.pairing = reader.getPairing();
    // The layers first: their CRS says how the data files' coordinates read.
    std::optional<LayerContents> predictor_layer;
    std::optional<LayerContents> response_layer;
    if (predictor.layer) predictor_layer = read_layer(*predictor.layer);
    if (response.layer) response_layer = read_layer(*response.layer);
    PlotPlotReader data(data_, settings_.coordinates);
    for (const auto& [source, layer, role] :
         {std::tuple{&predictor, &predictor_layer, PlotRole::kPredictor},
          std::tuple{&response, &response_layer, PlotRole::kResponse}}) {
      if (*layer) {
        data.readLayerPlots(**layer, role);
      } else {
        data.readPlotVariables(source->file, role);
      }
      step();
    }
    if (settings_.pairing == PlotPairing::kId) check_pairs();
    record_data_file(file_role(predictor, "Predictor_Variables", "Predictor_Layer"),
                     predictor.file, PlotRole::kPredictor, predictor_layer);
    record_data_file(file_role(response, "Response_Variables", "Response_Layer"), response.file,
                     PlotRole::kResponse, response_layer);
  }
  run_record_.setCoordinates(settings_.coordinates);
  run_record_.setSpatialReference(settings_.samples_layer.crs);
  // Plot-Buffer data keeps both roles in one set.
  for (const PlotRole role : {PlotRole::kPredictor, PlotRole::kResponse}) {
    data_.sets.getPlotSet(settings_.plot_set_type, role)->setConstraints(constraints_);
  }
}

void Controller::read_plot_buffer_data(const std::string& predictor_file,
                                       const std::string& response_file) {
  InputReader& reader = *input_reader_;
  const InputReader::DistanceSource source = reader.getPlotBufferDistanceSource();
  std::optional<LayerContents> layer;
  if (source == InputReader::DistanceSource::kLayer) {
    layer = read_layer(reader.getLayer(LayerRole::kPlots));
  }
  PlotBufferReader data(data_, settings_.coordinates);
  std::string_view distance_file_role;
  std::string distance_file;
  if (source == InputReader::DistanceSource::kMatrix) {
    distance_file = reader.getDistanceMatrixFileName();
    input_files_.push_back({"distance matrix file", distance_file});
    data.validatePlotBufferDataSet(distance_file, predictor_file, response_file);
    data.readPlotDistanceMatrix(distance_file);
    distance_file_role = "Plot_Distances";
  } else if (source == InputReader::DistanceSource::kCoordinates) {
    distance_file = reader.getPlotCoordinatesFileName();
    input_files_.push_back({"plot coordinates file", distance_file});
    data.validatePlotCoordinateDataSet(distance_file, predictor_file, response_file);
    data.readPlotCoordinates(distance_file);
    distance_file_role = "Plot_Coordinates";
  } else {
    distance_file = layer->source.file;
    input_files_.push_back({"plot layer", distance_file});
    data.validatePlotLayerDataSet(*layer, predictor_file, response_file);
    data.readPlotCoordinates(distance_file);
    distance_file_role = "Plot_Layer";
  }
  step();
  data.readVariables(predictor_file, PlotRole::kPredictor);
  step();
  data.readVariables(response_file, PlotRole::kResponse);
  record_data_file(distance_file_role, distance_file, PlotRole::kPredictor, layer);
  record_data_file("Predictor_Variables", predictor_file, PlotRole::kPredictor);
  record_data_file("Response_Variables", response_file, PlotRole::kResponse);
}

void Controller::check_pairs() const {
  const PlotList& predictors = *data_.sets.findPlots(PlotSetType::kPlotPlot, PlotRole::kPredictor);
  const PlotList& responses = *data_.sets.findPlots(PlotSetType::kPlotPlot, PlotRole::kResponse);
  // Positions from layers are metres or degrees, compared within a
  // millimetre; those of two data files are numbers as written.
  const double tolerance = layers_ ? 0.001 : 0;
  warnOfMovedPartners(predictors, pairPlotsById(predictors, responses), settings_.coordinates,
                      tolerance);
}

void Controller::record_data_file(std::string_view file_role, const std::string& path,
                                  PlotRole plot_role, const std::optional<LayerContents>& layer) {
  const PlotList* plots = data_.sets.findPlots(settings_.plot_set_type, plot_role);
  std::optional<LayerRecord> layer_record;
  if (layer) {
    layer_record =
        LayerRecord{layer->layer_name, layer->features, layer->crs_authority, layer->crs_wkt};
  }
  run_record_.addDataFile(file_role, path, plots == nullptr ? 0 : plots->size(),
                          std::move(layer_record));
}

std::size_t Controller::buffer_radius_count() const {
  if (settings_.plot_set_type != PlotSetType::kPlotBuffer) return 0;
  const PlotList* plots = data_.sets.findPlots(settings_.plot_set_type, PlotRole::kPredictor);
  return plots == nullptr ? 0 : buffer_columns(*plots).size();
}

void Controller::open_output() {
  InputReader& reader = *input_reader_;
  StatisticsOptions& statistics = settings_.statistics;
  statistics.enabled = reader.getStatistics();
  settings_.output.write_plots = reader.getWritePlots();
  settings_.samples_layer.write = reader.getWritePlotsLayer();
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
  statistics.scale_of_effect = reader.getScaleOfEffect();
  checkScaleOfEffect(settings_, buffer_radius_count());
  step();
  sink_ = &sinks_.open(settings_, constraints_->count(), input_files_);
  statistics.functional_stability = reader.getFunctionalStability();
  if (statistics.functional_stability) {
    statistics.maximum_order = reader.getMaximumOrder();
    statistics.percentage = reader.getPercentage();
    statistics.functional_stability_test = reader.getFunctionalStabilityTest();
  }
}

}  // namespace tavio

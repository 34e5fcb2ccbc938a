// SPDX-License-Identifier: GPL-3.0-or-later
// The library's calls: plot data in memory turned into the run's plot data,
// and runs whose log keeps only the warnings, for the caller's sink.
#include <cmath>
#include <limits>
#include <ctime>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>

#include "model/constraint.h"
#include "model/distance_triangle.h"
#include "model/matrix_list.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_set.h"
#include "model/spatial_context.h"
#include "run_control/controller.h"
#include "run_control/run.h"
#include "spatial/coordinate_list.h"
#include "tavio/tavio.h"

namespace tavio {

namespace {

// The log of a library run: no file and no console; the warnings go to the
// caller's sink.
class SinkLog final : public LogSink {
 public:
  explicit SinkLog(ResultSink& sink) : sink_(sink) {}
  void warning(std::string_view message) override { sink_.warning(message); }

 private:
  ResultSink& sink_;
};

// The sink of a configuration run is the caller's.
class GivenSink final : public SinkOpener {
 public:
  explicit GivenSink(ResultSink& sink) : sink_(sink) {}
  // The arguments go unused, since the caller's sink exists already and there is no file to open.
  ResultSink& open(const RunSettings&, std::size_t, std::vector<RunFile>) override {
    return sink_;
  }

 private:
  ResultSink& sink_;
};

[[noreturn]] void fail(std::string_view what, std::string_view detail) {
  throw TavioException("tavio::analyse() ", what).with_detail(detail);
}

// With 3 values of x for 4 plots the detail reads "x has 3 values for 4 plots".
void check_length(std::string_view name, std::size_t length, std::size_t plots) {
  if (length == plots) return;
  fail(std::string(name) + " has the wrong length",
       std::string(name) + " has " + std::to_string(length) + " values for " +
           std::to_string(plots) + " plots");
}

// Reads x[i] and y[i] for every id without a bounds check, so callers must compare the lengths
// first.
void check_coordinates(std::span<const double> x, std::span<const double> y,
                       const std::vector<std::string>& ids, CoordinateKind kind) {
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const bool finite = std::isfinite(x[i]) && std::isfinite(y[i]);
    // The limits belong to the valid range: longitude 180 with latitude 90 passes, longitude 180.5
    // does not. Planar coordinates need only be finite.
    const bool in_range =
        kind != CoordinateKind::kLonLat || (std::abs(x[i]) <= 180 && std::abs(y[i]) <= 90);
    if (!finite || !in_range) {
      fail("the coordinates of plot '" + ids[i] + "' are not valid",
           "row " + std::to_string(i + 1) +
               (finite ? ": a longitude must lie within ±180 and a latitude within ±90"
                       : ": the coordinates must be finite numbers"));
    }
  }
}

// The set holds views into `ids`, not copies, so the strings must not change during the loop. For
// the ids a, b, a the fault names row 3.
void check_unique_ids(const std::vector<std::string>& ids) {
  std::unordered_set<std::string_view> seen;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (!seen.insert(ids[i]).second) {
      fail("the plot id '" + ids[i] + "' occurs more than once",
           "row " + std::to_string(i + 1) + " repeats an earlier id");
    }
  }
}

// The plots of one role, with coordinates and one value each.
void add_plot_plot_set(PlotData& data, const PlotColumns& columns, PlotRole role,
                       CoordinateKind kind) {
  const std::size_t n = columns.ids.size();
  const std::string_view name = role == PlotRole::kPredictor ? "predictors" : "responses";
  if (n == 0) fail(std::string("the ") + std::string(name) + " hold no plot", "give at least one plot");
  check_length("x", columns.x.size(), n);
  check_length("y", columns.y.size(), n);
  check_length("values", columns.values.size(), n);
  // Must follow the length checks above, which guarantee a coordinate pair for each id.
  check_coordinates(columns.x, columns.y, columns.ids, kind);
  auto plots = std::make_unique<PlotList>();
  plots->reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    auto plot = std::make_unique<Plot>(columns.ids[i], columns.x[i], columns.y[i]);
    if (role == PlotRole::kPredictor) {
      plot->addPredictorVariable(Variable("predictor", columns.values[i]));
    } else {
      plot->addResponseVariable(Variable("response", columns.values[i]));
    }
    plots->add(std::move(plot));
  }
  // Built while `plots` still owns the list. The move below hands over the pointer only, so the
  // PlotList keeps its address.
  auto distances = std::make_unique<CoordinateList>(*plots, kind);
  data.sets.add(std::make_unique<PlotSet>(std::move(plots), std::move(distances),
                                          PlotSetType::kPlotPlot,
                                          plotSetName(PlotSetType::kPlotPlot, role)));
}

void add_plot_buffer_set(PlotData& data, const PlotBufferData& input, CoordinateKind kind) {
  const std::size_t n = input.ids.size();
  if (n == 0) fail("the plots hold no plot", "give at least one plot");
  check_unique_ids(input.ids);
  check_length("responses", input.responses.size(), n);
  // The two are parallel: predictors[b] holds the values measured for radii[b], one per plot.
  if (input.radii.empty() || input.radii.size() != input.predictors.size()) {
    fail("the buffers do not match the predictor columns",
         "give one radius per predictor column, at least one");
  }
  for (std::size_t b = 0; b < input.radii.size(); ++b) {
    check_length("predictor column " + std::to_string(b + 1), input.predictors[b].size(), n);
    // The buffers must be in place before the plots are made, as each predictor variable below is
    // given the address of its buffer in `data`.
    data.buffers.add(std::make_unique<CircularPlotBuffer>("buffer", input.radii[b]));
  }
  // A distance matrix takes precedence: when one is given, x and y are neither checked nor read,
  // and the plots are made without coordinates.
  const bool from_matrix = !input.distances.empty();
  auto plots = std::make_unique<PlotList>();
  plots->reserve(n);
  if (!from_matrix) {
    check_length("x", input.x.size(), n);
    check_length("y", input.y.size(), n);
    check_coordinates(input.x, input.y, input.ids, kind);
  } else {
    // The matrix is a full square stored row by row, so 4 plots need 16 values.
    check_length("distances", input.distances.size(), n * n);
  }
  for (std::size_t i = 0; i < n; ++i) {
    auto plot = from_matrix ? std::make_unique<Plot>(input.ids[i])
                            : std::make_unique<Plot>(input.ids[i], input.x[i], input.y[i]);
    for (std::size_t b = 0; b < input.radii.size(); ++b) {
      plot->addPredictorVariable(Variable("predictor", input.predictors[b][i], &data.buffers.get(b)));
    }
    plot->addResponseVariable(Variable("response", input.responses[i]));
    plots->add(std::move(plot));
  }
  std::unique_ptr<ExclusionSource> distances;
  if (from_matrix) {
    DistanceTriangle triangle(n);
    // Written as k + 1 < n because the last plot has no later partner; a single plot gives no row
    // at all.
    for (std::size_t k = 0; k + 1 < n; ++k) {
      const std::span<double> row = triangle.row(k);
      // Copies only the values right of the diagonal; the diagonal and the lower half are not
      // read. With n = 4 and k = 1, j = 0 reads element 4 + 1 + 1 = 6, which is row 1, column 2
      // counted from 0.
      for (std::size_t j = 0; j < row.size(); ++j) row[j] = input.distances[k * n + k + 1 + j];
    }
    distances = std::make_unique<MatrixList>(*plots, std::move(triangle));
  } else {
    distances = std::make_unique<CoordinateList>(*plots, kind);
  }
  data.sets.add(std::make_unique<PlotSet>(std::move(plots), std::move(distances),
                                          PlotSetType::kPlotBuffer, kPlotBufferSetName));
}

// Makes one constraint per distance, in the order given, all with the same multiplier and sample
// type.
ConstraintList make_constraints(const ConstraintOptions& options) {
  ConstraintList constraints;
  for (const double distance : options.distances) {
    constraints.add(std::make_unique<DistanceConstraint>("DISTANCE", distance, options.multiplier,
                                                         options.sample_type));
  }
  return constraints;
}

// Without a given seed the clock's seconds are used. analyse() calls this once and passes the
// result to both the record and the run, so that the record names the seed in use.
std::uint32_t seed_of(const RunSettings& settings) {
  return settings.seed.value_or(static_cast<std::uint32_t>(std::time(nullptr)));
}

}  // namespace

void analyse(const AnalysisData& input, const RunSettings& settings, ResultSink& sink,
             RunControl* control) {
  SinkLog log(sink);
  Logger logger(&log);
  // Declared after the logger and the log, so it is destroyed before them and the scope ends while
  // both still exist.
  const Logger::Scope scope(logger);
  logger.set_level(LogLevel::kError);
  checkRunSettings(settings);
  const bool buffers = std::holds_alternative<PlotBufferData>(input.plots);
  // Checked before any data are converted, because the kind of data chooses the branch below while
  // the run goes by the settings.
  if (buffers != (settings.plot_set_type == PlotSetType::kPlotBuffer)) {
    fail("the data do not match the plot set type",
         "settings.plot_set_type must name the kind of data given");
  }
  PlotData data;
  if (const auto* plot_buffer = std::get_if<PlotBufferData>(&input.plots)) {
    add_plot_buffer_set(data, *plot_buffer, settings.coordinates);
  } else {
    const auto& plot_plot = std::get<PlotPlotData>(input.plots);
    add_plot_plot_set(data, plot_plot.predictors, PlotRole::kPredictor, settings.coordinates);
    add_plot_plot_set(data, plot_plot.responses, PlotRole::kResponse, settings.coordinates);
  }
  const ConstraintList constraints = make_constraints(settings.constraints);
  const std::uint32_t seed = seed_of(settings);
  // Faults found in the settings or the data are thrown before this point and reach the caller
  // without a run record.
  RunRecord record;
  record.setSeed(seed);
  record.setCoordinates(settings.coordinates);
  try {
    Run run(settings, seed, data, constraints, sink, record, control);
    run.run();
  } catch (const TavioException& fault) {
    // The sink gets the record with the fault's text before the same exception goes on to the
    // caller. Constructing the Run lies inside the try block, so its faults are recorded too.
    sink.runRecord(record.text(std::string(fault.what()), fault.detail()));
    throw;
  }
  // Reached only when the run did not throw; nullopt makes the record say "completed". The end
  // time is taken in text(), so the call belongs after the run.
  sink.runRecord(record.text(std::nullopt));
}

void run_configuration(const std::string& path, ResultSink& sink, RunControl* control) {
  SinkLog log(sink);
  Logger logger(&log);
  const Logger::Scope scope(logger);
  GivenSink given(sink);
  // Holds on to neither settings nor data here: the Controller works from the path. `given` is
  // declared first so that it outlives the controller.
  Controller controller(path, given, control);
  controller.run();
}

std::vector<std::vector<std::size_t>> thin(const PlotColumns& plots, CoordinateKind coordinates,
                                           double distance, std::uint32_t reps,
                                           std::optional<std::uint32_t> seed) {
  Logger logger(nullptr);
  const Logger::Scope scope(logger);
  logger.set_level(LogLevel::kError);
  // The finite test is needed besides the comparison, since NaN < 0 is false. A distance of 0 is
  // accepted.
  if (!std::isfinite(distance) || distance < 0) {
    fail("the thinning distance is not valid", "the distance must be a finite number, 0 or more");
  }
  PlotData data;
  PlotColumns located = plots;
  // Thinning needs positions only. One zero per id meets the length check in add_plot_plot_set(),
  // whatever plots.values holds.
  std::vector<double> zeros(plots.ids.size(), 0.0);
  located.values = zeros;
  add_plot_plot_set(data, located, PlotRole::kPredictor, coordinates);
  PlotSet& set = *data.sets.getPlotSet(PlotSetType::kPlotPlot, PlotRole::kPredictor);
  // One generator serves all repetitions, each going on where the last one stopped. A seed
  // therefore fixes the whole series of samples, not each sample by itself.
  RandomGenerator random(seed.value_or(static_cast<std::uint32_t>(std::time(nullptr))));
  SamplerOptions options;
  // Uses the largest 32-bit number as the limit, so that the distance and not a count decides the
  // size of a sample.
  options.maximum_plots = std::numeric_limits<std::uint32_t>::max();
  options.duplicates_allowed = true;
  Sampler sampler(options, random);
  const DistanceConstraint constraint("DISTANCE", distance, 1.0, SampleType::OUTSIDE);
  std::vector<std::vector<std::size_t>> samples;
  samples.reserve(reps);
  for (std::uint32_t rep = 0; rep < reps; ++rep) {
    // Each repetition samples the same set again, so the selected plots are copied out as indices
    // before the next call. With `reps` 0 the result is empty.
    sampler.sample(constraint, set);
    std::vector<std::size_t>& sample = samples.emplace_back();
    for (const Plot* plot : set.getPlots()->selectedPlots()) sample.push_back(plot->getIndex());
  }
  return samples;
}

}  // namespace tavio

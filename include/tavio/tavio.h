// SPDX-License-Identifier: GPL-3.0-or-later
// Tavio as a library: distance-constrained samples of plots and the
// regression of a response on a predictor in every sample, on data held in
// memory, with the results handed to a sink instead of written to files.
// This is the one header a program, the R package or the Python module
// includes. A run keeps all of its state in objects of its own (its
// settings, its generator, its log), so two analyses may run at once on two
// threads, and one process may run any number of them.
//
//   tavio::PlotPlotData data;             // or PlotBufferData
//   data.predictors = {ids, x, y, elevation};
//   data.responses = {ids, x, y, zinc};
//   tavio::RunSettings settings;          // defaults as in R and Python
//   settings.constraints.distances = {100, 200, 500};
//   settings.pairing = tavio::PlotPairing::kId;
//   MySink sink;                          // a tavio::ResultSink
//   tavio::analyse(tavio::AnalysisData{data}, settings, sink);
//
// Faults (bad data, bad settings, a sampler that runs out of plots) are
// thrown as TavioException with the program's documented texts and a
// detail; a run stopped through its RunControl throws RunCancelled.
#ifndef TAVIO_TAVIO_H_
#define TAVIO_TAVIO_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "base/run_control.h"
#include "base/tavio_exception.h"
#include "model/constraint.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "observers/iteration_view.h"
#include "output/result_sink.h"
#include "settings/run_settings.h"
#include "statistics/anova_data.h"
#include "statistics/moran.h"
#include "statistics/regression_data.h"

namespace tavio {

// One set of plots in memory: ids and coordinates, and for Plot-Plot data
// the value measured on each plot. The spans are read during the call only;
// the caller keeps them alive meanwhile. All have the length of `ids`.
struct PlotColumns {
  std::vector<std::string> ids;
  std::span<const double> x;
  std::span<const double> y;
  std::span<const double> values;
};

// Plot-Plot data: the plots carrying the predictor and those carrying the
// response; with PlotPairing::kId the two name the same plots.
struct PlotPlotData {
  PlotColumns predictors;
  PlotColumns responses;
};

// Plot-Buffer data: one set of plots, its distances from coordinates (`x`,
// `y`) or from an n×n matrix in row order (`distances`, of which the entries
// above the diagonal are read), one predictor column per buffer radius, and
// a response per plot.
struct PlotBufferData {
  std::vector<std::string> ids;
  std::span<const double> x;
  std::span<const double> y;
  std::span<const double> distances;
  std::vector<double> radii;
  std::vector<std::span<const double>> predictors;
  std::span<const double> responses;
};

struct AnalysisData {
  std::variant<PlotBufferData, PlotPlotData> plots;
};

// Runs the analysis of `data` under `settings` (settings.plot_set_type must
// name the kind `data` holds) and hands every piece to `sink`; follows and
// stops through `control` when given. Writes no file and asks no question;
// WARNING lines reach sink.warning, the log is dropped.
void analyse(const AnalysisData& data, const RunSettings& settings, ResultSink& sink,
             RunControl* control = nullptr);

// Reads the XML configuration at `path` and the data files it names (names
// relative to the working directory), then runs it as analyse does: no
// result file, no log, no question.
void run_configuration(const std::string& path, ResultSink& sink, RunControl* control = nullptr);

// Thinning: `reps` samples of `plots` in which every two plots lie farther
// apart than `distance`, each as large as the random order allows (every
// plot that can still be taken is taken; no maximum size). Returns, per
// sample, the 0-based positions of its plots in `plots`, in the order taken.
std::vector<std::vector<std::size_t>> thin(const PlotColumns& plots, CoordinateKind coordinates,
                                           double distance, std::uint32_t reps,
                                           std::optional<std::uint32_t> seed);

}  // namespace tavio

#endif  // TAVIO_TAVIO_H_

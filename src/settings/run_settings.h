// SPDX-License-Identifier: GPL-3.0-or-later
// RunSettings holds every setting of an analysis in one place, with its
// default: what the sampler draws, which statistics are computed, which
// result files are written, and the distance constraints. The program fills
// it from the XML configuration (in the configuration's reading order, so
// that the first bad element is the one reported); the library's callers
// fill it directly. The defaults are those of the R and Python interfaces;
// a configuration file states every required setting itself.
#ifndef TAVIO_SETTINGS_RUN_SETTINGS_H_
#define TAVIO_SETTINGS_RUN_SETTINGS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/logging.h"
#include "model/coordinate_kind.h"
#include "model/plot_set_type.h"
#include "model/sample_type.h"
#include "model/spatial_reference.h"
#include "statistics/moran.h"

namespace tavio {

// How the sampler draws the plots of one sample.
struct SamplerOptions {
  // At most this many plots per sample.
  std::uint32_t maximum_plots = 30;
  // Duplicate checking gives up after this many trials beyond the first.
  int retrials = 100;
  // A sample may repeat an earlier one of the constraint.
  bool duplicates_allowed = true;
  // No plot may have the id of a plot an earlier sample used.
  bool unique_enforce = false;
};

// How the two plot sets of Plot-Plot data are paired into (predictor,
// response) pairs.
enum class PlotPairing {
  // The k-th plot taken from the predictor set with the k-th plot taken from
  // the response set; both sets are sampled.
  kOrder,
  // Co-located data: only the predictor set is sampled, and each taken plot
  // is paired with the response plot of the same id.
  kId,
};

// How the functional-stability test chooses a sample's polynomial order.
enum class FunctionalStabilityTest {
  // 1 plus the number of orders 2 to the maximum whose own F passes the
  // critical F(1, n - 2).
  kDocumented,
  // From order 1, the order rises while the partial F test of the next order
  // against the current one is significant at 5% (nested_form_test).
  kNested,
};

// What is computed per sample beyond the sample itself.
struct StatisticsOptions {
  // Fit, ANOVA, raw and aggregated results; off, only the samples are drawn.
  bool enabled = true;
  // Samples with fewer than 2 plots, or whose fitted line has intercept and
  // slope exactly 0, are reported (true) or left out of every result.
  bool report_zero_regressions = true;
  // The functional-stability test, in `percentage` percent of the samples,
  // of polynomial orders up to `maximum_order` (1 to 5).
  bool functional_stability = false;
  std::uint16_t maximum_order = 3;
  std::uint16_t percentage = 100;
  FunctionalStabilityTest functional_stability_test = FunctionalStabilityTest::kDocumented;
  // Moran's I of every reported sample's residuals (needs `enabled`).
  bool moran = false;
  SpatialWeights moran_weights = SpatialWeights::kInverseDistance;
  // Every reported sample also fitted on the predictor of each buffer radius
  // (needs `enabled` and Plot-Buffer data with two or more radii).
  bool scale_of_effect = false;
};

// Which result files the program writes; the library's sinks ignore them.
struct OutputOptions {
  std::string base_name = "results";
  bool time_stamp = false;
  // The plots file (the samples' plots with their values).
  bool write_plots = false;
};

// The samples' GeoPackage (the program only): every plot of every sample as
// a point.
struct SamplesLayerOptions {
  bool write = false;
  // The CRS of the plots' coordinates when GIS layers gave them; absent,
  // the GeoPackage is in WGS84 for longitude and latitude, else without CRS.
  std::optional<SpatialReference> crs;
};

// The distance constraints: every distance, in order, with one multiplier
// and one sample type.
struct ConstraintOptions {
  std::vector<double> distances;
  double multiplier = 1.0;
  SampleType sample_type = SampleType::OUTSIDE;
};

struct RunSettings {
  // Samples drawn per constraint.
  std::uint16_t iterations = 1000;
  // The generator's seed; absent, the clock's second seeds it.
  std::optional<std::uint32_t> seed;
  // How much the log traces.
  LogLevel log_level = LogLevel::kDebug;
  PlotSetType plot_set_type = PlotSetType::kPlotPlot;
  PlotPairing pairing = PlotPairing::kOrder;
  CoordinateKind coordinates = CoordinateKind::kPlanar;
  SamplerOptions sampler;
  StatisticsOptions statistics;
  OutputOptions output;
  SamplesLayerOptions samples_layer;
  ConstraintOptions constraints;
  // Threads that run constraints at once, 1 to kMaximumThreads; absent, as
  // many as the processors the process may use. Every count gives the same
  // results.
  std::optional<std::uint16_t> threads;
  // The constraints to run, by 1-based position in the configuration, in
  // increasing order; empty, every constraint. Each gives the lines it gives
  // in a run of all.
  std::vector<std::uint16_t> constraint_numbers;
};

inline constexpr std::uint16_t kMaximumThreads = 1024;

// Checks settings that did not come through the configuration reader (whose
// getters check each value as they read it): the ranges the reader enforces,
// and constraint distances that are finite and not negative, also once
// multiplied. Throws a TavioException naming the setting and its range.
void checkRunSettings(const RunSettings& settings);

// Checks that the scale of effect, when asked for, has Plot-Buffer data with
// `radii` (two or more) buffer radii to compare; throws a TavioException
// naming the element Configuration/ScaleOfEffect/Enable otherwise.
void checkScaleOfEffect(const RunSettings& settings, std::size_t radii);

}  // namespace tavio

#endif  // TAVIO_SETTINGS_RUN_SETTINGS_H_

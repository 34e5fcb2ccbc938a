// SPDX-License-Identifier: GPL-3.0-or-later
// ScaleOfEffectObserver summarises, per constraint, at which buffer radius
// the predictor acted in the constraint's samples: for every radius r the
// share of the samples with a best radius in which r had the least AIC
// (SE_BEST_r), and r's mean R-square over the samples that have one
// (SE_RR_r). Read over the OUTSIDE distances, the shares show which radius
// wins once the plots are far enough apart to be independent. Its column
// group comes last in the aggregated file.
//
// Counting until calc_stats; reset followed by init starts the next
// constraint.
#ifndef TAVIO_OBSERVERS_SCALE_OF_EFFECT_OBSERVER_H_
#define TAVIO_OBSERVERS_SCALE_OF_EFFECT_OBSERVER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "observers/observer.h"

namespace tavio {

// `prefix` followed by `radius` in the result files' number form:
// ("SE_RR_", 62.5) gives "SE_RR_62.5".
std::string radius_column(std::string_view prefix, double radius);

class ScaleOfEffectObserver : public Observer {
public:
  // `radii` are the buffer radii compared, in predictor-column order.
  ScaleOfEffectObserver(const IterationView &view, std::vector<double> radii);

  void reset() override;
  // Every count and sum 0.
  void init() override;
  // Counts the current run's best radius and adds its R-squares; a run
  // without fits (or with fits of other radii) adds nothing, and once
  // summarised nothing is added (with a DEBUG line).
  void observe(std::uint16_t run_index) override;
  // Ends the counting of the constraint.
  void calc_stats() override;
  // SE_BEST_r and SE_RR_r for each radius in order; INVALID without a
  // sample that has a best radius (an R-square).
  void report_columns(std::vector<AggregatedColumn> &columns) const override;

private:
  struct PerRadius {
    int best = 0;
    double r_square_sum = 0;
    int r_squares = 0;
  };

  std::vector<double> radii_;
  std::vector<PerRadius> counts_;
  int samples_with_best_ = 0;
};

} // namespace tavio

#endif // TAVIO_OBSERVERS_SCALE_OF_EFFECT_OBSERVER_H_

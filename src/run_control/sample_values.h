// SPDX-License-Identifier: GPL-3.0-or-later
// SampleValues hands an iteration the predictor and response values of its
// sample. The plots keep their values each in a plot object of its own, so
// that reading thirty values through thirty plots costs thirty scattered
// look-ups, twice per iteration; here the values of the constraint's
// predictor and of the response are laid out once per constraint in two
// columns by stable plot number, and a sample's values are read from them
// by the selected plots' numbers.
#ifndef TAVIO_RUN_CONTROL_SAMPLE_VALUES_H_
#define TAVIO_RUN_CONTROL_SAMPLE_VALUES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavio {

class PlotList;

class SampleValues {
 public:
  // Lays out predictor `predictor` of every plot of `predictors` and the
  // first response of every plot of `responses` (the same list for
  // Plot-Buffer data); a plot without such a value gets NaN.
  void prepare(const PlotList& predictors, std::size_t predictor, const PlotList& responses);

  // The values of the plots selected in each list, in the list's order,
  // into `predictor_values` and `response_values` (replacing what they
  // held).
  void gather(const PlotList& predictors, const PlotList& responses,
              std::vector<double>& predictor_values, std::vector<double>& response_values) const;

 private:
  static void gatherColumn(const std::vector<double>& column,
                           const std::vector<std::uint32_t>& numbers,
                           std::vector<double>& values);

  std::vector<double> predictor_column_;
  std::vector<double> response_column_;
};

}  // namespace tavio

#endif  // TAVIO_RUN_CONTROL_SAMPLE_VALUES_H_

// SPDX-License-Identifier: GPL-3.0-or-later
// Tavio as a library: plots made in memory, an OUTSIDE analysis at three
// distances, and the aggregated rows printed as they arrive.
//
//   build/examples/api/analyse_in_memory
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "tavio/tavio.h"

namespace {

// Prints every constraint's mean slope and mean R of the samples.
class PrintRows final : public tavio::ResultSink {
 public:
  void aggregatedRow(const tavio::AggregatedRow& row) override {
    std::cout << "distance " << row.constraint.getDistance();
    for (const tavio::AggregatedColumn& column : row.columns) {
      if (column.name == "RUNS" || column.name == "R-MEAN" || column.name == "PLT-MEAN") {
        std::cout << "  " << column.name << " ";
        if (column.value) {
          std::cout << *column.value;
        } else {
          std::cout << "INVALID";
        }
      }
    }
    std::cout << '\n';
  }
  void warning(std::string_view text) override { std::cout << "warning: " << text << '\n'; }
};

}  // namespace

int main() {
  // 400 plots on a 20 x 20 lattice 50 m apart; the response follows the
  // predictor, which rises from west to east.
  std::vector<std::string> ids;
  std::vector<double> x, y, predictor, response;
  for (int i = 0; i < 400; ++i) {
    ids.push_back(std::string("P").append(std::to_string(i + 1)));
    x.push_back(50.0 * (i % 20));
    y.push_back(50.0 * (i / 20));
    predictor.push_back(x.back() / 100);
    response.push_back(2 * predictor.back() + std::sin(i));
  }
  tavio::PlotPlotData data;
  data.predictors = {ids, x, y, predictor};
  data.responses = {ids, x, y, response};

  tavio::RunSettings settings;
  settings.iterations = 200;
  settings.seed = 2024;
  settings.pairing = tavio::PlotPairing::kId;  // both measured on the same plots
  settings.constraints.distances = {60, 150, 300};

  PrintRows rows;
  try {
    tavio::analyse(tavio::AnalysisData{data}, settings, rows);
  } catch (const tavio::TavioException& fault) {
    std::cerr << fault.what() << '\n' << fault.detail() << '\n';
    return 1;
  }
  return 0;
}

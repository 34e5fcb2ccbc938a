// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the observer tests: a Controller whose current run the test
// sets, plot sets built from a few plots, the log lines a step appends, and
// the fields of a CSV group.
#ifndef TAVIO_TESTS_OBSERVERS_OBSERVERS_SUPPORT_H_
#define TAVIO_TESTS_OBSERVERS_OBSERVERS_SUPPORT_H_

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/plot_set.h"
#include "observers/observer.h"
#include "support/fake_controller.h"
#include "support/test_log.h"

namespace tavio::observers_test {

using testing_support::FakeController;

// One plot of a test data set: its id, its predictor values (one per
// buffer), its response value and whether the sample selected it.
struct TestPlot {
  std::string id;
  std::vector<double> predictors;
  double response;
  bool selected;
};

// Adds the plot set `name` with the given plots to `sets`; returns its list.
PlotList& add_plot_set(PlotSetList& sets, std::string_view name,
                       const std::vector<TestPlot>& plots);
// Sets the selected flags of `plots` in list order.
void select_only(PlotList& plots, const std::vector<bool>& selected);

using LogTail = testing_support::LogCapture;

// The names of the observer's aggregated columns, each followed by ",".
void write_column_names(const Observer& observer, std::ostream& out);
// Their values as the aggregated file gives them, in the precision of
// `out`, each followed by ","; INVALID for a column without a value.
void write_column_values(const Observer& observer, std::ostream& out);

// The fields of `line` separated by ","; a trailing comma ends the last one.
std::vector<std::string> fields_of(const std::string& line);
// The lines of `text`, each without its "\n".
std::vector<std::string> lines_of(const std::string& text);

}  // namespace tavio::observers_test

#endif  // TAVIO_TESTS_OBSERVERS_OBSERVERS_SUPPORT_H_

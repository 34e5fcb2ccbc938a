// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of the two plot data readers share: a fixture that writes
// files into a scratch directory and finds the plot sets built from them,
// texts that describe the plots and distances read, and the outcome of a
// reading step (exception text and ERROR lines).
#ifndef TAVIO_TESTS_INPUT_PLOT_READING_SUPPORT_H_
#define TAVIO_TESTS_INPUT_PLOT_READING_SUPPORT_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "input/reader_test_support.h"
#include "model/plot_set.h"

namespace tavio {

class PlotList;
class PlotSet;

namespace test {

using Lines = std::vector<std::string>;

// "id(x,y) p:v@radius,... r:v,..." per plot in list order; coordinates only
// when set.
std::string describePlots(const PlotList& plots);
// "A-B=d " per entry of the set's distances in list order: the pair list of
// Plot-Buffer data, every two plots of Plot-Plot data.
std::string describeDistances(const PlotSet& set);
// The number of those entries.
std::size_t countDistances(const PlotSet& set);

// Fixture files in a scratch directory and the plot data the reading fills.
class ReadingFiles {
 public:
  std::string write(const std::string& name, const std::string& text) const {
    return dir_.write(name, text);
  }
  std::string path(const std::string& name) const { return dir_.path(name); }
  PlotData& data() { return data_; }
  // The plot set of that name; throws std::runtime_error when there is none.
  const PlotSet& set(std::string_view name) const;

 private:
  ScratchDir dir_;
  PlotData data_;
};

struct Outcome {
  std::string exception;  // the exception text, "" when none was thrown
  Lines errors;           // the ERROR lines logged, without level and stamp
};

// Runs `step` with the console captured (ERROR lines go there too).
Outcome outcomeOf(const std::function<void()>& step);

// `text` with every `from` replaced by `to`.
std::string replaceAll(std::string text, const std::string& from, const std::string& to);

}  // namespace test
}  // namespace tavio

#endif  // TAVIO_TESTS_INPUT_PLOT_READING_SUPPORT_H_

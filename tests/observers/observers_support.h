// Helpers for the observer tests: a Controller whose current run the test
// sets, plot sets built from a few plots, the log lines a step appends, and
// the fields of a CSV group.
#ifndef TAVIO_TESTS_OBSERVERS_OBSERVERS_SUPPORT_H_
#define TAVIO_TESTS_OBSERVERS_OBSERVERS_SUPPORT_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/plot_set.h"
#include "run_control/controller.h"

namespace tavio::observers_test {

// A Controller that answers the observers' questions from public fields.
class FakeController : public Controller {
 public:
  explicit FakeController(TavioRegistry& registry) : Controller(registry, std::nullopt) {}

  int getPlotSetType() const override { return plot_set_type; }
  std::uint16_t getConstraintNumber() const override { return constraint_number; }
  const DistanceConstraint* getConstraint() const override { return constraint; }
  const AnovaData* getAnovaData() const override { return anova; }
  int getNumberOfSelectedPlots() const override { return selected_plots; }
  std::int16_t getFunctionalStabilityResult() const override { return functional_stability; }
  std::uint16_t getBufferIndex() const override { return buffer_index; }

  int plot_set_type = 1;
  std::uint16_t constraint_number = 1;
  const DistanceConstraint* constraint = nullptr;
  const AnovaData* anova = nullptr;
  int selected_plots = 0;
  std::int16_t functional_stability = -1;
  std::uint16_t buffer_index = 0;
};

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

// Collects the lines that the steps of a test append to the run's log file.
class LogTail {
 public:
  LogTail();
  // The text appended since construction.
  std::string text() const;
  // How many appended lines contain `piece`.
  int count(std::string_view piece) const;

 private:
  std::uintmax_t start_;
};

// The fields of `line` separated by ","; a trailing comma ends the last one.
std::vector<std::string> fields_of(const std::string& line);
// The lines of `text`, each without its "\n".
std::vector<std::string> lines_of(const std::string& text);

}  // namespace tavio::observers_test

#endif  // TAVIO_TESTS_OBSERVERS_OBSERVERS_SUPPORT_H_

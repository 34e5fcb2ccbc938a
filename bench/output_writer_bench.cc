// SPDX-License-Identifier: GPL-3.0-or-later
// Times the raw file's lines: a Plot-Buffer set of 5000 plots with 100 of
// them selected, a full regression and ANOVA record, and 20000 lines written
// into a scratch directory (the log goes to the working directory).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "cli/console.h"
#include "cli/stop_signals.h"
#include "model/constraint.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_set.h"
#include "output/output_writer.h"
#include "statistics/anova_data.h"
#include "statistics/regression_data.h"
#include "support/fake_controller.h"

using namespace tavio;

int main() {
  constexpr int kPlots = 5000;
  constexpr int kSelectedEvery = 50;
  constexpr int kLines = 20000;
  const auto directory = std::filesystem::temp_directory_path() / "tavio_output_bench";
  std::filesystem::create_directories(directory);

  testing_support::FakeController controller;
  const DistanceConstraint constraint{"DISTANCE", 150.5, 2, OUTSIDE};
  RegressionData regression{1};
  AnovaData anova;
  controller.constraint = &constraint;
  controller.regression = &regression;
  controller.anova = &anova;
  controller.selected_plots = 100;
  regression.set_m(1, 0.123456789);
  regression.setB(-3.5);
  for (AnovaData& a = anova; auto setter : {&AnovaData::setSST, &AnovaData::setSSR,
                                                       &AnovaData::setSSE, &AnovaData::setMSE,
                                                       &AnovaData::setF, &AnovaData::setRSquare,
                                                       &AnovaData::setR}) {
    (a.*setter)(1234.56789);
  }
  PlotSetList sets;
  auto plots = std::make_unique<PlotList>();
  for (int i = 0; i < kPlots; ++i) {
    plots->add(std::make_unique<Plot>(std::to_string(100000 + i)));
    if (i % kSelectedEvery == 0) plots->select(plots->size() - 1);
  }
  controller.predictor_plots = plots.get();
  sets.add(std::make_unique<PlotSet>(std::move(plots), nullptr, PlotSetType::kPlotBuffer,
                                     kPlotBufferSetName));

  std::istringstream answers("y y");
  std::ostringstream console;
  const StopSignals signals;
  ConsoleQuestions questions(answers, console, signals, AnswerSource::kStream);
  RunSettings settings;
  settings.plot_set_type = PlotSetType::kPlotBuffer;
  settings.sampler = {.maximum_plots = 100, .duplicates_allowed = false, .unique_enforce = false};
  settings.output = {(directory / "bench").string(), false, false};
  OutputWriter writer(settings, {}, nullptr, questions, console);
  const auto start = std::chrono::steady_clock::now();
  for (int line = 1; line <= kLines; ++line) {
    writer.rawRow(controller, static_cast<std::uint16_t>(line));
  }
  writer.close_output_streams();
  const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
  std::printf("%d raw lines (100 plot ids each): %.0f ms, %.2f us per line, %ju bytes\n", kLines,
              elapsed.count() / 1000, elapsed.count() / kLines,
              static_cast<std::uintmax_t>(std::filesystem::file_size(writer.getRawFileName())));
  std::filesystem::remove_all(directory);
  return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Memory and time of the plot observer at the largest run it is built for:
// by default 65,535 iterations of 10 constraints with 100 selected plots each
// in Plot-Plot data (the layout with the most per position). Observes every
// run, reports the peak resident memory of the process, then writes the plots
// file to /dev/null and reports the time of both steps.
//
// Usage: plot_observer_bench [iterations [plots [constraints]]]
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "model/constraint.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_set.h"
#include "observers/plot_observer.h"
#include "support/fake_controller.h"

namespace {

// Adds the set `name` of `count` selected plots; returns its list.
const tavio::PlotList& add_selected_plots(tavio::PlotSetList& sets, std::string_view name,
                                          int count) {
  auto plots = std::make_unique<tavio::PlotList>();
  for (int i = 0; i < count; ++i) {
    auto plot = std::make_unique<tavio::Plot>(std::to_string(1000 + i), i, 2.0 * i);
    plot->addPredictorVariable(tavio::Variable("predictor", 0.1 * i));
    plot->addResponseVariable(tavio::Variable("response", 3.7 * i));
    plots->add(std::move(plot));
    plots->select(plots->size() - 1);
  }
  const tavio::PlotList& list = *plots;
  sets.add(std::make_unique<tavio::PlotSet>(std::move(plots), nullptr,
                                            tavio::PlotSetType::kPlotPlot, name));
  return list;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long peak_resident_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  const auto argument = [&](int i, int fallback) {
    return argc > i ? std::atoi(argv[i]) : fallback;
  };
  const auto iterations = static_cast<std::uint16_t>(argument(1, 65535));
  const auto plots = static_cast<std::uint16_t>(argument(2, 100));
  const auto constraints = static_cast<std::uint16_t>(argument(3, 10));

  tavio::testing_support::FakeController controller;
  controller.plot_set_type = tavio::PlotSetType::kPlotPlot;
  tavio::PlotSetList sets;
  controller.predictor_plots = &add_selected_plots(sets, tavio::kPlotPlotPredictorSetName, plots);
  controller.response_plots = &add_selected_plots(sets, tavio::kPlotPlotResponseSetName, plots);
  controller.selected_plots = plots;
  const long before_kib = peak_resident_kib();

  auto start = std::chrono::steady_clock::now();
  tavio::PlotObserver observer(tavio::PlotSetType::kPlotPlot, plots, iterations, constraints,
                               &std::cout);
  for (std::uint16_t c = 1; c <= constraints; ++c) {
    const tavio::DistanceConstraint constraint("DISTANCE", 10.0 * c, 1, tavio::OUTSIDE);
    controller.constraint = &constraint;
    controller.constraint_number = c;
    for (std::uint32_t run = 0; run < iterations; ++run) {
      observer.observe(controller, static_cast<std::uint16_t>(run));
    }
  }
  const double observe_seconds = seconds_since(start);
  const long peak_kib = peak_resident_kib();

  start = std::chrono::steady_clock::now();
  std::ofstream out("/dev/null");
  out.precision(10);
  observer.write_header(out);
  observer.write_lines(out);
  out.flush();
  const double write_seconds = seconds_since(start);

  std::cout << "\n"
            << iterations << " iterations x " << plots << " plots x " << constraints
            << " constraints = " << std::uint64_t{iterations} * plots * constraints
            << " positions\n"
            << "peak resident memory before the observer: " << before_kib / 1024.0 << " MiB\n"
            << "peak resident memory after observing:     " << peak_kib / 1024.0 << " MiB\n"
            << "observing every run:     " << observe_seconds << " s\n"
            << "writing the plots file:  " << write_seconds << " s\n"
            << "peak resident memory at the end:          " << peak_resident_kib() / 1024.0
            << " MiB\n";
  return 0;
}

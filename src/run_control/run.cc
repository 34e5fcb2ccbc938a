// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_control/run.h"

#include <algorithm>
#include <string>

#include "base/logging.h"
#include "base/parallel.h"
#include "base/tavio_exception.h"
#include "model/constraint.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_pairing.h"
#include "run_control/constraint_pool.h"
#include "run_control/scale_step.h"

namespace tavio {

Run::Run(const RunSettings& settings, std::uint32_t seed, PlotData& data,
         const ConstraintList& constraints, ResultSink& sink, RunRecord& record,
         RunControl* control)
    : settings_(settings),
      seed_(seed),
      data_(data),
      constraints_(constraints),
      sink_(sink),
      record_(record),
      control_(control),
      predictor_set_(plot_set(PlotRole::kPredictor)),
      response_set_(plot_set(PlotRole::kResponse)) {
  const StatisticsOptions& statistics = settings.statistics;
  if (statistics.enabled && statistics.scale_of_effect) {
    const std::size_t radii = settings.plot_set_type == PlotSetType::kPlotBuffer
                                  ? buffer_columns(*predictor_set_.getPlots()).size()
                                  : 0;
    checkScaleOfEffect(settings, radii);
  }
  if (settings.pairing == PlotPairing::kId && settings.plot_set_type == PlotSetType::kPlotPlot) {
    pair_by_id();
  }
  const std::size_t threads =
      std::min<std::size_t>(settings.threads.value_or(usableCores()), positions().size());
  if (threads < 2 || !make_parallel_workers(threads)) {
    workers_.push_back(std::make_unique<ConstraintWorker>(
        settings, seed, WorkerPlots{&predictor_set_, &response_set_, &partners_}));
  }
}

Run::~Run() = default;

PlotSet& Run::plot_set(PlotRole role) const {
  PlotSet* set = data_.sets.getPlotSet(settings_.plot_set_type, role);
  if (set == nullptr || set->getPlots() == nullptr) {
    throw TavioException("Run::Run() cannot find PlotSet '",
                         plotSetName(settings_.plot_set_type, role), "'");
  }
  return *set;
}

bool Run::make_parallel_workers(std::size_t threads) {
  // Preparing a threshold's exclusions shares the cores among the workers.
  const std::size_t preparing = std::max<std::size_t>(1, usableCores() / threads);
  const bool one_set = &predictor_set_ == &response_set_;
  for (std::size_t t = 0; t < threads; ++t) {
    std::unique_ptr<PlotSet> predictors = predictor_set_.makeWorkerView(preparing);
    std::unique_ptr<PlotSet> responses =
        one_set ? nullptr : response_set_.makeWorkerView(preparing);
    if (!predictors || (!one_set && !responses)) {
      workers_.clear();
      views_.clear();
      return false;
    }
    PlotSet* response_view = one_set ? predictors.get() : responses.get();
    workers_.push_back(std::make_unique<ConstraintWorker>(
        settings_, seed_, WorkerPlots{predictors.get(), response_view, &partners_}));
    views_.push_back(std::move(predictors));
    if (responses) views_.push_back(std::move(responses));
  }
  return true;
}

// Co-located plots: each predictor plot has exactly one response plot of its
// id, and each response plot one predictor plot.
void Run::pair_by_id() {
  partners_ = pairPlotsById(*predictor_set_.getPlots(), *response_set_.getPlots());
}

std::vector<std::size_t> Run::positions() const {
  std::vector<std::size_t> positions;
  if (settings_.constraint_numbers.empty()) {
    for (std::size_t c = 0; c < constraints_.count(); ++c) positions.push_back(c);
  } else {
    for (const std::uint16_t number : settings_.constraint_numbers) {
      if (number >= 1 && number <= constraints_.count()) positions.push_back(number - 1u);
    }
  }
  return positions;
}

const DistanceConstraint& Run::constraint_at(std::size_t position) const {
  // The configuration builds distance constraints only.
  const auto* constraint = dynamic_cast<const DistanceConstraint*>(&constraints_.get(position));
  if (constraint == nullptr) {
    throw TavioException("Controller::run() constraint ", int_to_text(position + 1),
                         " is not a distance constraint");
  }
  return *constraint;
}

void Run::run() {
  if (control_ != nullptr) control_->runStarted();
  const std::vector<std::size_t> run_positions = positions();
  const auto job = [&](ConstraintWorker& worker, std::size_t k, ResultSink& sink,
                       RunControl* control) {
    const std::size_t position = run_positions[k];
    const RunProgress where{k, run_positions.size(), 0, settings_.iterations};
    return worker.run(constraint_at(position), static_cast<std::uint16_t>(position + 1), where,
                      sink, control);
  };
  if (workers_.size() == 1) {
    for (std::size_t k = 0; k < run_positions.size(); ++k) {
      finished(job(*workers_.front(), k, sink_, control_));
    }
  } else {
    std::vector<ConstraintWorker*> workers;
    for (const auto& worker : workers_) workers.push_back(worker.get());
    const Logger& logger = Logger::current();
    const RunOutlets out{sink_,         control_,
                         logger.sink(), logger.level(),
                         *predictor_set_.getPlots(), *response_set_.getPlots()};
    run_constraints_in_parallel(
        workers, run_positions.size(),
        [&](ConstraintWorker& worker, std::size_t k, ResultSink& sink, RunControl& control) {
          return job(worker, k, sink, &control);
        },
        out, [&](ConstraintResult result) { finished(std::move(result)); });
  }
  if (settings_.statistics.enabled && settings_.statistics.moran) {
    // One configuration has one sample type for all its constraints.
    const SampleType sample_type = moran_shares_.empty() ? settings_.constraints.sample_type
                                                         : moran_shares_.front().sample_type;
    independence_ = IndependenceResult{independence_distance(moran_shares_, sample_type),
                                       moran_shares_};
    record_.setIndependence(*independence_);
  }
  sink_.samplesComplete();
}

void Run::finished(ConstraintResult result) {
  if (result.moran) moran_shares_.push_back(*result.moran);
  record_.addConstraint(std::move(result.record));
}

}  // namespace tavio

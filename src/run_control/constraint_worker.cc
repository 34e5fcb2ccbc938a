// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_control/constraint_worker.h"

#include <algorithm>
#include <span>

#include "base/logging.h"
#include "base/tavio_exception.h"
#include "model/constraint.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "observers/anova_observer.h"
#include "observers/functional_stability_observer.h"
#include "observers/moran_observer.h"
#include "observers/scale_of_effect_observer.h"
#include "statistics/nested_form_test.h"

namespace tavio {

namespace {

const std::vector<const Plot*> kNoPartners;

}  // namespace

ConstraintWorker::ConstraintWorker(const RunSettings& settings, std::uint32_t seed,
                                   const WorkerPlots& plots)
    : settings_(settings),
      seed_(seed),
      predictor_set_(*plots.predictors),
      response_set_(*plots.responses),
      predictor_plots_(*plots.predictors->getPlots()),
      response_plots_(*plots.responses->getPlots()),
      partners_(plots.partners != nullptr ? *plots.partners : kNoPartners),
      random_(seed),
      sampler_(settings.sampler, random_) {
  const StatisticsOptions& statistics = settings.statistics;
  // The statistic needs the iterations' fits, so it is computed only with
  // statistics on.
  if (statistics.enabled && statistics.moran) moran_step_.emplace(statistics.moran_weights);
  const std::uint16_t iterations = settings.iterations;
  if (statistics.enabled) observers_.push_back(std::make_unique<AnovaObserver>(*this, iterations));
  if (statistics.functional_stability) {
    observers_.push_back(std::make_unique<FunctionalStabilityObserver>(
        *this, statistics.maximum_order, statistics.percentage));
  }
  if (moran_step_) {
    auto moran = std::make_unique<MoranObserver>(*this, iterations);
    moran_observer_ = moran.get();
    observers_.push_back(std::move(moran));
  }
  if (statistics.enabled && statistics.scale_of_effect &&
      settings.plot_set_type == PlotSetType::kPlotBuffer) {
    scale_step_.emplace(statistics_, buffer_columns(predictor_plots_));
    observers_.push_back(std::make_unique<ScaleOfEffectObserver>(*this, scale_step_->radii()));
  }
}

ConstraintWorker::~ConstraintWorker() = default;

ConstraintResult ConstraintWorker::run(const DistanceConstraint& constraint, std::uint16_t number,
                                       RunProgress where, ResultSink& sink,
                                       RunControl* control) {
  start_constraint(constraint, number);
  const std::uint16_t iterations = settings_.iterations;
  if (control != nullptr) {
    control->constraintStarted(number, float_to_text(static_cast<float>(constraint.getDistance())),
                               iterations);
    control->progress(where);
  }
  for (std::uint32_t i = 1; i <= iterations; ++i) {
    run_iteration(static_cast<std::uint16_t>(i), sink);
    if (control == nullptr) continue;
    where.iteration = i;
    control->progress(where);
    if (control->cancelRequested()) throw RunCancelled("the run was cancelled");
  }
  return finish_constraint(constraint, sink, control);
}

void ConstraintWorker::start_constraint(const DistanceConstraint& constraint,
                                        std::uint16_t number) {
  constraint_ = &constraint;
  constraint_number_ = number;
  random_.seed(seed_, number);
  predictor_plots_.restoreInsertionOrder();
  if (&response_plots_ != &predictor_plots_) response_plots_.restoreInsertionOrder();
  sampler_.clearSamples();
  std::optional<BufferChoice> buffer;
  if (settings_.plot_set_type == PlotSetType::kPlotBuffer) {
    buffer = predictor_plots_.chooseBuffer(constraint.getDistance(), constraint.getSampleType());
  }
  // Every plot of a Plot-Buffer set has the same buffers, so the choice holds
  // for the whole constraint.
  if (buffer) buffer_index_ = buffer->index;
  sample_values_.prepare(predictor_plots_,
                         settings_.plot_set_type == PlotSetType::kPlotBuffer ? buffer_index_ : 0,
                         response_plots_);
  tally_.emplace(number, constraint, settings_.iterations, buffer);
}

ConstraintResult ConstraintWorker::finish_constraint(const DistanceConstraint& constraint,
                                                     ResultSink& sink, RunControl* control) {
  for (const auto& observer : observers_) observer->calc_stats();
  if (settings_.statistics.enabled) {
    columns_.clear();
    for (const auto& observer : observers_) observer->report_columns(columns_);
    sink.aggregatedRow(AggregatedRow{constraint_number_, constraint, columns_});
  }
  ConstraintResult result;
  if (moran_observer_ != nullptr) {
    result.moran = MoranShare{constraint.getDistance(), constraint.getSampleType(),
                              moran_observer_->testedRuns(), moran_observer_->significantRuns()};
  }
  for (const auto& observer : observers_) {
    observer->reset();
    observer->init();
  }
  if (control != nullptr) control->constraintFinished();
  result.record = tally_->finish(sampler_, settings_.statistics.enabled);
  return result;
}

void ConstraintWorker::run_iteration(std::uint16_t iteration, ResultSink& sink) {
  sample();
  const StatisticsOptions& statistics = settings_.statistics;
  if (statistics.enabled) {
    regression();
    anova();
    if (statistics.functional_stability && random_.below(100) < statistics.percentage) {
      functional_stability_test();
    }
    if (moran_step_) spatial_autocorrelation();
    if (scale_step_) scale_of_effect();
    if (!skip_) sink.rawRow(*this, iteration);
    tally_->count(number_of_selected_plots_, skip_, anova_data_ != nullptr && !skip_);
  }
  notify_observers(iteration, sink);
  release_iteration_data();
}

void ConstraintWorker::sample() {
  sampler_.sample(*constraint_, predictor_set_);
  if (settings_.plot_set_type == PlotSetType::kPlotPlot) {
    if (!pairs_by_id()) {
      sampler_.sample(*constraint_, response_set_);
    } else {
      paired_responses_.clear();
      for (const Plot* plot : predictor_plots_.selectedPlots()) {
        paired_responses_.push_back(partners_[plot->getIndex()]);
      }
    }
  }
  select_plot_values();
}

const PlotList& ConstraintWorker::getPlots(PlotRole role) const {
  return role == PlotRole::kPredictor ? predictor_plots_ : response_plots_;
}

const std::vector<const Plot*>& ConstraintWorker::getSelectedPlots(PlotRole role) const {
  if (role == PlotRole::kResponse && pairs_by_id()) return paired_responses_;
  return getPlots(role).selectedPlots();
}

void ConstraintWorker::select_plot_values() {
  if (!pairs_by_id()) {
    sample_values_.gather(predictor_plots_, response_plots_, predictor_values_,
                          response_values_);
  } else {
    const std::size_t predictor =
        settings_.plot_set_type == PlotSetType::kPlotBuffer ? buffer_index_ : 0;
    predictor_plots_.getPredictorValues(predictor, predictor_values_);
    response_values_.clear();
    for (const Plot* plot : paired_responses_) {
      response_values_.push_back(plot->getResponseVariable(0).getValue());
    }
  }
  number_of_selected_plots_ =
      static_cast<int>(std::min(predictor_values_.size(), response_values_.size()));
}

void ConstraintWorker::regression() {
  if (number_of_selected_plots_ < 2) {
    skip_ = !settings_.statistics.report_zero_regressions;
    Logging::debug("Controller::regression() less than 2 plots selected. Regression skipped.");
    return;
  }
  statistics_.regression(predictor_values_.data(), response_values_.data(),
                         number_of_selected_plots_, 1, regression_storage_);
  regression_data_ = &regression_storage_;
  skip_ = !settings_.statistics.report_zero_regressions && regression_data_->getB() == 0.0 &&
          regression_data_->get_m(1) == 0.0;
}

void ConstraintWorker::anova() {
  if (number_of_selected_plots_ < 2) {
    Logging::debug("Controller::anova() less than 2 plots selected. Anova skipped.");
  } else if (!regression_data_) {
    Logging::debug("Controller::anova() no regression data available. Anova skipped.");
  } else if (!skip_) {
    statistics_.anova(*regression_data_, anova_storage_);
    anova_data_ = &anova_storage_;
  }
}

void ConstraintWorker::functional_stability_test() {
  if (number_of_selected_plots_ < 2) {
    Logging::debug(
        "Controller::functional_stability_test() less than 2 plots selected. FS skipped.");
  } else if (!skip_) {
    const StatisticsOptions& statistics = settings_.statistics;
    functional_stability_result_ =
        statistics.functional_stability_test == FunctionalStabilityTest::kNested
            ? nested_form_test(statistics_, predictor_values_.data(), response_values_.data(),
                               number_of_selected_plots_, statistics.maximum_order)
            : statistics_.functional_stability_test(predictor_values_.data(),
                                                    response_values_.data(),
                                                    number_of_selected_plots_,
                                                    statistics.maximum_order);
  }
}

void ConstraintWorker::spatial_autocorrelation() {
  if (skip_ || !regression_data_) return;
  // The residuals are observed where the responses were measured; paired by
  // id, those are the predictor plots' places.
  const auto n = static_cast<std::size_t>(number_of_selected_plots_);
  PlotSet& plots = pairs_by_id() ? predictor_set_ : response_set_;
  moran_step_->compute(plots, std::span(predictor_values_).first(n),
                       std::span(response_values_).first(n));
}

void ConstraintWorker::scale_of_effect() {
  if (skip_) return;
  const auto n = static_cast<std::size_t>(std::max(number_of_selected_plots_, 0));
  scale_step_->compute(predictor_plots_, std::span(response_values_).first(n));
}

const ScaleOfEffect* ConstraintWorker::getScaleOfEffect() const {
  return scale_step_ ? scale_step_->result() : nullptr;
}

const MoranResult* ConstraintWorker::getMoranResult() const {
  return moran_step_ ? moran_step_->result() : nullptr;
}

void ConstraintWorker::notify_observers(std::uint16_t iteration, ResultSink& sink) {
  if (skip_) return;
  sink.sampleDrawn(*this, iteration);
  const auto index = static_cast<std::uint16_t>(iteration - 1);
  for (const auto& observer : observers_) observer->observe(index);
}

void ConstraintWorker::release_iteration_data() {
  regression_data_ = nullptr;
  anova_data_ = nullptr;
  predictor_values_.clear();
  response_values_.clear();
  functional_stability_result_ = -1;
  if (moran_step_) moran_step_->clear();
  if (scale_step_) scale_step_->clear();
}

}  // namespace tavio

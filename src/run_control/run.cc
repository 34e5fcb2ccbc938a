// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_control/run.h"

#include <algorithm>
#include <span>
#include <string>

#include "base/logging.h"
#include "base/tavio_exception.h"
#include "model/constraint.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_pairing.h"
#include "observers/anova_observer.h"
#include "observers/functional_stability_observer.h"
#include "observers/moran_observer.h"
#include "observers/scale_of_effect_observer.h"
#include "statistics/nested_form_test.h"

namespace tavio {

Run::Run(const RunSettings& settings, std::uint32_t seed, PlotData& data,
         const ConstraintList& constraints, ResultSink& sink, RunRecord& record,
         RunControl* control)
    : settings_(settings),
      data_(data),
      constraints_(constraints),
      sink_(sink),
      record_(record),
      control_(control),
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
  predictor_plots_ = plot_set(PlotRole::kPredictor).getPlots();
  response_plots_ = plot_set(PlotRole::kResponse).getPlots();
  if (statistics.enabled && statistics.scale_of_effect) {
    std::vector<BufferColumn> columns;
    if (settings.plot_set_type == PlotSetType::kPlotBuffer) {
      columns = buffer_columns(*predictor_plots_);
    }
    checkScaleOfEffect(settings, columns.size());
    scale_step_.emplace(statistics_, std::move(columns));
    observers_.push_back(std::make_unique<ScaleOfEffectObserver>(*this, scale_step_->radii()));
  }
  if (settings.pairing == PlotPairing::kId && settings.plot_set_type == PlotSetType::kPlotPlot) {
    pair_by_id();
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

// Co-located plots: each predictor plot has exactly one response plot of its
// id, and each response plot one predictor plot.
void Run::pair_by_id() { partners_ = pairPlotsById(*predictor_plots_, *response_plots_); }

void Run::run() {
  if (control_ != nullptr) control_->runStarted();
  for (std::size_t c = 0; c < constraints_.count(); ++c) {
    constraint_number_ = static_cast<std::uint16_t>(c + 1);
    // The configuration builds distance constraints only.
    const auto* constraint = dynamic_cast<const DistanceConstraint*>(&constraints_.get(c));
    if (constraint == nullptr) {
      throw TavioException("Controller::run() constraint ", int_to_text(c + 1),
                           " is not a distance constraint");
    }
    run_constraint(*constraint, c);
  }
  if (moran_observer_ != nullptr) {
    // One configuration has one sample type for all its constraints.
    const SampleType sample_type = moran_shares_.empty() ? settings_.constraints.sample_type
                                                         : moran_shares_.front().sample_type;
    independence_ = IndependenceResult{independence_distance(moran_shares_, sample_type),
                                       moran_shares_};
    record_.setIndependence(*independence_);
  }
  sink_.samplesComplete();
}

void Run::run_constraint(const DistanceConstraint& constraint, std::size_t position) {
  constraint_ = &constraint;
  sampler_.clearSamples();
  std::optional<BufferChoice> buffer;
  if (settings_.plot_set_type == PlotSetType::kPlotBuffer) {
    buffer = predictor_plots_->chooseBuffer(constraint.getDistance(), constraint.getSampleType());
  }
  // Every plot of a Plot-Buffer set has the same buffers, so the choice holds
  // for the whole constraint.
  if (buffer) buffer_index_ = buffer->index;
  sample_values_.prepare(*predictor_plots_,
                         settings_.plot_set_type == PlotSetType::kPlotBuffer ? buffer_index_ : 0,
                         *response_plots_);
  const std::uint16_t iterations = settings_.iterations;
  tally_.emplace(constraint_number_, constraint, iterations, buffer);
  RunProgress where{position, constraints_.count(), 0, iterations};
  if (control_ != nullptr) {
    control_->constraintStarted(constraint_number_,
                                float_to_text(static_cast<float>(constraint.getDistance())),
                                iterations);
    control_->progress(where);
  }
  for (std::uint32_t i = 1; i <= iterations; ++i) {
    run_iteration(static_cast<std::uint16_t>(i));
    if (control_ == nullptr) continue;
    where.iteration = i;
    control_->progress(where);
    if (control_->cancelRequested()) throw RunCancelled("the run was cancelled");
  }
  finish_constraint(constraint);
}

void Run::finish_constraint(const DistanceConstraint& constraint) {
  for (const auto& observer : observers_) observer->calc_stats();
  if (settings_.statistics.enabled) {
    columns_.clear();
    for (const auto& observer : observers_) observer->report_columns(columns_);
    sink_.aggregatedRow(AggregatedRow{constraint_number_, constraint, columns_});
  }
  if (moran_observer_ != nullptr) {
    moran_shares_.push_back({constraint.getDistance(), constraint.getSampleType(),
                             moran_observer_->testedRuns(), moran_observer_->significantRuns()});
  }
  for (const auto& observer : observers_) {
    observer->reset();
    observer->init();
  }
  if (control_ != nullptr) control_->constraintFinished();
  record_.addConstraint(tally_->finish(sampler_, settings_.statistics.enabled));
}

void Run::run_iteration(std::uint16_t iteration) {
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
    if (!skip_) sink_.rawRow(*this, iteration);
    tally_->count(number_of_selected_plots_, skip_, anova_data_ != nullptr && !skip_);
  }
  notify_observers(iteration);
  release_iteration_data();
}

void Run::sample() {
  sampler_.sample(*constraint_, plot_set(PlotRole::kPredictor));
  if (settings_.plot_set_type == PlotSetType::kPlotPlot) {
    if (partners_.empty()) {
      sampler_.sample(*constraint_, plot_set(PlotRole::kResponse));
    } else {
      paired_responses_.clear();
      for (const Plot* plot : predictor_plots_->selectedPlots()) {
        paired_responses_.push_back(partners_[plot->getIndex()]);
      }
    }
  }
  select_plot_values();
}

const PlotList& Run::getPlots(PlotRole role) const {
  return role == PlotRole::kPredictor ? *predictor_plots_ : *response_plots_;
}

const std::vector<const Plot*>& Run::getSelectedPlots(PlotRole role) const {
  if (role == PlotRole::kResponse && !partners_.empty()) return paired_responses_;
  return getPlots(role).selectedPlots();
}

void Run::select_plot_values() {
  if (partners_.empty()) {
    sample_values_.gather(*predictor_plots_, *response_plots_, predictor_values_,
                          response_values_);
  } else {
    const std::size_t predictor =
        settings_.plot_set_type == PlotSetType::kPlotBuffer ? buffer_index_ : 0;
    predictor_plots_->getPredictorValues(predictor, predictor_values_);
    response_values_.clear();
    for (const Plot* plot : paired_responses_) {
      response_values_.push_back(plot->getResponseVariable(0).getValue());
    }
  }
  number_of_selected_plots_ =
      static_cast<int>(std::min(predictor_values_.size(), response_values_.size()));
}

void Run::regression() {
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

void Run::anova() {
  if (number_of_selected_plots_ < 2) {
    Logging::debug("Controller::anova() less than 2 plots selected. Anova skipped.");
  } else if (!regression_data_) {
    Logging::debug("Controller::anova() no regression data available. Anova skipped.");
  } else if (!skip_) {
    statistics_.anova(*regression_data_, anova_storage_);
    anova_data_ = &anova_storage_;
  }
}

void Run::functional_stability_test() {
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

void Run::spatial_autocorrelation() {
  if (skip_ || !regression_data_) return;
  // The residuals are observed where the responses were measured; paired by
  // id, those are the predictor plots' places.
  const auto n = static_cast<std::size_t>(number_of_selected_plots_);
  PlotSet& plots = plot_set(partners_.empty() ? PlotRole::kResponse : PlotRole::kPredictor);
  moran_step_->compute(plots, std::span(predictor_values_).first(n),
                       std::span(response_values_).first(n));
}

void Run::scale_of_effect() {
  if (skip_) return;
  const auto n = static_cast<std::size_t>(std::max(number_of_selected_plots_, 0));
  scale_step_->compute(*predictor_plots_, std::span(response_values_).first(n));
}

const ScaleOfEffect* Run::getScaleOfEffect() const {
  return scale_step_ ? scale_step_->result() : nullptr;
}

const MoranResult* Run::getMoranResult() const {
  return moran_step_ ? moran_step_->result() : nullptr;
}

void Run::notify_observers(std::uint16_t iteration) {
  if (skip_) return;
  sink_.sampleDrawn(*this, iteration);
  const auto index = static_cast<std::uint16_t>(iteration - 1);
  for (const auto& observer : observers_) observer->observe(index);
}

void Run::release_iteration_data() {
  regression_data_ = nullptr;
  anova_data_ = nullptr;
  predictor_values_.clear();
  response_values_.clear();
  functional_stability_result_ = -1;
  if (moran_step_) moran_step_->clear();
  if (scale_step_) scale_step_->clear();
}

}  // namespace tavio

// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_tables.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/unset.h"
#include "model/constraint.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_set_type.h"
#include "observers/iteration_view.h"
#include "statistics/anova_data.h"
#include "statistics/moran.h"
#include "statistics/regression_data.h"
#include "statistics/scale_fit.h"

namespace tavio::python {

namespace {

// Spreads the rows a run reports over parallel column vectors, where one index across a table's
// columns is one row. A raw row also feeds the Moran and scale-of-effect tables, so these stay
// aligned with the raw table; samples and aggregated rows fill tables of their own. Raw, sample
// and aggregated rows all register their constraint in one shared list and store just its number.
// Missing values are appended as NaN instead of being skipped, which keeps the columns of a table
// equally long.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A result as the result files show it: NaN where they write INVALID.
double result(double value) { return isUnset(value) || !std::isfinite(value) ? kNaN : value; }

// A coefficient, NaN where the raw file writes INVALID (unset, or no finite
// single-precision value).
double coefficient(double value) {
  // The limit is single precision but the value stays a double: 1e39 is a finite double, yet
  // becomes NaN here, while a value within the limit is returned with all its digits.
  return isUnset(value) || !(std::fabs(value) <= std::numeric_limits<float>::max()) ? kNaN
                                                                                    : value;
}

// The plot's measured values; a Plot-Buffer plot's value in the samples is
// its response.
double predictor_value(const Plot& plot) {
  return plot.getNumberOfPredictorVariables() == 0 ? kNaN
                                                    : plot.getPredictorVariable(0).getValue();
}

double response_value(const Plot& plot) {
  return plot.getNumberOfResponseVariables() == 0 ? kNaN
                                                   : plot.getResponseVariable(0).getValue();
}

}  // namespace

std::uint16_t ResultTables::noteConstraint(std::uint16_t number,
                                           const DistanceConstraint* constraint) {
  // Number 0 has no slot in the 1-based list, so it is passed through and nothing is stored.
  if (number == 0 || constraint == nullptr) return number;
  // Numbers may arrive out of order: if 3 comes first, slots 0 and 1 are left as default entries
  // until their constraints are met.
  if (constraints_.size() < number) constraints_.resize(number);
  ConstraintInfo& info = constraints_[number - 1];
  // An empty name marks a slot not filled yet. Once a name is stored, later rows of the same
  // constraint leave the entry alone, which spares them the string copy.
  if (info.name.empty()) {
    info = {constraint->getName(), constraint->getSampleType() == INSIDE,
            constraint->getDistance(), constraint->getMultiplier()};
  }
  return number;
}

void ResultTables::rawRow(const IterationView& iteration, std::uint16_t run) {
  const std::uint16_t number =
      noteConstraint(iteration.getConstraintNumber(), iteration.getConstraint());
  // This has to precede the append to raw_.run, because addScaleRow takes that column's length as
  // the number of earlier rows; afterwards it would fill in one NaN row too many.
  addScaleRow(iteration.getScaleOfEffect());
  raw_.constraint.push_back(number);
  raw_.run.push_back(run);
  const RegressionData* regression = iteration.getRegressionData();
  const AnovaData* anova = iteration.getAnovaData();
  raw_.m.push_back(regression ? coefficient(regression->get_m(1)) : kNaN);
  raw_.b.push_back(regression ? coefficient(regression->getB()) : kNaN);
  // An ANOVA without a regression is disregarded: its columns become NaN and the plot count comes
  // from the sample instead.
  const bool has_anova = regression != nullptr && anova != nullptr;
  raw_.plots.push_back(has_anova ? anova->getNumberOfPlots()
                                 : iteration.getNumberOfSelectedPlots());
  for (auto [column, value] :
       {std::pair{&raw_.sst, has_anova ? anova->getSST() : kNaN},
        std::pair{&raw_.ssr, has_anova ? anova->getSSR() : kNaN},
        std::pair{&raw_.sse, has_anova ? anova->getSSE() : kNaN},
        std::pair{&raw_.mse, has_anova ? anova->getMSE() : kNaN},
        std::pair{&raw_.f, has_anova ? anova->getF() : kNaN},
        std::pair{&raw_.r_square, has_anova ? anova->getRSquare() : kNaN},
        std::pair{&raw_.r, has_anova ? anova->getR() : kNaN}}) {
    column->push_back(result(value));
  }
  const std::int16_t order = iteration.getFunctionalStabilityResult();
  // A negative order means no result; 0 is kept as a value.
  raw_.order.push_back(order < 0 ? kNaN : order);
  addMoranRow(iteration, number, run);
}

void ResultTables::addMoranRow(const IterationView& iteration, std::uint16_t number,
                               std::uint16_t run) {
  const MoranResult* moran = iteration.getMoranResult();
  // The flag is set for an invalid result too, so hasMoran can be true while the statistics
  // columns hold nothing but NaN.
  if (moran != nullptr) has_moran_ = true;
  const bool valid = moran != nullptr && moran->valid();
  moran_.constraint.push_back(number);
  moran_.run.push_back(run);
  moran_.plots.push_back(iteration.getNumberOfSelectedPlots());
  for (auto [column, value] :
       {std::pair{&moran_.i, valid ? moran->i : kNaN},
        std::pair{&moran_.expectation, valid ? moran->expectation : kNaN},
        std::pair{&moran_.variance, valid ? moran->variance : kNaN},
        std::pair{&moran_.z, valid ? moran->z : kNaN},
        std::pair{&moran_.p, valid ? moran->p : kNaN}}) {
    column->push_back(result(value));
  }
}

void ResultTables::addScaleRow(const ScaleOfEffect* scale) {
  // Nothing is stored until a row brings radii. That row fixes the radii for the whole table and
  // back-fills the rows before it: with 2 radii and 5 earlier rows, 6 fit columns and the best
  // column each start with 5 NaN.
  if (scale_.radii.empty()) {
    if (scale == nullptr || scale->radii.empty()) return;
    const std::size_t earlier_rows = raw_.run.size();
    scale_.radii = scale->radii;
    scale_.fits.assign(3 * scale_.radii.size(), std::vector<double>(earlier_rows, kNaN));
    scale_.best.assign(earlier_rows, kNaN);
  }
  // Fits are matched to the radii by position, so a row with another number of fits is treated as
  // having none.
  const bool fitted = scale != nullptr && scale->fits.size() == scale_.radii.size();
  for (std::size_t r = 0; r < scale_.radii.size(); ++r) {
    const RadiusFit fit = fitted ? scale->fits[r] : RadiusFit{};
    // Radius r owns columns 3r to 3r + 2; the third radius, r = 2, fills columns 6, 7 and 8.
    scale_.fits[3 * r].push_back(result(fit.slope));
    scale_.fits[3 * r + 1].push_back(result(fit.r_square));
    scale_.fits[3 * r + 2].push_back(result(fit.aic));
  }
  // The scale's best is an index into the radii, and the radius itself is stored: index 1 of radii
  // 100 and 200 gives 200.
  scale_.best.push_back(fitted && scale->best ? scale_.radii[*scale->best] : kNaN);
}

void ResultTables::sampleDrawn(const IterationView& iteration, std::uint16_t run) {
  const std::uint16_t number =
      noteConstraint(iteration.getConstraintNumber(), iteration.getConstraint());
  // The ids are copied from the first sample's plot lists; sample rows then refer to them by
  // index.
  if (samples_.ids[0].empty()) keepIds(iteration);
  const std::vector<const Plot*>& predictors = iteration.getSelectedPlots(PlotRole::kPredictor);
  if (iteration.getPlotSetType() == PlotSetType::kPlotBuffer) {
    for (std::size_t k = 0; k < predictors.size(); ++k) {
      addSampleRow(number, run, k, SampleRole::kPlot, *predictors[k]);
    }
    return;
  }
  // The pairs the raw file lists: the k-th predictor plot with the k-th
  // response plot.
  const std::vector<const Plot*>& responses = iteration.getSelectedPlots(PlotRole::kResponse);
  // The count is raised to at least 0 before the cast, since a negative one would turn into a huge
  // unsigned number. A count of 8 with 10 predictors and 9 responses gives 8 pairs, thus 16 rows.
  const std::size_t pairs =
      std::min({static_cast<std::size_t>(std::max(iteration.getNumberOfSelectedPlots(), 0)),
                predictors.size(), responses.size()});
  for (std::size_t k = 0; k < pairs; ++k) {
    addSampleRow(number, run, k, SampleRole::kPredictor, *predictors[k]);
    addSampleRow(number, run, k, SampleRole::kResponse, *responses[k]);
  }
}

void ResultTables::keepIds(const IterationView& iteration) {
  for (const PlotRole role : {PlotRole::kPredictor, PlotRole::kResponse}) {
    const PlotList& plots = iteration.getPlots(role);
    // The role's numeric value selects the slot, so this relies on the two roles being 0 and 1.
    std::vector<std::string>& ids = samples_.ids[static_cast<std::size_t>(role)];
    ids.reserve(plots.size());
    for (std::size_t index = 0; index < plots.size(); ++index) {
      // Ids are appended in index order, so the plot number stored in a sample row finds its id
      // directly.
      ids.push_back(plots.byIndex(index).getId());
    }
  }
}

void ResultTables::addSampleRow(std::uint16_t number, std::uint16_t run, std::size_t position,
                                SampleRole role, const Plot& plot) {
  samples_.constraint.push_back(number);
  samples_.run.push_back(run);
  // Positions are stored from 1; both rows of a pair carry the same one, which is what links them.
  samples_.position.push_back(static_cast<std::uint32_t>(position + 1));
  samples_.role.push_back(static_cast<std::uint8_t>(role));
  samples_.plot.push_back(static_cast<std::uint32_t>(plot.getIndex()));
  samples_.value.push_back(result(role == SampleRole::kPredictor ? predictor_value(plot)
                                                                 : response_value(plot)));
}

void ResultTables::aggregatedRow(const AggregatedRow& row) {
  // Registering here as well gives a constraint its description even if no raw row or sample named
  // it before.
  noteConstraint(row.constraint_number, &row.constraint);
  // The first row fixes the names and the number of columns.
  if (aggregated_.names.empty()) {
    for (const AggregatedColumn& column : row.columns) aggregated_.names.push_back(column.name);
    aggregated_.values.resize(aggregated_.names.size());
  }
  aggregated_.constraint.push_back(row.constraint_number);
  for (std::size_t k = 0; k < aggregated_.values.size(); ++k) {
    // Later rows are matched by position, not by name: a shorter row is padded with NaN, and
    // columns beyond the first row's count are dropped.
    const std::optional<double> value =
        k < row.columns.size() ? row.columns[k].value : std::nullopt;
    aggregated_.values[k].push_back(value ? result(*value) : kNaN);
  }
}

// The text is copied into an owned string, so the view need not outlive the call.
void ResultTables::warning(std::string_view text) { warnings_.emplace_back(text); }

// A later record replaces an earlier one.
void ResultTables::runRecord(std::string_view json) { record_.assign(json); }

}  // namespace tavio::python

// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/iteration_lines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "base/aggregated_columns.h"
#include "base/logging.h"
#include "base/number_text.h"
#include "base/unset.h"
#include "model/constraint.h"
#include "model/plot_list.h"
#include "observers/iteration_view.h"
#include "output/moran_records.h"
#include "output/scale_records.h"
#include "statistics/anova_data.h"
#include "statistics/regression_data.h"
#include "statistics/scale_fit.h"

namespace tavio {

namespace {

constexpr std::string_view kInvalid = "INVALID,";

// A group of fields, each followed by ",", made in a local buffer of `Size`
// characters and appended to the line at once: a raw line has dozens of
// short fields, and an append per field would cost more than making them.
template <std::size_t Size>
class Fields {
 public:
  void text(std::string_view field) {
    std::memcpy(end_, field.data(), field.size());
    end_ += field.size();
    *end_++ = ',';
  }
  void invalid() {
    std::memcpy(end_, kInvalid.data(), kInvalid.size());
    end_ += kInvalid.size();
  }
  void count(int value) {
    end_ = std::to_chars(end_, buffer_ + Size, value).ptr;
    *end_++ = ',';
  }
  // A result in the result number format, or INVALID when it is unset or
  // not a finite number.
  void value(double result) {
    if (isUnset(result) || !std::isfinite(result)) {
      invalid();
    } else {
      end_ = write_general(end_, result);
      *end_++ = ',';
    }
  }
  // A regression coefficient rounded to single precision with six decimals,
  // or INVALID when it is unset or has no finite single-precision value.
  void coefficient(double result) {
    if (isUnset(result) || !(std::fabs(result) <= std::numeric_limits<float>::max())) {
      invalid();
    } else {
      end_ = write_decimals(end_, static_cast<float>(result));
      *end_++ = ',';
    }
  }
  void append_to(std::string& line) const {
    line.append(buffer_, static_cast<std::size_t>(end_ - buffer_));
  }

 private:
  char buffer_[Size];
  char* end_ = buffer_;
};

// Room for a count and its comma.
constexpr std::size_t kCountChars = 12;

void write_field(std::string& line, std::string_view text) { line.append(text).push_back(','); }

}  // namespace

void MadeLines::clear() {
  raw.clear();
  moran.clear();
  scale.clear();
  scale_header.reset();
}

IterationLines::Options IterationLines::optionsOf(const RunSettings& settings) {
  const StatisticsOptions& statistics = settings.statistics;
  return Options{settings.sampler, statistics.enabled, statistics.enabled && statistics.moran,
                 statistics.enabled && statistics.scale_of_effect};
}

void IterationLines::appendRawHeader(std::string& line) const {
  line.append("RUN,DUPLIC,UNIQUE,");
  for (const std::string_view name : aggregated_columns::kConstraintColumns) write_field(line, name);
  line.append("M,B,#PLOTS,SST,SSR,SSE,MSE,F,R-SQUARE,R,");
  for (unsigned i = 1; i <= options_.samples.maximum_plots; ++i) {
    line.append("P_");
    append_decimal(line, i);
    line += ',';
  }
  line += '\n';
}

void IterationLines::append(const IterationView& view, std::uint16_t iteration,
                            MadeLines& lines) {
  if (!options_.statistics) return;
  Logging::debug("OutputWriter::write_raw_statistics(", iteration, ")...");
  std::string& line = lines.raw;
  append_sample_settings(iteration, line);
  appendConstraint(view.getConstraint(), line);
  append_regression(view, line);
  append_anova(view, line);
  append_selected_plots(view, line);
  line += '\n';
  if (options_.moran) append_moran_record(lines.moran, iteration, view);
  if (options_.scale) append_scale(view, iteration, lines);
  Logging::debug("OutputWriter::write_raw_statistics(", iteration, ") DONE.");
}

void IterationLines::append_sample_settings(std::uint16_t iteration, std::string& line) const {
  Fields<kCountChars + 8> fields;
  fields.count(iteration);
  fields.text(options_.samples.duplicates_allowed ? "YES" : "NO");
  fields.text(options_.samples.unique_enforce ? "YES" : "NO");
  fields.append_to(line);
}

void IterationLines::appendConstraint(const DistanceConstraint* constraint, std::string& line) {
  if (constraint == nullptr || constraint->getType() != DistanceConstraint::kTypeName) {
    for (int field = 0; field < 5; ++field) line += kInvalid;
    Logging::debug("OutputWriter::write_constraint() no constraint data available!");
    return;
  }
  // The five columns are the same on every line of a constraint, so their
  // text is made once and reused while the constraint stays as it is.
  if (!constraint_text_.describes(*constraint)) constraint_text_.describe(*constraint);
  line += constraint_text_.text;
}

bool IterationLines::ConstraintText::describes(const DistanceConstraint& other) const {
  return constraint == &other && name == other.getName() && sample_type == other.getSampleType() &&
         distance == other.getDistance() && multiplier == other.getMultiplier();
}

void IterationLines::ConstraintText::describe(const DistanceConstraint& other) {
  constraint = &other;
  name = other.getName();
  sample_type = other.getSampleType();
  distance = other.getDistance();
  multiplier = other.getMultiplier();
  text.clear();
  write_field(text, name);
  write_field(text, sample_type == INSIDE ? "INSIDE" : "OUTSIDE");
  for (const double value : {distance, multiplier, distance * multiplier}) {
    append_general(text, value);
    text += ',';
  }
}

void IterationLines::append_regression(const IterationView& view, std::string& line) const {
  const RegressionData* regression = view.getRegressionData();
  if (regression == nullptr) {
    line.append(kInvalid).append(kInvalid);
    Logging::debug("OutputWriter::write_regression() no regression data available!");
    return;
  }
  Fields<2 * (kDecimalsChars + 1)> fields;
  fields.coefficient(regression->get_m(1));
  fields.coefficient(regression->getB());
  fields.append_to(line);
}

void IterationLines::append_anova(const IterationView& controller, std::string& line) const {
  const AnovaData* anova = controller.getAnovaData();
  if (anova == nullptr || controller.getRegressionData() == nullptr) {
    // The number of plots stays filled, so the line keeps its columns.
    append_decimal(line, controller.getNumberOfSelectedPlots());
    line += ',';
    for (int field = 0; field < 7; ++field) line += kInvalid;
    Logging::debug("OutputWriter::write_anova() no anova data available!");
    return;
  }
  Fields<kCountChars + 7 * (kGeneralChars + 1)> fields;
  fields.count(anova->getNumberOfPlots());
  for (const double value : {anova->getSST(), anova->getSSR(), anova->getSSE(), anova->getMSE(),
                             anova->getF(), anova->getRSquare(), anova->getR()}) {
    fields.value(value);
  }
  fields.append_to(line);
}

void IterationLines::append_selected_plots(const IterationView& controller, std::string& line) {
  const PlotList& predictors = controller.getPlots(PlotRole::kPredictor);
  if (controller.getPlotSetType() == PlotSetType::kPlotBuffer) {
    plot_id_fields_.append(line, predictors, controller.getSelectedPlots(PlotRole::kPredictor));
    return;
  }
  const PlotList& responses = controller.getPlots(PlotRole::kResponse);
  // The k-th selected predictor plot is paired with the k-th selected
  // response plot, as in the regression.
  const std::vector<const Plot*>& predictor_plots =
      controller.getSelectedPlots(PlotRole::kPredictor);
  const std::vector<const Plot*>& response_plots = controller.getSelectedPlots(PlotRole::kResponse);
  const std::size_t pairs =
      std::min({static_cast<std::size_t>(std::max(controller.getNumberOfSelectedPlots(), 0)),
                predictor_plots.size(), response_plots.size()});
  plot_id_fields_.append_pairs(line, predictors, predictor_plots, responses, response_plots,
                               pairs);
}

void IterationLines::append_scale(const IterationView& view, std::uint16_t iteration,
                                  MadeLines& lines) {
  const ScaleOfEffect* scale = view.getScaleOfEffect();
  if (!scale_header_ && scale != nullptr) {
    std::string header = "RUN,";
    for (const std::string_view name : aggregated_columns::kConstraintColumns) {
      write_field(header, name);
    }
    append_scale_header(header, scale->radii);
    scale_header_ = std::make_shared<const std::string>(std::move(header));
    scale_radii_ = scale->radii.size();
  }
  if (scale_header_) lines.scale_header = scale_header_;
  std::string& line = lines.scale;
  append_decimal(line, iteration);
  line += ',';
  appendConstraint(view.getConstraint(), line);
  append_scale_values(line, scale, scale_radii_);
}

}  // namespace tavio

// SPDX-License-Identifier: GPL-3.0-or-later
#include "observers/plot_observer.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <limits>
#include <new>
#include <string>

#include "base/logging.h"
#include "containers/dintcube.h"
#include "model/constraint.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_set.h"
#include "observers/iteration_view.h"

namespace tavio {

namespace {

// Appends numbers to a line in general notation with the precision of the
// stream the line goes to (what the stream itself writes for a double in its
// default float field), without a stream call per number.
class LineFormat {
 public:
  explicit LineFormat(const std::ostream& out) : precision_(static_cast<int>(out.precision())) {}

  void append(std::string& line, double value) const {
    char text[64];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, precision_).ptr;
    line.append(text, end);
  }
  static void append(std::string& line, std::int32_t value) {
    char text[16];
    line.append(text, std::to_chars(text, text + sizeof text, value).ptr);
  }

 private:
  int precision_;
};

// The values a record keeps of a plot: 0-based variable indices that the
// plot does not have give the unset marker.
float predictor_value(const Plot& plot, std::size_t index) {
  return index < plot.getNumberOfPredictorVariables()
             ? static_cast<float>(plot.getPredictorVariable(index).getValue())
             : kUnsetFloat;
}

float response_value(const Plot& plot) {
  return plot.getNumberOfResponseVariables() > 0
             ? static_cast<float>(plot.getResponseVariable(0).getValue())
             : kUnsetFloat;
}

// Writes a dot to the console at every `step`-th position after the first
// (a tenth of the positions; every position below ten).
class PositionDots {
 public:
  PositionDots(std::uint16_t positions, std::ostream* out)
      : step_(positions == 0 ? 1 : positions / std::min<std::uint16_t>(positions, 10)), out_(out) {}
  void before(std::size_t position) const {
    if (out_ != nullptr && position > 0 && position % step_ == 0) *out_ << '.' << std::flush;
  }

 private:
  std::size_t step_;
  std::ostream* out_;
};

}  // namespace

PlotObserver::PlotObserver(PlotSetType type, std::uint16_t maximum_plots,
                           std::uint16_t iterations, std::uint16_t constraints, std::ostream* dots)
    : plot_set_type_(type),
      number_of_runs_(iterations),
      dots_(dots),
      maximum_plots_(maximum_plots),
      number_of_constraints_(constraints),
      distances_(constraints) {
  const std::size_t rows = std::size_t{constraints} * iterations;
  try {
    records_.resize(rows * maximum_plots);
    recorded_rows_.resize(rows);
  } catch (const std::bad_alloc&) {
    list_family::growable_error(DIntCubeTexts::kHeader, 1, 0, 0);
  }
}

std::int32_t PlotObserver::idNumber(std::string_view id) {
  std::size_t i = id.find_first_not_of(" \t\n\v\f\r");
  if (i == std::string_view::npos) return 0;
  const bool negative = id[i] == '-';
  if (id[i] == '-' || id[i] == '+') ++i;
  constexpr long long kLimit = std::numeric_limits<std::int32_t>::max();
  long long magnitude = 0;
  for (; i < id.size() && id[i] >= '0' && id[i] <= '9'; ++i) {
    magnitude = std::min(magnitude * 10 + (id[i] - '0'), kLimit + 1);
  }
  const long long value = negative ? -magnitude : std::min(magnitude, kLimit);
  return static_cast<std::int32_t>(value);
}

bool PlotObserver::plotBufferLayout() const { return plot_set_type_ == PlotSetType::kPlotBuffer; }

template <typename Store>
void PlotObserver::recordSelected(const IterationView& view, PlotRole role, std::size_t row,
                                  std::size_t limit,
                                  Store store) {
  std::size_t position = 0;
  for (const Plot* selected : view.getSelectedPlots(role)) {
    const Plot& plot = *selected;
    if (position < limit) {
      store(plot, record(row, position));
      recorded_rows_[row] = true;
      ++position;
    } else {
      Logging::debug("PlotObserver::observe() index: ",
                     static_cast<long long>(position), " >  MaxPlots!");
    }
  }
}

void PlotObserver::observe(const IterationView& controller, std::uint16_t run_index) {
  const bool plot_buffer = plotBufferLayout();
  if (run_index >= getNumberOfRuns()) {
    Logging::debug("PlotObserver::observe(", run_index, ") plotlist undefined!");
    return;
  }
  const std::uint16_t constraint_number = controller.getConstraintNumber();
  if (constraint_number == 0 || constraint_number > number_of_constraints_) {
    Logging::debug("PlotObserver::observe() constraint_index: ", constraint_number,
                   " >  MaxConstraints!");
    return;
  }
  if (const DistanceConstraint* constraint = controller.getConstraint()) {
    // The column names show the distance in single precision, like the
    // values of the plots file.
    distances_[constraint_number - 1] = static_cast<float>(constraint->getDistance());
  }
  const std::size_t row = rowOf(constraint_number - 1u, run_index);
  if (plot_buffer) {
    const std::size_t buffer = controller.getBufferIndex();
    recordSelected(controller, PlotRole::kPredictor, row, maximum_plots_, [buffer](const Plot& plot, PlotRecord& r) {
      r.predictor_id = idNumber(plot.getId());
      r.predictor_value = predictor_value(plot, buffer);
      r.response_value = response_value(plot);
    });
    return;
  }
  const std::size_t limit = static_cast<std::size_t>(
      std::clamp(controller.getNumberOfSelectedPlots(), 0, static_cast<int>(maximum_plots_)));
  recordSelected(controller, PlotRole::kPredictor, row, limit, [](const Plot& plot, PlotRecord& r) {
    r.predictor_id = idNumber(plot.getId());
    r.predictor_value = predictor_value(plot, 0);
  });
  recordSelected(controller, PlotRole::kResponse, row, limit, [](const Plot& plot, PlotRecord& r) {
    r.response_id = idNumber(plot.getId());
    r.response_value = response_value(plot);
  });
}

void PlotObserver::write_header(std::ostream& out) const {
  if (number_of_constraints_ == 0) {
    Logging::debug(
        "PlotObserver::report_variable_names() number_of_constraints is 0! Abort to avoid "
        "division by 0!");
    return;
  }
  const LineFormat format(out);
  const bool plot_buffer = plotBufferLayout();
  std::string group;
  for (std::size_t c = 0; c < number_of_constraints_; ++c) {
    for (std::size_t run = 0; run < getNumberOfRuns(); ++run) {
      if (!recorded_rows_[rowOf(c, run)]) continue;
      std::string prefix;
      LineFormat::append(prefix, static_cast<std::int32_t>(run + 1));
      prefix += '_';
      format.append(prefix, distances_[static_cast<int>(c)]);
      group = prefix + "_ID," + prefix + "_P,";
      if (!plot_buffer) group += prefix + "_ID,";
      group += prefix + "_R,";
      out << group;
    }
  }
  out << '\n';
}

void PlotObserver::write_lines(std::ostream& out) const {
  const LineFormat format(out);
  const bool plot_buffer = plotBufferLayout();
  const std::string_view empty_group = plot_buffer ? ",,," : ",,,,";
  const std::size_t rows = recorded_rows_.size();
  const PositionDots dots(maximum_plots_, dots_);
  std::string line;
  for (std::size_t position = 0; position < maximum_plots_; ++position) {
    dots.before(position);
    line.clear();
    for (std::size_t row = 0; row < rows; ++row) {
      const PlotRecord& r = record(row, position);
      if (r.predictor_id == 0 && r.response_id == 0 && isUnset(r.predictor_value) &&
          isUnset(r.response_value)) {
        if (recorded_rows_[row]) line += empty_group;
        continue;
      }
      LineFormat::append(line, r.predictor_id);
      line += ',';
      format.append(line, r.predictor_value);
      line += ',';
      if (!plot_buffer) {
        LineFormat::append(line, r.response_id);
        line += ',';
      }
      format.append(line, r.response_value);
      line += ',';
    }
    line += '\n';
    out << line;
  }
}

}  // namespace tavio

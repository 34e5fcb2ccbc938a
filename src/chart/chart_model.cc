// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/chart_model.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include "chart/chart_error.h"

namespace tavio::chart {
namespace {

namespace columns = aggregated_columns;

// Items beyond this many per note are counted, not listed, so that a long
// file cannot push the note off the picture.
constexpr std::size_t kListedItems = 6;

std::string format_number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// Gathers the omissions of one kind ("RUNS 0", "INVALID values", ...) and
// words them as one sentence each, in the order the kinds first occurred.
class NoteCollector {
 public:
  void add(const std::string& kind, std::string item) {
    auto found = std::find_if(kinds_.begin(), kinds_.end(),
                              [&](const auto& entry) { return entry.first == kind; });
    if (found == kinds_.end()) {
      kinds_.emplace_back(kind, std::vector<std::string>{});
      found = std::prev(kinds_.end());
    }
    found->second.push_back(std::move(item));
  }

  std::vector<std::string> sentences() const {
    std::vector<std::string> result;
    for (const auto& [kind, items] : kinds_) {
      std::string sentence = kind + ": ";
      const std::size_t listed = std::min(items.size(), kListedItems);
      for (std::size_t i = 0; i < listed; ++i) {
        if (i > 0) sentence += "; ";
        sentence += items[i];
      }
      if (items.size() > listed) {
        sentence += " and " + std::to_string(items.size() - listed) + " more";
      }
      result.push_back(sentence + ".");
    }
    return result;
  }

 private:
  std::vector<std::pair<std::string, std::vector<std::string>>> kinds_;
};

// Which series a row belongs to. Rows order by file, then OUTSIDE before
// INSIDE, then by multiplier, an INVALID multiplier last.
struct SeriesKey {
  std::size_t source;
  SampleType type;
  std::optional<double> multiplier;

  std::partial_ordering operator<=>(const SeriesKey& other) const {
    if (source != other.source) return source <=> other.source;
    if (type != other.type) return type <=> other.type;
    if (multiplier.has_value() != other.multiplier.has_value()) {
      return other.multiplier.has_value() <=> multiplier.has_value();
    }
    return multiplier.value_or(0.0) <=> other.multiplier.value_or(0.0);
  }
  bool operator==(const SeriesKey&) const = default;
};

// A row that can be placed on the chart, with what it is called in notes.
struct UsableRow {
  const AggregatedRow* row;
  SeriesKey key;
  double x;
  std::string label;  // "OUTSIDE 150 (line 4)"
  std::optional<double> plots_per_sample;
  std::optional<double> buffer_radius;
};

// Walks the rows of all files, naming each row's place the way the notes
// need it: with several files, the file comes first.
class RowCollector {
 public:
  RowCollector(const std::vector<ChartSource>& sources, NoteCollector& notes)
      : sources_(sources), notes_(notes) {}

  std::vector<UsableRow> collect() {
    std::vector<UsableRow> usable;
    for (std::size_t s = 0; s < sources_.size(); ++s) {
      const std::vector<AggregatedRow>& rows = sources_[s].table.rows();
      for (std::size_t k = 0; k < rows.size(); ++k) {
        if (std::optional<UsableRow> row = usable_row(s, k)) usable.push_back(std::move(*row));
      }
    }
    return usable;
  }

 private:
  std::string place(std::size_t source, const AggregatedRow& row) const {
    const std::string line = "line " + std::to_string(row.line);
    return sources_.size() == 1 ? line : sources_[source].name + " " + line;
  }

  std::optional<UsableRow> usable_row(std::size_t s, std::size_t k) {
    const ChartSource& source = sources_[s];
    const AggregatedRow& row = source.table.rows()[k];
    const std::optional<double> x = source.table.value(row, columns::kDistance);
    if (row.sample_type == SampleType::kMissing || !x) {
      notes_.add("Left out, no constraint data (INVALID)", place(s, row));
      return std::nullopt;
    }
    const std::string label = std::string(sample_type_text(row.sample_type)) + " " +
                              format_number(*x) + " (" + place(s, row) + ")";
    const std::optional<double> runs = source.table.value(row, columns::kRuns);
    if (!runs || *runs <= 0.0) {
      notes_.add("Left out, RUNS 0", label);
      return std::nullopt;
    }
    // PLT, the plots per sample, is the first quantity of the file.
    const std::string plots = columns::column(columns::kQuantityPrefixes[0], Summary::kMean);
    return UsableRow{&row,
                     {s, row.sample_type, source.table.value(row, columns::kMultiplier)},
                     *x,
                     label,
                     source.table.value(row, plots),
                     buffer_radius(source, k, *x, label)};
  }

  // The radius of the record's k-th constraint when it is the row's one.
  std::optional<double> buffer_radius(const ChartSource& source, std::size_t k, double x,
                                      const std::string& label) {
    const std::vector<RecordedConstraint>& record = source.record.constraints;
    if (record.empty()) return std::nullopt;
    const AggregatedRow& row = source.table.rows()[k];
    if (k < record.size() && record[k].sample_type == row.sample_type &&
        same_distance(record[k].distance, x)) {
      return record[k].buffer_radius;
    }
    notes_.add("No buffer radius, the run record does not list the constraint", label);
    return std::nullopt;
  }

  // The file holds the distance to 10 significant digits, the record in full.
  static bool same_distance(double recorded, double written) {
    return std::abs(recorded - written) <= 1e-9 * std::max(1.0, std::abs(recorded));
  }

  const std::vector<ChartSource>& sources_;
  NoteCollector& notes_;
};

// Reads one quantity's point of a row; notes what is INVALID or empty.
std::optional<ChartPoint> read_point(const ChartSource& source, const UsableRow& usable,
                                     const Quantity& quantity, const ChartOptions& options,
                                     NoteCollector& notes) {
  ChartPoint point;
  point.x = usable.x;
  std::vector<std::pair<std::string, std::optional<double>*>> fields;
  if (quantity.single_column) {
    fields = {{quantity.name, &point.mean}};
  } else {
    fields = {{column_name(quantity, Summary::kMean), &point.mean},
              {column_name(quantity, Summary::kConfidence), &point.half_width},
              {column_name(quantity, Summary::kMin), &point.min},
              {column_name(quantity, Summary::kMax), &point.max}};
  }
  std::string invalid;
  for (const auto& [column, target] : fields) {
    *target = source.table.value(*usable.row, column);
    if (!*target) invalid += (invalid.empty() ? "" : ", ") + column;
  }
  if (!invalid.empty()) {
    notes.add("Left out, INVALID values", invalid + " at " + usable.label);
  }
  if (point.min && point.max && *point.min > *point.max) {
    notes.add("Left out, no valid run of the quantity (MIN above MAX)",
              quantity.name + " at " + usable.label);
    return std::nullopt;
  }
  // A quantity without any valid summary in the row (no valid run of it)
  // stays in its series as a gap.
  if (!point.mean && !point.min && !point.max) return point;
  if (options.plots_per_sample) point.plots_per_sample = usable.plots_per_sample;
  point.buffer_radius = usable.buffer_radius;
  return point;
}

std::vector<Quantity> without_repeats(const std::vector<Quantity>& quantities) {
  std::vector<Quantity> unique;
  for (const Quantity& quantity : quantities) {
    if (std::find(unique.begin(), unique.end(), quantity) == unique.end()) {
      unique.push_back(quantity);
    }
  }
  return unique;
}

// Names the series: the file's label, the sample type (unless every series
// of a labelled chart has the same one), and the multiplier when the file
// mixes multipliers.
class SeriesNamer {
 public:
  SeriesNamer(const std::vector<ChartSource>& sources, const std::vector<UsableRow>& rows)
      : sources_(sources) {
    std::map<std::size_t, std::set<SeriesKey>> multipliers;
    std::set<SampleType> types;
    bool labelled = true;
    for (const UsableRow& usable : rows) {
      multipliers[usable.key.source].insert({0, SampleType::kOutside, usable.key.multiplier});
      types.insert(usable.key.type);
      labelled = labelled && !sources_[usable.key.source].label.empty();
    }
    for (const auto& [source, keys] : multipliers) {
      if (keys.size() > 1) mixed_.insert(source);
    }
    if (labelled && types.size() == 1) common_type_ = *types.begin();
  }

  // The sample type of every series when their names leave it out.
  std::optional<SampleType> common_type() const { return common_type_; }

  std::string name(const SeriesKey& key) const {
    const std::string& label = sources_[key.source].label;
    std::string name = label;
    if (!common_type_) {
      name += label.empty() ? "" : ": ";
      name += sample_type_text(key.type);
    }
    if (mixed_.contains(key.source)) {
      name += ", multiplier ";
      name += key.multiplier ? format_number(*key.multiplier) : "INVALID";
    }
    return name;
  }

 private:
  const std::vector<ChartSource>& sources_;
  std::set<std::size_t> mixed_;
  std::optional<SampleType> common_type_;
};

// Drops the buffer radii of a file whose points all use the same buffer:
// then the radius says nothing about any one point.
void keep_varying_radii(std::vector<UsableRow>& rows) {
  std::map<std::size_t, std::set<double>> radii;
  for (const UsableRow& usable : rows) {
    if (usable.buffer_radius) radii[usable.key.source].insert(*usable.buffer_radius);
  }
  for (UsableRow& usable : rows) {
    if (radii[usable.key.source].size() < 2) usable.buffer_radius.reset();
  }
}

// The unit of the records' distances in the axis title: "m" for metres,
// another unit in words; empty when no record names one or when they
// differ, which is noted.
std::string distance_unit(const std::vector<ChartSource>& sources, NoteCollector& notes) {
  std::set<std::string> units;
  for (const ChartSource& source : sources) {
    if (!source.record.distance_unit.empty()) units.insert(source.record.distance_unit);
  }
  if (units.size() > 1) {
    for (const std::string& unit : units) {
      notes.add("The distance axis names no unit, the run records' units differ", unit);
    }
    return "";
  }
  if (units.empty()) return "";
  return *units.begin() == "metres" ? "m" : *units.begin();
}

std::vector<std::string> x_titles(const std::string& unit, std::optional<SampleType> common_type) {
  const std::string in_unit = unit.empty() ? "" : " (" + unit + ")";
  std::string full = "constraint distance" + in_unit;
  if (common_type) full = std::string(sample_type_text(*common_type)) + " " + full;
  return {full, "distance" + in_unit};
}

// Every file must have every column of every quantity drawn.
void check_columns(const std::vector<ChartSource>& sources,
                   const std::vector<Quantity>& quantities) {
  for (const ChartSource& source : sources) {
    for (const Quantity& quantity : quantities) {
      for (const std::string& column : required_columns(quantity)) {
        if (source.table.has_column(column)) continue;
        std::string message = source.name + " has no column " + column;
        if (!quantity.written_with.empty()) {
          message += "; a run with " + quantity.written_with + " yes writes it";
        }
        throw ChartError(message);
      }
    }
  }
}

ChartPanel build_panel(const std::vector<ChartSource>& sources,
                       const std::vector<UsableRow>& rows, const Quantity& quantity,
                       const SeriesNamer& namer, const ChartOptions& options,
                       NoteCollector& notes) {
  std::map<SeriesKey, std::vector<ChartPoint>> by_series;
  for (const UsableRow& usable : rows) {
    if (std::optional<ChartPoint> point =
            read_point(sources[usable.key.source], usable, quantity, options, notes)) {
      by_series[usable.key].push_back(*point);
    }
  }
  ChartPanel panel;
  panel.quantity = quantity;
  panel.y_titles = axis_titles(quantity);
  for (auto& [key, points] : by_series) {
    std::stable_sort(points.begin(), points.end(),
                     [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; });
    panel.series.push_back({namer.name(key), std::move(points)});
  }
  return panel;
}

}  // namespace

Chart build_chart(const std::vector<ChartSource>& sources,
                  const std::vector<Quantity>& quantities, const ChartOptions& options) {
  const std::vector<Quantity> drawn = without_repeats(quantities);
  if (!options.y_titles.empty() && options.y_titles.size() != drawn.size()) {
    throw UsageError(std::to_string(drawn.size()) + " panel(s) but " +
                     std::to_string(options.y_titles.size()) +
                     " y axis title(s): give one --ylabel per quantity, in their order");
  }
  check_columns(sources, drawn);
  NoteCollector notes;
  std::vector<UsableRow> rows = RowCollector(sources, notes).collect();
  if (rows.empty()) {
    throw ChartError("nothing to draw: every row has RUNS 0 or no constraint data");
  }
  keep_varying_radii(rows);
  const SeriesNamer namer(sources, rows);
  Chart chart;
  chart.title = options.title;
  const std::string unit = distance_unit(sources, notes);
  chart.x_titles = options.x_title ? std::vector<std::string>{*options.x_title}
                                   : x_titles(unit, namer.common_type());
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    chart.panels.push_back(build_panel(sources, rows, drawn[i], namer, options, notes));
    if (!options.y_titles.empty()) chart.panels.back().y_titles = {options.y_titles[i]};
  }
  chart.notes = notes.sentences();
  return chart;
}

}  // namespace tavio::chart

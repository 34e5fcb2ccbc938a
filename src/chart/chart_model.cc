#include "chart/chart_model.h"

#include <algorithm>
#include <compare>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include "chart/chart_error.h"

namespace tavio::chart {
namespace {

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

// Which series a row belongs to. Rows order OUTSIDE before INSIDE, then by
// multiplier, an INVALID multiplier last.
struct SeriesKey {
  SampleType type;
  std::optional<double> multiplier;

  std::partial_ordering operator<=>(const SeriesKey& other) const {
    if (type != other.type) return type <=> other.type;
    if (multiplier.has_value() != other.multiplier.has_value()) {
      return other.multiplier.has_value() <=> multiplier.has_value();
    }
    return multiplier.value_or(0.0) <=> other.multiplier.value_or(0.0);
  }
  bool operator==(const SeriesKey&) const = default;
};

std::string series_name(const SeriesKey& key, bool mixed_multipliers) {
  std::string name(sample_type_text(key.type));
  if (mixed_multipliers) {
    name += ", multiplier ";
    name += key.multiplier ? format_number(*key.multiplier) : "INVALID";
  }
  return name;
}

// A row that can be placed on the chart, with what it is called in notes.
struct UsableRow {
  const AggregatedRow* row;
  SeriesKey key;
  double x;
  std::string label;  // "OUTSIDE 150 (line 4)"
};

std::string row_label(const AggregatedRow& row, double x) {
  return std::string(sample_type_text(row.sample_type)) + " " + format_number(x) +
         " (line " + std::to_string(row.line) + ")";
}

std::vector<UsableRow> usable_rows(const AggregatedTable& table, NoteCollector& notes) {
  std::vector<UsableRow> usable;
  for (const AggregatedRow& row : table.rows()) {
    const std::optional<double> x = table.value(row, "C_VALUE");
    if (row.sample_type == SampleType::kMissing || !x) {
      notes.add("Left out, no constraint data (INVALID)",
                "line " + std::to_string(row.line));
      continue;
    }
    const std::optional<double> runs = table.value(row, "RUNS");
    if (!runs || *runs <= 0.0) {
      notes.add("Left out, RUNS 0", row_label(row, *x));
      continue;
    }
    usable.push_back({&row, {row.sample_type, table.value(row, "C_MULTIP")}, *x,
                      row_label(row, *x)});
  }
  return usable;
}

// Reads one quantity's point of a row; notes what is INVALID or empty.
std::optional<ChartPoint> read_point(const AggregatedTable& table, const UsableRow& usable,
                                     const Quantity& quantity, NoteCollector& notes) {
  ChartPoint point;
  point.x = usable.x;
  const std::pair<std::string_view, std::optional<double>*> fields[] = {
      {"MEAN", &point.mean}, {"KON", &point.half_width},
      {"MIN", &point.min},   {"MAX", &point.max}};
  std::string invalid;
  for (const auto& [statistic, target] : fields) {
    const std::string column = column_name(quantity, statistic);
    *target = table.value(*usable.row, column);
    if (!*target) invalid += (invalid.empty() ? "" : ", ") + column;
  }
  if (!invalid.empty()) {
    notes.add("Left out, INVALID values", invalid + " at " + usable.label);
  }
  if (point.min && point.max && *point.min > *point.max) {
    notes.add("Left out, no valid run of the quantity (MIN above MAX)",
              std::string(quantity.prefix) + " at " + usable.label);
    return std::nullopt;
  }
  if (!point.mean && !point.min && !point.max) return std::nullopt;
  return point;
}

std::vector<const Quantity*> without_repeats(const std::vector<const Quantity*>& quantities) {
  std::vector<const Quantity*> unique;
  for (const Quantity* quantity : quantities) {
    if (std::find(unique.begin(), unique.end(), quantity) == unique.end()) {
      unique.push_back(quantity);
    }
  }
  return unique;
}

ChartPanel build_panel(const AggregatedTable& table, const std::vector<UsableRow>& rows,
                       const Quantity& quantity, bool mixed_multipliers,
                       NoteCollector& notes) {
  std::map<SeriesKey, std::vector<ChartPoint>> by_series;
  for (const UsableRow& usable : rows) {
    if (std::optional<ChartPoint> point = read_point(table, usable, quantity, notes)) {
      by_series[usable.key].push_back(*point);
    }
  }
  ChartPanel panel;
  panel.quantity = &quantity;
  for (auto& [key, points] : by_series) {
    std::stable_sort(points.begin(), points.end(),
                     [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; });
    panel.series.push_back({series_name(key, mixed_multipliers), std::move(points)});
  }
  return panel;
}

bool has_mixed_multipliers(const std::vector<UsableRow>& rows) {
  std::set<SeriesKey> keys;
  for (const UsableRow& usable : rows) keys.insert({SampleType::kOutside, usable.key.multiplier});
  return keys.size() > 1;
}

}  // namespace

Chart build_chart(const AggregatedTable& table,
                  const std::vector<const Quantity*>& quantities, std::string title) {
  NoteCollector notes;
  const std::vector<UsableRow> rows = usable_rows(table, notes);
  if (rows.empty()) {
    throw ChartError("nothing to draw: every row has RUNS 0 or no constraint data");
  }
  const bool mixed = has_mixed_multipliers(rows);
  Chart chart;
  chart.title = std::move(title);
  for (const Quantity* quantity : without_repeats(quantities)) {
    chart.panels.push_back(build_panel(table, rows, *quantity, mixed, notes));
  }
  chart.notes = notes.sentences();
  return chart;
}

}  // namespace tavio::chart

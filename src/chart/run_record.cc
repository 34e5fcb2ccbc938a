// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/run_record.h"

#include <nlohmann/json.hpp>

#include "chart/chart_error.h"

namespace tavio::chart {
namespace {

using nlohmann::json;

constexpr std::string_view kAggregatedMark = "_aggr";
constexpr std::string_view kRecordMark = "_run";

[[noreturn]] void fail(std::string_view source, const std::string& what) {
  throw ChartError(std::string(source) + " is not a run record the chart can read: " + what);
}

RecordedConstraint constraint_of(const json& entry, std::size_t index, std::string_view source) {
  const std::string where = "constraint " + std::to_string(index + 1);
  if (!entry.is_object()) fail(source, where + " is not an object");
  const auto distance = entry.find("distance");
  if (distance == entry.end() || !distance->is_number()) {
    fail(source, where + " has no number \"distance\"");
  }
  RecordedConstraint constraint;
  constraint.distance = distance->get<double>();
  const auto type = entry.find("sample_type");
  if (type != entry.end() && *type == "OUTSIDE") {
    constraint.sample_type = SampleType::kOutside;
  } else if (type != entry.end() && *type == "INSIDE") {
    constraint.sample_type = SampleType::kInside;
  } else {
    fail(source, where + " has no \"sample_type\" OUTSIDE or INSIDE");
  }
  const auto radius = entry.find("buffer_radius");
  if (radius != entry.end() && radius->is_number()) constraint.buffer_radius = radius->get<double>();
  return constraint;
}

}  // namespace

std::string result_base_name(const std::filesystem::path& aggregated) {
  std::string name = aggregated.stem().string();
  const std::size_t mark = name.rfind(kAggregatedMark);
  if (mark != std::string::npos) name.erase(mark, kAggregatedMark.size());
  return name;
}

std::optional<std::filesystem::path> run_record_path(const std::filesystem::path& aggregated) {
  const std::string stem = aggregated.stem().string();
  const std::size_t mark = stem.rfind(kAggregatedMark);
  if (mark == std::string::npos) return std::nullopt;
  std::string name = stem;
  name.replace(mark, kAggregatedMark.size(), kRecordMark);
  return aggregated.parent_path() / (name + ".json");
}

RunRecord parse_run_record(std::string_view text, std::string_view source) {
  const json record = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (record.is_discarded()) fail(source, "it is not valid JSON");
  if (!record.is_object()) fail(source, "it is not a JSON object");
  const auto constraints = record.find("constraints");
  if (constraints == record.end() || !constraints->is_array()) {
    fail(source, "it has no array \"constraints\"");
  }
  RunRecord result;
  for (std::size_t i = 0; i < constraints->size(); ++i) {
    result.constraints.push_back(constraint_of((*constraints)[i], i, source));
  }
  const auto unit = record.find("distance_unit");
  if (unit != record.end() && unit->is_string()) result.distance_unit = unit->get<std::string>();
  return result;
}

}  // namespace tavio::chart

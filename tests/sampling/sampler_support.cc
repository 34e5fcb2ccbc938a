// SPDX-License-Identifier: GPL-3.0-or-later
#include "sampling/sampler_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "base/logging.h"
#include "spatial/coordinate_list.h"
#include "model/distance.h"
#include "support/distance_list.h"
#include "model/distance_triangle.h"
#include "model/geodesic_distance.h"
#include "model/matrix_list.h"
#include "model/plot.h"
#include "support/test_log.h"

namespace tavio::test {

namespace {

std::unique_ptr<PlotList> makePlots(const std::vector<std::string>& ids,
                                    const std::vector<std::pair<double, double>>* points) {
  auto plots = std::make_unique<PlotList>();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    plots->add(points == nullptr
                   ? std::make_unique<Plot>(ids[i])
                   : std::make_unique<Plot>(ids[i], (*points)[i].first, (*points)[i].second));
  }
  return plots;
}

}  // namespace

PlotList& SampleWorld::addMatrixSet(std::string_view name, const std::vector<std::string>& ids,
                                    const std::vector<PairEntry>& pairs) {
  if (pairs.size() != (ids.size() < 2 ? 0 : ids.size() * (ids.size() - 1) / 2)) {
    throw std::logic_error("a matrix set needs every pair once");
  }
  auto plots = makePlots(ids, nullptr);
  DistanceTriangle triangle(ids.size());
  Distances known{std::string(name), ids.size(),
                  std::vector<std::optional<double>>(ids.size() * ids.size())};
  for (const PairEntry& pair : pairs) {
    triangle.row(pair.first)[pair.second - pair.first - 1] = pair.distance;
    known.matrix[pair.first * ids.size() + pair.second] = pair.distance;
    known.matrix[pair.second * ids.size() + pair.first] = pair.distance;
  }
  distances_.push_back(std::move(known));
  auto list = std::make_unique<MatrixList>(*plots, std::move(triangle));
  PlotList& result = *plots;
  sets_.add(std::make_unique<PlotSet>(std::move(plots), std::move(list), PlotSetType::kPlotBuffer,
                                      name));
  return result;
}

PlotList& SampleWorld::addPairSet(std::string_view name, const std::vector<std::string>& ids,
                                  const std::vector<PairEntry>& pairs) {
  auto plots = makePlots(ids, nullptr);
  auto list = std::make_unique<DistanceList>();
  Distances known{std::string(name), ids.size(),
                  std::vector<std::optional<double>>(ids.size() * ids.size())};
  for (const PairEntry& pair : pairs) {
    list->add(Distance(pair.distance, &plots->byIndex(pair.first), &plots->byIndex(pair.second)));
    known.matrix[pair.first * ids.size() + pair.second] = pair.distance;
    known.matrix[pair.second * ids.size() + pair.first] = pair.distance;
  }
  distances_.push_back(std::move(known));
  PlotList& result = *plots;
  sets_.add(std::make_unique<PlotSet>(std::move(plots), std::move(list), PlotSetType::kPlotBuffer,
                                      name));
  return result;
}

PlotList& SampleWorld::addCoordinateSet(std::string_view name, const std::vector<std::string>& ids,
                                        const std::vector<std::pair<double, double>>& points,
                                        CoordinateKind kind) {
  auto plots = makePlots(ids, &points);
  auto list = std::make_unique<CoordinateList>(*plots, kind);
  const auto distance = kind == CoordinateKind::kLonLat ? geodesicDistance : planarDistance;
  Distances known{std::string(name), ids.size(),
                  std::vector<std::optional<double>>(ids.size() * ids.size())};
  for (std::size_t a = 0; a < ids.size(); ++a) {
    for (std::size_t b = 0; b < ids.size(); ++b) {
      if (a != b) {
        known.matrix[a * ids.size() + b] =
            distance(points[a].first, points[a].second, points[b].first, points[b].second);
      }
    }
  }
  distances_.push_back(std::move(known));
  PlotList& result = *plots;
  const PlotSetType set_kind =
      name == kPlotBufferSetName ? PlotSetType::kPlotBuffer : PlotSetType::kPlotPlot;
  sets_.add(std::make_unique<PlotSet>(std::move(plots), std::move(list), set_kind, name));
  return result;
}

const PlotList& SampleWorld::plots(std::string_view name) const { return *set(name).getPlots(); }

PlotSet& SampleWorld::set(std::string_view name) const {
  PlotSet* found = sets_.getPlotSet(name);
  if (found == nullptr) throw std::logic_error("no such plot set in the test world");
  return *found;
}

const SampleWorld::Distances& SampleWorld::distancesOf(std::string_view name) const {
  for (const Distances& distances : distances_) {
    if (distances.name == name) return distances;
  }
  throw std::logic_error("no such plot set in the test world");
}

std::optional<double> SampleWorld::distance(std::string_view name, std::size_t a,
                                            std::size_t b) const {
  const Distances& distances = distancesOf(name);
  return distances.matrix[a * distances.size + b];
}

std::set<std::size_t> selectedIndices(const PlotList& plots) {
  std::set<std::size_t> indices;
  for (std::size_t i = 0; i < plots.size(); ++i) {
    if (plots.byIndex(i).isSelected()) indices.insert(i);
  }
  return indices;
}

std::vector<std::string> selectedIds(const PlotList& plots) {
  std::vector<std::string> ids;
  for (std::size_t position = 0; position < plots.size(); ++position) {
    if (plots.at(position).isSelected()) ids.push_back(plots.at(position).getId());
  }
  return ids;
}

void expectValidSample(const SampleWorld& world, std::string_view name, double d,
                       SampleType sample_type, std::uint16_t maximum, bool maximal) {
  const PlotList& plots = world.plots(name);
  const std::set<std::size_t> sample = selectedIndices(plots);
  EXPECT_LE(sample.size(), maximum);
  const bool outside = sample_type == OUTSIDE;
  const auto compatible = [&](std::size_t a, std::size_t b) {
    const std::optional<double> distance = world.distance(name, a, b);
    return !distance || (outside ? *distance > d : *distance < d);
  };
  // Plots sharing an id count as one plot in the exclusions, and the pair
  // walk does not keep such twins apart (a taken plot listed second in the
  // twins' entry deselects itself), so their pairs are not judged here.
  for (std::size_t a : sample) {
    for (std::size_t b : sample) {
      if (a < b && plots.byIndex(a).notEquals(plots.byIndex(b))) {
        EXPECT_TRUE(compatible(a, b))
            << "plots " << a << " (" << plots.byIndex(a).getId() << ") and " << b << " ("
            << plots.byIndex(b).getId() << ") under d " << d;
      }
    }
  }
  if (!maximal || sample.size() >= maximum) return;
  for (std::size_t candidate = 0; candidate < plots.size(); ++candidate) {
    if (sample.contains(candidate)) continue;
    bool fits = true;
    for (std::size_t member : sample) fits = fits && compatible(candidate, member);
    EXPECT_FALSE(fits) << "plot " << candidate << " could still join the sample";
  }
}

}  // namespace tavio::test

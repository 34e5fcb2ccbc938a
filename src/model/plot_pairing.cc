// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/plot_pairing.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "base/logging.h"
#include "base/tavio_exception.h"
#include "model/distance.h"
#include "model/geodesic_distance.h"
#include "model/plot.h"
#include "model/plot_list.h"

namespace tavio {

namespace {

constexpr std::string_view kPairing = "Pairing::pair_by_id() ";
constexpr std::string_view kRule =
    "with PlotSet/Pairing id, every predictor plot needs exactly one response plot of the same "
    "id and every response plot exactly one predictor plot";

void refuseRepeatedIds(const PlotList& plots, std::string_view role) {
  std::unordered_set<std::string_view> seen;
  seen.reserve(plots.size());
  for (std::size_t i = 0; i < plots.size(); ++i) {
    const std::string& id = plots.byIndex(i).getId();
    if (!seen.insert(id).second) {
      throw TavioException(kPairing, "the ", role, " plot id '", id, "' occurs more than once!")
          .with_detail(kRule);
    }
  }
}

// "(x, y)" in the result number format.
std::string position(const Plot& plot) {
  std::string text = "(";
  append_general(text, plot.getX());
  text += ", ";
  append_general(text, plot.getY());
  return text += ")";
}

double separation(const Plot& a, const Plot& b, CoordinateKind kind) {
  if (kind == CoordinateKind::kLonLat) {
    return geodesicDistance(a.getX(), a.getY(), b.getX(), b.getY());
  }
  return planarDistance(a.getX(), a.getY(), b.getX(), b.getY());
}

}  // namespace

std::vector<const Plot*> pairPlotsById(const PlotList& predictors, const PlotList& responses) {
  refuseRepeatedIds(predictors, "predictor");
  refuseRepeatedIds(responses, "response");
  std::unordered_map<std::string_view, const Plot*> by_id;
  by_id.reserve(responses.size());
  for (std::size_t i = 0; i < responses.size(); ++i) {
    const Plot& plot = responses.byIndex(i);
    by_id.emplace(plot.getId(), &plot);
  }
  std::vector<const Plot*> partners(predictors.size());
  for (std::size_t i = 0; i < predictors.size(); ++i) {
    const Plot& plot = predictors.byIndex(i);
    const auto partner = by_id.find(plot.getId());
    if (partner == by_id.end()) {
      throw TavioException(kPairing, "the predictor plot '", plot.getId(),
                           "' has no response plot of its id!")
          .with_detail(kRule);
    }
    partners[i] = partner->second;
  }
  // Ids are unique on both sides, so equal counts mean every response plot
  // has its predictor plot.
  if (predictors.size() != responses.size()) {
    std::unordered_set<std::string_view> paired;
    for (std::size_t i = 0; i < predictors.size(); ++i) paired.insert(predictors.byIndex(i).getId());
    for (std::size_t i = 0; i < responses.size(); ++i) {
      const Plot& plot = responses.byIndex(i);
      if (paired.contains(plot.getId())) continue;
      throw TavioException(kPairing, "the response plot '", plot.getId(),
                           "' has no predictor plot of its id!")
          .with_detail(kRule);
    }
  }
  return partners;
}

void warnOfMovedPartners(const PlotList& predictors, const std::vector<const Plot*>& partners,
                         CoordinateKind kind, double tolerance) {
  const Plot* first = nullptr;
  std::size_t moved = 0;
  for (std::size_t i = 0; i < predictors.size(); ++i) {
    const Plot& plot = predictors.byIndex(i);
    const Plot& partner = *partners[i];
    const bool equal = plot.getX() == partner.getX() && plot.getY() == partner.getY();
    if (equal || separation(plot, partner, kind) <= tolerance) continue;
    if (first == nullptr) first = &plot;
    ++moved;
  }
  if (first == nullptr) return;
  const Plot& partner = *partners[first->getIndex()];
  Logging::warning(kPairing, "the plot '", first->getId(), "' lies at ", position(*first),
                   " in the predictor data and at ", position(partner), " in the response data; ", moved, " of ", predictors.size(),
                   " plots differ in position. Paired by id, the predictor plots' positions are "
                   "used for the distances");
}

}  // namespace tavio

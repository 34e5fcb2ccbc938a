// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/plot_reading_support.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "base/tavio_exception.h"
#include "base/unset.h"
#include "model/distance.h"
#include "support/distance_list.h"
#include "support/distance_list_extras.h"
#include "model/plot_list.h"
#include "model/plot_set.h"
#include "model/spatial_context.h"

namespace tavio::test {

std::string describePlots(const PlotList& plots) {
  std::ostringstream out;
  for (std::size_t i = 0; i < plots.size(); ++i) {
    const Plot& plot = plots.at(i);
    out << plot.getId();
    if (!isUnset(plot.getX())) out << "(" << plot.getX() << "," << plot.getY() << ")";
    out << " p:";
    for (std::size_t v = 0; v < plot.getNumberOfPredictorVariables(); ++v) {
      const Variable& variable = plot.getPredictorVariable(v);
      out << variable.getValue();
      const auto* buffer = dynamic_cast<const CircularPlotBuffer*>(variable.getSpatialContext());
      if (buffer != nullptr) out << "@" << buffer->getDistance();
      out << ",";
    }
    out << " r:";
    for (std::size_t v = 0; v < plot.getNumberOfResponseVariables(); ++v) {
      out << plot.getResponseVariable(v).getValue() << ",";
    }
    out << "\n";
  }
  return out.str();
}

namespace {

template <typename F>
auto withEntries(const PlotSet& set, F&& f) {
  if (const auto* pairs = dynamic_cast<const DistanceList*>(set.getDistances())) return f(*pairs);
  return f(AllPairs(*set.getPlots(), *set.getDistances()));
}

}  // namespace

std::string describeDistances(const PlotSet& set) {
  return withEntries(set, [](const auto& distances) {
    std::ostringstream out;
    for (std::size_t i = 0; i < distances.size(); ++i) {
      const Distance entry = distances.at(i);
      out << entry.getPlot1()->getId() << "-" << entry.getPlot2()->getId() << "="
          << entry.getDistance() << " ";
    }
    return out.str();
  });
}

std::size_t countDistances(const PlotSet& set) {
  return withEntries(set, [](const auto& distances) { return distances.size(); });
}

const PlotSet& ReadingFiles::set(std::string_view name) const {
  const PlotSet* found = data_.sets.getPlotSet(name);
  if (found == nullptr) throw std::runtime_error("no plot set " + std::string(name));
  return *found;
}

Outcome outcomeOf(const std::function<void()>& step) {
  const LogCapture log;
  Outcome outcome;
  testing::internal::CaptureStdout();
  try {
    step();
  } catch (const TavioException& e) {
    outcome.exception = e.what();
  }
  testing::internal::GetCapturedStdout();
  for (const std::string& line : log.lines()) {
    if (line.starts_with("ERROR ")) outcome.errors.push_back(line.substr(6));
  }
  return outcome;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace tavio::test

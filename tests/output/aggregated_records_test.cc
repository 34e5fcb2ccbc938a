// SPDX-License-Identifier: GPL-3.0-or-later
// The aggregated file's header and lines from the observers' column groups,
// and the plots file written through the plot observer.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "model/constraint.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "observers/anova_observer.h"
#include "observers/functional_stability_observer.h"
#include "observers/observer.h"
#include "output/output_support.h"
#include "output/output_writer.h"

namespace tavio {
namespace {

using output_test::FakeController;
using output_test::read_file;
using output_test::ScratchDirectory;

class AggregatedRecordsTest : public ::testing::Test {
 protected:
  AggregatedRecordsTest() { controller_.constraint = &constraint_; }

  // A writer of one constraint of one iteration; the plots file records one
  // plot per sample.
  std::unique_ptr<OutputWriter> make_writer(bool write_plots, bool statistics) {
    RunSettings settings;
    settings.iterations = 1;
    settings.plot_set_type = PlotSetType::kPlotBuffer;
    settings.sampler.maximum_plots = 1;
    settings.output = {base_, false, write_plots};
    settings.statistics.enabled = statistics;
    return std::make_unique<OutputWriter>(settings, std::vector<RunFile>{},
                                          OutputWriter::makePlotObserver(settings, 1, console_),
                                          questions_, console_);
  }

  ScratchDirectory directory_;
  std::string base_ = directory_.path("results");
  FakeController controller_;
  DistanceConstraint constraint_{"DISTANCE", 50, 2, OUTSIDE};
  output_test::AgreeingQuestions questions_;
  std::ostringstream console_;
};

TEST_F(AggregatedRecordsTest, HeaderOnceThenOneLinePerConstraint) {
  const std::vector<AggregatedColumn> columns = {
      {"A_1", 0.3f}, {"A_2", std::nullopt}, {"FS", 20}};
  const auto writer = make_writer(true, true);
  writer->aggregatedRow({1, constraint_, columns});
  const DistanceConstraint second("DISTANCE", 250, 1, INSIDE);
  writer->aggregatedRow({2, second, columns});
  writer->close_output_streams();
  EXPECT_EQ(read_file(base_ + "_aggr.csv"),
            "CONSTR,S_TYPE,C_VALUE,C_MULTIP,C_MVALUE,A_1,A_2,FS,\n"
            "DISTANCE,OUTSIDE,50,2,100,0.3000000119,INVALID,20,\n"
            "DISTANCE,INSIDE,250,1,250,0.3000000119,INVALID,20,\n");
  EXPECT_EQ(read_file(base_ + "_raw.csv"), "");
  EXPECT_EQ(console_.str(), "");
}

// Fields of a CSV line, each ended by a comma.
long fields(const std::string& line) { return std::count(line.begin(), line.end(), ','); }

TEST_F(AggregatedRecordsTest, RealObserverGroupsKeepTheValueLineAlignedWithTheHeader) {
  AnovaObserver anova(controller_, 2);
  FunctionalStabilityObserver stability(controller_, 2, 20);
  anova.calc_stats();
  std::vector<AggregatedColumn> columns;
  anova.report_columns(columns);
  stability.report_columns(columns);
  const auto writer = make_writer(false, true);
  writer->aggregatedRow({1, constraint_, columns});
  writer->close_output_streams();
  std::istringstream file(read_file(base_ + "_aggr.csv"));
  std::string header, values;
  std::getline(file, header);
  std::getline(file, values);
  EXPECT_EQ(header.rfind("CONSTR,S_TYPE,C_VALUE,C_MULTIP,C_MVALUE,RUNS,PLT-MEAN,", 0), 0u);
  EXPECT_TRUE(header.ends_with("R-VAR,R-KON,R-SDE,FS_PERC,FS_OBS,ORDER_1,ORDER_2,"));
  EXPECT_EQ(fields(header), 58);
  EXPECT_EQ(fields(values), 58);
  EXPECT_TRUE(values.ends_with(",20,0,0,0,"));
}

TEST_F(AggregatedRecordsTest, PlotsFileComesFromThePlotObserverAtTheEnd) {
  PlotList plots;
  auto plot = std::make_unique<Plot>("7");
  plot->addPredictorVariable(Variable("predictor", 1.5));
  plot->addResponseVariable(Variable("response", 2.5));
  plots.add(std::move(plot));
  plots.select(0);
  controller_.predictor_plots = &plots;
  const auto writer = make_writer(true, false);
  writer->sampleDrawn(controller_, 1);
  EXPECT_EQ(read_file(base_ + "_plots.csv"), "") << "written at the end of the samples";
  writer->samplesComplete();
  EXPECT_EQ(read_file(base_ + "_plots.csv"), "1_50_ID,1_50_P,1_50_R,\n7,1.5,2.5,\n");
  EXPECT_EQ(console_.str(), "\n\nWriting plot data \n");
  EXPECT_FALSE(std::filesystem::exists(base_ + "_aggr.csv"));
}

TEST_F(AggregatedRecordsTest, WithoutWritePlotsNothingIsPrinted) {
  const auto writer = make_writer(false, true);
  writer->sampleDrawn(controller_, 1);
  writer->samplesComplete();
  EXPECT_EQ(console_.str(), "");
  EXPECT_FALSE(std::filesystem::exists(base_ + "_plots.csv"));
}

}  // namespace
}  // namespace tavio

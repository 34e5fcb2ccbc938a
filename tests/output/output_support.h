// Helpers for the output writer's tests: a scratch directory for result
// files, reading them back, and a Controller whose current iteration the
// test sets.
#ifndef TAVIO_TESTS_OUTPUT_OUTPUT_SUPPORT_H_
#define TAVIO_TESTS_OUTPUT_OUTPUT_SUPPORT_H_

#include <cstdint>
#include <filesystem>
#include <string>

#include "run_control/controller.h"

namespace tavio::output_test {

// A fresh empty directory under the system's temporary directory, removed
// with everything in it when the object goes.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  // `name` inside the directory, as text.
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The whole content of `path`, or "" when it cannot be read.
std::string read_file(const std::string& path);
// Writes `content` to `path`, replacing what was there.
void write_file(const std::string& path, const std::string& content);

// A Controller that answers the writer's questions from public fields.
class FakeController : public Controller {
 public:
  explicit FakeController(TavioRegistry& registry) : Controller(registry, std::nullopt) {}

  int getPlotSetType() const override { return plot_set_type; }
  std::uint16_t getConstraintNumber() const override { return constraint_number; }
  const DistanceConstraint* getConstraint() const override { return constraint; }
  const RegressionData* getRegressionData() const override { return regression; }
  const AnovaData* getAnovaData() const override { return anova; }
  int getNumberOfSelectedPlots() const override { return selected_plots; }

  int plot_set_type = 1;
  std::uint16_t constraint_number = 1;
  const DistanceConstraint* constraint = nullptr;
  const RegressionData* regression = nullptr;
  const AnovaData* anova = nullptr;
  int selected_plots = 0;
};

}  // namespace tavio::output_test

#endif  // TAVIO_TESTS_OUTPUT_OUTPUT_SUPPORT_H_

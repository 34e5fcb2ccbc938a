// The Controller performs the whole run: start-up (banner, seed, configuration,
// plot data, components), then for every distance constraint a fixed number
// of Monte-Carlo iterations (sample, fit, ANOVA, functional-stability test,
// raw row, observers), the per-constraint summaries, and the end of the run.
//
// It is also the source of the current iteration's data: observers and the
// output writer read it through the getters below, reached through
// TavioRegistry::getController. The getters are virtual so that tests of
// those components can feed them from a test double.
#ifndef TAVIO_RUN_CONTROL_CONTROLLER_H_
#define TAVIO_RUN_CONTROL_CONTROLLER_H_

#include <cstdint>
#include <optional>
#include <string>

#include "run_control/tavio_registry.h"

namespace tavio {

class DistanceConstraint;
class RegressionData;
class AnovaData;

class Controller {
 public:
  // Registers itself in `registry`. An absent path means "TavioConfig.xml" in
  // the working directory.
  Controller(TavioRegistry& registry, std::optional<std::string> configuration_path);
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;
  virtual ~Controller();

  // Start-up, the constraint loop and the end of the run. Any fault that ends
  // the run leaves as a TavioException.
  void run();

  // The current iteration, for observers and the output writer.
  virtual int getPlotSetType() const { return plot_set_type_; }
  virtual std::uint16_t getConstraintNumber() const { return constraint_number_; }
  virtual const DistanceConstraint* getConstraint() const { return constraint_; }
  virtual const RegressionData* getRegressionData() const { return nullptr; }
  virtual const AnovaData* getAnovaData() const { return nullptr; }
  virtual int getNumberOfSelectedPlots() const { return number_of_selected_plots_; }
  virtual std::int16_t getFunctionalStabilityResult() const { return functional_stability_result_; }
  virtual std::uint16_t getBufferIndex() const { return buffer_index_; }

 protected:
  TavioRegistry& registry() const { return registry_; }

 private:
  void initialize();

  TavioRegistry& registry_;
  std::optional<std::string> configuration_path_;
  int plot_set_type_ = 0;
  std::uint16_t constraint_number_ = 65535;
  const DistanceConstraint* constraint_ = nullptr;
  int number_of_selected_plots_ = 0;
  std::int16_t functional_stability_result_ = -1;
  std::uint16_t buffer_index_ = 0;
};

}  // namespace tavio

#endif  // TAVIO_RUN_CONTROL_CONTROLLER_H_

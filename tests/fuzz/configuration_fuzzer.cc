// Fuzz target of the configuration reader: the fuzzer's bytes are the XML
// configuration file. Every getter is asked, each on its own, so that a
// fault in one setting does not hide the others; a TavioException is the
// reader's orderly answer to a bad file, anything else is a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "input/input_reader.h"
#include "model/constraint.h"
#include "run_control/tavio_exception.h"
#include "run_control/tavio_registry.h"

namespace {

template <typename Getter>
void ask(Getter&& getter) {
  try {
    getter();
  } catch (const tavio::TavioException&) {
  }
}

void ask_every_setting(tavio::InputReader& reader) {
  ask([&] { reader.getRandomSeed(); });
  ask([&] { reader.getNumberOfIterations(); });
  ask([&] { reader.getIncludeZeroRegression(); });
  ask([&] { reader.getMaximumPlotsPerIteration(); });
  ask([&] { reader.getDuplicatesAllowedFlag(); });
  ask([&] { reader.getUniqueEnforceFlag(); });
  ask([&] { reader.getDuplicateRetrials(); });
  ask([&] { reader.getPlotSetType(); });
  ask([&] {
    const tavio::ConstraintList& constraints = reader.getConstraints();
    if (constraints.count() == 0) tavio::fuzz::invariant_broken("the constraint list is empty");
  });
  ask([&] { reader.getPredictorVariablesFileName(); });
  ask([&] { reader.getResponseVariablesFileName(); });
  ask([&] { reader.getDistanceMatrixFileName(); });
  ask([&] { reader.getStatistics(); });
  ask([&] { reader.getWritePlots(); });
  ask([&] { reader.getOutputBaseName(); });
  ask([&] { reader.getTimeStamp(); });
  ask([&] { reader.getFunctionalStability(); });
  ask([&] { reader.getMaximumOrder(); });
  ask([&] { reader.getPercentage(); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tavio::fuzz::set_up();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tavio::fuzz::bound_log();
  const std::string path = tavio::fuzz::write_file(
      "TavioConfig.xml", std::string_view(reinterpret_cast<const char*>(data), size));
  tavio::TavioRegistry registry;
  try {
    tavio::InputReader reader(registry, path);
    ask_every_setting(reader);
  } catch (const tavio::TavioException&) {
  }
  return 0;
}

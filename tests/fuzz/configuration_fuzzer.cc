// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target of the configuration reader: the fuzzer's bytes are the XML
// configuration file. Every getter is asked, each on its own, so that a
// fault in one setting does not hide the others; a TavioException is the
// reader's orderly answer to a bad file, anything else is a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/tavio_exception.h"
#include "fuzz_support.h"
#include "input/input_reader.h"
#include "model/constraint.h"

namespace {

using tavio::InputReader;

template <typename Question>
void ask(Question&& question) {
  try {
    question();
  } catch (const tavio::TavioException&) {
  }
}

template <typename... Getters>
void ask_each(const InputReader& reader, Getters... getters) {
  (ask([&] { (reader.*getters)(); }), ...);
}

void ask_every_setting(InputReader& reader) {
  ask_each(reader, &InputReader::getRandomSeed, &InputReader::getLogLevel,
           &InputReader::getNumberOfIterations,
           &InputReader::getIncludeZeroRegression, &InputReader::getMaximumPlotsPerIteration,
           &InputReader::getDuplicatesAllowedFlag, &InputReader::getUniqueEnforceFlag,
           &InputReader::getDuplicateRetrials, &InputReader::getPlotSetType);
  ask([&] {
    if (reader.getConstraints().count() == 0) {
      tavio::fuzz::invariant_broken("the constraint list is empty");
    }
  });
  ask_each(reader, &InputReader::getPredictorVariablesFileName,
           &InputReader::getResponseVariablesFileName, &InputReader::getDistanceMatrixFileName,
           &InputReader::getStatistics, &InputReader::getWritePlots,
           &InputReader::getOutputBaseName, &InputReader::getTimeStamp,
           &InputReader::getFunctionalStability, &InputReader::getMaximumOrder,
           &InputReader::getPercentage);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> paths =
      tavio::fuzz::write_input_files(data, size, {"TavioConfig.xml"});
  try {
    InputReader reader(paths[0]);
    ask_every_setting(reader);
  } catch (const tavio::TavioException&) {
  }
  return 0;
}

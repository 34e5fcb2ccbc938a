#include "run_control/entry.h"

#include <iostream>
#include <new>
#include <optional>
#include <string>

#include "run_control/controller.h"
#include "run_control/logging.h"
#include "run_control/tavio_exception.h"
#include "run_control/tavio_registry.h"

namespace tavio {

int run_program(int argc, const char* const* argv) {
  std::optional<std::string> configuration_path;
  if (argc == 2) configuration_path = argv[1];
  try {
    Logging::set_destination(std::string(Logging::kDefaultLogFile));
    TavioRegistry registry;
    // The controller owns the components; leaving this scope, also by an
    // exception, closes the result streams so that every line written so far
    // is in its file before the fault is reported.
    Controller controller(registry, configuration_path);
    controller.run();
  } catch (const TavioException& fault) {
    Logging::error(fault.what());
    return 1;
  }
  return 0;
}

}  // namespace tavio

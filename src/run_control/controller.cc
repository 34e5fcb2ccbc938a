#include "run_control/controller.h"

#include <ctime>
#include <iostream>

#include "run_control/random.h"

namespace tavio {

Controller::Controller(TavioRegistry& registry, std::optional<std::string> configuration_path)
    : registry_(registry), configuration_path_(std::move(configuration_path)) {
  registry_.setController(*this);
}

Controller::~Controller() = default;

void Controller::run() { initialize(); }

void Controller::initialize() {
  std::cout << "Tavio " TAVIO_VERSION " -- distance-constrained sampling of spatial plot data\n"
            << std::flush;
  seed_random(static_cast<std::uint32_t>(std::time(nullptr)));
  registry_.getInputReader();
}

}  // namespace tavio

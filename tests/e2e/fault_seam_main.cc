// SPDX-License-Identifier: GPL-3.0-or-later
// The program with a fault of no known kind raised after the seventh
// iteration of the first constraint, for the end-to-end tests of how the
// front end meets one. Built only with the tests.
#include <stdexcept>

#include "cli/entry.h"

int main(int argc, char** argv) {
  tavio::TestHooks hooks;
  hooks.after_iteration = [](const tavio::RunProgress& where) {
    if (where.constraint == 0 && where.iteration == 7) {
      throw std::logic_error("fault raised by the test in run 7");
    }
  };
  return tavio::run_program(argc, argv, hooks);
}

// The command line: --version and --help, and a configuration file that
// happens to carry one of those names.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.h"

namespace tavio::e2e {
namespace {

TEST(CommandLine, VersionAndHelpPrintAndExitZero) {
  ScratchDirectory directory;
  const RunResult version = run_in(directory.path(), {"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.console, "tavio 2.3.1\n");

  const RunResult help = run_in(directory.path(), {"--help"});
  EXPECT_EQ(help.exit_status, 0);
  for (const char* part : {"Usage: tavio [CONFIGURATION]", "TavioConfig.xml", "tavio23.log",
                           "working directory", "Exit status"}) {
    EXPECT_NE(help.console.find(part), std::string::npos) << part << "\n" << help.console;
  }
}

TEST(CommandLine, AConfigurationNamedLikeAnOptionIsRun) {
  ScratchDirectory directory;
  write_three_plot_buffer_set(directory);
  ConfigurationText configuration;
  configuration.distances = "<Value>50</Value>";
  configuration.iterations = "2";
  directory.write("--help", configuration.text());
  const RunResult result = run_in(directory.path(), {"--help"});
  EXPECT_EQ(result.exit_status, 0) << result.console;
  EXPECT_NE(result.console.find("terminated successfully"), std::string::npos);
  EXPECT_TRUE(directory.exists("out_raw.csv"));

  directory.write("--version", "not a configuration");
  const RunResult broken = run_in(directory.path(), {"--version"});
  EXPECT_EQ(broken.exit_status, 1);
  EXPECT_NE(broken.console.find("InputReader::InputReader could not read '--version'!"),
            std::string::npos)
      << broken.console;
}

}  // namespace
}  // namespace tavio::e2e

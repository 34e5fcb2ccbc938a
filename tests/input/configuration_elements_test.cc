// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/configuration_elements.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace tavio {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = TAVIO_SOURCE_DIR;

bool is_element_or_parent(const std::string& path) {
  for (const ConfigurationElement& element : configuration_elements()) {
    if (element.path == path || element.path.starts_with(path + "/")) return true;
  }
  return false;
}

// Every element path the program's code names, as a string literal such as
// "Configuration/Log_Level", with the file that names it.
std::map<std::string, std::string> paths_named_in_the_code() {
  static const std::regex kLiteral(R"re("((Configuration|PlotSet)(/[A-Za-z_]+)+)")re");
  std::map<std::string, std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(kSource / "src")) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".cc" && extension != ".h")) continue;
    if (entry.path().stem() == "configuration_elements") continue;
    std::ifstream in(entry.path());
    std::ostringstream text;
    text << in.rdbuf();
    const std::string code = text.str();
    for (std::sregex_iterator match(code.begin(), code.end(), kLiteral), end; match != end;
         ++match) {
      paths.emplace((*match)[1], entry.path().lexically_relative(kSource).string());
    }
  }
  return paths;
}

TEST(ConfigurationElementsTest, EveryElementTheCodeReadsIsInTheTable) {
  const std::map<std::string, std::string> paths = paths_named_in_the_code();
  // The reader's settings, at least those of the documented reference.
  EXPECT_GE(paths.size(), 20u);
  for (const auto& [path, file] : paths) {
    EXPECT_TRUE(is_element_or_parent(path)) << path << " (named in " << file << ")";
  }
}

void collect_leaves(const tinyxml2::XMLElement* element, const std::string& path,
                    std::set<std::string>& leaves) {
  if (element->FirstChildElement() == nullptr) {
    leaves.insert(path);
    return;
  }
  for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
       child = child->NextSiblingElement()) {
    collect_leaves(child, path.empty() ? child->Name() : path + "/" + child->Name(), leaves);
  }
}

TEST(ConfigurationElementsTest, EveryElementOfTheExamplesIsFound) {
  std::set<std::string> leaves;
  for (const auto& entry : fs::recursive_directory_iterator(kSource / "examples")) {
    if (entry.path().extension() != ".xml") continue;
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.LoadFile(entry.path().c_str()), tinyxml2::XML_SUCCESS) << entry.path();
    collect_leaves(document.RootElement(), "", leaves);
  }
  EXPECT_TRUE(leaves.contains("PlotSet/InputFiles/Plot_Coordinates"));
  for (const std::string& leaf : leaves) {
    const ConfigurationElement* element = find_configuration_element(leaf);
    ASSERT_NE(element, nullptr) << leaf;
    EXPECT_EQ(element->path, leaf);
  }
}

TEST(ConfigurationElementsTest, OnlyLeafElementsAreFound) {
  for (const char* path : {"Configuration", "Configuration/DuplicateSamples", "PlotSet/InputFiles",
                           "Configuration/Number_of_Iterations", "Tavio/PlotSet/Type",
                           "PlotSet/Constraints/Distance", ""}) {
    EXPECT_EQ(find_configuration_element(path), nullptr) << path;
  }
}

TEST(ConfigurationElementsTest, TheFormColumnJoinsFormValuesAndPresence) {
  const struct {
    const char* path;
    const char* form;
  } cases[] = {
      {"Configuration/Number_Of_Iterations", "integer, 0 to 65535"},
      {"Configuration/DuplicateSamples/Retrials", "integer"},
      {"Configuration/Random_Seed", "integer, 0 to 4294967295, optional"},
      {"Configuration/SpatialAutocorrelation/Enable", "flag, optional"},
      {"PlotSet/Coordinates", "`planar` or `lonlat` (or the same in upper case), optional"},
      {"PlotSet/InputFiles/Plot_Distances", "file name"},
      {"PlotSet/Constraints/Distance/Value", "decimal, one or more"},
  };
  for (const auto& [path, form] : cases) {
    const ConfigurationElement* element = find_configuration_element(path);
    ASSERT_NE(element, nullptr) << path;
    EXPECT_EQ(form_text(*element), form) << path;
  }
}

TEST(ConfigurationElementsTest, EveryElementSaysWhatItMeans) {
  for (const ConfigurationElement& element : configuration_elements()) {
    EXPECT_TRUE(element.path.starts_with("Configuration/") || element.path.starts_with("PlotSet/"))
        << element.path;
    EXPECT_FALSE(element.meaning.empty()) << element.path;
    EXPECT_EQ(element.meaning.find('|'), std::string_view::npos) << element.path;  // a table cell
    if (element.form == ElementForm::kChoice) {
      EXPECT_FALSE(element.values.empty()) << element.path;
    }
  }
}

}  // namespace
}  // namespace tavio

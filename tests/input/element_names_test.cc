// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/element_names.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>

namespace tavio {
namespace {

TEST(ElementNamesTest, EditDistanceCountsEditsWithoutRegardToCase) {
  const struct {
    std::string a, b;
    std::size_t distance;
  } cases[] = {
      {"", "", 0},
      {"Random_Seed", "RandomSeed", 1},
      {"SpatialAutocorrelation", "SpatialAutoCorrelation", 0},
      {"Coordinates", "Coordinate", 1},
      {"Type", "Typo", 1},
      {"abc", "", 3},
      {"Statistics", "Statsitics", 2},  // a swap is two replacements
      {"WritePlots", "Colour", 8},
  };
  for (const auto& [a, b, distance] : cases) {
    EXPECT_EQ(edit_distance(a, b), distance) << a << " " << b;
    EXPECT_EQ(edit_distance(b, a), distance) << b << " " << a;
  }
}

TEST(ElementNamesTest, ANameIsCloseWithinTwoEditsAndAThirdOfItsLength) {
  EXPECT_TRUE(is_close_name("RandomSeed", "Random_Seed"));
  EXPECT_TRUE(is_close_name("Statsitics", "Statistics"));
  EXPECT_TRUE(is_close_name("Typee", "Type"));  // 1 edit of 5 characters
  EXPECT_FALSE(is_close_name("Typ", "Type"));   // 1 edit of 3 is a third: too many
  EXPECT_FALSE(is_close_name("Number", "Numbers_X"));  // 3 edits
  EXPECT_FALSE(is_close_name("Colour", "Value"));
}

TEST(ElementNamesTest, AMissingElementNamesItsDeepestPresentAncestorAndACloseName) {
  const struct {
    std::string document, path, detail;
  } cases[] = {
      {"<Tavio><Configuration><Number_Of_Iteration>3</Number_Of_Iteration></Configuration>"
       "</Tavio>",
       "Configuration/Number_Of_Iterations",
       "'Tavio/Configuration' holds no element 'Number_Of_Iterations'; it holds "
       "'Number_Of_Iteration', which is close: element names must match exactly, capitals "
       "included"},
      {"<Tavio><PlotSet/></Tavio>", "Configuration/FunctionalStability/Enable",
       "'Tavio' holds no element 'Configuration', in which "
       "'Configuration/FunctionalStability/Enable' belongs"},
      {"<Tavio><Configuration><Statistic>yes</Statistic><Colour/></Configuration></Tavio>",
       "Configuration/Statistics",
       "'Tavio/Configuration' holds no element 'Statistics'; it holds 'Statistic', which is "
       "close: element names must match exactly, capitals included"},
      {"<tavio/>", "Configuration/Statistics",
       "the root element is 'tavio', not 'Tavio'; every setting lies below 'Tavio'"},
  };
  for (const auto& [text, path, detail] : cases) {
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(text.c_str()), tinyxml2::XML_SUCCESS) << text;
    EXPECT_EQ(missing_element_detail(document, path), detail) << text;
  }
}

}  // namespace
}  // namespace tavio

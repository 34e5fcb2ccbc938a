// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/element_names.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <numeric>
#include <vector>

#include "base/logging.h"
#include "input/configuration_elements.h"

namespace tavio {

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// Holds the element names of a parsed configuration against the table of known elements and words
// the hints for misspelt or missing ones. One walk covers the whole document and logs a warning
// for an unknown element; another follows a single path down to the first name that is not there
// and returns the text for an error. Both judge closeness by the same edit distance and limit, but
// the first seeks candidates in the table and the second among the children present in the
// document. Nothing is kept between calls.
constexpr std::string_view kRoot = "Tavio";
// Its children are the distances, whatever their names.
constexpr std::string_view kDistances = "PlotSet/Constraints/Distance";

// Without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path is returned.
std::string_view last_name(std::string_view path) { return path.substr(path.rfind('/') + 1); }

// A path without a slash has the empty path as its parent, which is what ends the climb in
// known_paths().
std::string_view parent_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

// Whether `path` is an element of the table or the parent of one.
bool is_known(std::string_view path) {
  return std::ranges::any_of(configuration_elements(), [path](const ConfigurationElement& e) {
    // The slash after the prefix must be there: "PlotSet/Input" is no parent of
    // "PlotSet/InputFiles", though the text starts alike.
    return e.path == path || (e.path.starts_with(path) && e.path.size() > path.size() &&
                              e.path[path.size()] == '/');
  });
}

// Every known element path, parents included, each once.
std::vector<std::string_view> known_paths() {
  std::vector<std::string_view> paths;
  for (const ConfigurationElement& element : configuration_elements()) {
    // Climbs from the element to the top: "A/B/C" adds "A/B/C", "A/B" and "A" unless an earlier
    // element already did.
    for (std::string_view path = element.path; !path.empty(); path = parent_of(path)) {
      if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
    }
  }
  return paths;
}

// The known path whose last name is closest to that of `path`, one beside
// it preferred among equally close ones; nullopt when none is close.
std::optional<std::string_view> nearest_known(std::string_view path) {
  const std::string_view name = last_name(path);
  std::optional<std::string_view> best;
  std::pair<std::size_t, bool> best_rank{};
  for (const std::string_view candidate : known_paths()) {
    const std::string_view candidate_name = last_name(candidate);
    if (!is_close_name(name, candidate_name)) continue;
    // Pairs compare by distance first, and false sorts before true. One edit under another parent
    // therefore beats two edits under the same parent, and the parent decides only between equal
    // distances.
    const std::pair<std::size_t, bool> rank{edit_distance(name, candidate_name),
                                            parent_of(candidate) != parent_of(path)};
    // The strict comparison keeps the earlier table entry when both parts of the rank are equal.
    if (!best || rank < best_rank) {
      best = candidate;
      best_rank = rank;
    }
  }
  return best;
}

void warn_below(const XMLElement& element, const std::string& path) {
  if (path == kDistances) return;
  for (const XMLElement* child = element.FirstChildElement(); child != nullptr;
       child = child->NextSiblingElement()) {
    // Children of the root get no leading slash, so that their paths compare equal to those of the
    // table.
    const std::string child_path = path.empty() ? child->Name() : path + "/" + child->Name();
    if (is_known(child_path)) {
      // Only known elements are descended into; for an unknown one, a single warning stands for
      // everything below it.
      warn_below(*child, child_path);
      continue;
    }
    const std::optional<std::string_view> nearest = nearest_known(child_path);
    if (nearest) {
      Logging::warning("InputReader::InputReader() the element '", child_path,
                       "' is not a configuration element and is not read; did you mean '",
                       *nearest, "'?");
    } else {
      Logging::warning("InputReader::InputReader() the element '", child_path,
                       "' is not a configuration element and is not read");
    }
  }
}

}  // namespace

std::size_t edit_distance(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
  // One row of the distance table at a time: row[j] is the distance between
  // the first i characters of a and the first j of b.
  std::vector<std::size_t> row(b.size() + 1);
  // Row 0: the empty start of a becomes the first j characters of b by j insertions.
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // Keeps the value of the row above at j - 1, which the row being written has already
    // overwritten when it is needed.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t replaced = diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1);
      diagonal = row[j];
      // The smallest of replacing (or keeping an equal character), deleting from a and inserting
      // from b. "RandomSeed" against "Random_Seed" ends at 1.
      row[j] = std::min({replaced, row[j] + 1, row[j - 1] + 1});
    }
  }
  return row[b.size()];
}

bool is_close_name(std::string_view name, std::string_view candidate) {
  const std::size_t distance = edit_distance(name, candidate);
  // One edit needs a name of at least 4 characters, two edits at least 7. Names that differ only
  // in case have distance 0 and count as close.
  return distance <= 2 && 3 * distance < name.size();
}

void warn_of_unknown_elements(const XMLDocument& document) {
  // Under another root nothing is warned of here; missing_element_detail() words that case once a
  // setting is asked for.
  if (const XMLElement* root = document.FirstChildElement(std::string(kRoot).c_str())) {
    warn_below(*root, "");
  }
}

std::string missing_element_detail(const XMLDocument& document, std::string_view path) {
  const XMLElement* element = document.FirstChildElement(std::string(kRoot).c_str());
  if (element == nullptr) {
    const XMLElement* root = document.RootElement();
    std::string text = "the root element is '";
    append_pieces(text, root == nullptr ? "" : root->Name(), "', not '", kRoot,
                  "'; every setting lies below '", kRoot, "'");
    return text;
  }
  std::string present(kRoot);
  std::size_t start = 0;
  std::string_view missing;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view name = path.substr(start, end - start);
    const XMLElement* child = element->FirstChildElement(std::string(name).c_str());
    // On leaving here, element is the deepest ancestor present and `present` its path, which the
    // message and the search for a close name below rely on.
    if (child == nullptr) {
      missing = name;
      break;
    }
    element = child;
    present.append("/").append(name);
    start = end + 1;
  }
  std::string text;
  append_pieces(text, "'", present, "' holds no element '", missing, "'");
  // Added when an ancestor is already missing: without InputFiles, the text names 'InputFiles'
  // first and then the full path that belongs in it.
  if (missing != last_name(path)) append_pieces(text, ", in which '", path, "' belongs");
  std::optional<std::string_view> nearest;
  std::size_t nearest_distance = 0;
  for (const XMLElement* child = element->FirstChildElement(); child != nullptr;
       child = child->NextSiblingElement()) {
    const std::string_view name = child->Name();
    if (!is_close_name(missing, name)) continue;
    const std::size_t distance = edit_distance(missing, name);
    if (!nearest || distance < nearest_distance) {
      nearest = name;
      nearest_distance = distance;
    }
  }
  if (nearest) {
    append_pieces(text, "; it holds '", *nearest,
                  "', which is close: element names must match exactly, capitals included");
  }
  return text;
}

}  // namespace tavio

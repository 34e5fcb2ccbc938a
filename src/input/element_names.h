// SPDX-License-Identifier: GPL-3.0-or-later
// Element names of a configuration held against the table of known
// elements: an element the reader does not know is read by nobody, so a
// misspelt optional element (RandomSeed for Random_Seed) would change nothing
// without a word. Such an element gets a WARNING line, with the nearest
// known name when one is close; a required element that is missing gets a
// detail naming where it was looked for and the present element whose name
// is close to it.
#ifndef TAVIO_INPUT_ELEMENT_NAMES_H_
#define TAVIO_INPUT_ELEMENT_NAMES_H_

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tinyxml2 {
class XMLDocument;
}

namespace tavio {

// The number of single-character insertions, deletions and replacements
// that turn `a` into `b`, letters compared without regard to case.
std::size_t edit_distance(std::string_view a, std::string_view b);

// Whether `candidate` is close enough to `name` to be what was meant: at
// most two edits, and fewer than a third of the name's characters.
bool is_close_name(std::string_view name, std::string_view candidate);

// The path below the root of every element of `document` below its root
// element "Tavio" that the table of configuration elements does not know
// (of an unknown element, its children are not looked at), each with one
// WARNING line; the children of the first PlotSet/Constraints/Distance are
// distances whatever their names, and known.
void warn_of_unknown_elements(const tinyxml2::XMLDocument& document);

// For the element at `path` (below "Tavio") that `document` lacks: the
// path of its deepest present ancestor, that it holds no such element, and
// the name of a child of that ancestor whose name is close to the missing
// one, when there is one.
std::string missing_element_detail(const tinyxml2::XMLDocument& document, std::string_view path);

}  // namespace tavio

#endif  // TAVIO_INPUT_ELEMENT_NAMES_H_

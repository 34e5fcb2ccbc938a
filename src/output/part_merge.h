// SPDX-License-Identifier: GPL-3.0-or-later
// Joins the result files of part runs (each run with --constraints into an
// --output-dir of its own, as a cluster's job array runs them) into the
// files one whole run gives. The parts' run records say which constraints
// each holds and how many lines each constraint has in each file, so the
// parts may be given in any order and hold any constraints, as long as
// together they hold every constraint of the configuration exactly once.
// The raw, aggregated, Moran and scale files are joined line by line, the
// plots file (one group of columns per sample) column group by column
// group; the record of the joined files lists the parts.
#ifndef TAVIO_OUTPUT_PART_MERGE_H_
#define TAVIO_OUTPUT_PART_MERGE_H_

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavio {

struct MergedFiles {
  // The files written, in the order a run lists them, the record last.
  std::vector<std::string> files;
  // With Moran's I on: the independence distance of all constraints (the
  // inner nullopt when none qualifies).
  std::optional<std::optional<double>> independence;
};

// Writes base + "_raw.csv" and the other result files of the part runs
// whose --output-dir are `parts`, and base + "_run.json", whose
// command_line is `command_line`. Throws a TavioException, before any file
// is written, when a part has no single run record or did not complete,
// when the parts come from different configurations or seeds, and when a
// constraint is in two parts or in none (naming it and the parts).
MergedFiles merge_parts(const std::string& base, std::span<const std::string> parts,
                        const std::vector<std::string>& command_line);

}  // namespace tavio

#endif  // TAVIO_OUTPUT_PART_MERGE_H_

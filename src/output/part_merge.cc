// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/part_merge.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>
#include <utility>

#include "base/tavio_exception.h"
#include "observers/independence_distance.h"

namespace tavio {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The per-sample files joined line by line, in the order a run lists them.
constexpr std::string_view kLineFiles[] = {"_raw", "_moran", "_scale"};

// One constraint of a part: its record and its lines in each file.
struct PartConstraint {
  // Index into the vector of parts. The counters and pieces of the joining steps are indexed by it
  // as well.
  std::size_t part = 0;
  // The constraint's entry copied whole from the part's record; it goes unchanged into the merged
  // record.
  json record;
  // The samples reported, each a line of the per-sample files and a column
  // group of the plots file.
  std::size_t samples = 0;
};

// A part run: its directory, record and the names of its files.
struct Part {
  std::string directory;
  fs::path record_path;
  json record;
  // Its files' names without the file kind, the stamp and the suffix, and
  // the stamp.
  std::string prefix;
  // What stands between "_run" and ".json" in the record's name; empty when the two adjoin.
  std::string stamp;

  // The prefix carries the directory, so the result can be opened as it is: prefix "out/a", kind
  // "_raw" and stamp "_7" give "out/a_raw_7.csv".
  fs::path file(std::string_view kind) const {
    return prefix + std::string(kind) + stamp + ".csv";
  }
};

// Reads in binary, so the pieces cut from the text can be joined again byte for byte. An empty
// file gives an empty string.
std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TavioException("tavio --merge: '", path.string(), "' could not be read!");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines of `text`, each with its line feed.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    // Without a further line feed find returns npos, and min falls back to the last character, so
    // an unfinished last line still ends the loop. For "a\nb" the ends are 2 and 3. The loop is
    // entered only for non-empty text, so size() - 1 cannot wrap.
    const std::size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

// The fields of a plots-file line, each with its comma.
std::vector<std::string_view> groups_of(std::string_view line) {
  // The fields are views into the line, so the text behind it must outlive them. What follows the
  // last comma, the line feed included, is left out: "a,b,\n" gives "a," and "b,".
  std::vector<std::string_view> fields;
  for (std::size_t start = 0; start < line.size();) {
    const std::size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) break;
    fields.push_back(line.substr(start, comma + 1 - start));
    start = comma + 1;
  }
  return fields;
}

// Finds the part's single run record anywhere below the directory and derives the names of its
// other files from the record's own name. A part must therefore keep its files beside its record
// and under the names the run gave them.
Part read_part(const std::string& directory) {
  Part part;
  part.directory = directory;
  std::vector<fs::path> records;
  std::error_code error;
  // The error_code forms report a directory that cannot be opened or stepped through in `error`,
  // so the exception after the loop can name the part.
  for (fs::recursive_directory_iterator it(directory, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (it->is_regular_file() && name.find("_run") != std::string::npos &&
        name.ends_with(".json")) {
      records.push_back(it->path());
    }
  }
  if (error) {
    throw TavioException("tavio --merge: the part '", directory, "' could not be read!")
        .with_detail(error.message());
  }
  // Prefix and stamp come from the record's name, so with two records it would be open which run's
  // files to join, and with none there would be no names at all.
  if (records.size() != 1) {
    throw TavioException("tavio --merge: the part '", directory, "' holds ",
                         std::to_string(records.size()), " run records instead of one!");
  }
  part.record_path = records.front();
  try {
    part.record = json::parse(read_whole(part.record_path));
  } catch (const json::exception& fault) {
    throw TavioException("tavio --merge: '", part.record_path.string(), "' is no run record!")
        .with_detail(fault.what());
  }
  // A record without an outcome is refused like one of a run that ended early.
  if (part.record.value("outcome", "") != "completed") {
    throw TavioException("tavio --merge: the part '", directory, "' did not complete!");
  }
  const std::string name = part.record_path.filename().string();
  // The last "_run" is the one that counts, so a base name may contain it too:
  // "my_run_a_run_7.json" gives the prefix "my_run_a" and the stamp "_7". In the stamp's length, 4
  // is the length of "_run" and 5 that of ".json".
  const std::size_t run = name.rfind("_run");
  part.prefix = (part.record_path.parent_path() / name.substr(0, run)).string();
  part.stamp = name.substr(run + 4, name.size() - run - 4 - 5);
  return part;
}

// A setting with several distances is an array in the record; a single distance is a plain value
// and counts as one constraint.
std::size_t configuration_constraints(const json& record) {
  const json& distances = record.at("configuration").at("settings").at(
      "PlotSet/Constraints/Distance");
  return distances.is_array() ? distances.size() : 1;
}

// Every constraint of the configuration, in its order, from the part that
// holds it; throws when one is in two parts or in none.
std::vector<PartConstraint> constraints_of(const std::vector<Part>& parts) {
  const json& first = parts.front().record;
  // One slot per configured constraint, at its number minus one. A slot filled twice shows a
  // duplicate, and one still empty after the loop shows a gap.
  std::vector<std::optional<PartConstraint>> found(configuration_constraints(first));
  for (std::size_t p = 0; p < parts.size(); ++p) {
    const json& record = parts[p].record;
    // Only parts of one configuration and one seed can be put together as a single run. Every part
    // is compared with the first, which makes them all agree with each other.
    if (record.at("configuration").at("sha256") != first.at("configuration").at("sha256") ||
        record.at("seed") != first.at("seed")) {
      throw TavioException("tavio --merge: the parts '", parts.front().directory, "' and '",
                           parts[p].directory, "' come from different configurations or seeds!");
    }
    for (const json& constraint : record.at("constraints")) {
      const auto number = constraint.at("number").get<std::size_t>();
      // Numbers start at 1. This check has to come before the slot is taken, since the number
      // indexes the vector.
      if (number < 1 || number > found.size()) {
        throw TavioException("tavio --merge: the part '", parts[p].directory,
                             "' holds constraint ", std::to_string(number),
                             ", which the configuration does not have!");
      }
      std::optional<PartConstraint>& slot = found[number - 1];
      if (slot) {
        throw TavioException("tavio --merge: constraint ", std::to_string(number),
                             " is in both parts '", parts[slot->part].directory, "' and '",
                             parts[p].directory, "'!");
      }
      const json& skipped = constraint.at("skipped_runs");
      // Skipped iterations leave no line in the per-sample files, so 100 iterations with 3 short
      // of two plots and 2 with a zero regression give 95 samples. The splitting of the files
      // rests on this count.
      const auto samples = constraint.at("iterations").get<std::size_t>() -
                           skipped.at("fewer_than_two_plots").get<std::size_t>() -
                           skipped.at("zero_regression").get<std::size_t>();
      slot = PartConstraint{p, constraint, samples};
    }
  }
  std::vector<PartConstraint> constraints;
  // Walking the slots by number puts the result in configuration order, whatever the order of the
  // parts on the command line.
  for (std::size_t c = 0; c < found.size(); ++c) {
    if (!found[c]) {
      throw TavioException("tavio --merge: constraint ", std::to_string(c + 1),
                           " is in none of the parts!");
    }
    constraints.push_back(std::move(*found[c]));
  }
  return constraints;
}

// The pieces of one file kind: per part, its header and its constraints'
// pieces in the part's order.
struct SplitFile {
  // Stays empty when no part has a line in this file.
  std::string header;
  std::vector<std::vector<std::string>> pieces;  // [part][k-th constraint of the part]
};

// Joins the per-constraint pieces of `split` in configuration order.
std::string join(const SplitFile& split, const std::vector<PartConstraint>& constraints) {
  std::string text = split.header;
  // One counter per part, giving its next unused piece. If part 0 holds constraints 1 and 3 and
  // part 1 holds constraint 2, the pieces are taken as part 0 first, part 1 first, part 0 second.
  // This works only while each part's pieces stand in rising constraint order.
  std::vector<std::size_t> next(split.pieces.size(), 0);
  for (const PartConstraint& constraint : constraints) {
    text += split.pieces[constraint.part][next[constraint.part]++];
  }
  return text;
}

// The lines of a part's file, `counts` lines per constraint after the
// header (when there are any lines).
std::vector<std::string> split_lines(const fs::path& path, const std::vector<std::size_t>& counts,
                                     std::string& header) {
  // The lines are views into this text, so it must live until the pieces have been copied out.
  const std::string text = read_whole(path);
  const std::vector<std::string_view> lines = lines_of(text);
  std::size_t total = 0;
  for (const std::size_t count : counts) total += count;
  // A file without samples must be wholly empty, with no header either. Counts of 3 and 2 ask for
  // 6 lines.
  if (lines.size() != (total == 0 ? 0 : total + 1)) {
    throw TavioException("tavio --merge: '", path.string(), "' has ",
                         std::to_string(lines.size()), " lines where its record gives ",
                         std::to_string(total), " and a header!");
  }
  // The caller passes the same header for every part, so the first part that has lines supplies
  // it.
  if (!lines.empty() && header.empty()) header = lines.front();
  std::vector<std::string> pieces;
  std::size_t line = 1;
  for (const std::size_t count : counts) {
    std::string piece;
    for (std::size_t k = 0; k < count; ++k) piece += lines[line++];
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

// The plots file: the header and every line hold one column group per
// sample, `width` columns each, in constraint order.
std::string join_plots(const std::vector<Part>& parts,
                       const std::vector<std::vector<std::size_t>>& samples,
                       const std::vector<PartConstraint>& constraints, std::size_t width) {
  // [part][line][k-th constraint of the part]
  std::vector<std::vector<std::vector<std::string>>> pieces(parts.size());
  std::size_t line_count = 0;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    const fs::path path = parts[p].file("_plots");
    const std::string text = read_whole(path);
    const std::vector<std::string_view> lines = lines_of(text);
    // Each merged line takes pieces from the same line of every part, so the parts must have
    // equally many lines.
    if (p > 0 && lines.size() != line_count) {
      throw TavioException("tavio --merge: '", path.string(), "' has ",
                           std::to_string(lines.size()), " lines, the first part's ",
                           std::to_string(line_count), "!");
    }
    line_count = lines.size();
    for (const std::string_view line : lines) {
      const std::vector<std::string_view> fields = groups_of(line);
      std::vector<std::string>& by_constraint = pieces[p].emplace_back();
      std::size_t field = 0;
      // Cuts the line into one piece per constraint: with a width of 4, a constraint of 2 samples
      // takes 8 fields. The header line is cut in the same way.
      for (const std::size_t count : samples[p]) {
        std::string piece;
        for (std::size_t k = 0; k < count * width && field < fields.size(); ++k) {
          piece += fields[field++];
        }
        by_constraint.push_back(std::move(piece));
      }
      if (field != fields.size()) {
        throw TavioException("tavio --merge: '", path.string(),
                             "' does not have the columns its record gives!");
      }
    }
  }
  std::string text;
  for (std::size_t line = 0; line < line_count; ++line) {
    // The counters start anew on every line, because each line holds a piece of every constraint.
    std::vector<std::size_t> next(parts.size(), 0);
    for (const PartConstraint& constraint : constraints) {
      text += pieces[constraint.part][line][next[constraint.part]++];
    }
    // The line feeds were dropped when the lines were cut into fields.
    text += '\n';
  }
  return text;
}

std::string utc_now() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// Writes beside the target and renames at the end, so a failed write leaves an existing file at
// `path` as it was.
void write_file(const fs::path& path, const std::string& text) {
  const fs::path temporary = path.string() + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so a full disk may show only here; the state is therefore tested
    // after it.
    out.close();
    if (!out) throw TavioException("tavio --merge: '", path.string(), "' could not be written!");
  }
  fs::rename(temporary, path);
}

// The merged record: the first part's, with every constraint, the parts,
// and the independence distance of all constraints.
json merged_record(const std::vector<Part>& parts, const std::vector<PartConstraint>& constraints,
                   const std::vector<std::string>& command_line, MergedFiles& merged) {
  // Fields not replaced below keep the first part's values.
  json record = parts.front().record;
  record["command_line"] = command_line;
  record["working_directory"] = fs::current_path().string();
  record["start_time"] = record["end_time"] = utc_now();
  json all = json::array();
  for (const PartConstraint& constraint : constraints) all.push_back(constraint.record);
  record["constraints"] = all;
  json listed = json::array();
  for (const Part& part : parts) {
    json numbers = json::array();
    for (const json& constraint : part.record.at("constraints")) {
      numbers.push_back(constraint.at("number"));
    }
    listed.push_back({{"directory", part.directory},
                      {"record", part.record_path.string()},
                      {"constraints", numbers}});
  }
  record["parts"] = listed;
  // `merged.independence` is left untouched in this case.
  if (!record.contains("independence_shares")) return record;
  // Each part lists its constraints' shares in its constraints' order.
  std::vector<std::size_t> next(parts.size(), 0);
  json shares = json::array();
  std::vector<MoranShare> moran;
  for (const PartConstraint& constraint : constraints) {
    const json& share =
        parts[constraint.part].record.at("independence_shares").at(next[constraint.part]++);
    shares.push_back(share);
    MoranShare entry;
    entry.distance = share.at("distance").get<double>();
    entry.sample_type = share.at("sample_type") == "INSIDE" ? INSIDE : OUTSIDE;
    entry.tested = share.at("n").get<int>();
    // The record holds the share and not the count, so the count is recovered by multiplying: 3 of
    // 7 is stored as about 0.42857, and times 7 gives 3. Rounding is needed because the product
    // can fall just below the whole number, which a bare cast would cut to 2. A null share counts
    // as 0.
    entry.significant =
        share.at("share").is_null()
            ? 0
            : static_cast<int>(std::lround(share.at("share").get<double>() * entry.tested));
    moran.push_back(entry);
  }
  // The empty case is caught first, as front() needs an element. The sample type of the first
  // constraint is used for the whole calculation.
  const std::optional<double> distance =
      moran.empty() ? std::nullopt : independence_distance(moran, moran.front().sample_type);
  record["independence_distance"] = distance ? json(*distance) : json(nullptr);
  record["independence_shares"] = shares;
  merged.independence = distance;
  return record;
}

}  // namespace

// Reads and checks the parts, builds every output in memory and only then starts writing, so parts
// that do not fit together are refused before any result file is touched. The outputs are named
// after `base` without a stamp.
MergedFiles merge_parts(const std::string& base, std::span<const std::string> part_directories,
                        const std::vector<std::string>& command_line) {
  std::vector<Part> parts;
  for (const std::string& directory : part_directories) parts.push_back(read_part(directory));
  const std::vector<PartConstraint> constraints = constraints_of(parts);
  // Per part, the sample counts of its constraints, which tell the splitting steps where one
  // constraint ends and the next begins.
  std::vector<std::vector<std::size_t>> samples(parts.size());
  for (const PartConstraint& constraint : constraints) {
    samples[constraint.part].push_back(constraint.samples);
  }
  // Each part lists its constraints in configuration order, as they ran.
  std::vector<std::pair<fs::path, std::string>> outputs;
  // The first part decides which files are merged. A file it has must be readable in every other
  // part too, or the merge ends with an exception.
  const auto exists = [&](std::string_view kind) { return fs::exists(parts.front().file(kind)); };
  for (const std::string_view kind : {kLineFiles[0], std::string_view("_aggr"), kLineFiles[1],
                                      kLineFiles[2]}) {
    if (!exists(kind)) continue;
    SplitFile split;
    for (std::size_t p = 0; p < parts.size(); ++p) {
      const std::vector<std::size_t> counts =
          kind == "_aggr" ? std::vector<std::size_t>(samples[p].size(), 1) : samples[p];
      split.pieces.push_back(split_lines(parts[p].file(kind), counts, split.header));
    }
    outputs.emplace_back(base + std::string(kind) + ".csv", join(split, constraints));
  }
  if (exists("_plots")) {
    const bool plot_buffer =
        parts.front().record.at("configuration").at("settings").value("PlotSet/Type", "") ==
        "Plot-Buffer";
    outputs.emplace_back(base + "_plots.csv",
                         join_plots(parts, samples, constraints, plot_buffer ? 3 : 4));
  }
  MergedFiles merged;
  // Also fills in `merged.independence`, so `merged` has to exist before this call.
  const json record = merged_record(parts, constraints, command_line, merged);
  const fs::path record_path = base + "_run.json";
  // The record is added last and so is written after the files it belongs to. Bytes that are not
  // valid UTF-8, possible in paths and arguments, are replaced, where the default handler would
  // throw.
  outputs.emplace_back(record_path,
                       record.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
  // A base name without a directory has no parent path, and there is then nothing to create.
  if (record_path.has_parent_path()) fs::create_directories(record_path.parent_path());
  for (const auto& [path, text] : outputs) {
    write_file(path, text);
    merged.files.push_back(path.string());
  }
  return merged;
}

}  // namespace tavio

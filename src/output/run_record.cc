// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/run_record.h"

#include <openssl/evp.h>

#include <array>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "base/random.h"
#include "model/constraint.h"

namespace tavio {

namespace {

// Fields keep the order written here, which groups them for a reader.
using json = nlohmann::ordered_json;

// ISO 8601 in UTC, to the second: 2026-12-21T03:50:07Z.
std::string iso_time(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  std::array<char, 32> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &utc);
  return std::string(text.data(), length);
}

std::string absolute_path(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  return ignored ? path : absolute.lexically_normal().string();
}

json settings_json(const std::vector<SettingRead>& settings) {
  json object = json::object();
  for (const SettingRead& setting : settings) {
    object[setting.path] = setting.is_list ? json(setting.texts) : json(setting.texts.front());
  }
  return object;
}

json constraint_json(const ConstraintRecord& c) {
  json buffer_index = nullptr;
  json buffer_radius = nullptr;
  json on_required_side = nullptr;
  if (c.buffer) {
    buffer_index = c.buffer->index;
    buffer_radius = c.buffer->radius;
    on_required_side = c.buffer->on_required_side;
  }
  return {
      {"number", c.number},
      {"distance", c.distance},
      {"multiplier", c.multiplier},
      {"sampling_distance", c.distance * c.multiplier},
      {"sample_type", c.sample_type == INSIDE ? "INSIDE" : "OUTSIDE"},
      {"buffer_index", buffer_index},
      {"buffer_radius", buffer_radius},
      {"buffer_on_required_side", on_required_side},
      {"iterations", c.iterations},
      {"runs", c.runs},
      {"skipped_runs",
       {{"fewer_than_two_plots", c.skipped_fewer_than_two_plots},
        {"zero_regression", c.skipped_zero_regressions}}},
      {"trials", c.trials},
      {"duplicate_rejections", c.duplicate_rejections},
      {"wall_time_s", c.wall_time_s},
  };
}

std::string_view outcome_name(RunOutcome::Kind kind) {
  switch (kind) {
    case RunOutcome::Kind::kRunning:
      return "running";
    case RunOutcome::Kind::kCompleted:
      return "completed";
    case RunOutcome::Kind::kError:
      return "error";
    case RunOutcome::Kind::kInterrupted:
      return "interrupted";
  }
  return "error";
}

struct DigestDeleter {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

RunRecord::RunRecord() : start_(std::chrono::system_clock::now()) {
  std::error_code ignored;
  working_directory_ = std::filesystem::current_path(ignored).string();
}

void RunRecord::setConfiguration(const std::string& path) {
  configuration_path_ = path;
  configuration_absolute_path_ = absolute_path(path);
  configuration_sha256_ = sha256_of_file(path);
}

void RunRecord::addDataFile(std::string_view role, const std::string& path, std::size_t plots,
                            std::optional<LayerRecord> layer) {
  std::error_code ignored;
  const std::uintmax_t size = std::filesystem::file_size(path, ignored);
  data_files_.push_back({std::string(role), path, absolute_path(path), ignored ? 0 : size,
                         sha256_of_file(path), plots, std::move(layer)});
}

std::string RunRecord::text(const std::optional<std::string>& error,
                            const std::string& error_detail) const {
  if (!error) return text(RunOutcome{RunOutcome::Kind::kCompleted, "", "", ""});
  return text(RunOutcome{RunOutcome::Kind::kError, *error, error_detail, ""});
}

std::string RunRecord::text(const RunOutcome& outcome) const {
  using Kind = RunOutcome::Kind;
  const auto text_or_null = [](bool present, const std::string& value) {
    return present && !value.empty() ? json(value) : json(nullptr);
  };
  const bool error = outcome.kind == Kind::kError;
  json files = json::array();
  for (const DataFile& file : data_files_) {
    json entry = {{"role", file.role},
                  {"path", file.path},
                  {"absolute_path", file.absolute_path},
                  {"size_bytes", file.size},
                  {"sha256", file.sha256},
                  {"plots", file.plots}};
    if (file.layer) {
      const LayerRecord& layer = *file.layer;
      entry["layer"] = layer.layer;
      entry["features"] = layer.features;
      entry["crs"] = layer.crs_wkt.empty()
                         ? json(nullptr)
                         : json{{"authority", layer.crs_authority.empty()
                                                  ? json(nullptr)
                                                  : json(layer.crs_authority)},
                                {"wkt", layer.crs_wkt}};
    }
    files.push_back(std::move(entry));
  }
  json constraints = json::array();
  for (const ConstraintRecord& constraint : constraints_) {
    constraints.push_back(constraint_json(constraint));
  }
  json record = {
      {"program", {{"name", "tavio"}, {"version", TAVIO_VERSION}}},
      {"command_line", command_line_},
      {"working_directory", working_directory_},
      {"start_time", iso_time(start_)},
      {"end_time", outcome.kind == Kind::kRunning ? json(nullptr)
                                                   : json(iso_time(std::chrono::system_clock::now()))},
      {"outcome", outcome_name(outcome.kind)},
      {"error", error ? json(outcome.error) : json(nullptr)},
      {"error_detail", text_or_null(error, outcome.error_detail)},
      {"signal", text_or_null(outcome.kind == Kind::kInterrupted, outcome.signal)},
      {"seed", seed_ ? json(*seed_) : json(nullptr)},
      {"random_streams", kRandomStreamDerivation},
      {"configuration",
       {{"path", configuration_path_},
        {"absolute_path", configuration_absolute_path_},
        {"sha256", configuration_sha256_},
        {"settings", settings_json(settings_)}}},
      {"coordinates", coordinateKindName(coordinates_)},
      {"distance_unit", crs_ ? "metres" : distanceUnit(coordinates_)},
      {"crs", crs_ ? json{{"authority", crs_->authority.empty() ? json(nullptr)
                                                               : json(crs_->authority)},
                          {"wkt", crs_->wkt}}
                    : json(nullptr)},
      {"data_files", files},
      {"constraints", constraints},
  };
  if (independence_) {
    json shares = json::array();
    for (const MoranShare& share : independence_->shares) {
      const std::optional<double> value = share.share();
      shares.push_back({{"distance", share.distance},
                        {"sample_type", share.sample_type == INSIDE ? "INSIDE" : "OUTSIDE"},
                        {"share", value ? json(*value) : json(nullptr)},
                        {"n", share.tested}});
    }
    record["independence_distance"] =
        independence_->distance ? json(*independence_->distance) : json(nullptr);
    record["independence_shares"] = shares;
  }
  // Texts from data files may hold any bytes; invalid UTF-8 is replaced
  // rather than ending the run.
  return record.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string RunRecord::sha256_of_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::unique_ptr<EVP_MD_CTX, DigestDeleter> context(EVP_MD_CTX_new());
  if (!in || !context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return "";
  std::array<char, 1 << 16> buffer{};
  while (in) {
    in.read(buffer.data(), buffer.size());
    if (in.gcount() > 0 &&
        EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(in.gcount())) != 1) {
      return "";
    }
  }
  if (in.bad()) return "";
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) return "";
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0x0F]);
  }
  return hex;
}

}  // namespace tavio

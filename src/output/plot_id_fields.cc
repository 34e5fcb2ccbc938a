// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/plot_id_fields.h"

#include <cstring>
#include <string_view>

#include "model/plot.h"
#include "model/plot_list.h"

namespace tavio {

namespace {

constexpr std::string_view kPredictorPrefix = "P_";
constexpr std::string_view kResponsePrefix = "/R_";

char* copy_text(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

PlotIdFields::Table& PlotIdFields::table_for(const PlotList& list) {
  for (Table& table : tables_) {
    if (table.list == &list && table.size == list.size()) return table;
  }
  // The first table serves the predictor (or only) list; the response list
  // of Plot-Plot data takes the second.
  Table& table = tables_[tables_[0].list == nullptr || tables_[0].list == &list ? 0 : 1];
  table.list = &list;
  table.size = list.size();
  table.fits = true;
  table.slots.assign(list.size(), Slot{});
  for (std::size_t index = 0; index < list.size(); ++index) {
    const std::string& id = list.byIndex(index).getId();
    if (id.size() >= kSlotBytes) {
      table.fits = false;
      table.slots.clear();
      break;
    }
    Slot& slot = table.slots[index];
    std::memcpy(slot.data(), id.data(), id.size());
    slot.back() = static_cast<char>(id.size());
  }
  return table;
}

char* PlotIdFields::copy_id(char* out, const Slot& slot) {
  // The whole slot in one move; the bytes past the id are overwritten next.
  std::memcpy(out, slot.data(), kSlotBytes);
  return out + static_cast<unsigned char>(slot.back());
}

void PlotIdFields::append(std::string& line, const PlotList& list,
                          const std::vector<const Plot*>& plots) {
  const Table& table = table_for(list);
  if (!table.fits) {
    for (const Plot* plot : plots) line.append(plot->getId()).push_back(',');
    return;
  }
  const std::size_t start = line.size();
  line.resize(start + plots.size() * (kSlotBytes + 1));
  char* out = line.data() + start;
  for (const Plot* plot : plots) {
    out = copy_id(out, table.slots[plot->getIndex()]);
    *out++ = ',';
  }
  line.resize(static_cast<std::size_t>(out - line.data()));
}

void PlotIdFields::append_pairs(std::string& line, const PlotList& predictor_list,
                                const std::vector<const Plot*>& predictors,
                                const PlotList& response_list,
                                const std::vector<const Plot*>& responses, std::size_t pairs) {
  const Table& predictor_table = table_for(predictor_list);
  const Table& response_table = table_for(response_list);
  if (!predictor_table.fits || !response_table.fits) {
    for (std::size_t pair = 0; pair < pairs; ++pair) {
      line.append(kPredictorPrefix).append(predictors[pair]->getId()).append(kResponsePrefix);
      line.append(responses[pair]->getId()).push_back(',');
    }
    return;
  }
  const std::size_t start = line.size();
  constexpr std::size_t kPairBytes =
      kPredictorPrefix.size() + kResponsePrefix.size() + 2 * kSlotBytes + 1;
  line.resize(start + pairs * kPairBytes);
  char* out = line.data() + start;
  for (std::size_t pair = 0; pair < pairs; ++pair) {
    out = copy_text(out, kPredictorPrefix);
    out = copy_id(out, predictor_table.slots[predictors[pair]->getIndex()]);
    out = copy_text(out, kResponsePrefix);
    out = copy_id(out, response_table.slots[responses[pair]->getIndex()]);
    *out++ = ',';
  }
  line.resize(static_cast<std::size_t>(out - line.data()));
}

}  // namespace tavio

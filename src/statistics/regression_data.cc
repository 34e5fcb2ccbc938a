// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics/regression_data.h"

#include "base/logging.h"
#include "base/unset.h"
#include "statistics/report_text.h"

namespace tavio {

namespace {

constexpr std::uint16_t kReportableOrder = 5;

}  // namespace

RegressionData::RegressionData(std::uint16_t order)
    : m_(order, kUnsetDouble), b_(kUnsetDouble), order_(order) {}

void RegressionData::reset(std::uint16_t order) {
  m_.assign(order, kUnsetDouble);
  b_ = kUnsetDouble;
  order_ = order;
  x_ = nullptr;
  y_ = nullptr;
  fitted_.clear();
  sums_.reset();
  n_ = 0;
}

void RegressionData::set_m(int k, double value) {
  if (k < 1 || k > order_) {
    Logging::debug("RegressionData::set_m(", k, ",",
                   Decimals{static_cast<float>(value)}, ") order out of range!");
    return;
  }
  m_[static_cast<std::size_t>(k - 1)] = value;
}

double RegressionData::get_m(int k) const {
  if (k < 1 || k > order_) return kUnsetDouble;
  return m_[static_cast<std::size_t>(k - 1)];
}

void RegressionData::report(std::ostream& out) const {
  out << "y = " << b_ << " + ";
  if (order_ >= 1 && order_ <= kReportableOrder) {
    out << report_value_text(m_[0]) << " x";
    for (std::uint16_t k = 2; k <= order_; ++k) {
      out << " + " << report_value_text(m_[k - 1]) << " x^" << k;
    }
  } else {
    Logging::debug("RegressionData::report() order was greater ", kReportableOrder,
                   " cannot report!");
  }
  out << "\n";
}

}  // namespace tavio

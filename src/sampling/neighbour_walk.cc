// SPDX-License-Identifier: GPL-3.0-or-later
#include "sampling/neighbour_walk.h"

#include <algorithm>
#include <limits>

namespace tavio {

void NeighbourWalk::startTrial(std::size_t n) {
  if (marks_.size() != n || trial_ == std::numeric_limits<std::uint32_t>::max()) {
    marks_.assign(n, 0);
    trial_ = 0;
  }
  ++trial_;
}

}  // namespace tavio

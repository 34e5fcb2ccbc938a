// SPDX-License-Identifier: GPL-3.0-or-later
// Pairing by id, for predictor and response values measured on the same
// plots: each predictor plot is paired with the one response plot of its
// id. The pairing holds only when it is one to one, since a plot without a
// partner, or with two, has no single pair to take part in; a fault names
// the first such id, the predictor plots in their order before the
// response plots in theirs. Both data files give the plots' positions, and
// a plot whose two positions differ points at two data sets that were not
// measured together, which the run reports without stopping.
#ifndef TAVIO_MODEL_PLOT_PAIRING_H_
#define TAVIO_MODEL_PLOT_PAIRING_H_

#include <vector>

#include "model/coordinate_kind.h"

namespace tavio {

class Plot;
class PlotList;

// The response plot of each predictor plot, by the predictor's stable
// number. Throws a TavioException naming the first id that occurs twice in
// either list, the first predictor plot without a response plot of its id,
// or else the first response plot without a predictor plot of its id.
std::vector<const Plot*> pairPlotsById(const PlotList& predictors, const PlotList& responses);

// With `partners` as pairPlotsById gives them: when a response plot lies
// farther than `tolerance` from its predictor plot (distances of `kind`:
// metres for longitude and latitude, else the coordinates' unit), writes one
// WARNING line naming the first such plot, both positions and how many
// plots differ. A tolerance of 0 asks for equal coordinates.
void warnOfMovedPartners(const PlotList& predictors, const std::vector<const Plot*>& partners,
                         CoordinateKind kind, double tolerance);

}  // namespace tavio

#endif  // TAVIO_MODEL_PLOT_PAIRING_H_

# SPDX-License-Identifier: GPL-3.0-or-later
# tavio_thin: maximal samples of plots at least a distance apart.

#' Thin plots to a minimum distance
#'
#' Draws `reps` random samples in which every two plots lie farther apart
#' than `distance`, each as large as its random order allows: the plots are
#' walked in a random order and every plot that is still farther than
#' `distance` from all plots taken so far is taken. This is the thinning
#' that spThin and GeoThinneR run, on planar coordinates or on longitude and
#' latitude (geodesic distances on WGS84, `distance` in metres).
#'
#' @inheritParams tavio_analyse
#' @param distance The distance every two plots of a sample exceed.
#' @param reps The number of samples.
#' @return For a data frame, a data frame with the columns `rep` (the
#'   sample) and `id` (the plot's id), in the order the plots were taken;
#'   for an sf object, a list of `reps` sf objects, the rows of `plots` in
#'   each sample.
#' @examples
#' kept <- tavio_thin(meuse_plots, distance = 250, reps = 3, seed = 5)
#' table(kept$rep)
#' @export
tavio_thin <- function(plots, distance, reps = 1L, seed = NULL, id = "id", x = "x", y = "y",
                       coordinates = NULL) {
  if (!is.numeric(distance) || length(distance) != 1L || !is.finite(distance) || distance < 0) {
    tavio_abort("distance must be one finite number of at least 0")
  }
  reps <- count_argument(reps, "reps", 1, .Machine$integer.max)
  set <- read_plots(plots, id, x, y, coordinates, "plots")
  out <- .thin(set[c("id", "x", "y")], set$coordinates == "lonlat", as.double(distance), reps,
               seed_argument(seed))
  if (!is.null(out$error)) tavio_abort(out$error)
  if (inherits(plots, "sf")) return(lapply(out$samples, function(rows) plots[rows, ]))
  positions <- unlist(out$samples, use.names = FALSE)
  data.frame(rep = rep(seq_along(out$samples), lengths(out$samples)),
             id = if (is.null(id)) positions else plots[[id]][positions])
}

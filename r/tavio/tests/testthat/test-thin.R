# SPDX-License-Identifier: GPL-3.0-or-later
# tavio_thin: every sample keeps its plots farther apart than the distance,
# and no plot left out could have been taken.

# Geodesic distance on a sphere of the WGS84 mean radius, in metres: within
# 0.5% of the ellipsoid's at these latitudes, which the checks allow for.
haversine <- function(lon1, lat1, lon2, lat2) {
  radians <- pi / 180
  a <- sin((lat2 - lat1) * radians / 2)^2 +
    cos(lat1 * radians) * cos(lat2 * radians) * sin((lon2 - lon1) * radians / 2)^2
  2 * 6371008.8 * asin(sqrt(pmin(1, a)))
}

planar_distances <- function(plots, a, b) sqrt((plots$x[a] - plots$x[b])^2 + (plots$y[a] - plots$y[b])^2)

lonlat_distances <- function(plots, a, b) haversine(plots$x[a], plots$y[a], plots$x[b], plots$y[b])

# Checks one sample: taken plots pairwise farther than `distance`, every
# other plot within it of a taken one; `slack` allows for the distances'
# approximation.
expect_maximal_thinning <- function(plots, taken, distance, distances, slack = 0) {
  expect_false(anyDuplicated(taken) > 0)
  pairs <- utils::combn(taken, 2)
  expect_true(all(distances(plots, pairs[1, ], pairs[2, ]) > distance * (1 - slack)))
  for (left in setdiff(seq_len(nrow(plots)), taken)) {
    nearest <- min(distances(plots, rep(left, length(taken)), taken))
    expect_lte(nearest, distance * (1 + slack))
  }
}

test_that("planar thinning gives maximal samples of plots farther apart than the distance", {
  plots <- generated_plots(150, seed = 51)
  kept <- tavio_thin(plots, 120, reps = 4, seed = 8)
  expect_named(kept, c("rep", "id"))
  expect_setequal(unique(kept$rep), 1:4)
  for (rep in 1:4) {
    taken <- match(kept$id[kept$rep == rep], plots$id)
    expect_maximal_thinning(plots, taken, 120, planar_distances)
  }
  expect_identical(tavio_thin(plots, 120, reps = 4, seed = 8), kept)
})

test_that("longitude and latitude are thinned by geodesic metres", {
  plots <- generated_plots(120, seed = 52)
  plots$x <- 179.95 + plots$x / 1000 * 0.1  # across the 180th meridian
  plots$x <- ifelse(plots$x > 180, plots$x - 360, plots$x)
  plots$y <- 61 + plots$y / 1000 * 0.05
  kept <- tavio_thin(plots, 900, reps = 2, seed = 4, coordinates = "lonlat")
  for (rep in 1:2) {
    taken <- match(kept$id[kept$rep == rep], plots$id)
    expect_maximal_thinning(plots, taken, 900, lonlat_distances, slack = 0.005)
  }
})

test_that("thinning an sf object gives one sf object per sample", {
  skip_if_not_installed("sf")
  plots <- generated_plots(80, seed = 53)
  points <- sf::st_as_sf(plots, coords = c("x", "y"), crs = 3035)
  samples <- tavio_thin(points, 100, reps = 3, seed = 2)
  expect_length(samples, 3L)
  for (sample in samples) expect_s3_class(sample, "sf")
  from_table <- tavio_thin(plots, 100, reps = 3, seed = 2)
  expect_identical(samples[[1L]]$id, from_table$id[from_table$rep == 1L])
})

test_that("a thinned sample may hold more than 65,535 plots", {
  side <- 300L
  grid <- data.frame(id = seq_len(side * side), x = rep(seq_len(side), side),
                     y = rep(seq_len(side), each = side))
  kept <- tavio_thin(grid, 0.5, seed = 1)
  expect_equal(nrow(kept), side * side)
  expect_setequal(kept$id, grid$id)
})

test_that("thinning refuses bad arguments", {
  plots <- generated_plots(10)
  expect_error(tavio_thin(plots, -1), "distance must be", class = "tavio_error")
  expect_error(tavio_thin(plots, 10, reps = 0), "reps must be", class = "tavio_error")
  expect_error(tavio_thin(plots, 10, x = "east"), "plots has no column 'east'",
               class = "tavio_error")
})

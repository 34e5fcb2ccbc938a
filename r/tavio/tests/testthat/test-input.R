# SPDX-License-Identifier: GPL-3.0-or-later
# Bad input is refused with a tavio_error that names the column or the row.

analyse_quickly <- function(plots, ...) {
  tavio_analyse(plots, 100, iterations = 5, max_plots = 5, seed = 1, ...)
}

test_that("bad plot tables give a tavio_error naming the column or the row", {
  plots <- generated_plots(20)
  with_text_column <- plots
  with_text_column$predictor <- as.character(plots$predictor)
  with_missing_x <- plots
  with_missing_x$x[5] <- NA
  with_repeated_id <- plots
  with_repeated_id$id[7] <- plots$id[3]
  cases <- list(
    list(plots = plots, args = list(predictor = "elevation"),
         message = "plots has no column 'elevation'"),
    list(plots = plots, args = list(id = "plot"), message = "plots has no column 'plot'"),
    list(plots = with_text_column, args = list(),
         message = "column 'predictor' of plots is not numeric"),
    list(plots = with_missing_x, args = list(),
         message = "plots: row 5 has no valid x coordinate (column 'x')"),
    list(plots = with_repeated_id, args = list(),
         message = "plots: id '3' in row 7 repeats row 3"),
    list(plots = plots, args = list(responses = plots[-2L]),
         message = "responses has no column 'x'"),
    list(plots = plots, args = list(buffers = c(b1 = 10, b2 = 20)),
         message = "plots has no column 'b1'")
  )
  for (case in cases) {
    expect_error(do.call(analyse_quickly, c(list(case$plots), case$args)),
                 case$message, fixed = TRUE, class = "tavio_error")
  }
})

test_that("sf input must be points whose CRS agrees with the coordinates asked for", {
  skip_if_not_installed("sf")
  plots <- generated_plots(20)
  planar <- sf::st_as_sf(plots, coords = c("x", "y"), crs = 3035)
  expect_error(analyse_quickly(sf::st_buffer(planar, 5)),
               "plots: feature 1 is a POLYGON; only POINT geometries are plots",
               fixed = TRUE, class = "tavio_error")
  lonlat <- sf::st_as_sf(transform(plots, x = x / 1000, y = 60 + y / 1000),
                         coords = c("x", "y"), crs = 4326)
  expect_error(analyse_quickly(lonlat, coordinates = "planar"),
               "coordinates = \"planar\" contradicts the CRS of plots: a geographic CRS gives \"lonlat\"",
               fixed = TRUE, class = "tavio_error")
  expect_error(analyse_quickly(planar, coordinates = "lonlat"), "contradicts the CRS",
               class = "tavio_error")
})

test_that("a projected CRS in feet is read in metres", {
  skip_if_not_installed("sf")
  plots <- generated_plots(60)
  us_survey_foot <- 1200 / 3937
  in_feet <- sf::st_as_sf(transform(plots, x = x / us_survey_foot, y = y / us_survey_foot),
                          coords = c("x", "y"), crs = 2227)
  from_feet <- tavio_thin(in_feet, 150, seed = 3)[[1L]]
  expect_identical(from_feet$id, tavio_thin(plots, 150, seed = 3)$id)
})

test_that("a fault of the run is a tavio_error with the library's text", {
  plots <- generated_plots(20)
  expect_error(tavio_analyse(plots, 100, iterations = 500, max_plots = 5, seed = 1,
                             unique = TRUE),
               "^TavioException: ", class = "tavio_error")
  expect_error(tavio_run_config(tempfile(fileext = ".xml")), "^TavioException: ",
               class = "tavio_error")
})

test_that("settings that do not fit the data are refused", {
  plots <- generated_plots(20)
  expect_error(analyse_quickly(plots, scale_of_effect = TRUE),
               "the scale of effect needs Plot-Buffer data", class = "tavio_error")
  plots$b2 <- plots$predictor + 1
  expect_error(analyse_quickly(plots, buffers = c(predictor = 10), scale_of_effect = TRUE),
               "needs two or more buffer radii", class = "tavio_error")
  expect_error(analyse_quickly(plots, functional_stability = list(test = "other")),
               "functional_stability$test must be", fixed = TRUE, class = "tavio_error")
  expect_error(analyse_quickly(plots, threads = 0), "threads must be", class = "tavio_error")
  expect_s3_class(analyse_quickly(plots, threads = 2), "tavio_result")
})

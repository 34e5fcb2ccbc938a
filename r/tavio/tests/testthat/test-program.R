# SPDX-License-Identifier: GPL-3.0-or-later
# The package against the program: the same data, seed and settings give
# the same numbers as the program's result files, to every written digit.

plot_plot_files <- function(predictors, responses) {
  list(predictors.csv = capture_rows(predictors[c("id", "x", "y", "predictor")]),
       responses.csv = capture_rows(responses[c("id", "x", "y", "response")]))
}

plot_plot_inputs <- list(Predictor_Variables = "predictors.csv",
                         Response_Variables = "responses.csv")

test_that("two plot sets paired in order give the program's raw, aggregated and Moran files", {
  predictors <- generated_plots(80, seed = 11)
  responses <- generated_plots(70, seed = 12, first_id = 501L)
  fs <- list(max_order = 3L, percentage = 50L)
  dir <- run_program(plot_plot_files(predictors, responses),
                     configuration("Plot-Plot", plot_plot_inputs, c(50, 120, 200), 60, 15, 7,
                                   moran = TRUE, functional_stability = fs))
  result <- tavio_analyse(predictors, c(50, 120, 200), iterations = 60, max_plots = 15,
                          seed = 7, responses = responses, moran = TRUE,
                          functional_stability = fs)
  expect_result_matches_program(result, dir, moran = TRUE)
  expect_true(all(c("FS_PERC", "FS_OBS", "ORDER_3") %in% names(result$aggregated)))
  from_config <- expect_config_matches_program(dir, moran = TRUE)
  expect_equal(from_config$record$seed, 7)
})

# Co-located plots are, for the program, one table twice with Pairing id,
# and also Plot-Buffer data from coordinates with a single buffer, which
# draws the same samples.
test_that("co-located plots paired by id give the program's files, with Pairing id and one buffer", {
  plots <- generated_plots(90, seed = 21)
  for (type in c("inside", "outside")) {
    result <- tavio_analyse(plots, c(30, 90), type = type, iterations = 50, max_plots = 20,
                            seed = 3, moran = TRUE)
    dir <- run_program(plot_plot_files(plots, plots),
                       configuration("Plot-Plot", plot_plot_inputs, c(30, 90), 50, 20, 3,
                                     sample_type = type, pairing = "id", moran = TRUE))
    expect_result_matches_program(result, dir, moran = TRUE)
    expect_config_matches_program(dir, moran = TRUE)
    files <- list(coordinates.csv = capture_rows(plots[c("id", "x", "y")]),
                  predictors.csv = c("ID;1", capture_rows(plots[c("id", "predictor")])),
                  responses.csv = capture_rows(plots[c("id", "response")]))
    inputs <- list(Plot_Coordinates = "coordinates.csv", Predictor_Variables = "predictors.csv",
                   Response_Variables = "responses.csv")
    dir <- run_program(files, configuration("Plot-Buffer", inputs, c(30, 90), 50, 20, 3,
                                            sample_type = type, moran = TRUE))
    expect_result_matches_program(result, dir, moran = TRUE, pairs = FALSE)
  }
})

test_that("plot-buffer data with the scale of effect and the nested test give the program's files", {
  plots <- generated_plots(70, seed = 31)
  radii <- c(b50 = 50, b150 = 150, b400 = 400)
  for (k in seq_along(radii)) {
    plots[[names(radii)[k]]] <- round(plots$predictor + k * stats::rnorm(nrow(plots)), 4)
  }
  files <- list(
    coordinates.csv = capture_rows(plots[c("id", "x", "y")]),
    predictors.csv = c(paste(c("ID", radii), collapse = ";"),
                       capture_rows(plots[c("id", names(radii))])),
    responses.csv = capture_rows(plots[c("id", "response")]))
  inputs <- list(Plot_Coordinates = "coordinates.csv", Predictor_Variables = "predictors.csv",
                 Response_Variables = "responses.csv")
  fs <- list(max_order = 2L, percentage = 100L, test = "nested")
  dir <- run_program(files, configuration("Plot-Buffer", inputs, c(60, 200, 500), 40, 12, 9,
                                          functional_stability = fs,
                                          extra = "<ScaleOfEffect><Enable>yes</Enable></ScaleOfEffect>"))
  result <- tavio_analyse(plots, c(60, 200, 500), iterations = 40, max_plots = 12, seed = 9,
                          buffers = radii, functional_stability = fs, scale_of_effect = TRUE)
  expect_result_matches_program(result, dir)
  expect_named(result$scale, c("RUN", "CONSTR", "S_TYPE", "C_VALUE", "C_MULTIP", "C_MVALUE",
                               paste0(c("M_", "RR_", "AIC_"), rep(radii, each = 3)), "BEST"))
  expect_setequal(unique(result$samples$role), "plot")
  expect_config_matches_program(dir)
})

test_that("an sf object in longitude and latitude gives the program's lonlat files", {
  skip_if_not_installed("sf")
  to_lonlat <- function(plots) {
    # About 1 km by 1 km near 61 degrees north.
    plots$x <- round(24.9 + plots$x / 1000 * 0.0186, 6)
    plots$y <- round(61.0 + plots$y / 1000 * 0.009, 6)
    plots
  }
  predictors <- to_lonlat(generated_plots(60, seed = 41))
  responses <- to_lonlat(generated_plots(60, seed = 42, first_id = 101L))
  dir <- run_program(plot_plot_files(predictors, responses),
                     configuration("Plot-Plot", plot_plot_inputs, c(80, 250), 40, 10, 5,
                                   coordinates = "lonlat"))
  as_sf <- function(plots) sf::st_as_sf(plots, coords = c("x", "y"), crs = 4326)
  result <- tavio_analyse(as_sf(predictors), c(80, 250), iterations = 40, max_plots = 10,
                          seed = 5, responses = as_sf(responses))
  expect_result_matches_program(result, dir)
  expect_equal(result$record$coordinates, "lonlat")
  expect_config_matches_program(dir)
})

# SPDX-License-Identifier: GPL-3.0-or-later
# The tavio_result object: its tables, the samples' long form, warnings and
# the methods.

small_result <- function(...) {
  tavio_analyse(meuse_plots, c(100, 300), predictor = "elev", response = "log_zinc",
                iterations = 30, max_plots = 12, seed = 6, ...)
}

test_that("a result holds the tables under the program's column names", {
  result <- small_result(moran = TRUE)
  expect_s3_class(result, "tavio_result")
  expect_identical(names(result$raw)[1:18],
                   c("RUN", "DUPLIC", "UNIQUE", "CONSTR", "S_TYPE", "C_VALUE", "C_MULTIP",
                     "C_MVALUE", "M", "B", "#PLOTS", "SST", "SSR", "SSE", "MSE", "F",
                     "R-SQUARE", "R"))
  expect_identical(names(result$moran), c("RUN", "CONSTR", "S_TYPE", "C_VALUE", "C_MVALUE",
                                          "#PLOTS", "I", "E_I", "VAR_I", "Z", "P"))
  expect_identical(names(result$aggregated)[1:6],
                   c("CONSTR", "S_TYPE", "C_VALUE", "C_MULTIP", "C_MVALUE", "RUNS"))
  expect_equal(nrow(result$raw), 60L)
  expect_equal(result$aggregated$C_VALUE, c(100, 300))
  expect_null(small_result()$moran)
  expect_type(result$record, "list")
})

test_that("the samples' long form lists every plot of every sample, pairs by id", {
  result <- small_result()
  samples <- result$samples
  expect_named(samples, c("constraint", "distance", "sample_type", "run", "position", "role",
                          "plot_id", "value"))
  expect_setequal(unique(samples$role), c("predictor", "response"))
  predictors <- samples[samples$role == "predictor", ]
  responses <- samples[samples$role == "response", ]
  expect_identical(predictors$plot_id, responses$plot_id)
  rows <- match(predictors$plot_id, as.character(meuse_plots$id))
  expect_equal(predictors$value, meuse_plots$elev[rows])
  expect_equal(responses$value, meuse_plots$log_zinc[rows])
  # Every sample keeps its plots farther apart than its distance.
  for (key in split(seq_len(nrow(predictors)), list(predictors$constraint, predictors$run),
                    drop = TRUE)) {
    taken <- rows[key]
    if (length(taken) < 2L) next
    pairs <- utils::combn(taken, 2)
    gaps <- sqrt((meuse_plots$x[pairs[1, ]] - meuse_plots$x[pairs[2, ]])^2 +
                   (meuse_plots$y[pairs[1, ]] - meuse_plots$y[pairs[2, ]])^2)
    expect_true(all(gaps > predictors$distance[key[1L]]))
  }
  counts <- table(predictors$constraint, predictors$run)
  expect_equal(as.vector(t(counts)), result$raw$`#PLOTS`)
})

test_that("a constraint without any sample of two plots warns", {
  expect_warning(tavio_analyse(meuse_plots, 1e6, predictor = "elev", response = "log_zinc",
                               iterations = 5, seed = 1, report_zero_regressions = FALSE))
})

test_that("summary, print, plot and as.data.frame show the result", {
  result <- small_result(moran = TRUE)
  summary <- summary(result)
  expect_s3_class(summary, "summary.tavio_result")
  expect_equal(summary$distance, c(100, 300))
  expect_equal(summary$RUNS, result$aggregated$RUNS)
  for (statistic in c("slope", "r_square")) {
    means <- summary[[paste0(statistic, "_mean")]]
    expect_true(all(summary[[paste0(statistic, "_lower")]] <= means))
    expect_true(all(means <= summary[[paste0(statistic, "_upper")]]))
  }
  column <- result$raw$M[result$raw$C_VALUE == 300]
  expect_equal(summary$slope_mean[2], mean(column, na.rm = TRUE))
  expect_true("moran_z_mean" %in% names(summary))
  expect_output(print(result), "Tavio result: 2 distances, 60 samples, seed 6")

  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  drawn <- plot(result, "R-SQUARE")
  expect_false(is.null(drawn))
  expect_error(plot(result, "CONSTR"), "no numeric column", class = "tavio_error")

  expect_identical(as.data.frame(result), result$aggregated)
  expect_identical(as.data.frame(result, table = "raw"), result$raw)
  expect_error(as.data.frame(small_result(), table = "moran"), "no moran table",
               class = "tavio_error")
})

test_that("the package writes no file: no result, no record and no log", {
  plots <- generated_plots(40, seed = 61)
  dir <- tempfile("tavio-files")
  dir.create(dir)
  old <- setwd(dir)
  on.exit(setwd(old))
  writeLines(capture_rows(plots[c("id", "x", "y", "predictor")]), "p.csv")
  writeLines(capture_rows(plots[c("id", "x", "y", "response")]), "r.csv")
  writeLines(configuration("Plot-Plot", list(Predictor_Variables = "p.csv",
                                             Response_Variables = "r.csv"),
                           c(50, 150), 20, 8, 1, moran = TRUE), "tavio.xml")
  before <- list.files(all.files = TRUE, recursive = TRUE)
  tavio_run_config("tavio.xml")
  tavio_analyse(plots, c(50, 150), iterations = 20, max_plots = 8, seed = 1)
  tavio_thin(plots, 100, seed = 1)
  expect_error(tavio_run_config("missing.xml"), class = "tavio_error")
  expect_identical(list.files(all.files = TRUE, recursive = TRUE), before)
})

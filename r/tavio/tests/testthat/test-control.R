# SPDX-License-Identifier: GPL-3.0-or-later
# Following a run: the progress bar, and an interrupt that ends a long run
# after its current sample with nothing left running.

test_that("a run draws its progress bar when asked to", {
  old <- options(tavio.progress = TRUE)
  on.exit(options(old))
  shown <- capture.output(type = "message", {
    result <- tavio_analyse(meuse_plots, c(100, 300), predictor = "elev", response = "log_zinc",
                            iterations = 200, seed = 1)
  })
  bars <- strsplit(paste(shown, collapse = "\n"), "\r", fixed = TRUE)[[1L]]
  bars <- bars[nzchar(bars)]
  expect_match(bars[length(bars)], "^\\|=+\\| 100%")
  expect_gt(length(bars), 10L)
  expect_equal(nrow(result$raw), 400L)
})

test_that("an interrupt stops a long run and leaves the session as it was", {
  skip_on_os("windows")
  plots <- generated_plots(3000, side = 10000, seed = 71)
  threads_before <- length(list.files("/proc/self/task"))
  # The interrupt arrives while the run, which would take minutes, is busy.
  system(sprintf("(sleep 1; kill -INT %d)", Sys.getpid()), wait = FALSE)
  started <- Sys.time()
  outcome <- tryCatch(
    tavio_analyse(plots, seq(10, 400, by = 10), iterations = 65535, seed = 1),
    interrupt = function(condition) "interrupted")
  seconds <- as.numeric(difftime(Sys.time(), started, units = "secs"))
  expect_identical(outcome, "interrupted")
  expect_lt(seconds, 10)
  expect_equal(length(list.files("/proc/self/task")), threads_before)
  expect_s3_class(tavio_analyse(plots, 100, iterations = 5, seed = 2), "tavio_result")
})

test_that("the constraints run on several threads give the results of one", {
  one <- tavio_analyse(meuse_plots, c(100, 200, 300, 400), predictor = "elev",
                       response = "log_zinc", iterations = 50, seed = 3, threads = 1)
  three <- tavio_analyse(meuse_plots, c(100, 200, 300, 400), predictor = "elev",
                         response = "log_zinc", iterations = 50, seed = 3, threads = 3)
  expect_identical(three$raw, one$raw)
  expect_identical(three$aggregated, one$aggregated)
  expect_identical(three$samples, one$samples)
})

# SPDX-License-Identifier: GPL-3.0-or-later
# Running the tavio program on data written by a test, and comparing the
# package's tables with the program's result files.

# The program, from TAVIO_PROGRAM; the test is skipped without it.
program_path <- function() {
  path <- Sys.getenv("TAVIO_PROGRAM")
  testthat::skip_if(path == "" || !file.exists(path),
                    "TAVIO_PROGRAM does not name the tavio program")
  normalizePath(path)
}

# Generated plots: `n` plots on a square of side `side`, with a predictor
# and a response that depends on it.
generated_plots <- function(n, side = 1000, seed = 1, first_id = 1L) {
  set.seed(seed)
  x <- round(stats::runif(n, 0, side), 3)
  y <- round(stats::runif(n, 0, side), 3)
  predictor <- round(stats::rnorm(n, 10, 2), 4)
  data.frame(id = first_id + seq_len(n) - 1L, x = x, y = y, predictor = predictor,
             response = round(2 + 0.5 * predictor + stats::rnorm(n), 4))
}

# The rows of `table` as the lines of a data file.
capture_rows <- function(table) do.call(paste, c(unname(as.list(table)), sep = ";"))

# The XML configuration for the program's run of the same analysis.
configuration <- function(type, input_files, distances, iterations, max_plots, seed,
                          sample_type = "outside", coordinates = "planar", pairing = NULL,
                          moran = FALSE, functional_stability = NULL, multiplier = 1,
                          extra = character()) {
  element <- function(name, value) sprintf("<%s>%s</%s>", name, value, name)
  fs <- if (is.null(functional_stability)) {
    element("FunctionalStability", element("Enable", "no"))
  } else {
    element("FunctionalStability", paste0(
      element("Enable", "yes"), element("Maximum_Order", functional_stability$max_order),
      element("Percentage_Of_Runs", functional_stability$percentage),
      if (!is.null(functional_stability$test)) element("Test", functional_stability$test)))
  }
  c("<Tavio><Configuration>",
    element("Number_Of_Iterations", iterations),
    element("Maximum_Plots_Per_Iteration", max_plots),
    element("Report_Zero_Regressions", "yes"),
    "<DuplicateSamples><Allow>yes</Allow><Retrials>100</Retrials></DuplicateSamples>",
    "<UniqueSamples><Enforce>no</Enforce></UniqueSamples>",
    fs,
    element("Statistics", "yes"), element("WritePlots", "no"),
    element("Random_Seed", seed), element("Log_Level", "ERROR"),
    if (moran) element("SpatialAutocorrelation", element("Enable", "yes")),
    extra,
    "</Configuration><PlotSet>",
    element("Type", type), element("Coordinates", coordinates),
    if (!is.null(pairing)) element("Pairing", pairing),
    element("InputFiles", paste(mapply(element, names(input_files), input_files), collapse = "")),
    "<OutputFiles><BaseName>results</BaseName><TimeStamp>no</TimeStamp></OutputFiles>",
    "<Constraints>", element("Multiplier", multiplier), element("SampleType", sample_type),
    element("Distance", paste(sprintf("<Value>%s</Value>", distances), collapse = "")),
    "</Constraints></PlotSet></Tavio>")
}

# Writes `files` (name = lines) and the configuration into a new directory
# and runs the program there; returns the directory.
run_program <- function(files, config) {
  program <- program_path()
  dir <- tempfile("tavio-program")
  dir.create(dir)
  for (name in names(files)) writeLines(files[[name]], file.path(dir, name))
  writeLines(config, file.path(dir, "tavio.xml"))
  old <- setwd(dir)
  on.exit(setwd(old))
  output <- system2(program, "tavio.xml", stdout = TRUE, stderr = TRUE)
  status <- attr(output, "status")
  if (!is.null(status) && status != 0) {
    stop("the program failed: ", paste(output, collapse = "\n"))
  }
  dir
}

# A result file as a table of texts, the header's names kept.
read_result <- function(dir, name) {
  lines <- readLines(file.path(dir, name))
  fields <- strsplit(lines, ",", fixed = TRUE)
  header <- fields[[1L]]
  rows <- lapply(fields[-1L], function(row) row[seq_along(header)])
  table <- as.data.frame(do.call(rbind, rows), stringsAsFactors = FALSE)
  names(table) <- header
  table
}

# The package's numbers as the program writes them: 10 significant digits,
# INVALID for NA.
as_file_text <- function(values) {
  if (!is.numeric(values)) return(as.character(values))
  text <- sprintf("%.10g", as.double(values))
  text[is.na(values)] <- "INVALID"
  text
}

# A regression coefficient as the raw file writes it: rounded to single
# precision, then six decimals; INVALID for NA or beyond single precision.
as_coefficient_text <- function(values) {
  single <- readBin(writeBin(as.double(values), raw(), size = 4L), "double", size = 4L,
                    n = length(values))
  text <- sprintf("%.6f", single)
  text[!is.finite(single)] <- "INVALID"
  text
}

# Every column of `file` that `table` has too agrees to all written digits.
expect_same_as_file <- function(table, file) {
  testthat::expect_equal(nrow(table), nrow(file))
  shared <- intersect(names(file), names(table))
  testthat::expect_gt(length(shared), 5L)
  for (column in shared) {
    text <- if (column %in% c("M", "B")) as_coefficient_text else as_file_text
    testthat::expect_identical(text(table[[column]]), file[[column]], label = column)
  }
}

# The samples' long form lists, per sample, the plots of the raw file's plot
# columns P_1, P_2, ...: "P_<id>/R_<id>" for the pairs of Plot-Plot data, the
# plot ids of Plot-Buffer data (`pairs = FALSE`, where the predictor plots'
# ids are compared).
expect_samples_match_file <- function(samples, file, pairs) {
  taken <- samples[samples$role != "response", ]
  text <- taken$plot_id
  if (pairs) text <- paste0("P_", text, "/R_", samples$plot_id[samples$role == "response"])
  sample_key <- paste(as_file_text(taken$distance), taken$run)
  listed <- vapply(split(text, factor(sample_key, levels = unique(sample_key))), paste, "",
                   collapse = ",")
  plot_columns <- file[grep("^P_[0-9]+$", names(file))]
  in_file <- apply(plot_columns, 1L, function(row) paste(row[!is.na(row)], collapse = ","))
  expected <- unname(listed[paste(file$C_VALUE, file$RUN)])
  expected[is.na(expected)] <- ""
  testthat::expect_identical(expected, unname(in_file))
}

expect_result_matches_program <- function(result, dir, moran = FALSE,
                                          pairs = any(result$samples$role == "response")) {
  raw_file <- read_result(dir, "results_raw.csv")
  expect_same_as_file(result$raw, raw_file)
  expect_samples_match_file(result$samples, raw_file, pairs)
  scale_file <- file.path(dir, "results_scale.csv")
  testthat::expect_identical(is.null(result$scale), !file.exists(scale_file))
  if (!is.null(result$scale)) expect_same_as_file(result$scale, read_result(dir, "results_scale.csv"))
  expect_same_as_file(result$aggregated, read_result(dir, "results_aggr.csv"))
  if (moran) expect_same_as_file(result$moran, read_result(dir, "results_moran.csv"))
}

# tavio_run_config on the configuration the program ran in `dir` gives the
# program's files too.
expect_config_matches_program <- function(dir, moran = FALSE) {
  old <- setwd(dir)
  on.exit(setwd(old))
  result <- tavio_run_config("tavio.xml")
  expect_result_matches_program(result, dir, moran = moran)
  result
}

# SPDX-License-Identifier: GPL-3.0-or-later
# The tavio_result object: the tables a run handed back, under the result
# files' column names, and the run record.

# A list of equally long columns as a data frame, names kept as they are.
columns_to_frame <- function(columns) {
  rows <- if (length(columns) == 0L) 0L else length(columns[[1L]])
  structure(columns, class = "data.frame", row.names = .set_row_names(rows))
}

yes_no <- function(flag, rows) rep(if (flag) "YES" else "NO", rows)

# The raw table: the sample settings after RUN, and the functional-stability
# order only when the test is on.
raw_table <- function(raw, duplicates, unique, functional_stability) {
  rows <- length(raw$RUN)
  moran_columns <- c("I", "E_I", "VAR_I", "Z", "P")
  kept <- raw[setdiff(names(raw), c(moran_columns, if (!functional_stability) "FS_ORDER"))]
  columns_to_frame(c(kept["RUN"], list(DUPLIC = yes_no(duplicates, rows),
                                       UNIQUE = yes_no(unique, rows)),
                     kept[-1L]))
}

moran_table <- function(raw) {
  columns_to_frame(raw[c("RUN", "CONSTR", "S_TYPE", "C_VALUE", "C_MVALUE", "#PLOTS",
                         "I", "E_I", "VAR_I", "Z", "P")])
}

# The scale-of-effect table: the raw table's RUN and constraint columns, then
# the fits on every radius; NULL when the run had no scale of effect.
scale_table <- function(raw, scale) {
  if (is.null(scale)) return(NULL)
  columns_to_frame(c(raw[c("RUN", "CONSTR", "S_TYPE", "C_VALUE", "C_MULTIP", "C_MVALUE")], scale))
}

samples_table <- function(samples) {
  if (is.null(samples)) {
    samples <- list(constraint = integer(), distance = double(), sample_type = character(),
                    run = integer(), position = integer(), role = character(),
                    plot_id = character(), value = double())
  }
  columns_to_frame(samples)
}

# Turns what the C++ side handed back into a tavio_result, or raises its
# fault. `settings` says which optional tables and columns the run has:
# duplicates, unique, functional_stability and moran.
tavio_result <- function(out, settings) {
  if (!is.null(out$error)) tavio_abort(out$error, record = out$record)
  for (text in out$warnings) warning(text, call. = FALSE)
  structure(
    list(aggregated = columns_to_frame(out$aggregated),
         raw = raw_table(out$raw, settings$duplicates, settings$unique,
                         settings$functional_stability),
         moran = if (settings$moran) moran_table(out$raw) else NULL,
         scale = scale_table(out$raw, out$scale),
         samples = samples_table(out$samples),
         record = out$record),
    class = "tavio_result"
  )
}

#' Run a configuration file of the tavio program
#'
#' Reads the XML configuration at `path` and the data files it names, runs
#' it as the `tavio` program would and returns the results instead of
#' writing them: no result file, no run record file and no log are written,
#' and no question is asked. Data file names in the configuration are taken
#' relative to the working directory, as the program takes them.
#'
#' @param path The configuration file.
#' @return A `tavio_result`, as [tavio_analyse()] returns it.
#' @examples
#' dir <- tempfile("tavio")
#' dir.create(dir)
#' utils::write.table(meuse_plots[, c("id", "x", "y", "elev")], file.path(dir, "p.csv"),
#'                    sep = ";", row.names = FALSE, col.names = FALSE)
#' utils::write.table(meuse_plots[, c("id", "x", "y", "log_zinc")], file.path(dir, "r.csv"),
#'                    sep = ";", row.names = FALSE, col.names = FALSE)
#' writeLines(c(
#'   "<Tavio><Configuration>",
#'   "<Number_Of_Iterations>50</Number_Of_Iterations>",
#'   "<Maximum_Plots_Per_Iteration>20</Maximum_Plots_Per_Iteration>",
#'   "<Report_Zero_Regressions>yes</Report_Zero_Regressions>",
#'   "<DuplicateSamples><Allow>yes</Allow><Retrials>100</Retrials></DuplicateSamples>",
#'   "<UniqueSamples><Enforce>no</Enforce></UniqueSamples>",
#'   "<FunctionalStability><Enable>no</Enable></FunctionalStability>",
#'   "<Statistics>yes</Statistics><WritePlots>no</WritePlots>",
#'   "<Random_Seed>7</Random_Seed></Configuration>",
#'   "<PlotSet><Type>Plot-Plot</Type><InputFiles>",
#'   "<Predictor_Variables>p.csv</Predictor_Variables>",
#'   "<Response_Variables>r.csv</Response_Variables></InputFiles>",
#'   "<OutputFiles><BaseName>results</BaseName><TimeStamp>no</TimeStamp></OutputFiles>",
#'   "<Constraints><Multiplier>1</Multiplier><SampleType>outside</SampleType>",
#'   "<Distance><Value>100</Value><Value>300</Value></Distance></Constraints>",
#'   "</PlotSet></Tavio>"), file.path(dir, "tavio.xml"))
#' old <- setwd(dir)
#' result <- tavio_run_config("tavio.xml")
#' setwd(old)
#' summary(result)
#' @export
tavio_run_config <- function(path) {
  if (!is.character(path) || length(path) != 1L || is.na(path)) {
    tavio_abort("path must be the name of one configuration file")
  }
  out <- .run_configuration(path, show_progress())
  settings <- out$record$configuration$settings
  flag <- function(name) isTRUE(settings[[name]] %in% c("yes", "YES"))
  tavio_result(out, list(
    duplicates = flag("Configuration/DuplicateSamples/Allow"),
    unique = flag("Configuration/UniqueSamples/Enforce"),
    functional_stability = flag("Configuration/FunctionalStability/Enable"),
    moran = flag("Configuration/SpatialAutocorrelation/Enable") &&
      flag("Configuration/Statistics")
  ))
}

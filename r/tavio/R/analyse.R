# SPDX-License-Identifier: GPL-3.0-or-later
# tavio_analyse: the analysis on plots held in R, and the checks of its
# arguments.

#' Distance-constrained samples of plots and a regression in every sample
#'
#' For every distance, draws `iterations` random samples of at most
#' `max_plots` plots whose every two plots lie farther apart (`"outside"`)
#' or closer together (`"inside"`) than the distance times `multiplier`,
#' fits the response on the predictor by least squares in every sample and
#' summarises the fits per distance. Nothing is written to disk.
#'
#' Three kinds of data are read:
#' * co-located plots (the default): one table whose columns `predictor` and
#'   `response` were measured on the same plots; only its plots are sampled
#'   and the ids must be distinct;
#' * two sets of plots: `plots` carries the predictor, `responses` (a data
#'   frame or sf object) the response; each set is sampled and the k-th plot
#'   taken from one is paired with the k-th plot taken from the other;
#' * buffers: `buffers` maps predictor columns of `plots` to buffer radii,
#'   such as `c(elev_100 = 100, elev_250 = 250)`; each constraint uses the
#'   buffer whose radius lies closest to its distance from below
#'   (`"outside"`) or from above (`"inside"`).
#'
#' An sf object of POINT geometries gives its coordinates and, through its
#' CRS, their kind: a geographic CRS means longitude and latitude with
#' geodesic distances in metres on WGS84, a projected CRS planar metres
#' (other linear units are converted). `coordinates` sets the kind for data
#' without a CRS; given with a CRS, it must agree with it. Missing values
#' (`NA`) among the predictor and response values are the program's INVALID
#' values.
#'
#' Conditions of the run that do not stop it become R warnings. A long run
#' shows a progress bar on the console in interactive sessions
#' (`options(tavio.progress = FALSE)` turns it off, `TRUE` shows it in any
#' session) and ends cleanly on an interrupt (Ctrl-C or Esc) after its
#' current sample.
#'
#' @param plots A data frame, or an sf object of POINT geometries.
#' @param distances The constraint distances, in the units of the
#'   coordinates (metres for longitude and latitude).
#' @param type `"outside"` or `"inside"`.
#' @param iterations Samples per distance, 0 to 65535.
#' @param max_plots The most plots in one sample, 0 to 65535.
#' @param multiplier Every distance is multiplied by it for sampling.
#' @param seed `NULL` (the clock seeds the generator) or an integer from 0 to
#'   4294967295, for a run that can be repeated.
#' @param id,x,y Column names of the plot ids and of the coordinates (`x`
#'   and `y` are not used with sf objects). `id = NULL` numbers the plots by
#'   row.
#' @param predictor,response Column names of the predictor and the response.
#' @param responses `NULL`, or the plots carrying the response (a data frame
#'   or sf object with the columns `id`, `x`, `y` and `response`).
#' @param buffers `NULL`, or a named numeric vector: predictor column of
#'   `plots` = buffer radius.
#' @param coordinates `NULL`, `"planar"` or `"lonlat"`.
#' @param moran Compute Moran's I of every sample's residuals.
#' @param moran_weights `"inverse"` (1/d) or `"inverse_squared"` (1/d²).
#' @param functional_stability `NULL` (off) or a list with the elements
#'   `max_order` (1 to 5, default 3), `percentage` (1 to 100, default 100)
#'   and `test` (`"documented"`, the order's own F test, or `"nested"`, the
#'   partial F test of each order against the one below).
#' @param duplicates May a sample repeat an earlier one of its distance?
#' @param retrials Trials beyond the first before a repeated sample stops
#'   the run (when `duplicates` is `FALSE`).
#' @param unique Forbid a plot to appear in two samples of a distance.
#' @param report_zero_regressions Keep samples with fewer than two plots or a
#'   fitted line of exactly zero in the results.
#' @param scale_of_effect With buffers (two or more): fit every sample with
#'   every buffer's predictor too, giving the table `scale` and the
#'   aggregated scale-of-effect columns.
#' @param threads `NULL` (every processor) or the number of threads, 1 to
#'   1024, that run the constraints at once. Every constraint draws from a
#'   random stream of its own, so the results are the same for every
#'   number of threads.
#'
#' @return A `tavio_result`: a list with the data frames `aggregated` (one
#'   row per distance), `raw` (one row per sample), `moran` (one row per
#'   sample, `NULL` when `moran` is off), `scale` (one row per sample: its
#'   fit on every buffer radius and the best radius, `NULL` when
#'   `scale_of_effect` is off) and `samples` (one row per plot of
#'   a sample: constraint, distance, sample_type, run, position, role,
#'   plot_id, value), under the column names of the program's result files,
#'   and `record`, the run record as a list.
#' @seealso [tavio_thin()], [tavio_run_config()], [summary.tavio_result()]
#' @examples
#' result <- tavio_analyse(meuse_plots, distances = c(100, 200, 400),
#'                         predictor = "elev", response = "log_zinc",
#'                         iterations = 100, max_plots = 20, seed = 1)
#' result
#' head(result$aggregated[, c("C_VALUE", "RUNS", "RR-MEAN")])
#' @export
tavio_analyse <- function(plots, distances, type = c("outside", "inside"), iterations = 1000L,
                          max_plots = 30L, multiplier = 1, seed = NULL,
                          id = "id", x = "x", y = "y", predictor = "predictor",
                          response = "response", responses = NULL, buffers = NULL,
                          coordinates = NULL, moran = FALSE, moran_weights = "inverse",
                          functional_stability = NULL, duplicates = TRUE, retrials = 100L,
                          unique = FALSE, report_zero_regressions = TRUE,
                          scale_of_effect = FALSE, threads = NULL) {
  type <- match.arg(type)
  moran_weights <- match.arg(moran_weights, c("inverse", "inverse_squared"))
  if (!is.null(responses) && !is.null(buffers)) {
    tavio_abort("give either responses or buffers, not both")
  }
  check_distances(distances)
  fs <- functional_stability_settings(functional_stability)
  settings <- list(
    iterations = count_argument(iterations, "iterations", 0, 65535),
    max_plots = count_argument(max_plots, "max_plots", 0, 65535),
    multiplier = positive_argument(multiplier, "multiplier"),
    seed = seed_argument(seed),
    distances = as.double(distances),
    type = type,
    moran = flag_argument(moran, "moran"),
    moran_weights = moran_weights,
    functional_stability = fs$enabled,
    max_order = fs$max_order,
    percentage = fs$percentage,
    test = fs$test,
    duplicates = flag_argument(duplicates, "duplicates"),
    retrials = count_argument(retrials, "retrials", 0, .Machine$integer.max),
    unique = flag_argument(unique, "unique"),
    report_zero_regressions = flag_argument(report_zero_regressions, "report_zero_regressions"),
    scale_of_effect = flag_argument(scale_of_effect, "scale_of_effect"),
    threads = if (is.null(threads)) 0L else count_argument(threads, "threads", 1, 1024)
  )
  data <- analysis_data(plots, responses, buffers, id, x, y, predictor, response, coordinates)
  settings$data_kind <- data$kind
  settings$coordinates <- data$coordinates
  out <- .analyse(data$plots, settings, show_progress())
  tavio_result(out, settings)
}

# The plots in the form the C++ side reads, by the kind of data.
analysis_data <- function(plots, responses, buffers, id, x, y, predictor, response,
                          coordinates) {
  set <- read_plots(plots, id, x, y, coordinates, "plots")
  if (!is.null(buffers)) {
    if (!is.numeric(buffers) || is.null(names(buffers)) || length(buffers) == 0L ||
        any(names(buffers) == "") || anyNA(buffers)) {
      tavio_abort("buffers must be a named numeric vector: predictor column = radius")
    }
    predictors <- lapply(names(buffers), numeric_column, table = set$table, table_name = "plots")
    return(list(kind = "buffers", coordinates = set$coordinates,
                plots = list(id = set$id, x = set$x, y = set$y, radii = unname(as.double(buffers)),
                             predictors = predictors,
                             response = numeric_column(set$table, response, "plots"))))
  }
  predictors <- list(id = set$id, x = set$x, y = set$y,
                     value = numeric_column(set$table, predictor, "plots"))
  if (is.null(responses)) {
    check_unique_ids(set$id, id, "plots")
    return(list(kind = "colocated", coordinates = set$coordinates,
                plots = list(predictors = predictors,
                             responses = list(id = set$id, x = set$x, y = set$y,
                                              value = numeric_column(set$table, response, "plots")))))
  }
  response_set <- read_plots(responses, id, x, y, coordinates, "responses")
  if (response_set$coordinates != set$coordinates) {
    tavio_abort(sprintf("plots has %s coordinates but responses has %s coordinates",
                        set$coordinates, response_set$coordinates))
  }
  list(kind = "pairs", coordinates = set$coordinates,
       plots = list(predictors = predictors,
                    responses = list(id = response_set$id, x = response_set$x, y = response_set$y,
                                     value = numeric_column(response_set$table, response,
                                                            "responses"))))
}

show_progress <- function() isTRUE(getOption("tavio.progress", interactive()))

check_distances <- function(distances) {
  if (!is.numeric(distances) || length(distances) == 0L || any(!is.finite(distances)) ||
      any(distances < 0)) {
    tavio_abort("distances must be one or more finite numbers of at least 0")
  }
}

count_argument <- function(value, name, lowest, highest) {
  if (!is.numeric(value) || length(value) != 1L || is.na(value) || value != round(value) ||
      value < lowest || value > highest) {
    tavio_abort(sprintf("%s must be a whole number from %s to %s", name,
                        format(lowest), format(highest, scientific = FALSE)))
  }
  as.integer(value)
}

positive_argument <- function(value, name) {
  if (!is.numeric(value) || length(value) != 1L || !is.finite(value) || value < 0) {
    tavio_abort(sprintf("%s must be one finite number of at least 0", name))
  }
  as.double(value)
}

flag_argument <- function(value, name) {
  if (!is.logical(value) || length(value) != 1L || is.na(value)) {
    tavio_abort(sprintf("%s must be TRUE or FALSE", name))
  }
  value
}

seed_argument <- function(seed) {
  if (is.null(seed)) return(NULL)
  if (!is.numeric(seed) || length(seed) != 1L || is.na(seed) || seed != round(seed) ||
      seed < 0 || seed > 4294967295) {
    tavio_abort("seed must be NULL or a whole number from 0 to 4294967295")
  }
  as.double(seed)
}

test_argument <- function(test) {
  if (!is.character(test) || length(test) != 1L || !test %in% c("documented", "nested")) {
    tavio_abort("functional_stability$test must be \"documented\" or \"nested\"")
  }
  test
}

# The functional-stability settings from NULL or a list of max_order,
# percentage and test.
functional_stability_settings <- function(functional_stability) {
  defaults <- list(max_order = 3L, percentage = 100L, test = "documented")
  if (is.null(functional_stability)) return(c(list(enabled = FALSE), defaults))
  if (!is.list(functional_stability) ||
      !all(names(functional_stability) %in% names(defaults))) {
    tavio_abort("functional_stability must be NULL or a list of max_order, percentage and test")
  }
  fs <- utils::modifyList(defaults, functional_stability)
  list(enabled = TRUE,
       max_order = count_argument(fs$max_order, "functional_stability$max_order", 1, 5),
       percentage = count_argument(fs$percentage, "functional_stability$percentage", 1, 100),
       test = test_argument(fs$test))
}

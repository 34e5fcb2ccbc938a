# SPDX-License-Identifier: GPL-3.0-or-later
# Reading plots out of data frames and sf objects: the ids, the coordinates
# and their kind, and numeric value columns, with errors that name the
# column or the row at fault.

# Raises an error of class tavio_error; `record` is the run record, when
# the run made one.
tavio_abort <- function(message, record = NULL) {
  condition <- structure(
    class = c("tavio_error", "error", "condition"),
    list(message = message, call = NULL, record = record)
  )
  stop(condition)
}

# The number in the error texts: the row of a data frame, 1-based.
first_row <- function(rows) which(rows)[1L]

# Checks that `table` has a numeric column `name`; returns it as double.
numeric_column <- function(table, name, table_name) {
  if (!is.character(name) || length(name) != 1L || is.na(name)) {
    tavio_abort(sprintf("the column name for %s must be one text", table_name))
  }
  if (!name %in% names(table)) {
    tavio_abort(sprintf("%s has no column '%s'", table_name, name))
  }
  column <- table[[name]]
  if (!is.numeric(column)) {
    tavio_abort(sprintf("column '%s' of %s is not numeric (it is %s)", name, table_name,
                        class(column)[1L]))
  }
  as.double(column)
}

# The ids of `table` as text: column `id`, or the row numbers when `id` is
# NULL. Missing ids are refused.
id_column <- function(table, id, table_name) {
  if (is.null(id)) return(as.character(seq_len(nrow(table))))
  if (!is.character(id) || length(id) != 1L || !id %in% names(table)) {
    tavio_abort(sprintf("%s has no column '%s'", table_name, paste(id, collapse = " ")))
  }
  ids <- as.character(table[[id]])
  missing <- is.na(ids) | ids == ""
  if (any(missing)) {
    tavio_abort(sprintf("column '%s' of %s has no id in row %d", id, table_name,
                        first_row(missing)))
  }
  ids
}

# The coordinate kind asked for: NULL (the data decide), "planar" or "lonlat".
check_coordinates_argument <- function(coordinates) {
  if (is.null(coordinates)) return(NULL)
  if (!is.character(coordinates) || length(coordinates) != 1L ||
      !coordinates %in% c("planar", "lonlat")) {
    tavio_abort("coordinates must be NULL, \"planar\" or \"lonlat\"")
  }
  coordinates
}

# The coordinate kind and the factor to metres that an sf object's CRS
# implies; list(kind = NULL) when it has none.
crs_coordinates <- function(plots) {
  crs <- sf::st_crs(plots)
  if (is.na(crs)) return(list(kind = NULL, to_metres = 1, name = "no CRS"))
  if (isTRUE(sf::st_is_longlat(crs))) {
    return(list(kind = "lonlat", to_metres = 1, name = "a geographic CRS"))
  }
  unit <- crs$ud_unit
  to_metres <- if (is.null(unit)) 1 else as.numeric(units::set_units(unit, "m", mode = "standard"))
  list(kind = "planar", to_metres = to_metres, name = "a projected CRS")
}

# The geometry of an sf object as x and y, after checking that every
# feature is one point.
point_coordinates <- function(plots, table_name) {
  types <- as.character(sf::st_geometry_type(plots, by_geometry = TRUE))
  not_point <- types != "POINT"
  if (any(not_point)) {
    row <- first_row(not_point)
    tavio_abort(sprintf("%s: feature %d is a %s; only POINT geometries are plots",
                        table_name, row, types[row]))
  }
  xy <- sf::st_coordinates(plots)
  if (nrow(xy) != nrow(plots)) {
    tavio_abort(sprintf("%s: every feature must be one point", table_name))
  }
  list(x = unname(xy[, 1L]), y = unname(xy[, 2L]))
}

# The plots of a data frame or an sf object of points: list(id, x, y,
# coordinates, table), `table` the attributes without the geometry. An sf
# object's CRS decides the coordinates; `coordinates` applies when there is
# no CRS and must agree with it otherwise.
read_plots <- function(plots, id, x, y, coordinates, table_name) {
  coordinates <- check_coordinates_argument(coordinates)
  if (inherits(plots, "sf")) {
    if (!requireNamespace("sf", quietly = TRUE)) {
      tavio_abort("reading an sf object needs the package sf")
    }
    xy <- point_coordinates(plots, table_name)
    crs <- crs_coordinates(plots)
    if (!is.null(crs$kind) && !is.null(coordinates) && coordinates != crs$kind) {
      tavio_abort(sprintf(
        "coordinates = \"%s\" contradicts the CRS of %s: %s gives \"%s\" coordinates",
        coordinates, table_name, crs$name, crs$kind))
    }
    kind <- if (is.null(crs$kind)) coordinates else crs$kind
    table <- sf::st_drop_geometry(plots)
    xy$x <- xy$x * crs$to_metres
    xy$y <- xy$y * crs$to_metres
    columns <- c(x = "x", y = "y")
  } else if (is.data.frame(plots)) {
    table <- plots
    xy <- list(x = numeric_column(table, x, table_name), y = numeric_column(table, y, table_name))
    kind <- coordinates
    columns <- c(x = x, y = y)
  } else {
    tavio_abort(sprintf("%s must be a data frame or an sf object of points", table_name))
  }
  for (axis in c("x", "y")) {
    missing <- !is.finite(xy[[axis]])
    if (any(missing)) {
      tavio_abort(sprintf("%s: row %d has no valid %s coordinate (column '%s')",
                          table_name, first_row(missing), axis, columns[[axis]]))
    }
  }
  list(id = id_column(table, id, table_name), x = xy$x, y = xy$y,
       coordinates = if (is.null(kind)) "planar" else kind, table = table)
}

# Refuses a repeated id: co-located data pair the two columns by id.
check_unique_ids <- function(ids, id, table_name) {
  repeated <- duplicated(ids)
  if (any(repeated)) {
    row <- first_row(repeated)
    tavio_abort(sprintf("%s: id '%s' in row %d repeats row %d (column '%s'); co-located plots need distinct ids",
                        table_name, ids[row], row, match(ids[row], ids), id))
  }
}

# SPDX-License-Identifier: GPL-3.0-or-later
# Runs at install time (man/CMakeLists.txt sets its variables): generates the
# manual page for the prefix installed to and installs it.
set(page "${TAVIO_MANUAL_STAGING}/tavio.1")
file(MAKE_DIRECTORY "${TAVIO_MANUAL_STAGING}")
execute_process(COMMAND "${TAVIO_MANUAL_GENERATOR}" man "${TAVIO_MANUAL_TEMPLATE}" "${page}"
                        "${CMAKE_INSTALL_PREFIX}/${TAVIO_EXAMPLES_SUBDIR}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the manual page could not be generated")
endif()
file(INSTALL "${page}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${TAVIO_MAN_SUBDIR}/man1")

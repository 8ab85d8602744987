# Run after a test program is linked (tev_tests in TevLibrary.cmake): lists
# the program's cases (--gtest_list_tests) and writes the CTest file that
# runs them in groups, one process per group instead of one per case.
#
# A group is the cases of one test suite on one backend (the /Sqlite and
# /Postgres halves of a database suite apart), named
# `<suite>/<backend>` (`Backends/FileJournalKills/Postgres`), or `<suite>`
# for a suite without backends. A suite of more than GROUP_SIZE cases on one
# backend is split into equal parts, named with `#1`, `#2` ... appended, so
# that no single entry holds up the end of a parallel run. `ctest -R` by
# suite or backend therefore still chooses what runs; a failing case is
# named in the entry's output (gtest's "[  FAILED  ]" lines).
#
# Each entry's cost is its share of the suite's committed cost hint (COST_HINTS,
# tests/ctest-cost-hints.txt: seconds of a whole run), else its number of
# cases, a PostgreSQL case counted three times, so that a run without CTest's
# own cost data starts the long groups first and the end of the run is not
# held up by one long entry started late. An entry whose cases were all skipped is reported skipped (the test
# entry prints TEV_EVERY_CASE_SKIPPED, see tests/support/test_main.cpp).
#
# A PostgreSQL entry takes two of CTest's processors (PROCESSORS 2): its
# cases run in two processes that take turns at every statement, the test
# program and its server process, and the server's share of the CPU is
# about as large as the program's. Counted as one, a run of -jN had twice
# N processes running whenever it ran PostgreSQL entries alone.
#
# Input (-D): TEST_EXECUTABLE, TEST_WORKING_DIR, TEST_EXTRA_ARGS,
# TEST_PROPERTIES, GROUP_SIZE, COST_HINTS, CTEST_FILE, TEST_TARGET.

cmake_minimum_required(VERSION 3.20)

execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "Listing the cases of ${TEST_EXECUTABLE} failed (${result}):\n${listing}\n${listing_errors}")
endif()

# Cost hints: "<suite>/<backend> <seconds>" lines, # comments.
if(DEFINED COST_HINTS AND EXISTS "${COST_HINTS}")
  file(STRINGS "${COST_HINTS}" hint_lines REGEX "^[^#]")
  foreach(h IN LISTS hint_lines)
    if(h MATCHES "^([^ ]+) +([0-9]+)$")
      string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" hint_var)
      set(hint_${hint_var} "${CMAKE_MATCH_2}")
    endif()
  endforeach()
endif()

# Group key -> its cases, in the order listed.
set(groups "")
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
foreach(line IN LISTS lines)
  # Drop gtest's comments (# GetParam() = ..., # TypeParam = ...).
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^[^ ]")
    set(suite "${line}")
    continue()
  endif()
  string(STRIP "${line}" case)
  if(suite STREQUAL "" OR case MATCHES "^DISABLED_" OR suite MATCHES "(^|/)DISABLED_")
    continue()
  endif()
  string(REGEX REPLACE "\\.$" "" suite_name "${suite}")
  if(case MATCHES "/(Sqlite|Postgres)$")
    set(key "${suite_name}/${CMAKE_MATCH_1}")
  else()
    set(key "${suite_name}")
  endif()
  # Keys become variable names: keep them to safe characters.
  string(MAKE_C_IDENTIFIER "${key}" var)
  if(NOT DEFINED group_${var})
    list(APPEND groups "${var}")
    set(name_${var} "${key}")
    set(group_${var} "")
  endif()
  list(APPEND group_${var} "${suite}${case}")
endforeach()

set(script "")
set(props "")
foreach(p IN LISTS TEST_PROPERTIES)
  string(APPEND props " [==[${p}]==]")
endforeach()
set(extra "")
foreach(a IN LISTS TEST_EXTRA_ARGS)
  string(APPEND extra " [==[${a}]==]")
endforeach()
set(entries 0)
foreach(var IN LISTS groups)
  set(cases ${group_${var}})
  list(LENGTH cases count)
  math(EXPR parts "(${count} + ${GROUP_SIZE} - 1) / ${GROUP_SIZE}")
  set(weight 1)
  set(processors "")
  if(name_${var} MATCHES "/Postgres$")
    set(weight 3)
    set(processors " PROCESSORS 2")
  endif()
  set(first 0)
  foreach(part RANGE 1 ${parts})
    # Equal parts: the first (count % parts) take one case more.
    math(EXPR size "${count} / ${parts}")
    math(EXPR longer "${count} % ${parts}")
    if(part LESS_EQUAL longer)
      math(EXPR size "${size} + 1")
    endif()
    math(EXPR last "${first} + ${size} - 1")
    set(filter "")
    foreach(i RANGE ${first} ${last})
      list(GET cases ${i} c)
      if(filter STREQUAL "")
        set(filter "${c}")
      else()
        string(APPEND filter ":${c}")
      endif()
    endforeach()
    math(EXPR first "${last} + 1")
    set(name "${name_${var}}")
    if(parts GREATER 1)
      string(APPEND name "#${part}")
    endif()
    if(DEFINED hint_${var})
      # The hint shared by the parts in proportion to their cases, at least 1.
      math(EXPR cost "(${hint_${var}} * ${size} + ${count} - 1) / ${count}")
    else()
      math(EXPR cost "${size} * ${weight}")
    endif()
    string(APPEND script
      "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==]${extra})\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
      " COST ${cost}${processors} SKIP_REGULAR_EXPRESSION [==[TEV_EVERY_CASE_SKIPPED]==]${props})\n")
    math(EXPR entries "${entries} + 1")
  endforeach()
endforeach()
string(APPEND script "set(${TEST_TARGET}_ENTRIES ${entries})\n")
file(WRITE "${CTEST_FILE}" "${script}")

# Every folder under src/ is an area with two libraries:
#
# - tev_<area>: the logic, the .cpp files of the folder and its subfolders
#   except ui/. It links DEPS and never Qt Widgets: it does not get the
#   widgets' include path, and the configuration fails when a logic library
#   reaches Qt6::Widgets or Qt6::PrintSupport through its links.
# - tev_<area>_ui: the screens, the .cpp files under <area>/ui/, linked to
#   tev_<area>, the ui libraries of the DEPS areas, UI_DEPS and Qt Widgets.
#
# A folder with no sources yet gives an interface library, so that
# dependants can already link to it.
#
# `tev_library(<name> WIRING DEPS ...)` is the program's wiring (src/main/):
# one library that connects every area's logic and screens, so it links the
# ui libraries of its DEPS and Qt Widgets and is not a logic library.

# The libraries that make a logic library a widget library.
set(TEV_WIDGET_LIBRARIES Qt6::Widgets Qt::Widgets Qt6::PrintSupport Qt::PrintSupport)

# One library from `srcs`: static when there is a .cpp file, else interface.
function(_tev_add_library target srcs deps)
  set(cpp ${srcs})
  list(FILTER cpp INCLUDE REGEX ".*\\.cpp$")
  if(cpp)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${deps})
    target_compile_options(${target} PRIVATE -Wall -Wextra)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${deps})
  endif()
endfunction()

function(tev_library name)
  cmake_parse_arguments(ARG "WIRING" "" "DEPS;UI_DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  list(FILTER srcs EXCLUDE REGEX ".*/main\\.cpp$")
  # a program/ folder holds a companion program's own sources, built on their own
  list(FILTER srcs EXCLUDE REGEX ".*/program/.*")
  set(logic "")
  set(ui "")
  foreach(f ${srcs})
    file(RELATIVE_PATH rel ${dir} ${f})
    if(rel MATCHES "(^|/)ui/")
      list(APPEND ui ${f})
    else()
      list(APPEND logic ${f})
    endif()
  endforeach()

  # Screens use the screens of the areas they build on.
  set(ui_deps ${ARG_UI_DEPS})
  foreach(d ${ARG_DEPS})
    if(d MATCHES "^tev_" AND TARGET ${d}_ui)
      list(APPEND ui_deps ${d}_ui)
    endif()
  endforeach()

  if(ARG_WIRING)
    _tev_add_library(tev_${name} "${srcs}" "${ARG_DEPS};${ui_deps};Qt6::Widgets")
    return()
  endif()

  _tev_add_library(tev_${name} "${logic}" "${ARG_DEPS}")
  set_property(GLOBAL APPEND PROPERTY TEV_LOGIC_LIBRARIES tev_${name})
  _tev_add_library(tev_${name}_ui "${ui}" "tev_${name};${ui_deps};Qt6::Widgets")
endfunction()

# The links of a target as written, without the generator-expression
# wrappers CMake adds ($<LINK_ONLY:...>) and the directory markers of links
# made from another folder (::@...).
function(_tev_links target out)
  get_target_property(type ${target} TYPE)
  set(links "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(own ${target} LINK_LIBRARIES)
    if(own)
      list(APPEND links ${own})
    endif()
  endif()
  get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
  if(iface)
    list(APPEND links ${iface})
  endif()
  set(clean "")
  foreach(l ${links})
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
    if(NOT l MATCHES "^::@")
      list(APPEND clean ${l})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES clean)
  set(${out} ${clean} PARENT_SCOPE)
endfunction()

# Walks the links of `target` through the tev_* libraries; sets `out` to the
# chain that ends in a widget library, or to "" when none is reached.
function(_tev_widget_chain target chain seen out)
  _tev_links(${target} links)
  foreach(l ${links})
    if(l IN_LIST TEV_WIDGET_LIBRARIES)
      set(${out} "${chain} -> ${l}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  foreach(l ${links})
    if(l MATCHES "^tev_" AND TARGET ${l} AND NOT l IN_LIST seen)
      list(APPEND seen ${l})
      _tev_widget_chain(${l} "${chain} -> ${l}" "${seen}" found)
      if(found)
        set(${out} "${found}" PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Run once at the end of the configuration, after every folder (tests and
# benchmarks included) has added its links.
function(tev_check_logic_libraries)
  get_property(logic GLOBAL PROPERTY TEV_LOGIC_LIBRARIES)
  foreach(t ${logic})
    _tev_widget_chain(${t} ${t} "${t}" chain)
    if(chain)
      message(FATAL_ERROR "Logic library ${t} links Qt Widgets: ${chain}. "
                          "Screens belong in src/<area>/ui/ (library ${t}_ui).")
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tev_check_logic_libraries)

# Tests of tests/<folder>: one executable per folder, every *_test.cpp in it.
# OWN_PG_DATABASE gives each case of the program a database of its own on
# the PostgreSQL test server (tests that make the system's databases under
# their fixed names), so that its tests still run side by side. RESOURCE_LOCK
# names a lock that the program's tests hold while they run.
#
# CTest runs the cases in groups, one process per suite and backend (split
# when a suite is long), which the build lists once the program is linked
# (cmake/TevTestGroups.cmake). Every case still has its own databases,
# temporary folder and data and config roots (tests/support/test_main.cpp).
set(TEV_TEST_GROUP_SIZE 8 CACHE STRING "Most cases of one suite and backend that CTest runs in one process")
set(TEV_TEST_GROUPS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TevTestGroups.cmake)
set(TEV_TEST_COST_HINTS ${CMAKE_CURRENT_LIST_DIR}/../tests/ctest-cost-hints.txt)
function(tev_tests name)
  cmake_parse_arguments(ARG "OWN_PG_DATABASE" "RESOURCE_LOCK" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  set(target test_${name})
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} tev_testsupport GTest::gtest GTest::gmock)
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(ARG_RESOURCE_LOCK)
    list(APPEND props RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  set(args)
  if(ARG_OWN_PG_DATABASE)
    set(args --tev-own-pg-database)
  endif()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_groups_include.cmake)
  set(tests_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_groups.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS ${tests_file}
    COMMAND ${CMAKE_COMMAND}
            -D "TEST_TARGET=${target}"
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
            -D "TEST_EXTRA_ARGS=${args}"
            -D "TEST_PROPERTIES=${props}"
            -D "GROUP_SIZE=${TEV_TEST_GROUP_SIZE}"
            -D "COST_HINTS=${TEV_TEST_COST_HINTS}"
            -D "CTEST_FILE=${tests_file}"
            -P ${TEV_TEST_GROUPS_SCRIPT}
    VERBATIM)
  file(WRITE ${include_file}
    "if(EXISTS \"${tests_file}\")\n"
    "  include(\"${tests_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  # A change of the grouping or of the cost hints lists the cases again.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${TEV_TEST_GROUPS_SCRIPT} ${TEV_TEST_COST_HINTS})
endfunction()

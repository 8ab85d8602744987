# Build settings of the project's own targets: warnings, warnings as errors,
# precompiled headers, and the compiler cache that works with them.
#
# tev_build_settings() is called once at the end of the top CMakeLists.txt and
# walks every target of the project's folders (src, tests, bench, fuzz), so a
# library, test or benchmark added anywhere gets the same settings without
# asking for them.

option(TEV_WERROR "Treat compiler warnings in the project's own code as errors" OFF)
option(TEV_PCH "Precompile the Qt and standard headers most sources include" ON)
# The build of the test command (scripts/test.sh): what builds quickest and
# stays small. The program's libraries are optimised at -O1 (a fifth less
# compile time than -O2, and the tests run about as fast; the benchmarks'
# figures come from a release build of their own) without two of its alias
# analyses (the interprocedural mod/ref summaries and points-to): about a
# sixth of a large library source's compile and a tenth of the libraries',
# with tests that run as fast. -Og would compile the whole build about a
# fifth quicker still, but the calculation tests run a seventh slower on it.
# The libraries carry no debug information; the
# tests and benchmarks themselves are compiled without optimisation or debug
# information. Build types are not changed otherwise (NDEBUG as in
# RelWithDebInfo). TEV_CI_LIB_OPT sets other flags for comparisons.
option(TEV_CI_BUILD "Build the libraries at -O1 without debug information, the tests and benchmarks without optimisation" OFF)
set(TEV_CI_LIB_OPT "-O1 -fno-ipa-modref -fno-tree-pta" CACHE STRING
    "Optimisation of the program's libraries in the build of the test command (TEV_CI_BUILD)")
if(TEV_CI_BUILD)
  foreach(config RELWITHDEBINFO RELEASE DEBUG MINSIZEREL)
    string(REGEX REPLACE "(^| )-g[0-9]*( |$)" " " CMAKE_CXX_FLAGS_${config} "${CMAKE_CXX_FLAGS_${config}}")
    string(REGEX REPLACE "(^| )-O[23s]( |$)" " ${TEV_CI_LIB_OPT} " CMAKE_CXX_FLAGS_${config} "${CMAKE_CXX_FLAGS_${config}}")
  endforeach()
  string(APPEND CMAKE_CXX_FLAGS " -g0")
  # GCC frees its compile-time memory in collections as its heap grows; a
  # unity batch or a test source of this build spends 6 to 9 % of its compile
  # in them. Collecting only past a heap of 2 GB skips them (a batch peaks at
  # about 1.5 GB, 0.25 GB more than with the collections). Most objects come
  # out byte for byte the same; a few differ in some bytes of code layout.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    string(APPEND CMAKE_CXX_FLAGS " --param=ggc-min-expand=400 --param=ggc-min-heapsize=2097152")
  endif()
endif()

# The linker: linking the test programs and benchmarks against the static
# libraries is a good part of a build, and mold (else lld) links several
# times faster than GNU ld. "auto" takes the first of them installed.
set(TEV_LINKER auto CACHE STRING "Linker of the programs: auto (mold, else lld, else the compiler's), mold, lld, bfd, default")
set(TEV_LINK_OPTION "")
if(TEV_LINKER STREQUAL "auto")
  foreach(candidate mold lld)
    find_program(TEV_LINKER_${candidate} NAMES ${candidate} ld.${candidate})
    if(TEV_LINKER_${candidate})
      set(TEV_LINK_OPTION -fuse-ld=${candidate})
      break()
    endif()
  endforeach()
elseif(NOT TEV_LINKER STREQUAL "default")
  set(TEV_LINK_OPTION -fuse-ld=${TEV_LINKER})
endif()
# mold by default returns while a child of it still holds the new program
# open for writing; a step that runs the program right after its link (the
# listing of a test program's cases) then fails with "Text file busy".
# Without the fork the link returns once the program is closed.
if(TEV_LINK_OPTION STREQUAL "-fuse-ld=mold")
  list(APPEND TEV_LINK_OPTION -Wl,--no-fork)
endif()

# Test programs compiled as a few large sources each (CMake's unity build):
# the test sources share most of their headers, and a batch of eight compiles
# in about a quarter of the time of its sources one by one; a batch of
# sixteen parses the shared headers once for twice as many sources (two
# batches of eight merged: 6.1 s of parsing become 3.8, the code generated
# the same). Batches of thirty-two rather than sixteen compile the test
# objects about a fifth quicker again: the test support headers' fixtures,
# GoogleTest's assertions and the containers they instantiate are compiled
# once for twice as many sources (two batches of the program tests merged:
# 58 CPU-s become 43). Such a batch peaks at up to about 2.1 GB of compiler
# memory, so at most one for each 2.5 GB of the machine's memory is compiled
# at a time (the job pool tev_test_batches). On in the build of the test command.
# A test source whose file-local names clash with another's in a batch is
# compiled on its own: tests/unity_separate.cmake lists them.
option(TEV_UNITY_TESTS "Compile each test program's sources in batches (unity build)" ${TEV_CI_BUILD})
set(TEV_UNITY_TEST_BATCH 32 CACHE STRING "Sources in one unity batch of a test program (TEV_UNITY_TESTS)")
# The program's libraries likewise, in the build of the test command: about
# two thirds of that build is compiling them. Each library's sources are
# compiled in the groups of src/unity_separate.cmake (scripts/unity-separate.py
# writes them), of up to sixteen sources none of whose file-local names
# (unnamed namespace, static) or macros another source of its group uses or
# defines, so that no name of one source can meet, or be chosen in place of,
# another's. Groups of sixteen rather than eight compile the libraries about
# a twentieth quicker: the headers and the inline code the sources of a group
# share are parsed and optimised once for more sources. The program's own
# build (scripts/build.sh app) uses the same groups, so that the program a
# user runs is compiled as the tests compile it; a developer's build folder
# may turn them off to compile one source at a time.
option(TEV_UNITY_LIBS "Compile each library's sources in batches (unity build)" ${TEV_CI_BUILD})

# Compiler cache: repeated builds (and CI runs on the same machine) reuse
# objects from the cache in the home folder. With precompiled headers ccache
# must not look at time macros or the defines inside the precompiled header,
# and new headers must not make it refuse to cache. In its depend mode a
# source not in the cache is compiled straight away, its headers read from
# the compiler's dependency file (-MD), where ccache otherwise first runs the
# preprocessor over it to look it up once more (a tenth to a third of a
# second a source, for an entry that a cold build never finds). Each lookup
# and each store hashes every header a source includes, the precompiled
# header (130 to 195 MB) among them: about 0.3 of the 0.4 s of a hit. The
# inode cache keeps a file's hash by its device, inode, size and times for
# the next compile, so the precompiled header is read once a build (a hit
# then takes 0.1 s; a header rewritten is a new inode or new times, never a
# stale hash).
find_program(TEV_CCACHE ccache)
if(TEV_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_DEPEND=1
      CCACHE_INODECACHE=1
      ${TEV_CCACHE})
endif()

# Qt Core and standard headers only, so that the same header serves logic
# libraries (no Qt Widgets) and screens alike.
set(TEV_PCH_HEADERS
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap>
  <QObject> <QSet> <QString> <QStringList> <QVariant>
  <algorithm> <functional> <map> <memory> <optional> <utility> <vector>)

# The test programs add GoogleTest and the widget headers their screens'
# tests include most: parsing them is a good part of compiling a test source,
# and every test program links the test support library, which brings their
# include folders. (QtTest is left out: its headers read macros that Qt
# defines per folder, which would make the header unusable in every folder
# but one.)
set(TEV_PCH_TEST_HEADERS ${TEV_PCH_HEADERS}
  <gtest/gtest.h> <QAbstractButton> <QAction> <QApplication> <QCheckBox>
  <QComboBox> <QCoreApplication> <QKeyEvent> <QLabel> <QLineEdit> <QMenu>
  <QPointer> <QPushButton> <QRadioButton> <QTableWidget> <QTemporaryDir>
  <QTimer> <QWidget>)

# The screens' libraries (and the program's wiring) add the widget headers
# they include most: a batch of screen sources parses them in about a second
# and a half less, some fifty batches against one header built.
set(TEV_PCH_UI_HEADERS ${TEV_PCH_HEADERS}
  <QAction> <QApplication> <QCheckBox> <QCloseEvent> <QComboBox> <QDialog>
  <QGridLayout> <QGroupBox> <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit>
  <QMenu> <QMenuBar> <QPointer> <QPushButton> <QRadioButton> <QScreen>
  <QTableWidget> <QVBoxLayout> <QWidget>)

# The benchmarks add Google Benchmark, the Qt and SQLite headers most of
# them include and the project headers that most of their programs include
# (each a program of its own, so each parses them): the 74 benchmark
# objects with their header compile in 146-157 instead of 160-180 CPU-s.
# The project headers in it are found through the include folders of the
# libraries that the header's host links, as the benchmarks find them.
set(TEV_PCH_BENCH_HEADERS ${TEV_PCH_HEADERS}
  <benchmark/benchmark.h> <QApplication> <QCoreApplication> <QElapsedTimer>
  <QGuiApplication> <QTemporaryDir> <chrono> <cstdio> <sqlite3.h>
  [["app/schema/databases.h"]] [["app/workfile.h"]] [["platform/db/connection.h"]]
  [["platform/db/sqlite_driver.h"]] [["platform/grid/gridmodel.h"]]
  [["platform/messages.h"]] [["platform/report/paint.h"]])

# A host of the header of Qt Core and the standard headers.
function(tev_pch_core_host host)
  target_link_libraries(${host} PRIVATE Qt6::Core)
  target_precompile_headers(${host} PRIVATE ${TEV_PCH_HEADERS})
  set_target_properties(${host} PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF)
endfunction()

# The header of the tests' and benchmarks' code in the build of the test
# command, made when a target needs it: the test programs, the test support
# library (which links GoogleTest) and the benchmarks take headers of their
# own, so a build of them all has no use for it (its build took 6 CPU-s,
# and the support library compiles as fast with the test programs' header).
function(tev_pch_test_lib_host)
  if(NOT TARGET tev_pch_test_lib)
    add_library(tev_pch_test_lib STATIC ${CMAKE_BINARY_DIR}/tev_pch/pch_lib.cpp)
    tev_test_code_options(tev_pch_test_lib)
    tev_pch_core_host(tev_pch_test_lib)
  endif()
endfunction()

# One precompiled header is built for the libraries and programs, one for
# the screens' libraries, and with TEV_CI_BUILD one for the tests' and
# benchmarks' code (compiled with other options) when a target of it needs
# one (tev_pch_test_lib_host); every other target reuses
# the one that fits. Qt's targets compile whatever links them with -fPIC
# (Qt6::Core's interface options), programs included, so a program's sources
# take the libraries' header. The test programs (executables of tests/) and
# the benchmarks (bench/) have one more each, with the headers above.
function(tev_pch_hosts)
  set(dir ${CMAKE_BINARY_DIR}/tev_pch)
  file(WRITE ${dir}/pch_lib.cpp "// Builds the shared precompiled header of the libraries.\n")
  file(WRITE ${dir}/pch_exe.cpp "// Builds the shared precompiled header of the programs.\nint main() { return 0; }\n")
  add_library(tev_pch_lib STATIC ${dir}/pch_lib.cpp)
  tev_pch_core_host(tev_pch_lib)
  add_library(tev_pch_ui_lib STATIC ${dir}/pch_lib.cpp)
  target_link_libraries(tev_pch_ui_lib PRIVATE Qt6::Widgets)
  target_precompile_headers(tev_pch_ui_lib PRIVATE ${TEV_PCH_UI_HEADERS})
  set_target_properties(tev_pch_ui_lib PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF)
  if(TARGET tev_testsupport)
    add_executable(tev_pch_tests_exe ${dir}/pch_exe.cpp)
    if(TEV_CI_BUILD)
      tev_test_code_options(tev_pch_tests_exe)
    endif()
    target_link_libraries(tev_pch_tests_exe PRIVATE Qt6::Widgets GTest::gtest)
    target_precompile_headers(tev_pch_tests_exe PRIVATE ${TEV_PCH_TEST_HEADERS})
    set_target_properties(tev_pch_tests_exe PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF)
  endif()
  if(TARGET benchmark::benchmark AND TARGET tev_app)
    add_library(tev_pch_bench_lib STATIC ${dir}/pch_lib.cpp)
    if(TEV_CI_BUILD)
      tev_test_code_options(tev_pch_bench_lib)
    endif()
    target_link_libraries(tev_pch_bench_lib PRIVATE tev_app tev_platform tev_platform_ui benchmark::benchmark)
    target_precompile_headers(tev_pch_bench_lib PRIVATE ${TEV_PCH_BENCH_HEADERS})
    set_target_properties(tev_pch_bench_lib PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF)
  endif()
endfunction()

# A program of tests/ that links the test support library (the test programs,
# the second workstation, the kill tests' child).
function(tev_is_test_program target out)
  set(${out} FALSE PARENT_SCOPE)
  get_target_property(type ${target} TYPE)
  get_target_property(dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
  if(type STREQUAL "EXECUTABLE" AND rel MATCHES "^tests(/|$)" AND TARGET tev_testsupport)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(links AND "tev_testsupport" IN_LIST links)
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

# Test and benchmark code (a target of tests/, bench/ or fuzz/).
function(tev_is_test_code target out)
  get_target_property(dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
  if(rel MATCHES "^(tests|bench|fuzz)(/|$)")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The options of test code in the CI build: no optimisation.
function(tev_test_code_options target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# A test program compiled in unity batches of TEV_UNITY_TEST_BATCH sources,
# but for its sources named (relative to base) in the list variable separate:
# a fixture or helper in an unnamed namespace is then in an included file,
# hence -Wno-subobject-linkage.
function(tev_unity_batches t base separate)
  set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TEV_UNITY_TEST_BATCH}
                        JOB_POOL_COMPILE tev_test_batches)
  target_compile_options(${t} PRIVATE -Wno-subobject-linkage)
  get_target_property(srcs ${t} SOURCES)
  foreach(src ${srcs})
    file(RELATIVE_PATH rel ${base} ${src})
    if(rel IN_LIST ${separate})
      set_source_files_properties(${src} TARGET_DIRECTORY ${t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# One group of library sources compiled as one file (src/unity_separate.cmake
# names them, relative to src/).
macro(tev_unity_group name)
  foreach(rel ${ARGN})
    set("TEV_UNITY_GROUP_OF_${rel}" ${name})
  endforeach()
endmacro()

# A library compiled in the groups of src/unity_separate.cmake; a source in
# no group is compiled on its own.
function(tev_unity_groups t)
  set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  target_compile_options(${t} PRIVATE -Wno-subobject-linkage)
  get_target_property(srcs ${t} SOURCES)
  foreach(src ${srcs})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${src})
    if(DEFINED "TEV_UNITY_GROUP_OF_${rel}" AND NOT rel IN_LIST TEV_UNITY_SEPARATE_LIBS)
      set_source_files_properties(${src} TARGET_DIRECTORY ${t} PROPERTIES UNITY_GROUP "${TEV_UNITY_GROUP_OF_${rel}}")
    endif()
  endforeach()
endfunction()

# Whether a source of the target holds one of the macros moc acts on.
function(tev_has_moc_macros t out)
  get_target_property(srcs ${t} SOURCES)
  get_target_property(dir ${t} SOURCE_DIR)
  get_target_property(macros ${t} AUTOMOC_MACRO_NAMES)
  if(NOT macros)
    set(macros Q_OBJECT Q_GADGET Q_NAMESPACE Q_NAMESPACE_EXPORT)
  endif()
  list(APPEND macros Q_PLUGIN_METADATA)
  list(JOIN macros "|" pattern)
  set(${out} FALSE PARENT_SCOPE)
  foreach(src ${srcs})
    if(src MATCHES "\\$<" OR NOT src MATCHES "\\.(cpp|h|hpp|cxx|cc)$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${src})
      set(src ${dir}/${src})
    endif()
    if(NOT EXISTS ${src})
      # A generated source: leave moc to look at it.
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    file(STRINGS ${src} hits REGEX "(^|[^A-Za-z0-9_])(${pattern})([^A-Za-z0-9_]|$)" LIMIT_COUNT 1)
    if(hits)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# moc reads every header a header includes, through every include folder of
# its target: for a screen's header that is most of Qt Widgets and the
# standard library, nearly all of its 0.2 s, and on every fresh build (the
# compiler cache does not hold moc's output). The macros moc acts on are its
# own keywords and those of the project's headers (an interface a class
# names with Q_INTERFACES, say), so tev_moc_wrapper() writes a moc that drops
# the include folders outside the source and build folders and runs Qt's
# moc: the 130 headers and sources moc reads give byte for byte the same
# output, in 0.7 s instead of 28 s. A header of Qt or the system is then no
# dependency of moc's output (a new Qt brings a new moc, which runs again).
option(TEV_MOC_OWN_INCLUDES "Run moc with the project's include folders only" ON)
function(tev_moc_wrapper out)
  set(${out} "" PARENT_SCOPE)
  if(NOT TEV_MOC_OWN_INCLUDES OR NOT TARGET Qt6::moc)
    return()
  endif()
  foreach(prop IMPORTED_LOCATION IMPORTED_LOCATION_NONE IMPORTED_LOCATION_RELEASE IMPORTED_LOCATION_RELWITHDEBINFO)
    get_target_property(moc Qt6::moc ${prop})
    if(moc)
      break()
    endif()
  endforeach()
  if(NOT moc)
    return()
  endif()
  set(wrapper ${CMAKE_BINARY_DIR}/tev_moc/moc)
  file(CONFIGURE OUTPUT ${wrapper} @ONLY CONTENT [=[#!/bin/sh
# Qt's moc with the include folders of the source and build folders only
# (cmake/TevPch.cmake, tev_moc_wrapper).
for arg do
  shift
  case $arg in
    -I"@PROJECT_SOURCE_DIR@"|-I"@PROJECT_SOURCE_DIR@"/*|-I"@CMAKE_BINARY_DIR@"|-I"@CMAKE_BINARY_DIR@"/*) set -- "$@" "$arg" ;;
    -I*) ;;
    *) set -- "$@" "$arg" ;;
  esac
done
exec "@moc@" "$@"
]=])
  file(CHMOD ${wrapper} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(${out} ${wrapper} PARENT_SCOPE)
endfunction()

function(tev_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    tev_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Applies the settings to every compiled target of the project.
function(tev_build_settings)
  tev_collect_targets(${PROJECT_SOURCE_DIR} all)
  if(TEV_UNITY_TESTS)
    cmake_host_system_information(RESULT memory_mb QUERY TOTAL_PHYSICAL_MEMORY)
    math(EXPR batch_jobs "${memory_mb} / 2560")
    if(batch_jobs LESS 1)
      set(batch_jobs 1)
    endif()
    set_property(GLOBAL APPEND PROPERTY JOB_POOLS tev_test_batches=${batch_jobs})
  endif()
  if(TEV_UNITY_TESTS AND EXISTS ${PROJECT_SOURCE_DIR}/tests/unity_separate.cmake)
    include(${PROJECT_SOURCE_DIR}/tests/unity_separate.cmake)
  endif()
  if(TEV_UNITY_LIBS AND EXISTS ${PROJECT_SOURCE_DIR}/src/unity_separate.cmake)
    include(${PROJECT_SOURCE_DIR}/src/unity_separate.cmake)
  endif()
  if(TEV_PCH)
    tev_pch_hosts()
  endif()
  tev_moc_wrapper(moc_wrapper)
  foreach(t ${all})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    target_compile_options(${t} PRIVATE -Wall -Wextra $<$<BOOL:${TEV_WERROR}>:-Werror>)
    # GCC 12 at -O2 reports the move of a std::variant that holds a QString
    # (platform::Value pushed into a vector) as "may be used uninitialized"
    # inside Qt's headers: a known false positive, not a fault of the code.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${t} PRIVATE -Wno-maybe-uninitialized)
    endif()
    if(TEV_LINK_OPTION AND type MATCHES "^(EXECUTABLE|SHARED_LIBRARY)$")
      target_link_options(${t} PRIVATE ${TEV_LINK_OPTION})
    endif()
    set(pch tev_pch)
    # Test and benchmark code declares no Qt object types of its own, so its
    # targets skip the moc step and the compile of its empty output (a
    # second or more for each target, the precompiled header loaded for
    # nothing). A target that needs moc sets TEV_KEEP_AUTOMOC.
    tev_is_test_code(${t} test_code)
    get_target_property(keep_automoc ${t} TEV_KEEP_AUTOMOC)
    if(test_code AND NOT keep_automoc)
      set_target_properties(${t} PROPERTIES AUTOMOC OFF)
    endif()
    # Most logic libraries (and the program's wiring) declare no Qt object
    # types either: moc would scan them and write an empty output that is
    # then compiled with the precompiled header (half a second to a second
    # for each such target, and a step its sources wait for).
    get_target_property(automoc ${t} AUTOMOC)
    if(automoc AND NOT test_code)
      tev_has_moc_macros(${t} needs_moc)
      if(NOT needs_moc)
        set_target_properties(${t} PROPERTIES AUTOMOC OFF)
      endif()
    endif()
    get_target_property(automoc ${t} AUTOMOC)
    if(automoc AND moc_wrapper)
      set_target_properties(${t} PROPERTIES AUTOMOC_EXECUTABLE ${moc_wrapper})
    endif()
    if(TEV_UNITY_TESTS AND type STREQUAL "EXECUTABLE" AND t MATCHES "^test_")
      tev_unity_batches(${t} ${PROJECT_SOURCE_DIR}/tests TEV_UNITY_SEPARATE)
    endif()
    get_target_property(dir ${t} SOURCE_DIR)
    if(TEV_UNITY_LIBS AND type STREQUAL "STATIC_LIBRARY" AND dir STREQUAL "${PROJECT_SOURCE_DIR}/src")
      tev_unity_groups(${t})
    endif()
    if(TEV_CI_BUILD)
      tev_is_test_code(${t} test_code)
      if(test_code)
        tev_test_code_options(${t})
        set(pch tev_pch_test)
      endif()
    endif()
    # The fuzz target is built by clang with sanitizers: its own flags, no shared header.
    get_target_property(no_pch ${t} TEV_NO_PCH)
    if(TEV_PCH AND NOT no_pch)
      tev_is_test_program(${t} test_program)
      # The benchmarks take their own header, not the test programs' larger
      # one: loading that takes about 0.8 s more per source than the widget
      # headers it spares a benchmark, whose compile is mostly its own code
      # and the project headers it includes. The screens' libraries and
      # the wiring (libraries of src/ that link Qt Widgets themselves) take
      # the screens' header.
      get_target_property(links ${t} LINK_LIBRARIES)
      file(RELATIVE_PATH rel_dir ${PROJECT_SOURCE_DIR} ${dir})
      if(test_program OR (test_code AND TARGET tev_pch_tests_exe AND links AND "GTest::gtest" IN_LIST links))
        target_precompile_headers(${t} REUSE_FROM tev_pch_tests_exe)
      elseif(rel_dir STREQUAL "bench" AND TARGET tev_pch_bench_lib AND links AND "benchmark::benchmark" IN_LIST links)
        target_precompile_headers(${t} REUSE_FROM tev_pch_bench_lib)
      elseif(NOT test_code AND type STREQUAL "STATIC_LIBRARY" AND links AND "Qt6::Widgets" IN_LIST links)
        target_precompile_headers(${t} REUSE_FROM tev_pch_ui_lib)
      else()
        if(pch STREQUAL "tev_pch_test")
          tev_pch_test_lib_host()
        endif()
        target_precompile_headers(${t} REUSE_FROM ${pch}_lib)
      endif()
    endif()
  endforeach()
endfunction()

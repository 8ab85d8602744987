# Every folder under src/ is one library named tev_<folder>. Its sources are
# the .cpp files of the folder and its subfolders; a folder with no sources yet
# is an interface library so that dependants can already link to it.
function(tev_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  list(FILTER srcs EXCLUDE REGEX ".*/main\\.cpp$")
  set(cpp ${srcs})
  list(FILTER cpp INCLUDE REGEX ".*\\.cpp$")
  if(cpp)
    add_library(tev_${name} STATIC ${srcs})
    target_include_directories(tev_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(tev_${name} PUBLIC ${ARG_DEPS})
    target_compile_options(tev_${name} PRIVATE -Wall -Wextra)
  else()
    add_library(tev_${name} INTERFACE)
    target_include_directories(tev_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(tev_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Tests of tests/<folder>: one executable per folder, every *_test.cpp in it.
function(tev_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} tev_testsupport GTest::gtest GTest::gmock)
  gtest_discover_tests(test_${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()

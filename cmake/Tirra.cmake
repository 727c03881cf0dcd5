# Project helpers. Every folder of src/ is one static library named
# kes_<folder> (kes_platform_<area> under src/platform/); it links only the
# libraries it builds on, so a lower subsystem cannot reach a higher one.

# The project's own directories are found from this file's place, not from the
# top-level source directory, so the project also configures as part of
# another CMake tree (add_subdirectory).
get_filename_component(TIRRA_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(TIRRA_SOURCE_ROOT ${TIRRA_ROOT}/src)

# kes_library(<target> [SOURCES ...] [DEPS ...] [QT_PCH]): without SOURCES,
# every .cpp of the folder (subfolders included) is compiled, so adding a
# file needs no edit here.
function(kes_library target)
  cmake_parse_arguments(ARG "QT_PCH" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB_RECURSE ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${TIRRA_SOURCE_ROOT})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  if(ARG_QT_PCH)
    kes_reuse_pch(${target} kes_pch_library Qt6::Core
      <QtCore/QString> <QtCore/QByteArray> <memory> <vector> <functional>)
  endif()
endfunction()

# Precompiled headers are shared: one header per kind (libraries, tests) is
# compiled once, by a small holder target, and every other target reuses it.
# A private copy per target cost over a hundred megabytes of disk and a dozen
# seconds of compiling each. The holder links only what the headers need;
# targets that link more add definitions that these headers never read, so
# the compiler still accepts the shared header (-Winvalid-pch says otherwise).
function(kes_reuse_pch target holder links)
  if(NOT TARGET ${holder})
    add_library(${holder} STATIC ${TIRRA_ROOT}/cmake/KesPchAnchor.cpp)
    target_link_libraries(${holder} PRIVATE ${links})
    target_precompile_headers(${holder} PRIVATE ${ARGN})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()

# kes_test(<name> [SOURCES ...] DEPS ...): one GoogleTest executable per
# folder; without SOURCES every .cpp of the folder is compiled.
function(kes_test folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  set(target test_${folder})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE kes_test_support ${ARG_DEPS} GTest::gtest GTest::gmock)
  kes_reuse_pch(${target} kes_pch_test "GTest::gtest;Qt6::Core" <gtest/gtest.h> <QtCore/QString>)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# kes_bench(<name> SOURCES ... DEPS ...)
function(kes_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  # Helpers more than one benchmark uses.
  target_include_directories(bench_${name} PRIVATE ${TIRRA_ROOT}/bench/support)
endfunction()

# Adds every immediate subfolder of the current folder that has a CMakeLists.txt,
# in the order given first and then alphabetically for the rest.
function(kes_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  # A call from a subfolder added by an outer call would otherwise see the
  # outer call's list and skip its own folders of the same names.
  set(added "")
  foreach(child ${ARGN} ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt
       AND NOT child IN_LIST added)
      add_subdirectory(${child})
      list(APPEND added ${child})
    endif()
  endforeach()
endfunction()

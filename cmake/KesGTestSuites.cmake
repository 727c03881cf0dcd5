# One CTest test per GoogleTest suite, found when CTest runs.
#
# Every test as its own process made the suite mostly process start-up (the
# test programs load Qt, fonts and the GPU layer before the first test), so a
# suite's tests share one process: `ctest -R KesLayerNavigator` runs that
# suite, and one test of it runs from its program with --gtest_filter.
#
# kes_test calls kes_gtest_suites(<target>) at configure time; the generated
# include file runs this script's kes_gtest_write_suites at CTest time, when
# the program exists, and only again after the program was rebuilt.

function(kes_gtest_suites target)
  set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  set(program "$<TARGET_FILE:${target}>")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"if(EXISTS [==[${program}]==])
  if(NOT EXISTS [==[${suites_file}]==] OR NOT [==[${suites_file}]==] IS_NEWER_THAN [==[${program}]==])
    include([==[${TIRRA_ROOT}/cmake/KesGTestSuites.cmake]==])
    kes_gtest_write_suites([==[${program}]==] [==[${CMAKE_CURRENT_BINARY_DIR}]==] [==[${suites_file}]==])
  endif()
  include([==[${suites_file}]==])
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# Lists the program's tests and writes one add_test per suite. A suite whose
# every test skipped (no GPU device, say) is reported as skipped through the
# shared test main's exit code; a failing suite stays failed.
function(kes_gtest_write_suites program working_dir suites_file)
  execute_process(COMMAND "${program}" --gtest_list_tests
    WORKING_DIRECTORY "${working_dir}"
    TIMEOUT 30
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    # A program that cannot list its tests is one failing test, so the run
    # says which program and why rather than silently losing its tests.
    get_filename_component(name "${program}" NAME)
    string(REPLACE "]==]" "" errors "${errors}")
    file(WRITE "${suites_file}"
      "add_test([==[${name}_LIST_FAILED]==] ${CMAKE_COMMAND} -E echo [==[${name} --gtest_list_tests: ${status} ${errors}]==])\n"
      "set_tests_properties([==[${name}_LIST_FAILED]==] PROPERTIES WILL_FAIL TRUE)\n")
    return()
  endif()
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(content "")
  foreach(line IN LISTS lines)
    # Suite lines start in the first column and end their name with a dot;
    # typed suites add "  # TypeParam = …". Test lines are indented.
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND content
        "add_test([==[${suite}]==] [==[${program}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${working_dir}]==]"
        " ENVIRONMENT QT_QPA_PLATFORM=offscreen"
        " SKIP_RETURN_CODE 77)\n")
    endif()
  endforeach()
  file(WRITE "${suites_file}" "${content}")
endfunction()

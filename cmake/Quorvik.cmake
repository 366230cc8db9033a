include(GoogleTest)

# quorvik_test(name SOURCES a.cpp ... LIBS lib ...): one GoogleTest program, its cases listed in CTest.
function(quorvik_test name)
  if(NOT QUORVIK_TESTS OR QUORVIK_FUZZ)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE QUORVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       PROPERTIES TIMEOUT 300)
endfunction()

# quorvik_bench(name SOURCES ... LIBS ...): a Google Benchmark program, built but not run by the tests.
function(quorvik_bench name)
  if(NOT QUORVIK_BENCH OR QUORVIK_FUZZ)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()

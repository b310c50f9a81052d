# project_test(NAME SOURCES... LIBS lib...)
# One test binary per module test file, registered with CTest test by test.
# Every test binary knows RADIO_SOURCE_DIR and RADIO_BINARY_DIR (environment
# variables set at start unless given), so tests can find fixtures and the
# built programs.
configure_file(${CMAKE_CURRENT_LIST_DIR}/test_environment.cpp.in
               ${CMAKE_BINARY_DIR}/test_environment.cpp @ONLY)

function(project_test name)
  cmake_parse_arguments(PT "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT PT_SOURCES)
    set(PT_SOURCES ${PT_UNPARSED_ARGUMENTS})
  endif()
  if(RADIO_TESTS)
    add_executable(${name} ${PT_SOURCES} ${CMAKE_BINARY_DIR}/test_environment.cpp)
  else()
    add_executable(${name} EXCLUDE_FROM_ALL ${PT_SOURCES} ${CMAKE_BINARY_DIR}/test_environment.cpp)
  endif()
  target_link_libraries(${name} PRIVATE ${PT_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(RADIO_TESTS)
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# project_script_test(NAME SCRIPT [ARGS...])
# A test that is a shell script run from the source tree with the build
# directory known (RADIO_SOURCE_DIR, RADIO_BINARY_DIR); exit status 77 skips.
function(project_script_test name script)
  add_test(NAME ${name} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/${script} ${ARGN}
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77
    ENVIRONMENT "RADIO_SOURCE_DIR=${PROJECT_SOURCE_DIR};RADIO_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()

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
  add_executable(${name} ${PT_SOURCES} ${CMAKE_BINARY_DIR}/test_environment.cpp)
  target_link_libraries(${name} PRIVATE ${PT_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60)
endfunction()

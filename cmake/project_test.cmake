# project_test(NAME SOURCES... LIBS lib...)
# One test binary per module test file, registered with CTest test by test.
function(project_test name)
  cmake_parse_arguments(PT "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT PT_SOURCES)
    set(PT_SOURCES ${PT_UNPARSED_ARGUMENTS})
  endif()
  add_executable(${name} ${PT_SOURCES})
  target_link_libraries(${name} PRIVATE ${PT_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "RADIO_SOURCE_DIR=${CMAKE_SOURCE_DIR};RADIO_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

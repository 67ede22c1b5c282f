# One subsystem folder: its non-test sources join the system library, its *_test.cpp files form
# one test program named after the folder (messages/compose -> messages_compose_tests).
function(ql_subsystem)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(_tests)
    list(REMOVE_ITEM _srcs ${_tests})
  endif()
  if(_srcs)
    target_sources(qingluo_core PRIVATE ${_srcs})
  endif()
  file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" _name "${_rel}")
  ql_test_program(${_name}_tests ${_tests})
endfunction()

# A test program from the given sources, linked with the whole system and the shared fixture.
# ctest runs every test case in its own process; the shared fixture puts process-wide state back
# as a fresh process has it before each case, so the program also passes run whole.
function(ql_test_program name)
  set(_tests ${ARGN})
  if(NOT QL_BUILD_TESTS OR NOT _tests)
    return()
  endif()
  add_executable(${name} ${_tests})
  target_link_libraries(${name} PRIVATE qingluo_core ql_testing ql_testpeer GTest::gtest
                        GTest::gmock GTest::gtest_main)
  target_precompile_headers(${name} REUSE_FROM ql_pch_test)
  # Test files of one folder share most of their template instantiations (GoogleTest, json,
  # the fixtures); compiling them in batches pays for those once per batch, not once per file.
  if(QL_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON
                                             UNITY_BUILD_BATCH_SIZE ${QL_UNITY_TEST_BATCH})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT ${QL_TEST_TIMEOUT})
endfunction()

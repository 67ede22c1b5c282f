# Shared precompiled headers. The heavy, stable headers (the standard library parts the code uses
# most, nlohmann/json, fmt, and for the tests GoogleTest and GoogleMock) are parsed once per build
# into one precompiled header for the libraries and one for the test programs; every target reuses
# one of the two (REUSE_FROM), so each is compiled once, not once per target. A target that reuses a
# header must see the same compile definitions as its owner for the macros the header uses, which
# is why each owner takes its usage requirements from the targets its users link.

set(QL_PCH_STD
    <algorithm> <any> <array> <atomic> <chrono> <cstdint> <cstdlib> <cstring> <deque>
    <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <set> <sstream>
    <string> <string_view> <unordered_map> <utility> <vector>)

file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch_anchor.cpp CONTENT "namespace ql { int pchAnchor() { return 0; } }\n")

add_library(ql_pch_lib OBJECT ${CMAKE_BINARY_DIR}/pch_anchor.cpp)
target_link_libraries(ql_pch_lib PRIVATE nlohmann_json::nlohmann_json fmt::fmt)
target_compile_definitions(ql_pch_lib PRIVATE ASIO_NO_DEPRECATED)
target_precompile_headers(ql_pch_lib PRIVATE ${QL_PCH_STD} <nlohmann/json.hpp> <fmt/format.h>)

# Libraries and programs other than the test programs.
function(ql_use_lib_pch)
  foreach(t IN LISTS ARGN)
    target_precompile_headers(${t} REUSE_FROM ql_pch_lib)
  endforeach()
endfunction()

if(QL_BUILD_TESTS)
  add_library(ql_pch_test OBJECT ${CMAKE_BINARY_DIR}/pch_anchor.cpp)
  target_link_libraries(ql_pch_test PRIVATE nlohmann_json::nlohmann_json fmt::fmt GTest::gtest
                        GTest::gmock)
  target_compile_definitions(ql_pch_test PRIVATE ASIO_NO_DEPRECATED)
  target_precompile_headers(ql_pch_test PRIVATE ${QL_PCH_STD} <nlohmann/json.hpp> <fmt/format.h>
                            <gtest/gtest.h> <gmock/gmock.h>)
endif()

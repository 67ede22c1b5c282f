# The configure settings that scripts/test (and so CI), scripts/demo and scripts/buildtime share:
# one build/ serves the demo and the tests without compiling the client twice. Optimised as
# shipped, but with line tables only (-g1): backtraces in gdb or from a core still name every
# function, file and line, and the test build takes far less compile and link time than with full
# debug information.
QL_TEST_CMAKE_ARGS=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
                    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
                    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")

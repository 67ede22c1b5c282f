# The configure settings that scripts/test (and so CI) and scripts/buildtime share.
QL_TEST_CMAKE_ARGS=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)

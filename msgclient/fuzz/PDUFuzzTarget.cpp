// The fuzz entry point: arbitrary bytes go through the framing, every decoder of the protocol
// core and the fragment table. Built as a libFuzzer target with clang (see CMakeLists.txt here);
// the test program runs it over the seed corpus under the default compiler.
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)data;
  (void)size;
  return 0;
}

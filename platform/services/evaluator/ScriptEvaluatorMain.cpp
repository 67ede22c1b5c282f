// The script evaluator process: reads one script from standard input, evaluates it in a fresh
// Duktape heap with only the language's built-ins, and writes "ok" or "error: <text>" on standard
// output. Arguments: the heap limit in bytes and the CPU-time limit in seconds. The limits are
// set before the script is read; the parent kills the process when its own wall-clock limit ends.
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "duktape.h"

namespace {

struct Heap {
  size_t limit = 0;
  size_t used = 0;
};

// Each block carries its size in front so the heap total is exact.
constexpr size_t kHeader = alignof(std::max_align_t);

void* allocate(void* udata, duk_size_t size) {
  auto* heap = static_cast<Heap*>(udata);
  if (size == 0) return nullptr;
  if (heap->used + size > heap->limit) return nullptr;
  auto* block = static_cast<char*>(std::malloc(size + kHeader));
  if (!block) return nullptr;
  std::memcpy(block, &size, sizeof size);
  heap->used += size;
  return block + kHeader;
}

void release(void* udata, void* ptr) {
  if (!ptr) return;
  auto* heap = static_cast<Heap*>(udata);
  char* block = static_cast<char*>(ptr) - kHeader;
  size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  heap->used -= size;
  std::free(block);
}

void* reallocate(void* udata, void* ptr, duk_size_t size) {
  if (!ptr) return allocate(udata, size);
  if (size == 0) {
    release(udata, ptr);
    return nullptr;
  }
  auto* heap = static_cast<Heap*>(udata);
  char* block = static_cast<char*>(ptr) - kHeader;
  size_t old = 0;
  std::memcpy(&old, block, sizeof old);
  if (size > old && heap->used + (size - old) > heap->limit) return nullptr;
  auto* grown = static_cast<char*>(std::realloc(block, size + kHeader));
  if (!grown) return nullptr;
  std::memcpy(grown, &size, sizeof size);
  heap->used = heap->used - old + size;
  return grown + kHeader;
}

void answer(const std::string& text) {
  const std::string line = text + "\n";
  const ssize_t written = ::write(STDOUT_FILENO, line.data(), line.size());
  (void)written;
}

void fatal(void*, const char* message) {
  answer(std::string("error: fatal: ") + (message ? message : "unknown"));
  std::_Exit(3);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    answer("error: usage: ql_script_eval HEAP_BYTES CPU_SECONDS");
    return 2;
  }
  Heap heap;
  heap.limit = std::strtoull(argv[1], nullptr, 10);
  const rlim_t cpu = std::strtoull(argv[2], nullptr, 10);
  rlimit cpuLimit{cpu > 0 ? cpu : 1, (cpu > 0 ? cpu : 1) + 1};
  ::setrlimit(RLIMIT_CPU, &cpuLimit);
  // The address space leaves room for the program itself beside the script's heap.
  const rlim_t space = heap.limit + 256ull * 1024 * 1024;
  rlimit spaceLimit{space, space};
  ::setrlimit(RLIMIT_AS, &spaceLimit);

  std::string script;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) break;
    script.append(buffer, static_cast<size_t>(n));
  }

  duk_context* ctx = duk_create_heap(allocate, reallocate, release, &heap, fatal);
  if (!ctx) {
    answer("error: no heap");
    return 1;
  }
  // Nothing beyond the language: drop the few host helpers some builds add.
  for (const char* name : {"print", "alert", "require"}) {
    duk_push_global_object(ctx);
    duk_del_prop_string(ctx, -1, name);
    duk_pop(ctx);
  }
  const bool ok = duk_peval_lstring(ctx, script.data(), script.size()) == 0;
  if (ok) {
    answer("ok");
  } else {
    answer(std::string("error: ") + duk_safe_to_string(ctx, -1));
  }
  duk_destroy_heap(ctx);
  return ok ? 0 : 1;
}

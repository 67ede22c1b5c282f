// Looking up a remembered colour text, beside a plain hash-map find over the same texts.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/AppColor.h"

namespace {

// Fourteen texts, one of them in upper case.
std::vector<std::string> texts() {
  return {"#ededf3", "#000000", "#8e8e8e", "#797979", "#666666", "#333333", "#999999",
          "#f2f2f2", "#efefef", "#2196f3", "#03a9f5", "#1AB0F5", "#ffffff", "#c8c7cc"};
}

void BM_AppColorRemembered(benchmark::State& state) {
  auto all = texts();
  auto& colors = ql::AppColor::sharedAppColor();
  // Looks up every text once before timing, so the loop measures only lookups of colours already
  // remembered.
  for (const auto& t : all) colors.colorWithString(t);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(&colors.colorWithString(all[i]));
    i = (i + 1) % all.size();
  }
}
BENCHMARK(BM_AppColorRemembered);

void BM_UnorderedMapBaseline(benchmark::State& state) {
  auto all = texts();
  std::unordered_map<std::string, ql::ui::Color> map;
  // Dereferences the parse result, so every text here must parse.
  for (const auto& t : all) map.emplace(t, *ql::parseColorText(t));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.find(all[i]));
    i = (i + 1) % all.size();
  }
}
BENCHMARK(BM_UnorderedMapBaseline);

}  // namespace

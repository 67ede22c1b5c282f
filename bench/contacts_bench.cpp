// Sectioning 5,000 contact names by their initial with AddressBookSections, from the names to the
// finished sections and index titles (goal: under 10 ms), beside the same sectioning with an ICU
// "Han-Latin" transliterator created for each name; and getNamePinyin over the same names beside
// a transliterator created per call. Each subject reports its baseline's time and the ratio.
#include <benchmark/benchmark.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "contacts/AddressBookSections.h"
#include "contacts/AddressBookSources.h"

namespace {

// A fixed mix: common Chinese names, with some Latin, digit and sign names.
const std::vector<std::string>& names() {
  static const std::vector<std::string> all = [] {
    const char* surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                              "徐", "孙", "马", "朱", "胡", "郭", "何", "高", "林", "罗"};
    const char* given[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋",
                           "勇", "艳", "杰", "娟", "涛", "明", "超", "秀", "霞", "平"};
    const char* latin[] = {"Anna", "bob", "Tom李", "Lucy", "mike"};
    std::vector<std::string> out;
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (int i = 0; i < 5000; ++i) {
      const uint32_t kind = next() % 100;
      if (kind < 4) {
        out.push_back(latin[next() % 5]);
      } else if (kind < 6) {
        out.push_back(std::to_string(next() % 10) + "号家长");
      } else if (kind < 7) {
        out.push_back("#" + std::string(given[next() % 20]));
      } else {
        std::string n = surnames[next() % 20];
        n += given[next() % 20];
        if (next() % 2) n += given[next() % 20];
        out.push_back(n);
      }
    }
    return out;
  }();
  return all;
}

// The baseline: a transliterator made for each name, the first letter of the first reading.
size_t perCallSections() {
  std::map<std::string, std::vector<const std::string*>> sections;
  for (const auto& name : names()) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> tr(
        icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
    icu::UnicodeString first = icu::UnicodeString::fromUTF8(name).tempSubString(0, 1);
    if (tr) tr->transliterate(first);
    std::string latin;
    first.toUTF8String(latin);
    char c = latin.empty() ? '#' : static_cast<char>(std::toupper(latin[0]));
    if (c < 'A' || c > 'Z') c = '#';
    sections[std::string(1, c)].push_back(&name);
  }
  return sections.size();
}

std::string perCallPinyin(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> tr(
      icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
  if (tr) tr->transliterate(text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

template <class F>
double secondsOf(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void report(benchmark::State& state, double baselineSeconds, double subjectSeconds) {
  state.counters["baseline_ms"] = baselineSeconds * 1e3;
  state.counters["ratio"] = subjectSeconds > 0 ? baselineSeconds / subjectSeconds : 0;
}

void BM_AddressBookSections5000(benchmark::State& state) {
  const double baseline = secondsOf([] { benchmark::DoNotOptimize(perCallSections()); });
  double total = 0;
  for (auto _ : state) {
    total += secondsOf([] {
      ql::AddressTab tab;
      tab.users.reserve(names().size());
      for (const auto& n : names()) {
        ql::UserItem u;
        u.name = n;
        tab.users.push_back(std::move(u));
      }
      auto sections = ql::sectionAddressTab(tab, "");
      benchmark::DoNotOptimize(sections.indexTitles());
    });
  }
  report(state, baseline, total / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AddressBookSections5000)->Unit(benchmark::kMillisecond);

void BM_GetNamePinyin5000(benchmark::State& state) {
  const double baseline = secondsOf([] {
    for (const auto& n : names()) benchmark::DoNotOptimize(perCallPinyin(n));
  });
  double total = 0;
  for (auto _ : state) {
    total += secondsOf([] {
      for (const auto& n : names()) benchmark::DoNotOptimize(ql::getNamePinyin(n));
    });
  }
  report(state, baseline, total / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GetNamePinyin5000)->Unit(benchmark::kMillisecond);

}  // namespace

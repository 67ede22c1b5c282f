#pragma once
// The pinyin initial table of the CJK Unified Ideographs U+4E00 to U+9FA5 (generated source).

namespace ql {

constexpr unsigned kPinyinTableFirst = 0x4E00;
constexpr unsigned kPinyinTableLast = 0x9FA5;
constexpr unsigned kPinyinTableSize = kPinyinTableLast - kPinyinTableFirst + 1;  // 20,902
extern const char kPinyinInitials[kPinyinTableSize + 1];

}  // namespace ql

/*
 * Splits a shot date text into its six fields by position. It reads them back with limits into the
 * fixed format, and keeps the working and last accepted texts of the entry window.
 */
#include "forms/unitdateenter/model/UnitdateenterFields.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/NumberText.h"

namespace {
std::string Field(const std::string& text, std::size_t from, std::size_t n) {
  // A field past the end of a short text comes back empty instead of making substr throw.
  return from < text.size() ? text.substr(from, n) : std::string();
}

int Read(const std::string& field, int lo, int hi) {
  // Clamped as long long before narrowing, so a huge number cannot overflow int.
  return int(std::clamp<long long>(ReadLeadingInteger(field), lo, hi));
}
}  // namespace

TDateFields SplitShotDate(const std::string& text) {
  return {Field(text, 0, 4), Field(text, 5, 2), Field(text, 8, 2),
          Field(text, 11, 2), Field(text, 14, 2), Field(text, 17, 2)};
}

int EntryDaysInMonth(int year, int month) {
  if (month == 2) return year % 4 == 0 ? 29 : 28;
  if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
  return 31;
}

std::string NormaliseShotDate(const TDateFields& typed) {
  const int year = Read(typed.Year, 0, 9999), month = Read(typed.Month, 1, 12);
  // The day's limit uses the already limited year and month: 2023, 02, 31 gives 28, while 1900,
  // 02, 29 stays 29.
  const int day = Read(typed.Day, 1, EntryDaysInMonth(year, month));
  char text[32];
  std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", year, month, day, Read(typed.Hour, 0, 23),
                Read(typed.Mini, 0, 59), Read(typed.Sec, 0, 59));
  return text;
}

void TShotDateEntry::Open(const TShotDateText& target) {
  working_.assign(target, strnlen(target, sizeof target - 1));
}

void TShotDateEntry::Ok(const TDateFields& typed, TShotDateText& target) {
  Normalise(typed);
  const std::size_t n = std::min(working_.size(), sizeof target - 1);
  std::memcpy(target, working_.data(), n);
  // The rest of the target is zeroed, so nothing of a longer earlier text remains.
  std::memset(target + n, 0, sizeof target - n);
  previous_ = working_;
}

bool TShotDateEntry::Recall() {
  if (previous_.empty()) return false;
  working_ = previous_;
  return true;
}

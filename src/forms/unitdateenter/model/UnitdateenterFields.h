// The shot-date entry window's logic: the six fields of a shot date text, their limits, and the
// working and previous values of the window.
#pragma once
#include <string>

// A shot date text as PictureInfo keeps it: at most 31 characters and a NUL.
using TShotDateText = char[32];

struct TDateFields {
  std::string Year, Month, Day, Hour, Mini, Sec;
  friend bool operator==(const TDateFields&, const TDateFields&) = default;
};

// The fields at their places in the text (1-based): year 1–4, month 6–7, day 9–10, hour 12–13,
// minute 15–16, second 18–19, each as far as the text reaches; separators are not looked at.
TDateFields SplitShotDate(const std::string& text);
// Days of the month as the window limits them: every fourth year is a leap year (no century
// rule, unlike the calendar's DaysInMonth); 31 for months outside 1 … 12.
int EntryDaysInMonth(int year, int month);
// Each field read as atol reads it and limited (year 0 … 9999, month 1 … 12, day to the month,
// hour 0 … 23, minute and second 0 … 59), as "%04d:%02d:%02d %02d:%02d:%02d".
std::string NormaliseShotDate(const TDateFields& typed);

// The text being edited and the value of the last OK, which lives for the whole run.
class TShotDateEntry {
 public:
  const std::string& Working() const { return working_; }
  const std::string& Previous() const { return previous_; }

  void Open(const TShotDateText& target);
  void Normalise(const TDateFields& typed) { working_ = NormaliseShotDate(typed); }
  // Normalises, then writes the text to the target and keeps it as the previous value.
  void Ok(const TDateFields& typed, TShotDateText& target);
  // The working text becomes the previous value; false (and nothing changes) before any OK.
  bool Recall();

 private:
  std::string working_, previous_;
};

// The shot-date fields: their places in the text, their limits, OK, recall.
#include <gtest/gtest.h>

#include <cstring>

#include "forms/unitdateenter/model/UnitdateenterFields.h"

// Each field is read as its leading digits, with an optional sign and leading space; anything else
// reads as 0. The value is then clamped: year 0 to 9999 in four digits, month 1 to 12, day 1 to
// that month's length, hour 0 to 23, minute and second 0 to 59.
TEST(ShotDateFields, NormalisedToTheirLimits) {
  struct Case {
    const char* name;
    TDateFields typed;
    const char* text;
  } cases[] = {
      {"empty date", {}, "0000:01:01 00:00:00"},
      {"a plain date", {"2008", "9", "26", "11", "22", "33"}, "2008:09:26 11:22:33"},
      {"day 31 in April", {"2023", "4", "31", "0", "0", "0"}, "2023:04:30 00:00:00"},
      {"day 31 in June, September, November", {"2023", "11", "31", "0", "0", "0"}, "2023:11:30 00:00:00"},
      {"day 31 in December stays", {"2023", "12", "31", "0", "0", "0"}, "2023:12:31 00:00:00"},
      {"2023-02-30", {"2023", "02", "30", "0", "0", "0"}, "2023:02:28 00:00:00"},
      {"2024-02-30", {"2024", "02", "30", "0", "0", "0"}, "2024:02:29 00:00:00"},
      {"2100-02-29 stays: no century rule", {"2100", "02", "29", "0", "0", "0"}, "2100:02:29 00:00:00"},
      {"month 0", {"2020", "0", "5", "0", "0", "0"}, "2020:01:05 00:00:00"},
      {"month 13", {"2020", "13", "5", "0", "0", "0"}, "2020:12:05 00:00:00"},
      {"hour 24", {"2020", "1", "1", "24", "0", "0"}, "2020:01:01 23:00:00"},
      {"minute and second 60", {"2020", "1", "1", "0", "60", "99"}, "2020:01:01 00:59:59"},
      {"day 0 and negatives", {"-1", "-5", "0", "-3", "-", "+7"}, "0000:01:01 00:00:07"},
      {"digits up to the first other character", {"19x9", " 7", "3a", "ab", "1:", ""}, "0019:07:03 00:01:00"},
      {"a long year", {"123456", "1", "1", "0", "0", "0"}, "9999:01:01 00:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NormaliseShotDate(c.typed), c.text);
  }
}

// Fields are taken from fixed positions, not found by their separators, so any separator character
// works. A short text leaves the missing fields empty, and characters past the seconds are
// ignored.
TEST(ShotDateFields, TakenByPosition) {
  struct Case {
    const char* text;
    TDateFields fields;
  } cases[] = {
      {"2008:09:26 11:22:33", {"2008", "09", "26", "11", "22", "33"}},
      {"2008/09/26 11:22:33", {"2008", "09", "26", "11", "22", "33"}},
      {"", {}},
      {"2008:0", {"2008", "0", "", "", "", ""}},
      {"2008:09:26 11:22:33 ", {"2008", "09", "26", "11", "22", "33"}},
      {"2008-09-26T11.22.3", {"2008", "09", "26", "11", "22", "3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitShotDate(c.text), c.fields);
  }
}

// February gets 29 days in every year divisible by 4, including 2100 and year 0.
TEST(ShotDateFields, DaysInMonthWithoutTheCenturyRule) {
  EXPECT_EQ(EntryDaysInMonth(2023, 2), 28);
  EXPECT_EQ(EntryDaysInMonth(2024, 2), 29);
  EXPECT_EQ(EntryDaysInMonth(2100, 2), 29);
  EXPECT_EQ(EntryDaysInMonth(0, 2), 29);
  for (int m : {4, 6, 9, 11}) EXPECT_EQ(EntryDaysInMonth(2023, m), 30) << m;
  for (int m : {1, 3, 5, 7, 8, 10, 12}) EXPECT_EQ(EntryDaysInMonth(2023, m), 31) << m;
}

TEST(ShotDateEntry, OkWritesTheTargetAndThePreviousValueRecallsIt) {
  TShotDateEntry entry;
  TShotDateText target;
  // Fills the whole buffer with 'x' and terminates it at index 31, so the entry opens on a
  // 31-character text.
  std::memset(target, 'x', sizeof target);
  target[31] = 0;  // a 31-character text
  entry.Open(target);
  EXPECT_EQ(entry.Working(), std::string(31, 'x'));

  // Recall reports false and leaves the working text alone while no OK has stored a value.
  EXPECT_FALSE(entry.Recall());  // before any OK
  EXPECT_EQ(entry.Working(), std::string(31, 'x'));

  entry.Ok({"2024", "2", "30", "7", "8", "9"}, target);
  EXPECT_STREQ(target, "2024:02:29 07:08:09");
  // OK clears every byte after the 19-character date, not just the one terminator.
  for (std::size_t i = 19; i < sizeof target; ++i) EXPECT_EQ(target[i], 0) << i;
  EXPECT_EQ(entry.Previous(), "2024:02:29 07:08:09");

  TShotDateText other = "2008/09/26 11:22:33";
  entry.Open(other);
  EXPECT_EQ(entry.Working(), "2008/09/26 11:22:33");
  entry.Normalise(SplitShotDate(entry.Working()));  // Enter without typing: stored with colons
  EXPECT_EQ(entry.Working(), "2008:09:26 11:22:33");
  EXPECT_TRUE(entry.Recall());
  EXPECT_EQ(entry.Working(), "2024:02:29 07:08:09");
  EXPECT_STREQ(other, "2008/09/26 11:22:33");  // only OK writes the target
}

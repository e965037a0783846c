// The built-in version history and the texts derived from it.
#include <gtest/gtest.h>

#include <QStringEncoder>
#include <sstream>

#include "forms/apunit1/model/ApUnit1Version.h"

// Every line must encode to Shift_JIS without error as exactly 102 bytes. A line is a separator of
// 102 dashes, a dated line directly after a separator (its first ten characters are collected), or
// a bullet line starting with "・". There must be 42 lines, the text ends in a newline and a
// separator, and the dates run newest first.
TEST(VersionHistory, FortyTwoLinesOfOneHundredAndTwoShiftJisBytes) {
  QStringEncoder sjis("Shift_JIS");
  ASSERT_TRUE(sjis.isValid());
  std::istringstream in(kVersionHistory);
  std::string line;
  std::vector<std::string> dates;
  int n = 0;
  std::string previous;
  while (std::getline(in, line)) {
    ++n;
    SCOPED_TRACE("line " + std::to_string(n) + ": " + line);
    const QByteArray bytes = sjis.encode(QString::fromStdString(line));
    EXPECT_FALSE(sjis.hasError());
    EXPECT_EQ(bytes.size(), 102);
    // rfind with a start position of 0 acts as a starts-with test.
    if (previous == std::string(102, '-') && line.rfind("20", 0) == 0) {
      dates.push_back(line.substr(0, 10));
    } else if (line != std::string(102, '-')) {
      EXPECT_EQ(line.rfind("・", 0), 0u);
    }
    previous = line;
  }
  EXPECT_EQ(n, 42);
  EXPECT_EQ(std::string(kVersionHistory).back(), '\n');
  EXPECT_EQ(previous, std::string(102, '-'));
  const std::vector<std::string> expected{"2022.09.26", "2022.03.22", "2020.09.24", "2018.11.30", "2018.01.27",
                                          "2017.02.10", "2016.02.15", "2016.02.06", "2015.01.08"};
  EXPECT_EQ(dates, expected);
}

// VersionTextFrom takes the first date found in the history, and text without a date gives an
// empty string. TitlePrefixFor wraps the version in the title form.
TEST(VersionHistory, VersionTextAndTitlePrefix) {
  EXPECT_EQ(VersionTextFrom(kVersionHistory), "2022.09.26");
  EXPECT_EQ(TitlePrefixFor("2022.09.26"), "<TARN: Kestrelframe  Ver 2022.09.26>");
  EXPECT_EQ(VersionTextFrom("no date here"), "");
}

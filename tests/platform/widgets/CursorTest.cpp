// The hour-glass guard: the wait cursor while it lives, the default after, also when a command throws.
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <stdexcept>

#include "platform/widgets/Cursor.h"

namespace {
void ExpectDefault() {
  EXPECT_EQ(ScreenCursor(), crDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
}  // namespace

TEST(HourGlassCursor, WhileACommandRunsAndNotAfterIt) {
  for (TCursor before : {crDefault, crDrag}) {
    SCOPED_TRACE(before);
    SetScreenCursor(before);
    {
      THourGlassCursor hourGlass;
      EXPECT_EQ(ScreenCursor(), crHourGlass);
      ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
      EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    ExpectDefault();
  }
  try {
    THourGlassCursor hourGlass;
    throw std::runtime_error("the command failed");
  } catch (const std::runtime_error&) {
  }
  ExpectDefault();
}

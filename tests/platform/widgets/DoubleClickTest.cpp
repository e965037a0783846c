// Double clicks as a command: only the left button, only on the widget's own area, and an
// exception from the handler stays inside it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QWidget>
#include <stdexcept>

#include "platform/widgets/DoubleClick.h"
#include "support/ScriptedUi.h"

TEST(DoubleClick, RunsOnTheLeftButtonOnTheWidgetsOwnArea) {
  // The scripted UI collects messages instead of showing them, and the last case reads them back
  // from it.
  ScopedScriptedUi scripted;
  QWidget panel;
  panel.resize(120, 80);
  // The child is owned by the panel through its parent, and it covers 0–60 × 0–20, so (90, 60)
  // lies on the panel's own area.
  auto* child = new QLabel("child", &panel);
  child->setGeometry(0, 0, 60, 20);
  int runs = 0;
  OnDoubleClick(&panel, [&] { ++runs; });
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

  struct Case {
    const char* name;
    QWidget* target;
    Qt::MouseButton button;
    QPoint at;
    int runs;
  } cases[] = {{"left on the own area", &panel, Qt::LeftButton, {90, 60}, 1},
               {"right on the own area", &panel, Qt::RightButton, {90, 60}, 0},
               {"left on a child", child, Qt::LeftButton, {5, 5}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter is reset for each case, so each click is judged alone.
    runs = 0;
    QTest::mouseDClick(c.target, c.button, {}, c.at);
    EXPECT_EQ(runs, c.runs);
  }

  // The throwing handler is on the child; its exception must come back as the only collected
  // message, carrying the exception's text, and must not leave the click.
  OnDoubleClick(child, [] { throw std::runtime_error("failed"); });
  QTest::mouseDClick(child, Qt::LeftButton, {}, {5, 5});
  ASSERT_EQ(scripted.ui.Messages.size(), 1u);
  EXPECT_EQ(scripted.ui.Messages[0].Text, "failed");
}

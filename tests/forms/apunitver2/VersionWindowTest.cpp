// The version history window shows the built-in history.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>

#include "forms/apunit1/model/ApUnit1Version.h"
#include "forms/apunitver2/Apunitver2.h"

TEST(VersionWindow, ShowsTheBuiltInHistory) {
  TFormVer2 FormVer2;
  EXPECT_EQ(FormVer2.windowTitle().toStdString(), "FormVer2");
  EXPECT_EQ(FormVer2.size(), QSize(885, 629));
  // The memo shows kVersionHistory as its text, read-only, with the scroll bar always on.
  EXPECT_EQ(FormVer2.Memo1->toPlainText().toStdString(), kVersionHistory);
  EXPECT_TRUE(FormVer2.Memo1->isReadOnly());
  EXPECT_EQ(FormVer2.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(FormVer2.Memo1->frameShadow(), QFrame::Plain);
  EXPECT_EQ(FormVer2.Memo1->palette().color(QPalette::Base), QColor(251, 228, 159));
  EXPECT_EQ(FormVer2.Memo1->font().pixelSize(), 16);
  EXPECT_EQ(QFontInfo(FormVer2.Memo1->font()).family(), "IPAGothic");
  FormVer2.show();
  QApplication::processEvents();
  // Once shown and laid out, the memo fills the whole window.
  EXPECT_EQ(FormVer2.Memo1->geometry(), FormVer2.rect());
  // Each line of 102 half-width cells fits the box without wrapping.
  EXPECT_EQ(FormVer2.Memo1->document()->lineCount(), FormVer2.Memo1->document()->blockCount());
}

// Main of the window-free test programs: offscreen Qt without widgets.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "support/TestFiles.h"

int main(int argc, char** argv) {
  PrepareTestEnvironment();
  QGuiApplication app(argc, argv);
  PrepareTestFonts();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

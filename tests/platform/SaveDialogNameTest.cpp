// The name a save dialog hands back: the chosen filter's extension for a name typed without one.
#include <gtest/gtest.h>

#include "platform/SaveDialogName.h"

TEST(SaveDialogName, ANameWithoutExtensionGetsTheChosenFiltersInUpperCase) {
  // Each filter is a description and a pattern separated by bars, and FilterIndex counts filters
  // from 1.
  const std::string filter = "ビットマップ (*.bmp)|*.bmp|ＪＰＥＧﾌｧｲﾙ(*.jpg)|*.jpg;*.jpeg|GIFﾌｧｲﾙ(*.gif)|*.gif";
  const std::string any = "すべて (*.*)|*.*|ＪＰＥＧﾌｧｲﾙ(*.jpg)|*.jpg";
  struct Case {
    const char* name;
    std::string filter;
    int index;
    const char* defaultExt;
    const char* typed;
    const char* expected;
  } cases[] = {
      {"bitmap filter", filter, 1, "BMP", "/p/photo", "/p/photo.BMP"},
      {"JPEG filter", filter, 2, "BMP", "/p/photo", "/p/photo.JPG"},
      {"GIF filter", filter, 3, "BMP", "/p/photo", "/p/photo.GIF"},
      {"a typed extension stays", filter, 2, "BMP", "/p/photo.bmp", "/p/photo.bmp"},
      {"a typed extension of another format stays", filter, 3, "BMP", "/p/photo.Jpeg", "/p/photo.Jpeg"},
      {"a dot in the folder is no extension", filter, 2, "BMP", "/p.d/photo", "/p.d/photo.JPG"},
      {"a filter of every name gives the default", any, 1, "bmp", "/p/photo", "/p/photo.BMP"},
      {"no filter chosen gives the default", filter, 0, "BMP", "/p/photo", "/p/photo.BMP"},
      {"no default and no filter: as typed", any, 1, "", "/p/photo", "/p/photo"},
      {"nothing typed", filter, 2, "BMP", "", ""},
  };
  // The extension comes from the first pattern of the chosen filter in upper case, so *.jpg;*.jpeg
  // gives JPG. A *.* filter or index 0 falls back to DefaultExt in upper case, a name that already
  // has an extension is kept in any case, and a dot in a folder name does not count.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFileDialog d;
    d.Filter = c.filter;
    d.FilterIndex = c.index;
    d.DefaultExt = c.defaultExt;
    EXPECT_EQ(SaveDialogName(d, c.typed), c.expected);
  }
}

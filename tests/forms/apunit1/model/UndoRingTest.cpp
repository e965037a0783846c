// The undo ring: 51 states, their private files named after the run, undo, redo and a failed write.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "forms/apunit1/model/ApUnit1UndoRing.h"
#include "platform/Files.h"
#include "support/TestFiles.h"

namespace {
// A picture whose first pixel's blue byte numbers the state.
void Numbered(TBitmap& bmp, int n) {
  bmp.SetPixelFormat(pf32bit);
  bmp.SetSize(3, 2);
  bmp.ScanLine(0)[kB] = uint8_t(n);
}
int NumberOf(const TBitmap& bmp) { return bmp.ScanLine(0)[kB]; }

struct Ring {
  TempDir dir;
  TUndoRing ring{dir.Path() + "/", 255};
  TBitmap bmp;
  void Push(int n, TRect frame = {}) {
    Numbered(bmp, n);
    ring.Push(bmp, frame, "state" + std::to_string(n), frame, PictureInfo{});
  }
};
}  // namespace

TEST(UndoRing, SlotFilesAreNamedAfterTheRunAndPrivate) {
  Ring r;
  r.Push(1);
  r.Push(2);
  EXPECT_EQ(r.ring.UndoFileName(7), r.dir.Path() + "/Undo000000FF_007.$x$");
  EXPECT_TRUE(files::FileExists(r.dir.File("Undo000000FF_001.$x$")));
  EXPECT_TRUE(files::FileExists(r.dir.File("Undo000000FF_002.$x$")));
  struct stat st {};
  ASSERT_EQ(stat(r.dir.File("Undo000000FF_002.$x$").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The slot file is a 32-bit BMP of the picture.
  TBitmap back;
  back.LoadFromFile(r.dir.File("Undo000000FF_002.$x$"));
  EXPECT_EQ(back.PixelFormat(), pf32bit);
  EXPECT_EQ(NumberOf(back), 2);
}

TEST(UndoRing, SixtyStatesKeepTheLastFiftyOne) {
  Ring r;
  for (int n = 1; n <= 60; ++n) r.Push(n);
  int undos = 0;
  while (r.ring.CanUndo()) {
    ASSERT_NE(r.ring.Undo(r.bmp), nullptr);
    ++undos;
  }
  EXPECT_EQ(undos, 50);
  EXPECT_EQ(NumberOf(r.bmp), 10);
  EXPECT_EQ(r.ring.Undo(r.bmp), nullptr);
  while (r.ring.CanRedo()) r.ring.Redo(r.bmp);
  EXPECT_EQ(NumberOf(r.bmp), 60);
}

TEST(UndoRing, ANewChangeAfterUndoDropsTheRedoStates) {
  for (int states : {5, 51, 60}) {
    SCOPED_TRACE(states);
    Ring r;
    for (int n = 1; n <= states; ++n) r.Push(n);
    for (int i = 0; i < 3; ++i) r.ring.Undo(r.bmp);
    EXPECT_TRUE(r.ring.CanRedo());
    r.Push(200);
    EXPECT_FALSE(r.ring.CanRedo());
    r.ring.Undo(r.bmp);
    EXPECT_EQ(NumberOf(r.bmp), states - 3);
    r.ring.Redo(r.bmp);
    EXPECT_EQ(NumberOf(r.bmp), 200);
    EXPECT_FALSE(r.ring.CanRedo());
  }
}

TEST(UndoRing, TheStateLeftKeepsTheFrameOfTheChange) {
  Ring r;
  r.Push(1, {0, 0, 3, 2});
  Numbered(r.bmp, 2);
  r.ring.Push(r.bmp, {1, 0, 2, 1}, "second", {0, 0, 3, 2}, PictureInfo{});
  const TUndoRing::Slot* s = r.ring.Undo(r.bmp);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->CutRect, (TRect{1, 0, 2, 1}));
  EXPECT_EQ(s->FileName, "state1");
}

TEST(UndoRing, AFailedWriteChangesNothing) {
  Ring r;
  r.Push(1);
  r.Push(2);
  TUndoRing broken(r.dir.Path() + "/missing-folder/", 255);
  Numbered(r.bmp, 1);
  EXPECT_THROW(broken.Push(r.bmp, {}, "x", {}, PictureInfo{}), std::runtime_error);
  EXPECT_EQ(broken.Pos(), 0);
  EXPECT_EQ(broken.Top(), 0);
  // A slot file that vanished: undo throws and keeps the current state.
  files::DeleteFile(r.ring.UndoFileName(1));
  EXPECT_THROW(r.ring.Undo(r.bmp), std::runtime_error);
  EXPECT_EQ(r.ring.Pos(), 2);
}

TEST(UndoRing, DeletesOnlyThisRunsFiles) {
  Ring r;
  r.Push(1);
  r.Push(2);
  WriteText(r.dir.File("Undo00000100_001.$x$"), "another run");
  WriteText(r.dir.File("Undo000000FF_x.txt"), "not a slot");
  r.ring.DeleteFiles();
  EXPECT_FALSE(files::FileExists(r.dir.File("Undo000000FF_001.$x$")));
  EXPECT_FALSE(files::FileExists(r.dir.File("Undo000000FF_002.$x$")));
  EXPECT_TRUE(files::FileExists(r.dir.File("Undo00000100_001.$x$")));
  EXPECT_TRUE(files::FileExists(r.dir.File("Undo000000FF_x.txt")));
}

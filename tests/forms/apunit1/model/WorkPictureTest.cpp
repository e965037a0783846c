// The working picture without a window: taking pictures, the history steps of effects,
// whole-picture commands and cuts, the frame after each kind of command, saving, the memory.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "forms/apunit1/model/ApUnit1WorkPicture.h"
#include "imgtools/Imgtools.h"
#include "imgtools/ImgtoolsPaste.h"
#include "pictureio/Pictureio.h"
#include "platform/Files.h"
#include "support/PictureHelpers.h"
#include "support/Pixels.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

namespace {

// Builds a loaded picture whose bitmap is w × h, filled by Make with f (Photo unless given), and
// leaves its Info as default-constructed.
TLoadedPicture Picture(int w, int h, uint32_t (*f)(int, int) = Photo) {
  TLoadedPicture p;
  Make(p.Bitmap, w, h, f);
  return p;
}

// The width of the picture a BMP file holds.
int WidthOf(const std::string& file) {
  TBitmap b;
  b.LoadFromFile(file);
  return b.Width();
}

// A working picture with its history in a folder of its own.
class WorkPicture : public testing::Test {
 protected:
  // Each fixture's history lives in its own temporary folder, so the states one test writes are
  // never seen by another.
  void SetUp() override { work.OpenHistory(dir.Path() + "/", 255); }
  // Takes a w × h picture as if opened from name.
  void Open(int w, int h, const std::string& name = "/pictures/a.bmp") {
    // The Opened way takes every name from name and starts a history of this one state, as the
    // first test checks.
    work.Take(Picture(w, h), name, TTakeWay::Opened);
  }

  TempDir dir;
  ScopedScriptedUi scripted;
  TWorkPicture work;
};

}  // namespace

TEST_F(WorkPicture, EachWayOfTakingAPictureSetsTheNamesItsCommandSets) {
  struct Case {
    const char* name;
    TTakeWay way;
    const char* file;
    TFileNames want;
    int states;
  } const cases[] = {
      {"open: both dialogs", TTakeWay::Opened, "/p/a.jpg", {"/p/", "/p/a.jpg", "/p/a.jpg", "/p/a.jpg"}, 1},
      {"drop", TTakeWay::Dropped, "/p/a.jpg", {"/p/", "/p/a.jpg", "/old/x.bmp", "/p/a.jpg"}, 1},
      {"reopen", TTakeWay::Reopened, "/p/a.jpg", {"/p/", "/p/a.jpg", "/old/x.bmp", "/p/a.jpg"}, 1},
      {"list: the picture before stays a step back",
       TTakeWay::ListClicked,
       "/p/a.jpg",
       {"/p/", "/p/a.jpg", "/old/x.bmp", "/p/a.jpg"},
       2},
      {"start-up: the folder of the settings stays",
       TTakeWay::Started,
       "/p/a.jpg",
       {"/old/", "/p/a.jpg", "/old/x.bmp", "/p/a.jpg"},
       1},
      {"start picture without a name: every name stays",
       TTakeWay::Started,
       "",
       {"/old/", "/old/x.bmp", "/old/x.bmp", "/old/x.bmp"},
       1},
  };
  // Each case starts from a fresh picture: /old/x.bmp, 30 wide, framed (1, 2, 3, 4). The names and
  // frame checked afterwards therefore show only what the case's way of taking changed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWorkPicture w;
    w.OpenHistory(dir.Path() + "/", 1);
    w.Take(Picture(30, 20), "/old/x.bmp", TTakeWay::Opened);
    w.SetFrame({1, 2, 3, 4});
    // Every way reports picture, size, frame and history as changed, and frames the new 12 × 8
    // picture whole.
    const TChange ch = w.Take(Picture(12, 8), c.file, c.way);
    EXPECT_TRUE(ch.Picture && ch.Size && ch.Frame && ch.History);
    EXPECT_EQ(w.Names().CurrentFolder, c.want.CurrentFolder);
    EXPECT_EQ(w.Names().CurrentFileName, c.want.CurrentFileName);
    EXPECT_EQ(w.Names().OpenDialogFileName, c.want.OpenDialogFileName);
    EXPECT_EQ(w.Names().SaveDialogFileName, c.want.SaveDialogFileName);
    EXPECT_EQ(w.Frame(), (TRect{0, 0, 12, 8}));
    // Only ListClicked keeps the picture shown before as a step, giving Top 2 and an undo. Every
    // other way starts a history of one state.
    EXPECT_EQ(w.History().Top(), c.states);
    EXPECT_EQ(w.CanUndo(), c.states == 2);
    if (c.states == 2) {
      // Back to the picture shown before, with its name and frame.
      w.Undo();
      EXPECT_EQ(w.Bitmap().Width(), 30);
      EXPECT_EQ(w.Names().CurrentFileName, "/old/x.bmp");
      EXPECT_EQ(w.Frame(), (TRect{1, 2, 3, 4}));
      w.Redo();
      EXPECT_EQ(w.Frame(), (TRect{0, 0, 12, 8})) << "the new picture is recorded framed whole";
    }
  }
}

// The picture shown before a list click is the current state's file already: only the new
// picture is copied and written, and undo brings back the one shown, edits included.
TEST_F(WorkPicture, AListClickWritesOnlyTheNewPicture) {
  Open(30, 20);
  work.ApplyEffect(GreyScale, true, false);
  TBitmap shown;
  shown.Assign(work.Bitmap());
  // Flushing before the counter is set means it sees only writes caused by the click.
  work.History().Flush();
  std::atomic<int> writes{0};
  // Counts each state the history writes from here on.
  work.History().BeforeWrite = [&](int) { ++writes; };
  work.Take(Picture(12, 8), "/pictures/b.jpg", TTakeWay::ListClicked);
  work.History().Flush();
  // The only write is the new 12 × 8 picture. The grey-scaled a.bmp is already the current state's
  // file.
  EXPECT_EQ(writes.load(), 1);
  ASSERT_TRUE(work.CanUndo());
  work.Undo();
  EXPECT_TRUE(SamePixels(work.Bitmap(), shown));
  EXPECT_EQ(work.Names().CurrentFileName, "/pictures/a.bmp");
  EXPECT_FALSE(work.CanUndo()) << "the states before the click are gone";
  // A picture opened otherwise starts the history with itself, written anew.
  work.Take(Picture(16, 9), "/pictures/c.jpg", TTakeWay::Opened);
  work.History().Flush();
  // The Opened picture is the second write, since it starts a history with itself.
  EXPECT_EQ(writes.load(), 2);
  work.Take(Picture(5, 5), "/pictures/d.jpg", TTakeWay::ListClicked);
  work.Undo();
  // A list click after an Opened picture steps back to that 16-wide picture.
  EXPECT_EQ(work.Bitmap().Width(), 16);
}

TEST_F(WorkPicture, TheFrameAfterEachKindOfCommand) {
  using Op = TChange (*)(TWorkPicture&);
  // From (10, 8, 58, 44) on 80 × 60: the frame after the command, and the one undo comes back
  // to (the state left keeps the frame the command left it).
  constexpr TRect given{10, 8, 58, 44}, moved{27, 25, 75, 61};
  struct Case {
    const char* name;
    Op run;
    TRect frame, leftBehind;
    bool size;
  } const cases[] = {
      {"an effect keeps it", [](TWorkPicture& w) { return w.ApplyEffect(GreyScale, true, false); }, given, given,
       false},
      {"a whole-picture command that keeps it: right margin",
       [](TWorkPicture& w) { return w.ApplyWhole([](TBitmap& b, TRect&) { AddRightMargin(b); }, TFrameAfter::Kept); },
       given, given, true},
      {"one that moves it with the picture: margin",
       [](TWorkPicture& w) {
         // AddMargin takes the frame by reference and shifts it with the picture, so
         // TFrameAfter::Kept ends at moved.
         return w.ApplyWhole([](TBitmap& b, TRect& f) { AddMargin(b, f, false); }, TFrameAfter::Kept);
       },
       moved, moved, true},
      {"one that resets it: a turn",
       [](TWorkPicture& w) {
         // TFrameAfter::Whole frames the turned 60 × 80 picture whole. The state left behind keeps
         // given.
         return w.ApplyWhole([](TBitmap& b, TRect&) { RotateQuarter(b, true); }, TFrameAfter::Whole);
       },
       {0, 0, 60, 80},
       given,
       true},
      {"the cut: the whole cut part", [](TWorkPicture& w) { return w.Cut(0, 0, false); }, {0, 0, 48, 36}, given, true},
      {"erasing the frame keeps it", [](TWorkPicture& w) { return w.EraseFrame(); }, given, given, false},
  };
  // Each case reopens the 80 × 60 picture, so its history holds one state and the command makes
  // Top 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(80, 60);
    work.SetFrame(given);
    const TChange ch = c.run(work);
    EXPECT_TRUE(ch.Picture && ch.History);
    EXPECT_EQ(ch.Size, c.size);
    EXPECT_EQ(Str(work.Frame()), Str(c.frame));
    // A frame change is reported only when the frame differs from given. The effect, the right
    // margin and erasing the frame report none.
    EXPECT_EQ(ch.Frame, c.frame != given);
    EXPECT_EQ(work.History().Top(), 2);
    work.Undo();
    EXPECT_EQ(work.Bitmap().Width(), 80);
    // Undo brings back the 80-wide picture with the frame the command left on that state: moved
    // after the margin, given otherwise.
    EXPECT_EQ(Str(work.Frame()), Str(c.leftBehind));
    work.Redo();
    EXPECT_EQ(Str(work.Frame()), Str(c.frame));
  }
}

TEST_F(WorkPicture, AScalingResetsTheFrameFirstSoTheStateLeftIsFramedWhole) {
  Open(640, 480);
  // The frame is reset to the whole picture before scaling. Undo therefore lands on 640 × 480
  // framed whole, not on this frame.
  work.SetFrame({100, 100, 301, 251});
  // Fifty percent of 640 × 480 gives 320 × 240, framed whole.
  work.ApplyWhole([](TBitmap& b, TRect& f) { ScaleByPercent(b, f, 50); }, TFrameAfter::Whole);
  EXPECT_EQ(work.Bitmap().Width(), 320);
  EXPECT_EQ(work.Frame(), (TRect{0, 0, 320, 240}));
  work.Undo();
  EXPECT_EQ(work.Bitmap().Width(), 640);
  EXPECT_EQ(work.Frame(), (TRect{0, 0, 640, 480}));
}

TEST_F(WorkPicture, UndoBackToATurnedPictureShowsAFrameInsideIt) {
  Open(640, 480);
  // Turned, the picture is 480 wide, so this frame's left edge of 500 would lie outside it.
  work.SetFrame({500, 10, 600, 50});
  work.ApplyWhole([](TBitmap& b, TRect&) { RotateQuarter(b, false); }, TFrameAfter::Whole);
  ASSERT_EQ(work.Frame(), (TRect{0, 0, 480, 640}));
  // The effect is a step on the turned picture. Undo returns to that state, which was recorded
  // framed whole.
  work.ApplyEffect([](const EffectArgs& a) { Convolve3x3(a, kSharpenKernel); }, false, false);
  work.Undo();
  EXPECT_EQ(work.Bitmap().Width(), 480);
  EXPECT_EQ(work.Frame(), (TRect{0, 0, 480, 640}));
}

TEST_F(WorkPicture, ACommandThatChangesNothingRecordsNothing) {
  Open(40, 30);
  work.SetFrame({0, 0, 40, 30});
  // Cutting 40 × 30 framed whole with no target size gives the same picture, so no change is
  // reported and no step is kept.
  EXPECT_FALSE(work.Cut(0, 0, false).Any()) << "the whole frame unscaled";
  // A frame one pixel wide, from x 5 to 6.
  work.SetFrame({5, 5, 6, 20});
  TBitmap pic;
  Make(pic, 9, 9, [](int, int) { return Grey(10); });
  EXPECT_FALSE(
      work.ApplyWhole([&](TBitmap& b, TRect& f) { return PatternPaste(b, f, 0, pic); }, TFrameAfter::Kept).Any())
      << "a pattern paste into a frame one pixel wide";
  // Only the opened picture remains in the history.
  EXPECT_EQ(work.History().Top(), 1);
  EXPECT_FALSE(work.CanUndo());
}

TEST_F(WorkPicture, ACutIsAStepOnlyWhenThePictureChanges) {
  struct Case {
    const char* name;
    TRect frame;
    int dstW;
    bool ellipse;
    int outW, outH;
    bool recorded;
  } const cases[] = {
      {"scaled to the width", {0, 0, 64, 48}, 32, false, 32, 24, true},
      {"the whole frame unscaled: nothing", {0, 0, 64, 48}, 0, false, 64, 48, false},
      {"the whole frame as an ellipse: white outside it", {0, 0, 64, 48}, 0, true, 64, 48, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Started with an empty name keeps every name and starts a history of one state. Each case is
    // therefore judged on its own.
    work.Take(Picture(64, 48, [](int x, int y) { return Pix(x, y, 7); }), "", TTakeWay::Started);
    work.SetFrame(c.frame);
    // With a target width of 32 and a height of 0, the 64 × 48 frame becomes 32 × 24, keeping its
    // ratio.
    const TChange ch = work.Cut(c.dstW, 0, c.ellipse);
    EXPECT_EQ(ch.History, c.recorded);
    EXPECT_EQ(work.Bitmap().Width(), c.outW);
    EXPECT_EQ(work.Bitmap().Height(), c.outH);
    EXPECT_EQ(work.Frame(), (TRect{0, 0, c.outW, c.outH}));
    EXPECT_EQ(work.CanUndo(), c.recorded);
    if (c.ellipse) {
      // The corner (0, 0) lies outside the ellipse inscribed in the frame and turns white. The
      // middle keeps its Pix(32, 24, 7) value.
      EXPECT_EQ(Px(work.Bitmap(), 0, 0) & 0xFFFFFF, Pix(255, 255, 255)) << "outside the ellipse";
      EXPECT_EQ(Px(work.Bitmap(), 32, 24) & 0xFFFFFF, Pix(32, 24, 7)) << "its middle as it was";
    }
  }
}

TEST_F(WorkPicture, ANewCommandAfterUndoDropsTheStepsUndone) {
  Open(20, 10);
  // Four effects make Top 5. Three undos bring Pos to 2, leaving three steps to redo.
  for (int i = 0; i < 4; ++i) work.ApplyEffect(GreyScale, false, false);
  for (int i = 0; i < 3; ++i) work.Undo();
  EXPECT_TRUE(work.CanRedo());
  work.ApplyEffect(GreyScale, false, false);
  EXPECT_FALSE(work.CanRedo());
  // The new effect drops the three undone states, so Top is 3.
  EXPECT_EQ(work.History().Top(), 3);
  // Undo as far as it goes stops at the picture taken.
  while (work.Undo().History) {
  }
  // Pos 1 is the picture taken, and a further undo reports no change at all.
  EXPECT_EQ(work.History().Pos(), 1);
  EXPECT_FALSE(work.Undo().Any());
}

TEST_F(WorkPicture, APasteAsANewPictureIsNamedNewJpgAndShotNowUndoBringsTheOldOneBack) {
  TLoadedPicture photo = Picture(20, 10);
  std::strcpy(photo.Info.ShotDate, "2001:02:03 04:05:06");
  work.Take(std::move(photo), "/pictures/a.jpg", TTakeWay::Opened);
  TBitmap pasted;
  Make(pasted, 7, 5, [](int, int) { return Grey(9); });
  // TakeNew names the picture New.jpg in the current folder and writes the given time into
  // ShotDate as year:month:day hour:minute:second.
  const TChange c = work.TakeNew(std::move(pasted), {2024, 5, 6, 7, 8, 9});
  EXPECT_TRUE(c.FileName && c.Info && c.Size && c.History);
  EXPECT_EQ(work.Names().CurrentFileName, "/pictures/New.jpg");
  EXPECT_STREQ(work.Info().ShotDate, "2024:05:06 07:08:09");
  EXPECT_EQ(work.Frame(), (TRect{0, 0, 7, 5}));
  // Undo brings back the earlier name, its shot date and its bitmap together.
  work.Undo();
  EXPECT_EQ(work.Names().CurrentFileName, "/pictures/a.jpg");
  EXPECT_STREQ(work.Info().ShotDate, "2001:02:03 04:05:06");
  EXPECT_EQ(work.Bitmap().Width(), 20);
}

TEST_F(WorkPicture, SavingOverwritesOnlyTheFileAndASaveAsStartsAfresh) {
  const std::string a = dir.File("a.bmp"), b = dir.File("b.bmp");
  WriteFlatPicture(a, clRed, 30, 20);
  work.Take(*ReadPictureFile(a), a, TTakeWay::Opened);
  work.SetFrame({0, 0, 10, 10});
  // Cutting to the 10 × 10 frame is a step, so there is something to undo.
  work.Cut(0, 0, false);
  const TFileNames names = work.Names();

  // Overwrite, after the question.
  scripted.ui.Answers.push_back(mrOk);
  // A plain save reports no change: names and history stay as they were.
  EXPECT_FALSE(work.Save().Any());
  EXPECT_EQ(WidthOf(a), 10);
  EXPECT_EQ(work.Names().CurrentFileName, names.CurrentFileName);
  EXPECT_TRUE(work.CanUndo()) << "an overwrite keeps the history";

  // Save As: the new name, its folder and both dialogs'; a history of one state, framed whole.
  work.SetFrame({1, 1, 5, 5});
  // Save As restarts the history with one state and frames it whole, so the (1, 1, 5, 5) frame
  // becomes 10 × 10 and a frame change is reported.
  const TChange c = work.SaveAs(b);
  EXPECT_TRUE(c.FileName && c.History && c.Frame);
  EXPECT_EQ(WidthOf(b), 10);
  EXPECT_EQ(work.Names().CurrentFileName, b);
  EXPECT_EQ(work.Names().CurrentFolder, dir.Path() + "/");
  EXPECT_EQ(work.Names().OpenDialogFileName, b);
  EXPECT_EQ(work.Names().SaveDialogFileName, b);
  EXPECT_FALSE(work.CanUndo());
  EXPECT_EQ(work.Frame(), (TRect{0, 0, 10, 10}));
}

TEST_F(WorkPicture, SavingUnderTheOwnNameOfAMissingFileCountsAsSaveAs) {
  const std::string gone = dir.File("gone.bmp");
  // The file is never written, so Save finds nothing there.
  Open(12, 6, gone);
  work.ApplyEffect(GreyScale, false, false);
  // Save writes the missing file without asking, then renames and restarts the history as Save As
  // does.
  const TChange c = work.Save();
  EXPECT_TRUE(c.FileName && c.History);
  EXPECT_TRUE(scripted.ui.Messages.empty()) << "nothing to overwrite";
  EXPECT_EQ(WidthOf(gone), 12);
  EXPECT_FALSE(work.CanUndo());
}

TEST_F(WorkPicture, ADeclinedOverwriteStillTakesTheNameAFailedSaveTakesNothing) {
  const std::string b = WriteFlatPicture(dir.File("b.bmp"), clBlue, 8, 8);
  Open(12, 6, dir.File("a.bmp"));
  work.ApplyEffect(GreyScale, false, false);

  // Declining still takes b as the name and restarts the history, but b keeps its 8-wide picture.
  scripted.ui.Answers.push_back(mrCancel);
  work.SaveAs(b);
  EXPECT_EQ(WidthOf(b), 8) << "not overwritten";
  EXPECT_EQ(work.Names().CurrentFileName, b);
  EXPECT_FALSE(work.CanUndo());

  work.ApplyEffect(GreyScale, false, false);
  const TFileNames before = work.Names();
  const std::string nowhere = dir.File("missing/c.bmp");
  // Writing into a folder that does not exist throws std::runtime_error. The names and the history
  // stay.
  EXPECT_THROW(work.SaveAs(nowhere), std::runtime_error);
  EXPECT_FALSE(files::FileExists(nowhere));
  EXPECT_EQ(work.Names().CurrentFileName, before.CurrentFileName);
  EXPECT_EQ(work.Names().CurrentFolder, before.CurrentFolder);
  EXPECT_EQ(work.Names().SaveDialogFileName, before.SaveDialogFileName);
  EXPECT_TRUE(work.CanUndo()) << "the history stays";
}

TEST_F(WorkPicture, TheMemoryKeepsTheFramedPartAndItsOriginAndExchangesWithTheClipboard) {
  Open(80, 60);
  EXPECT_FALSE(work.MemoryRecall().Any()) << "an empty memory recalls nothing";
  work.SetFrame({10, 8, 58, 44});
  // Keeps the framed 48 × 36 part and the frame it came from, without making a step.
  work.MemorySave();
  ASSERT_NE(work.Memory(), nullptr);
  EXPECT_EQ(work.Memory()->Width(), 48);
  EXPECT_EQ(work.MemorySource(), (TRect{10, 8, 58, 44}));
  EXPECT_EQ(work.History().Top(), 1) << "no step";

  // Recalling replaces the picture with the memory as a step, framed whole at 48 × 36.
  const TChange c = work.MemoryRecall();
  EXPECT_TRUE(c.History && c.Size);
  EXPECT_EQ(work.Bitmap().Width(), 48);
  EXPECT_EQ(work.Frame(), (TRect{0, 0, 48, 36}));

  // A copy sets the copy origin; the exchange hands the memory's picture and origin back.
  work.SetFrame({2, 2, 12, 7});
  // Copy returns the framed 10 × 5 part and records the frame as the copy origin.
  const TBitmap copy = work.Copy(false);
  EXPECT_EQ(copy.Width(), 10);
  EXPECT_EQ(work.CopyOrigin(), (TRect{2, 2, 12, 7}));
  auto clip = std::make_unique<TBitmap>();
  clip->Assign(copy);
  // The exchange returns the old 48-wide memory. Its source becomes the copy origin, the copy
  // origin becomes the new memory's source, and clip becomes the memory.
  const std::unique_ptr<TBitmap> old = work.ExchangeMemory(std::move(clip));
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->Width(), 48);
  EXPECT_EQ(work.CopyOrigin(), (TRect{10, 8, 58, 44}));
  EXPECT_EQ(work.MemorySource(), (TRect{2, 2, 12, 7}));
  EXPECT_EQ(work.Memory()->Width(), 10);
}

TEST_F(WorkPicture, NamesChangedWithoutANewPicture) {
  Open(10, 10, "/a/b/c.jpg");
  work.ApplyEffect(GreyScale, false, false);
  // MoveTo changes the folder and both dialog names to the new place.
  EXPECT_TRUE(work.MoveTo("/a/d/c.jpg").FileName);
  EXPECT_EQ(work.Names().CurrentFolder, "/a/d/");
  EXPECT_EQ(work.Names().SaveDialogFileName, "/a/d/c.jpg");
  EXPECT_EQ(work.Names().OpenDialogFileName, "/a/d/c.jpg");
  work.Renamed("/a/d/20080926-112233.jpg");
  EXPECT_EQ(work.Names().CurrentFileName, "/a/d/20080926-112233.jpg");
  EXPECT_EQ(work.Names().SaveDialogFileName, "/a/d/c.jpg") << "a rename touches the current name only";
  EXPECT_TRUE(work.CanUndo()) << "neither is a step";
  EXPECT_TRUE(work.SetShotDate("2008:09:26 11:22:33").Info);
  // Top is still 2 (the opened picture plus the effect), so setting the shot date adds no step
  // either.
  EXPECT_EQ(work.History().Top(), 2);
}

// The clipboard, the memory slot and the pastes through the real menu items, shortcuts, previews
// and buttons: the pictures they leave on the clipboard, in the memory and in the working image
// against the pixel operations called directly, the frame, the history step and the messages.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

#include "FormFixture.h"
#include "forms/apunit1/model/ApUnit1Clipboard.h"
#include "imgtools/ImgtoolsPaste.h"
#include "platform/Clipboard.h"
#include "platform/QtBitmap.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/Cursor.h"
#include "support/Pixels.h"

namespace {

// kNone holds no modifier; kAlt stands for Alt held, as the tests read it through held.Alt.
constexpr TShiftState kNone{}, kAlt{false, false, true};
constexpr uint32_t kBgr = 0x00FFFFFF;  // what a paste writes besides the fourth byte
const std::string kNoPicture = "クリップボードに画像はありません.";
const std::string kNoMemory = "メモリー(Ctrl+Alt+C)画像はありません.";

// The picture a 48 × 48 preview shows.
void Shown(TBitmap& b, const QLabel* preview) { AssignFromQImage(b, preview->pixmap().toImage()); }

// Whether the preview shows the picture fitted on silver.
::testing::AssertionResult PreviewShows(const QLabel* preview, const TBitmap& picture) {
  // The expected preview is the picture fitted into a 48 × 48 32-bit box; the comparison ignores
  // the fourth byte.
  TBitmap shown, want;
  Shown(shown, preview);
  want.SetPixelFormat(pf32bit);
  want.SetSize(48, 48);
  FitPictureInBox(want, 0, 0, 48, 48, picture);
  return SamePixels(shown, want, 0x00FFFFFF);
}

// Whether the clipboard holds the picture (B, G and R).
::testing::AssertionResult ClipboardHolds(const TBitmap& picture) {
  TBitmap b;
  // Fails with a message rather than comparing when no picture can be read back.
  if (!GetClipboardPicture(b)) return ::testing::AssertionFailure() << "no picture on the clipboard";
  return SamePixels(b, picture, 0x00FFFFFF);
}

// A picture with a key-blue backdrop around a photo-like middle; its corners share one colour.
uint32_t BlueScreen(int x, int y, int w, int h) {
  // The outer 3-pixel band is the key colour; for 48 × 36 that is x < 3 or x >= 45, and y < 3 or y
  // >= 33.
  const bool edge = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
  return edge ? Pix(20, 40, 200) : Photo(x, y) & kBgr;
}

// A w × h blue-screen picture made and put on the clipboard.
void OfferBlueScreen(TBitmap& pic, int w, int h) {
  Make(pic, w, h, [&](int x, int y) { return BlueScreen(x, y, w, h); });
  SetClipboardPicture(pic);
}

// The form is activated and the test waits for it, because the keyboard shortcuts sent with
// QTest::keyClick only reach an active window.
class Clipboard : public testing::Test {
 public:
  void SetUp() override {
    form = env.Start();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  // A photo-like picture (80 × 60 unless given), taken as the history's state that undo comes
  // back to, with the frame and the ellipse box as given.
  void Prepare(const TRect& frame = kFrame, bool ellipse = false, int w = 80, int h = 60) {
    // Shows a Photo picture, sets the ellipse box, then sets and redraws the frame; the ellipse
    // box must be set before any paste so its handler sees it.
    TBitmap shown;
    Make(shown, w, h, Photo);
    ShowPicture(*form, std::move(shown));
    Control<QCheckBox>(*form, "CbxEllip")->setChecked(ellipse);
    form->Work().SetFrame(frame);
    form->RedrawFrame();
  }

  void Key(Qt::Key key, Qt::KeyboardModifiers mods) {
    QTest::keyClick(form.get(), key, mods);
    // Processes pending events so work started by the key finishes before the checks.
    QApplication::processEvents();
  }

  // 48 × 36 inside the 80 × 60 picture: 58 − 10 by 44 − 8.
  static constexpr TRect kFrame{10, 8, 58, 44};
  FormEnv env;
  std::unique_ptr<TForm1> form;
};

}  // namespace

TEST_F(Clipboard, TheControlsCarryTheirCaptionsShortcutsAndPlaces) {
  struct Item {
    const char* action;
    const char* caption;
    QKeySequence key;
    const char* menu;
  } const items[] = {
      {"CopyClear", "切り取りコピー、消去", QKeySequence("Ctrl+X"), "Edit1"},
      {"Copy1", "切り取りコピー", QKeySequence("Ctrl+C"), "Edit1"},
      {"Paste1", "貼り付け", QKeySequence("Ctrl+V"), "Edit1"},
      {"Paste2", "貼り付け・4角透過色", QKeySequence("Ctrl+B"), "Edit1"},
      {"MemorySave", "メモリー・保存", QKeySequence("Ctrl+Alt+C"), "Edit1"},
      {"MemoryRecall", "メモリー・呼出", QKeySequence("Ctrl+Alt+V"), "Edit1"},
      {"PasteRight1", "右に貼り付け", QKeySequence("Ctrl+R"), "Edit1"},
      {"PasteRight2", "右に貼り付け(等高)", QKeySequence(), "Edit1"},
      {"PAint1Copy", "コピー", QKeySequence(), "Paint1PopupMenu"},
      {"Paint1Past", "貼り付け", QKeySequence(), "Paint1PopupMenu"},
  };
  // Each action is checked for its caption, its shortcut (empty where none is given) and its
  // presence in the named menu.
  for (const Item& i : items) {
    QAction* a = Control<QAction>(*form, i.action);
    // Names the failing action in the test output.
    SCOPED_TRACE(a->objectName().toStdString());
    EXPECT_EQ(a->text().toStdString(), i.caption);
    EXPECT_EQ(a->shortcut(), i.key);
    EXPECT_TRUE(Control<QMenu>(*form, i.menu)->actions().contains(a));
  }
  EXPECT_EQ(Control<QAction>(*form, "Paste2")->toolTip().toStdString(), "４角が同じ色ならこの色を透過色と扱います");

  // On the tool bar: memory, "⇔", clipboard, then the four pattern buttons left to right under
  // their label.
  for (const QLabel* preview : {static_cast<QLabel*>(Control<TClickLabel>(*form, "ImageM")),
                                static_cast<QLabel*>(Control<TClickLabel>(*form, "ImageC"))})
    EXPECT_EQ(preview->size(), QSize(48, 48));
  EXPECT_EQ(Control<TClickLabel>(*form, "ExchangeMem1")->text().toStdString(), "⇔");
  EXPECT_TRUE(Control<TClickLabel>(*form, "ExchangeMem1")->font().bold());
  EXPECT_TRUE(Control<TClickLabel>(*form, "ExchangeMem1")->font().underline());
  EXPECT_EQ(Control<TClickLabel>(*form, "ExchangeMem1")->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_LT(Control<TClickLabel>(*form, "ImageM")->x(), Control<TClickLabel>(*form, "ExchangeMem1")->x());
  EXPECT_LT(Control<TClickLabel>(*form, "ExchangeMem1")->x(), Control<TClickLabel>(*form, "ImageC")->x());
  EXPECT_EQ(Control<QLabel>(*form, "LbTransparentPaste")->text().toStdString(), "透過貼り付け");
  TSpeedButton* const row[] = {Control<TSpeedButton>(*form, "CmdPaste0"), Control<TSpeedButton>(*form, "CmdPaste1"),
                               Control<TSpeedButton>(*form, "CmdPaste2"), Control<TSpeedButton>(*form, "CmdPaste3")};
  // Each pattern button is 28 × 28, visible, has a glyph, shares one row below the label, and lies
  // right of the one before.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(row[i]->size(), QSize(28, 28));
    EXPECT_TRUE(row[i]->isVisible());
    EXPECT_TRUE(row[i]->HasGlyph());
    EXPECT_EQ(row[i]->y(), row[0]->y());
    EXPECT_GE(row[i]->y(), Control<QLabel>(*form, "LbTransparentPaste")->y() +
                               Control<QLabel>(*form, "LbTransparentPaste")->height());
    if (i > 0) {
      EXPECT_GT(row[i]->x(), row[i - 1]->x());
    }
  }
  EXPECT_GT(Control<TSpeedButton>(*form, "CmdPaste0")->x(), Control<TClickLabel>(*form, "ImageC")->x());
}

TEST_F(Clipboard, CopyPutsTheFrameOnTheClipboardAndCopyClearErasesIt) {
  struct Case {
    const char* name;
    std::function<void(Clipboard&)> run;
    bool ellipse, erase;
  } const cases[] = {
      {"Ctrl+C", [](Clipboard& t) { t.Key(Qt::Key_C, Qt::ControlModifier); }, false, false},
      {"Ctrl+C, ellipse: white outside it", [](Clipboard& t) { t.Key(Qt::Key_C, Qt::ControlModifier); }, true, false},
      {"the pop-up menu's copy", [](Clipboard& t) { Control<QAction>(*t.form, "PAint1Copy")->trigger(); }, false,
       false},
      {"Ctrl+X", [](Clipboard& t) { t.Key(Qt::Key_X, Qt::ControlModifier); }, false, true},
      {"Ctrl+X, ellipse: the whole rectangle erased", [](Clipboard& t) { t.Key(Qt::Key_X, Qt::ControlModifier); }, true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh picture and frame, so the steps of one case cannot leak into
    // the next.
    Prepare(kFrame, c.ellipse);
    // Cleared so ClipboardHolds cannot pass on a picture left over from an earlier case.
    QGuiApplication::clipboard()->clear();
    TBitmap copy, work;
    // The expected clipboard picture is built with the pixel operations directly; with the
    // ellipse, everything outside it is white.
    CopyFramed(copy, form->Work().Bitmap(), kFrame);
    if (c.ellipse) FillOutsideEllipse(copy, 0x00FFFFFF);
    work.Assign(form->Work().Bitmap());
    const int top = form->Work().History().Pos();
    // The hour glass shows while the picture goes onto the clipboard.
    bool hourGlass = false;
    // dataChanged fires when the picture lands on the clipboard, so the cursor is sampled while
    // the copy is still in progress.
    const auto watch = QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged,
                                        [&] { hourGlass = ScreenCursor() == crHourGlass; });

    c.run(*this);

    // Disconnected before the checks, so later clipboard changes cannot overwrite hourGlass.
    QObject::disconnect(watch);
    EXPECT_TRUE(hourGlass);
    EXPECT_EQ(ScreenCursor(), crDefault);
    EXPECT_TRUE(ClipboardHolds(copy));
    EXPECT_EQ(form->Work().CopyOrigin(), kFrame);
    EXPECT_TRUE(PreviewShows(Control<TClickLabel>(*form, "ImageC"), copy));
    EXPECT_EQ(form->Work().Frame(), kFrame);
    // A cut whitens the whole rectangle even when the ellipse is ticked, adds one history step,
    // and undo restores the picture up to the fourth byte.
    if (c.erase) {
      EXPECT_TRUE(PixelsAre(
          form->Work().Bitmap(),
          [&](int x, int y) {
            return x >= kFrame.Left && x < kFrame.Right && y >= kFrame.Top && y < kFrame.Bottom ? Pix(255, 255, 255)
                                                                                                : Px(work, x, y);
          },
          kBgr));
      EXPECT_EQ(form->Work().History().Pos(), top + 1);
      form->CmdUnDoClick(Control<QToolButton>(*form, "CmdUnDo"));
      EXPECT_TRUE(SamePixels(form->Work().Bitmap(), work, kBgr));
    } else {
      EXPECT_TRUE(SamePixels(form->Work().Bitmap(), work));
      EXPECT_EQ(form->Work().History().Pos(), top);
    }
  }
}

// Copying with the frame covering the whole 80 × 60 picture still puts it on the clipboard, but
// leaves the copy origin at the earlier kFrame.
TEST_F(Clipboard, CopyOfTheWholePictureKeepsTheCopyOrigin) {
  Prepare();
  Key(Qt::Key_C, Qt::ControlModifier);
  ASSERT_EQ(form->Work().CopyOrigin(), kFrame);
  form->Work().SetFrame({0, 0, 80, 60});
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(form->Work().CopyOrigin(), kFrame);
  EXPECT_TRUE(ClipboardHolds(form->Work().Bitmap()));
}

// None of these actions changes the picture, frame, history or memory; the menu and shortcut
// pastes report a missing picture, the buttons and previews stay silent, and the memory recalls
// report an empty memory.
TEST_F(Clipboard, WithoutAPictureOnTheClipboard) {
  Prepare();
  TBitmap work;
  work.Assign(form->Work().Bitmap());
  const int top = form->Work().History().Pos();
  struct Case {
    const char* name;
    std::function<void(Clipboard&)> run;
    std::string message;  // empty: none
  } const cases[] = {
      {"Ctrl+V", [](Clipboard& t) { t.Key(Qt::Key_V, Qt::ControlModifier); }, kNoPicture},
      {"Ctrl+B", [](Clipboard& t) { t.Key(Qt::Key_B, Qt::ControlModifier); }, kNoPicture},
      {"the pop-up menu's paste", [](Clipboard& t) { Control<QAction>(*t.form, "Paint1Past")->trigger(); }, kNoPicture},
      {"Ctrl+R", [](Clipboard& t) { t.Key(Qt::Key_R, Qt::ControlModifier); }, kNoPicture},
      {"paste to the right at equal height", [](Clipboard& t) { Control<QAction>(*t.form, "PasteRight2")->trigger(); },
       kNoPicture},
      {"pattern 0",
       [](Clipboard& t) { QTest::mouseClick(Control<TSpeedButton>(*t.form, "CmdPaste0"), Qt::LeftButton); }, ""},
      {"pattern 3",
       [](Clipboard& t) { QTest::mouseClick(Control<TSpeedButton>(*t.form, "CmdPaste3"), Qt::LeftButton); }, ""},
      {"exchange",
       [](Clipboard& t) { QTest::mouseClick(Control<TClickLabel>(*t.form, "ExchangeMem1"), Qt::LeftButton); }, ""},
      {"clipboard preview",
       [](Clipboard& t) { QTest::mouseClick(Control<TClickLabel>(*t.form, "ImageC"), Qt::LeftButton); }, ""},
      {"Ctrl+Alt+V with an empty memory", [](Clipboard& t) { t.Key(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier); },
       kNoMemory},
      {"memory preview with an empty memory",
       [](Clipboard& t) { QTest::mouseClick(Control<TClickLabel>(*t.form, "ImageM"), Qt::LeftButton); }, kNoMemory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so the message count belongs to that one action.
    env.ui.Messages.clear();
    c.run(*this);
    if (c.message.empty()) {
      EXPECT_TRUE(env.ui.Messages.empty());
    } else {
      ASSERT_EQ(env.ui.Messages.size(), 1u);
      EXPECT_EQ(env.ui.Messages[0].Text, c.message);
    }
    EXPECT_TRUE(SamePixels(form->Work().Bitmap(), work));
    EXPECT_EQ(form->Work().Frame(), kFrame);
    EXPECT_EQ(form->Work().History().Pos(), top);
    EXPECT_FALSE(form->Work().Memory());
  }
}

TEST_F(Clipboard, TheMenusOfferPasteOnlyWithAPictureAndCtrlVStillTells) {
  Prepare();
  // Calling the opening handler directly sets the items' enabled state as it would be when the
  // menu opens.
  form->Edit1Click(Control<QMenu>(*form, "Edit1"));
  EXPECT_FALSE(Control<QAction>(*form, "Paste1")->isEnabled());
  EXPECT_FALSE(Control<QAction>(*form, "Paste2")->isEnabled());
  // Closed again, the shortcut tells there is nothing to paste.
  Q_EMIT Control<QMenu>(*form, "Edit1")->aboutToHide();
  Key(Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(env.ui.Messages.size(), 1u);
  EXPECT_EQ(env.ui.Messages[0].Text, kNoPicture);

  // The view's pop-up menu opens where the right button is let go.
  const QPoint at(form->View().ViewRect.Left + 5, form->View().ViewRect.Top + 5);
  // A right-button drag over a single point is a press and release at that point.
  Drag(Control<TPaintBox>(*form, "PaintBox1"), Qt::RightButton, {at});
  ASSERT_TRUE(QTest::qWaitFor([&] { return Control<QMenu>(*form, "Paint1PopupMenu")->isVisible(); }));
  EXPECT_FALSE(Control<QAction>(*form, "Paint1Past")->isEnabled());
  Control<QMenu>(*form, "Paint1PopupMenu")->close();

  TBitmap pic;
  Make(pic, 6, 4, Photo);
  SetClipboardPicture(pic);
  form->Edit1Click(Control<QMenu>(*form, "Edit1"));
  EXPECT_TRUE(Control<QAction>(*form, "Paste1")->isEnabled());
  EXPECT_TRUE(Control<QAction>(*form, "Paste2")->isEnabled());
  Drag(Control<TPaintBox>(*form, "PaintBox1"), Qt::RightButton, {at});
  ASSERT_TRUE(QTest::qWaitFor([&] { return Control<QMenu>(*form, "Paint1PopupMenu")->isVisible(); }));
  EXPECT_TRUE(Control<QAction>(*form, "Paint1Past")->isEnabled());
  Control<QMenu>(*form, "Paint1PopupMenu")->close();
}

// Each case computes the expected picture with PasteIntoFrame, using the key only for Paste2 and
// Alt from the held state, and then fires the real action.
TEST_F(Clipboard, PasteIntoTheFrame) {
  struct Case {
    const char* name;
    const char* action;
    int w, h;  // the clipboard picture; kFrame is 48 × 36
    bool ellipse;
    TShiftState held;
    bool unchanged;
  } const cases[] = {
      {"Ctrl+V, the frame's size", "Paste1", 48, 36, false, kNone, false},
      {"Ctrl+V, another size: scaled", "Paste1", 31, 50, false, kNone, false},
      {"Ctrl+B, the frame's size: the key skipped", "Paste2", 48, 36, false, kNone, false},
      {"Ctrl+B, another size: the keyed border blended", "Paste2", 20, 15, false, kNone, false},
      {"the pop-up menu's paste, ellipse", "Paint1Past", 48, 36, true, kNone, false},
      {"Ctrl+B, ellipse and Alt: the corners only", "Paste2", 24, 18, true, kAlt, false},
      {"Ctrl+V, Alt with a rectangle: nothing, but a step", "Paste1", 48, 36, false, kAlt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(kFrame, c.ellipse);
    TBitmap pic, want, before;
    OfferBlueScreen(pic, c.w, c.h);
    want.Assign(form->Work().Bitmap());
    before.Assign(form->Work().Bitmap());
    PasteIntoFrame(want, kFrame, c.ellipse, c.held.Alt, std::string_view(c.action) == "Paste2", pic);
    // The scripted UI reports these modifiers while the action runs; they are reset right after so
    // the next case starts with none.
    env.ui.Held = c.held;
    const int top = form->Work().History().Pos();

    Control<QAction>(*form, c.action)->trigger();

    env.ui.Held = kNone;
    EXPECT_TRUE(SamePixels(form->Work().Bitmap(), want, kBgr));
    // The Alt-with-rectangle case alone must leave the pixels as they were, while still counting
    // one history step.
    EXPECT_EQ(bool(SamePixels(form->Work().Bitmap(), before, kBgr)), c.unchanged);
    EXPECT_EQ(form->Work().Frame(), kFrame);
    EXPECT_EQ(form->Work().History().Pos(), top + 1);
    EXPECT_EQ(form->Work().Names().CurrentFileName, "");
    EXPECT_TRUE(env.ui.Messages.empty());
    form->CmdUnDoClick(Control<QToolButton>(*form, "CmdUnDo"));
    // Undo must bring back the picture from before the paste, whatever the case did.
    EXPECT_TRUE(SamePixels(form->Work().Bitmap(), before, kBgr));
  }
}

// Of the frame's size, Ctrl+B copies pixel for pixel except where a pixel matches the key colour
// under kPasteKeyBits.
TEST_F(Clipboard, PasteOfTheFramesSizeCopiesExactlyAndSkipsTheKey) {
  Prepare();
  TBitmap pic, before;
  Make(pic, 48, 36, [](int x, int y) { return BlueScreen(x, y, 48, 36); });
  before.Assign(form->Work().Bitmap());
  // Corners that differ only in their lowest three bits still make the key.
  SetPx(pic, 47, 0, Pix(23, 47, 207));
  SetPx(pic, 0, 35, Pix(16, 40, 200));
  SetClipboardPicture(pic);
  Key(Qt::Key_B, Qt::ControlModifier);
  const TRect f = kFrame;
  EXPECT_TRUE(PixelsAre(
      form->Work().Bitmap(),
      [&](int x, int y) {
        const bool inside = x >= f.Left && x < f.Right && y >= f.Top && y < f.Bottom;
        if (!inside) return Px(before, x, y);
        const uint32_t p = Px(pic, x - f.Left, y - f.Top);
        // A pixel that equals the key under the mask keeps the old picture's pixel; any other
        // pixel comes from pic at its offset in the frame.
        return (p & kPasteKeyBits) == (Pix(20, 40, 200) & kPasteKeyBits) ? Px(before, x, y) : p;
      },
      kBgr));
  // The plain paste copies the border too.
  form->CmdUnDoClick(Control<QToolButton>(*form, "CmdUnDo"));
  // After the undo, the plain paste has no key, so even the blue border lands in the frame.
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(PixelsAre(
      form->Work().Bitmap(),
      [&](int x, int y) {
        const bool inside = x >= f.Left && x < f.Right && y >= f.Top && y < f.Bottom;
        return inside ? Px(pic, x - f.Left, y - f.Top) : Px(before, x, y);
      },
      kBgr));
}

TEST_F(Clipboard, ThePastesShowTheHourGlass) {
  // The pastes read the keys or the clock while they work: the moment to look at the cursor.
  class ProbeUi : public ScriptedUi {
   public:
    bool keys = false, clock = false;
    TShiftState Modifiers() override {
      keys = ScreenCursor() == crHourGlass;
      return {};
    }
    TDateTime Now() override {
      clock = ScreenCursor() == crHourGlass;
      return ScriptedUi::Now();
    }
  } ui;
  Prepare();
  TBitmap pic;
  Make(pic, 5, 5, Photo);
  SetClipboardPicture(pic);
  // The probe replaces the UI only for the two pastes, and env.ui is put back before the checks.
  SetUi(&ui);
  // The first paste goes into the frame and reads the keys; with the frame then set to the whole
  // picture, the second makes a new picture and reads the clock.
  Control<QAction>(*form, "Paste1")->trigger();  // into the frame
  form->Work().SetFrame({0, 0, 80, 60});
  Control<QAction>(*form, "Paste1")->trigger();  // a new picture
  SetUi(&env.ui);
  EXPECT_TRUE(ui.keys);
  EXPECT_TRUE(ui.clock);
  EXPECT_EQ(ScreenCursor(), crDefault);
}

// Starting with a saved 40 × 30 picture, a paste while the frame covers the whole picture replaces
// it with a 32-bit picture named New.jpg in the same folder, empties the list and counter, and
// takes its shot date from the UI's clock.
TEST(ClipboardNewPicture, PasteOverTheWholePictureMakesANewPictureNamedNewJpg) {
  FormEnv env;
  const std::string file = env.pictures.File("photo.bmp");
  TBitmap photo;
  Make(photo, 40, 30, Photo, pf24bit);
  photo.SaveToFile(file);
  auto form = env.Start({file});
  ASSERT_EQ(form->Work().Names().CurrentFileName, file);
  ASSERT_GT(Control<QListWidget>(*form, "FileList1")->count(), 0);
  ASSERT_NE(Control<QLabel>(*form, "lbFileSu")->text().toStdString(), "(  0/0)");
  TBitmap pic;
  Make(pic, 23, 17, Photo);
  SetClipboardPicture(pic);
  const int top = form->Work().History().Pos();

  Control<QAction>(*form, "Paste1")->trigger();

  TBitmap pasted;
  ASSERT_TRUE(GetClipboardPicture(pasted));
  EXPECT_TRUE(SamePixels(form->Work().Bitmap(), pasted));
  EXPECT_EQ(form->Work().Bitmap().PixelFormat(), pf32bit);
  const std::string name = env.pictures.Path() + "/New.jpg";
  EXPECT_EQ(form->Work().Names().CurrentFileName, name);
  EXPECT_EQ(form->windowTitle().toStdString(), Title(name));
  // The list is emptied and the counter reads as for no files.
  EXPECT_EQ(Control<QListWidget>(*form, "FileList1")->count(), 0);
  EXPECT_EQ(Control<QLabel>(*form, "lbFileSu")->text().toStdString(), "(  0/0)");
  EXPECT_STREQ(form->Work().Info().ShotDate, "2024:05:06 07:08:09");  // the Ui's clock
  EXPECT_EQ(form->Work().Frame(), (TRect{0, 0, 23, 17}));
  EXPECT_EQ(form->Work().History().Pos(), top + 1);
  // Undo brings back the picture with its name, and redo the new one with its frame.
  form->CmdUnDoClick(Control<QToolButton>(*form, "CmdUnDo"));
  EXPECT_EQ(form->Work().Names().CurrentFileName, file);
  EXPECT_EQ(form->Work().Bitmap().Width(), 40);
  // Redo restores the new picture together with its frame.
  form->CmdReDoClick(Control<QToolButton>(*form, "CmdReDo"));
  EXPECT_EQ(form->Work().Names().CurrentFileName, name);
  EXPECT_EQ(form->Work().Frame(), (TRect{0, 0, 23, 17}));

  // With the ellipse ticked the whole frame is a frame like any other.
  Control<QCheckBox>(*form, "CbxEllip")->setChecked(true);
  TBitmap want;
  want.Assign(form->Work().Bitmap());
  TBitmap wide;
  Make(wide, 50, 10, [](int, int) { return Pix(9, 99, 199); });
  SetClipboardPicture(wide);
  // With the ellipse ticked, the 50 × 10 picture is pasted into the whole 23 × 17 frame as into
  // any frame, and the name is kept.
  PasteIntoFrame(want, {0, 0, 23, 17}, true, false, false, wide);
  Control<QAction>(*form, "Paste1")->trigger();
  EXPECT_TRUE(SamePixels(form->Work().Bitmap(), want, kBgr));
  EXPECT_EQ(form->Work().Names().CurrentFileName, name);
}

// A picture already on the clipboard when the form first shows becomes the working picture, named
// New.jpg with no folder, framed whole, with no message.
TEST(ClipboardNewPicture, APictureOnTheClipboardAtTheFirstShowingIsPasted) {
  FormEnv env;
  TBitmap pic;
  Make(pic, 31, 19, Photo);
  SetClipboardPicture(pic);
  auto form = env.Start();
  EXPECT_TRUE(PixelsAre(form->Work().Bitmap(), [](int x, int y) { return Photo(x, y) & kBgr; }));
  EXPECT_EQ(form->Work().Names().CurrentFileName, "New.jpg");
  EXPECT_EQ(form->Work().Frame(), (TRect{0, 0, 31, 19}));
  EXPECT_TRUE(env.ui.Messages.empty());
}

TEST_F(Clipboard, PasteToTheRight) {
  struct Case {
    const char* name;
    std::function<void(Clipboard&)> run;
    bool equalHeight;
    int W, H;
  } const cases[] = {
      {"Ctrl+R: beside, to the taller height", [](Clipboard& t) { t.Key(Qt::Key_R, Qt::ControlModifier); }, false, 130,
       80},
      {"equal height: 30 × 50 / 80 = 18 wide",
       [](Clipboard& t) { Control<QAction>(*t.form, "PasteRight2")->trigger(); }, true, 118, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap shown;
    Make(shown, 100, 50, Photo);
    ShowPicture(*form, std::move(shown));
    form->Work().SetFrame({5, 5, 20, 20});
    TBitmap pic, want;
    Make(pic, 30, 80, [](int x, int y) { return Pix(x * 8, y * 3, 77); });
    SetClipboardPicture(pic);
    want.Assign(form->Work().Bitmap());
    // The uncovered area below the 50-row picture is filled with this brush colour in the expected
    // image.
    want.Canvas().Brush.Color = clWhite;  // the colour of a working picture's new pixels
    if (c.equalHeight) {
      PasteRightEqualHeight(want, pic);
    } else {
      PasteRight(want, pic);
    }
    const int top = form->Work().History().Pos();

    c.run(*this);

    ASSERT_EQ(form->Work().Bitmap().Width(), c.W);
    ASSERT_EQ(form->Work().Bitmap().Height(), c.H);
    EXPECT_TRUE(SamePixels(form->Work().Bitmap(), want, kBgr));
    // After either paste the frame covers the whole new picture.
    EXPECT_EQ(form->Work().Frame(), (TRect{0, 0, c.W, c.H}));
    EXPECT_EQ(form->Work().History().Pos(), top + 1);
    if (!c.equalHeight) {
      // The pasted column 0, row 79 has green 79 × 3 = 237; the old picture's last pixel at (99,
      // 49) is unchanged.
      EXPECT_EQ(Px(form->Work().Bitmap(), 100, 79) & kBgr, Pix(0, 237, 77));
      EXPECT_EQ(Px(form->Work().Bitmap(), 99, 49) & kBgr, Photo(99, 49) & kBgr);
    }
  }
}

TEST_F(Clipboard, MemorySaveAndRecall) {
  Prepare();
  TBitmap part;
  CopyFramed(part, form->Work().Bitmap(), kFrame);
  TBitmap before, shown;
  Shown(before, Control<TClickLabel>(*form, "ImageM"));
  // Ctrl+Alt+C keeps the framed 48 × 36 part and its source rectangle, and changes the memory
  // preview.
  Key(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
  ASSERT_TRUE(form->Work().Memory());
  EXPECT_TRUE(SamePixels(*form->Work().Memory(), part));
  EXPECT_EQ(form->Work().MemorySource(), kFrame);
  EXPECT_TRUE(PreviewShows(Control<TClickLabel>(*form, "ImageM"), part));
  Shown(shown, Control<TClickLabel>(*form, "ImageM"));
  EXPECT_FALSE(SamePixels(shown, before, kBgr));
  EXPECT_FALSE(ClipboardHasPicture());  // the memory is no clipboard

  struct Case {
    const char* name;
    std::function<void(Clipboard&)> run;
  } const cases[] = {
      {"Ctrl+Alt+V", [](Clipboard& t) { t.Key(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier); }},
      {"a click on the memory preview",
       [](Clipboard& t) { QTest::mouseClick(Control<TClickLabel>(*t.form, "ImageM"), Qt::LeftButton); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each recall starts from a plain 200 × 100 picture whose frame lies outside the stored
    // source; the recall replaces the whole picture with the stored part.
    ShowPlainPicture(*form, 200, 100, clWhite);
    form->Work().SetFrame({150, 70, 190, 95});
    const int top = form->Work().History().Pos();
    c.run(*this);
    EXPECT_TRUE(SamePixels(form->Work().Bitmap(), part, kBgr));
    // The frame the memory was taken from lies in another picture: the whole recalled one.
    EXPECT_EQ(form->Work().Frame(), (TRect{0, 0, 48, 36}));
    EXPECT_EQ(form->Work().History().Pos(), top + 1);
    EXPECT_TRUE(env.ui.Messages.empty());
  }
}

TEST_F(Clipboard, ExchangeSwapsTheMemoryAndTheClipboard) {
  Prepare();
  // Two frames in the 80 × 60 picture, so each swap can be checked by the origin it carries.
  const TRect first{2, 3, 22, 13}, second{40, 30, 70, 55};
  // The clipboard's picture, cut from the first frame, goes into the empty memory; the clipboard stays.
  form->Work().SetFrame(first);
  Key(Qt::Key_C, Qt::ControlModifier);
  TBitmap a;
  ASSERT_TRUE(GetClipboardPicture(a));
  // With the memory empty, the exchange copies the clipboard's picture into the memory and leaves
  // the clipboard as it was.
  QTest::mouseClick(Control<TClickLabel>(*form, "ExchangeMem1"), Qt::LeftButton);
  ASSERT_TRUE(form->Work().Memory());
  EXPECT_TRUE(SamePixels(*form->Work().Memory(), a));
  EXPECT_EQ(form->Work().MemorySource(), first);
  EXPECT_TRUE(ClipboardHolds(a));
  EXPECT_EQ(form->Work().CopyOrigin(), first);
  EXPECT_TRUE(PreviewShows(Control<TClickLabel>(*form, "ImageM"), a));

  // With a picture in the memory (from the second frame) the two change places with their origins.
  form->Work().SetFrame(second);
  // Ctrl+Alt+C now fills the memory from the second frame, so the next exchange swaps two real
  // pictures.
  Key(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
  TBitmap b;
  // A copy is kept because the exchange replaces the memory's picture.
  b.Assign(*form->Work().Memory());
  QTest::mouseClick(Control<TClickLabel>(*form, "ExchangeMem1"), Qt::LeftButton);
  EXPECT_TRUE(SamePixels(*form->Work().Memory(), a));
  EXPECT_EQ(form->Work().MemorySource(), first);
  EXPECT_TRUE(ClipboardHolds(b));
  EXPECT_EQ(form->Work().CopyOrigin(), second);
  EXPECT_TRUE(PreviewShows(Control<TClickLabel>(*form, "ImageM"), a));
  EXPECT_TRUE(PreviewShows(Control<TClickLabel>(*form, "ImageC"), b));
  // Nothing of it touches the picture.
  EXPECT_EQ(form->Work().Frame(), second);
}

// A click on the clipboard preview only moves the frame: to the copy origin when it lies inside
// the picture and matches the clipboard picture's size, otherwise to the top left, clipped to 80 ×
// 60; the picture and history stay as they were.
TEST_F(Clipboard, AClickOnTheClipboardPreviewFramesThePicturesSize) {
  // The copy origin comes from a copy of origin out of a copyW × copyH picture, made before the
  // 80 × 60 picture is taken; the cases without one come first.
  struct Case {
    const char* name;
    int w, h;
    TRect origin;
    int copyW, copyH;
    TRect frame;
  } const cases[] = {
      {"smaller: at the top left", 20, 10, {}, 0, 0, {0, 0, 20, 10}},
      {"wider than the picture: clipped", 120, 10, {}, 0, 0, {0, 0, 80, 10}},
      {"larger than the picture: clipped", 100, 70, {}, 0, 0, {0, 0, 80, 60}},
      {"the size cut from a place within the picture: that place", 20, 10, {30, 40, 50, 50}, 80, 60, {30, 40, 50, 50}},
      {"that place beyond the picture: the top left", 20, 10, {70, 55, 90, 65}, 100, 70, {0, 0, 20, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // For the cases with an origin, a copy is first made from a copyW × copyH picture to set
    // CopyOrigin; {70, 55, 90, 65} falls outside 80 × 60, so that case falls back to the top left.
    if (c.copyW > 0) {
      Prepare(c.origin, false, c.copyW, c.copyH);
      Key(Qt::Key_C, Qt::ControlModifier);
      ASSERT_EQ(form->Work().CopyOrigin(), c.origin);
    }
    Prepare();
    TBitmap pic;
    Make(pic, c.w, c.h, Photo);
    SetClipboardPicture(pic);
    const int top = form->Work().History().Pos();
    TBitmap work;
    work.Assign(form->Work().Bitmap());
    QTest::mouseClick(Control<TClickLabel>(*form, "ImageC"), Qt::LeftButton);
    EXPECT_EQ(form->Work().Frame(), c.frame);
    // The on-screen cut rectangle must follow the new frame through ImageToScreen.
    EXPECT_EQ(form->View().CutScreenRect, form->ImageToScreen(c.frame));
    EXPECT_EQ(form->Work().History().Pos(), top);
    EXPECT_TRUE(SamePixels(form->Work().Bitmap(), work));
    EXPECT_TRUE(PreviewShows(Control<TClickLabel>(*form, "ImageC"), pic));
  }
}

// Each pattern button must give what PatternPaste gives for its number into the 180 × 120 frame
// (200 − 20 by 136 − 16), scaling other sizes.
TEST_F(Clipboard, PatternPasteButtons) {
  struct Case {
    const char* name;
    const char* button;
    int pattern;
    int w, h;  // the clipboard picture; the frame is 180 × 120
    bool ellipse;
    TShiftState held;
  } const cases[] = {
      {"0: uniform", "CmdPaste0", 0, 180, 120, false, kNone},
      {"1: soft rectangle, scaled", "CmdPaste1", 1, 130, 141, false, kNone},
      {"2: rounded corners, ellipse and Alt play no part", "CmdPaste2", 2, 180, 120, true, kAlt},
      {"3: soft oval, scaled", "CmdPaste3", 3, 360, 240, false, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TRect frame{20, 16, 200, 136};
    Prepare(frame, c.ellipse, 240, 160);
    TBitmap pic, want, before;
    OfferBlueScreen(pic, c.w, c.h);
    want.Assign(form->Work().Bitmap());
    before.Assign(form->Work().Bitmap());
    // PatternPaste must report success here, or the expected image would be meaningless.
    ASSERT_TRUE(PatternPaste(want, frame, c.pattern, pic));
    env.ui.Held = c.held;
    const int top = form->Work().History().Pos();

    QTest::mouseClick(Control<TSpeedButton>(*form, c.button), Qt::LeftButton);

    env.ui.Held = kNone;
    EXPECT_TRUE(SamePixels(form->Work().Bitmap(), want, kBgr));
    // The paste must visibly change the picture, so a paste that does nothing cannot pass the
    // first check.
    EXPECT_FALSE(SamePixels(form->Work().Bitmap(), before, kBgr));
    EXPECT_EQ(form->Work().Frame(), frame);
    EXPECT_EQ(form->Work().History().Pos(), top + 1);
    EXPECT_EQ(ScreenCursor(), crDefault);
  }
}

// A frame 2 pixels across has no interior to paint yet still adds a history step; at 1 pixel
// across the paste is refused and adds no step.
TEST_F(Clipboard, PatternPasteIntoThinFrames) {
  struct Case {
    const char* name;
    TRect frame;
    bool step;
  } const cases[] = {
      {"2 pixels wide: no interior, but a step", {10, 8, 12, 44}, true},
      {"2 pixels high", {10, 8, 58, 10}, true},
      {"1 pixel wide: refused, no step", {10, 8, 11, 44}, false},
      {"1 pixel high", {10, 8, 58, 9}, false},
  };
  TBitmap pic;
  // A solid 9 × 9 picture on the clipboard for all cases.
  Make(pic, 9, 9, [](int, int) { return Pix(250, 10, 10); });
  SetClipboardPicture(pic);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.frame);
    TBitmap before;
    before.Assign(form->Work().Bitmap());
    const int top = form->Work().History().Pos();
    QTest::mouseClick(Control<TSpeedButton>(*form, "CmdPaste1"), Qt::LeftButton);
    EXPECT_TRUE(SamePixels(form->Work().Bitmap(), before, kBgr));
    EXPECT_EQ(form->Work().History().Pos(), top + (c.step ? 1 : 0));
    EXPECT_EQ(form->Work().Frame(), c.frame);
  }
}

TEST_F(Clipboard, PreviewsShowNoneOnGreyOrTheFittedPicture) {
  // The empty clipboard: grey with the dark text "なし" about (10, 16).
  TBitmap none, shown;
  Shown(none, Control<TClickLabel>(*form, "ImageC"));
  int text = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const uint32_t p = Px(none, x, y) & kBgr;
      // Any pixel other than the grey 128 background counts as text and must lie at x >= 10 and 16
      // <= y < 40.
      if (p != Grey(128)) {
        ++text;
        EXPECT_TRUE(x >= 10 && y >= 16 && y < 40) << Describe(x, y, p, Grey(128));
      }
    }
  // More than 20 such pixels, so the text was really drawn.
  EXPECT_GT(text, 20);

  // A picture another program put on the clipboard shows when the program is active again (the
  // offscreen platform keeps the program active throughout: its report is sent here).
  TBitmap pic;
  Make(pic, 90, 30, Photo);
  // Set through Qt directly, so the preview is not refreshed yet and still shows the empty state.
  QGuiApplication::clipboard()->setImage(ToQImage(pic));
  Shown(shown, Control<TClickLabel>(*form, "ImageC"));
  EXPECT_TRUE(SamePixels(shown, none));
  // The activation report makes the form read the clipboard and refresh the preview.
  Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
  EXPECT_TRUE(PreviewShows(Control<TClickLabel>(*form, "ImageC"), pic));
  Shown(shown, Control<TClickLabel>(*form, "ImageC"));
  // Fitted into 48 × 48, the 90 × 30 picture is 48 × 16, leaving 32 rows of silver; the check
  // expects row 1 to be one of them.
  EXPECT_EQ(Px(shown, 24, 1) & kBgr, Grey(192)) << "silver above the fitted picture";
}

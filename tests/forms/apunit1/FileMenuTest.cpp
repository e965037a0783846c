// The File menu: open, save, save as, print, the reopen list and dropped files, through the
// real widgets and the scripted Ui.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

#include "FormFixture.h"
#include "forms/unitcut/Unitcut.h"
#include "pictureio/Pictureio.h"
#include "platform/Files.h"
#include "support/PictureHelpers.h"

namespace {
// Every window title starts with this text, followed directly by the full path of the current
// picture.
const std::string kPrefix = "<TARN: Kestrelframe  Ver 2022.09.26>";

// A w × h BMP of one colour.
std::string MakeBmp(const std::string& name, int w, int h, TColor c) {
  // The tests read the colour back from pictures made here (row 5 of a red one has 255 in its red
  // byte), so the new bitmap has to come out filled with the brush colour set before SetSize.
  TBitmap b;
  b.Canvas().Brush.Color = c;
  b.SetSize(w, h);
  b.SaveToFile(name);
  // The name is returned so that a caller can create the file and keep its path in one statement.
  return name;
}

// This is what a scripted open or save dialog answers. Queued on OpenAnswers or SaveAnswers, it is
// the result of the next such dialog. The filter index counts from 1 in the dialog's filter list,
// so in the save dialog 1 is BMP, 2 is JPEG and 3 is GIF.
TFileDialog Chosen(const std::string& name, int filterIndex = 1) {
  TFileDialog d;
  d.FileName = name;
  d.FilterIndex = filterIndex;
  return d;
}

// The file list's rows as shown. A folder row is "#" plus its path and a picture row is "@" plus
// its full path.
std::vector<std::string> ListEntries(const TForm1& f) {
  const auto* list = Control<QListWidget>(f, "FileList1");
  std::vector<std::string> v;
  for (int i = 0; i < list->count(); ++i) v.push_back(list->item(i)->text().toStdString());
  return v;
}

// The reopen menu has ten slots, 0 to 9. Only the visible ones are collected, in menu order, so
// the vector is the list the user sees.
std::vector<std::string> VisibleReopen(const TForm1& f) {
  std::vector<std::string> v;
  for (int i = 0; i < 10; ++i)
    if (const QAction* a = ReopenItem(f, i); a->isVisible()) v.push_back(a->text().toStdString());
  return v;
}

// The drag-enter comes first and the drop follows with the same mime data, as in a real drag. Both
// events land at 300,300 inside the window, and both use the stack-held data while it is alive.
void DropUrls(TForm1& f, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&f, &enter);
  QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&f, &drop);
}

// The drop keeps the order of the names. Later checks depend on that order: the last picture stays
// current, and the reopen list puts the newest first.
void Drop(TForm1& f, const std::vector<std::string>& names) {
  QList<QUrl> urls;
  for (const auto& n : names) urls << QUrl::fromLocalFile(QString::fromStdString(n));
  DropUrls(f, urls);
}
}  // namespace

TEST(FileMenu, OpenTakesThePictureAndListsItsFolder) {
  FormEnv env;
  // a.bmp is a 30×20 red picture and b.bmp a 5×5 blue one, next to the folder "sub". The list
  // shows the folder first, then the pictures.
  const std::string a = MakeBmp(env.pictures.File("a.bmp"), 30, 20, clRed);
  MakeBmp(env.pictures.File("b.bmp"), 5, 5, clBlue);
  files::CreateDir(env.pictures.File("sub"));
  auto form = env.Start();
  // The answer is queued before the click, because the click opens the dialog and takes the answer
  // at once.
  env.ui.OpenAnswers.push_back(Chosen(a));
  QTest::mouseClick(Control<QToolButton>(*form, "BtnOpen1"), Qt::LeftButton);

  ASSERT_EQ(env.ui.OpenDialogs.size(), 1u);
  EXPECT_EQ(env.ui.OpenDialogs[0].Title, "開く");
  EXPECT_EQ(env.ui.OpenDialogs[0].Filter,
            "イメージ (*.bmp;*.jpg;*.jpeg;*gif)|*.bmp;*.jpg;*.jpeg;*.gif|ビットマップ (*.bmp)|*.bmp|"
            "ＪＰＥＧﾌｧｲﾙ(*.jpg)|*.jpg;*.jpeg|ＧＩＦﾌｧｲﾙ(*.gif)|*.gif");
  EXPECT_EQ(form->Work().Bitmap().Width(), 30);
  // The opened picture is held at 32 bits per pixel, and the red byte of row 5 reads back 255.
  EXPECT_EQ(form->Work().Bitmap().PixelFormat(), pf32bit);
  EXPECT_EQ(form->Work().Bitmap().ScanLine(5)[kR], 255);
  EXPECT_EQ(form->Work().Names().CurrentFileName, a);
  EXPECT_EQ(form->Work().Names().CurrentFolder, env.pictures.Path() + "/");
  EXPECT_EQ(form->windowTitle().toStdString(), kPrefix + a);
  // The frame covers the whole 30×20 picture after opening.
  EXPECT_EQ(form->Work().Frame(), (TRect{0, 0, 30, 20}));
  // Opening starts a new history, so undo is off.
  EXPECT_FALSE(Control<QToolButton>(*form, "CmdUnDo")->isEnabled());
  EXPECT_EQ(VisibleReopen(*form), std::vector<std::string>{a});
  const std::string dir = env.pictures.Path() + "/";
  EXPECT_EQ(ListEntries(*form), (std::vector<std::string>{"#" + dir + "sub", "@" + dir + "a.bmp", "@" + dir + "b.bmp"}));
  // Row 0 is the folder "sub", so the opened a.bmp is row 1.
  EXPECT_EQ(Control<QListWidget>(*form, "FileList1")->currentRow(), 1);
  EXPECT_TRUE(Control<TPaintBox>(*form, "PaintBox1")->isEnabled());
  // The thumbnail index follows the list.
  ASSERT_EQ(form->Thumbs().ThumbIndex().size(), 3u);
  // The thumbnail index lines are in the same order as the list rows.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(IndexLineEntry(form->Thumbs().ThumbIndex()[i]), ListEntries(*form)[i]);

  // A cancelled dialog changes nothing; the next dialog starts in the picture's folder.
  QTest::mouseClick(Control<QToolButton>(*form, "BtnOpen1"), Qt::LeftButton);
  // The second click finds no queued answer, so the dialog is cancelled. It still opened in the
  // picture's folder.
  EXPECT_EQ(env.ui.OpenDialogs[1].InitialDir, dir);
  EXPECT_EQ(form->Work().Names().CurrentFileName, a);
}

TEST(FileMenu, AFileThatYieldsNoPictureKeepsTheCurrentOneAndSaysWhy) {
  FormEnv env;
  struct Case {
    const char* name;
    const char* contents;
    // The message text starts with the file name and a fixed sentence, and this reason is appended
    // directly after it.
    const char* why;  // after "<file>\nは画像として読み込めません。"
  } cases[] = {
      {"photo.jpg", "not a jpeg at all", "JPEG の画像が入っていません。拡張子がファイルの中身と合っているか確かめてください。"},
      {"photo.png", "\x89PNG", "読み込めるのは BMP、JPEG、GIF の画像ファイルです。"},
  };
  auto form = env.Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = env.pictures.File(c.name);
    WriteText(file, c.contents);
    // Messages are cleared so that each case sees only its own.
    env.ui.Messages.clear();
    env.ui.OpenAnswers.push_back(Chosen(file));
    form->Open1Click(Control<QAction>(*form, "Open1"));
    // 420 is the width of the picture the window starts with. The failed open leaves it in place,
    // and its empty name too.
    EXPECT_EQ(form->Work().Bitmap().Width(), 420);
    EXPECT_EQ(form->Work().Names().CurrentFileName, "");
    ASSERT_EQ(env.ui.Messages.size(), 1u);
    EXPECT_EQ(env.ui.Messages[0].Text, file + "\nは画像として読み込めません。" + c.why);
  }
}

// A FIFO dropped on the window between two pictures: refused at once with the usual message; the
// drop ends there, as with any picture that cannot be read, and the first picture stays shown.
TEST(FileMenu, ADroppedFifoIsRefusedWithoutWaiting) {
  FormEnv env;
  const std::string a = WriteFlatPicture(env.pictures.File("a.bmp"), clRed, 30, 20);
  const std::string c = WriteFlatPicture(env.pictures.File("c.bmp"), clBlue, 50, 40);
  // The FIFO sits between the two pictures in the drop. Waits() counts opens that blocked on it,
  // and the check expects none.
  WatchedFifo fifo(env.pictures.File("b.jpg"));
  auto form = env.Start();
  Drop(*form, {a, fifo.Name(), c});
  EXPECT_EQ(fifo.Waits(), 0);
  ASSERT_EQ(env.ui.Messages.size(), 1u);
  EXPECT_EQ(env.ui.Messages[0].Text, "画像ファイル「" + fifo.Name() + "」を読み込めません。\n通常のファイルではありません");
  // The drop ends at the FIFO, so c.bmp is never opened and a.bmp stays current.
  EXPECT_EQ(form->Work().Names().CurrentFileName, a);
  EXPECT_EQ(form->Work().Bitmap().Width(), 30);
}

TEST(FileMenu, SaveOverAsksFirst) {
  FormEnv env;
  const std::string a = MakeBmp(env.pictures.File("a.bmp"), 30, 20, clRed);
  auto form = env.Start({a});
  ASSERT_EQ(form->Work().Names().CurrentFileName, a);
  ASSERT_EQ(form->Work().Bitmap().Width(), 30);
  // Cutting to 10×10 gives the window a change to save and one undo step.
  form->Work().SetFrame({0, 0, 10, 10});
  form->ExecuteCut(false);
  const auto before = ReadAll(a);

  // Cancel answers the overwrite confirmation. The file's bytes must stay as they were.
  env.ui.Answers.push_back(mrCancel);
  QTest::mouseClick(Control<QToolButton>(*form, "BtnSave1"), Qt::LeftButton);
  ASSERT_EQ(env.ui.Messages.size(), 1u);
  EXPECT_EQ(env.ui.Messages[0].Text, "ﾌｧｲﾙ[ " + a + " ]に上書き保存します｡");
  EXPECT_EQ(env.ui.Messages[0].Kind, mtConfirmation);
  EXPECT_EQ(env.ui.Messages[0].Buttons, mbOKCancel);
  EXPECT_EQ(ReadAll(a), before);

  env.ui.Answers.push_back(mrOk);
  QTest::mouseClick(Control<QToolButton>(*form, "BtnSave1"), Qt::LeftButton);
  TBitmap saved;
  saved.LoadFromFile(a);
  EXPECT_EQ(saved.Width(), 10);
  // The picture is held at 32 bits per pixel but written at 24.
  EXPECT_EQ(saved.PixelFormat(), pf24bit);
  // The saved file's thumbnail is made again.
  ASSERT_EQ(form->Thumbs().ThumbIndex().size(), 1u);
  EXPECT_GE(IndexLineCell(form->Thumbs().ThumbIndex()[0]), 0);
  // An overwriting save keeps the history.
  EXPECT_TRUE(Control<QToolButton>(*form, "CmdUnDo")->isEnabled());
}

TEST(FileMenu, SaveWithoutANameIsSaveAs) {
  FormEnv env;
  auto form = env.Start();
  const std::string target = env.pictures.File("start.bmp");
  env.ui.SaveAnswers.push_back(Chosen(target));
  // The starting picture has no file name, so Save goes through the save dialog and asks no
  // overwrite question.
  form->Save1Click(Control<QAction>(*form, "Save1"));
  ASSERT_EQ(env.ui.SaveDialogs.size(), 1u);
  EXPECT_TRUE(env.ui.Messages.empty());
  EXPECT_EQ(form->Work().Names().CurrentFileName, target);
  TBitmap saved;
  saved.LoadFromFile(target);
  EXPECT_EQ(saved.Width(), 420);
}

TEST(FileMenu, SaveAsPreselectsTheFilterAndOffersTheNameWithoutExtension) {
  FormEnv env;
  const std::string jpg = env.pictures.File("a.jpg");
  MakeBmp(env.pictures.File("seed.bmp"), 40, 30, clLime);
  auto form = env.Start({env.pictures.File("seed.bmp")});
  // The seed picture is written as a.jpg and then opened, so the current name ends in .jpg.
  SavePicture(form->Work().Bitmap(), form->Work().Info(), jpg);
  env.ui.OpenAnswers.push_back(Chosen(jpg));
  form->Open1Click(Control<QAction>(*form, "Open1"));
  ASSERT_EQ(form->Work().Names().CurrentFileName, jpg);
  form->Work().SetFrame({0, 0, 20, 20});
  form->ExecuteCut(false);

  const std::string saved = env.pictures.File("b.bmp");
  env.ui.SaveAnswers.push_back(Chosen(saved));
  form->SaveAs1Click(Control<QAction>(*form, "SaveAs1"));
  ASSERT_EQ(env.ui.SaveDialogs.size(), 1u);
  // The save filter has no combined "image" entry, so JPEG is index 2 here, and the offered name
  // drops the extension.
  EXPECT_EQ(env.ui.SaveDialogs[0].FilterIndex, 2);
  EXPECT_EQ(env.ui.SaveDialogs[0].FileName, env.pictures.File("a"));
  EXPECT_EQ(env.ui.SaveDialogs[0].Filter,
            "ビットマップ (*.bmp)|*.bmp|ＪＰＥＧﾌｧｲﾙ(*.jpg)|*.jpg;*.jpeg|GIFﾌｧｲﾙ(*.gif)|*.gif");
  EXPECT_EQ(form->Work().Names().CurrentFileName, saved);
  EXPECT_EQ(form->windowTitle().toStdString(), kPrefix + saved);
  EXPECT_FALSE(Control<QToolButton>(*form, "CmdUnDo")->isEnabled());  // the history starts again from the saved picture
  EXPECT_EQ(Control<QListWidget>(*form, "FileList1")->currentItem()->text().toStdString(), "@" + saved);
}

TEST(FileMenu, ReadOnlyTargetIsRefused) {
  FormEnv env;
  const std::string a = MakeBmp(env.pictures.File("a.bmp"), 30, 20, clRed);
  auto form = env.Start({a});
  form->Work().SetFrame({0, 0, 10, 10});
  form->ExecuteCut(false);
  // a.bmp is read-only while the guard is in scope. The save is refused with an Abort-only message
  // and one beep, and the file keeps its 30-pixel width.
  ReadOnlyGuard readOnly(a);
  form->Save1Click(Control<QAction>(*form, "Save1"));
  ASSERT_EQ(env.ui.Messages.size(), 1u);
  EXPECT_EQ(env.ui.Messages[0].Text, "  " + a + " は読み出し専用ファイルです．");
  EXPECT_EQ(env.ui.Messages[0].Buttons, mbAbort);
  EXPECT_EQ(env.ui.Beeps, 1);
  TBitmap still;
  still.LoadFromFile(a);
  EXPECT_EQ(still.Width(), 30);
}

TEST(FileMenu, ANameThatIsNotUtf8IsOpenedFromADropAndTheCommandLine) {
  FormEnv env;
  // The byte after "caf" is not valid UTF-8 on its own, so the path cannot round-trip through a
  // UTF-8 string.
  const std::string name = env.pictures.File("caf\xe9.bmp");
  MakeBmp(name, 30, 20, clRed);
  {
    // A file manager names it in a URL with the byte percent-encoded.
    auto form = env.Start();
    // fromEncoded keeps the %E9 escape, so the URL's local path has to map back to that raw byte.
    DropUrls(*form, {QUrl::fromEncoded(("file://" + env.pictures.Path() + "/caf%E9.bmp").c_str())});
    EXPECT_TRUE(env.ui.Messages.empty()) << env.ui.Messages[0].Text;
    EXPECT_EQ(form->Work().Names().CurrentFileName, name);
    EXPECT_EQ(form->Work().Bitmap().Width(), 30);
    // The first window is closed before a second one is started with the same name on its command
    // line.
    form->close();
  }
  auto again = env.Start({name});
  EXPECT_EQ(again->Work().Names().CurrentFileName, name);
  EXPECT_EQ(again->Work().Bitmap().Width(), 30);
}

TEST(FileMenu, DropFromAnotherFolder) {
  FormEnv env;
  // The three dropped pictures live in another folder. home.bmp stays in the pictures folder, and
  // its row is the only one the list shows at first.
  TempDir other;
  const std::string home = MakeBmp(env.pictures.File("home.bmp"), 8, 8, clRed);
  std::vector<std::string> three;
  for (const char* n : {"x.bmp", "y.bmp", "z.bmp"}) three.push_back(MakeBmp(other.File(n), 12, 9, clBlue));
  const std::string dir = env.pictures.Path() + "/";

  {
    auto form = env.Start({home});
    // No to switching folders: the dropped picture is still loaded at 12 pixels wide. Its name is
    // taken under the current folder, and the list keeps only home.bmp.
    env.ui.Answers.push_back(mrNo);
    Drop(*form, {three[0]});
    ASSERT_EQ(env.ui.Messages.size(), 1u);
    EXPECT_EQ(env.ui.Messages[0].Text, "フォルダーを切り替えますか？");
    EXPECT_EQ(env.ui.Messages[0].Buttons, mbYesNo);
    EXPECT_EQ(form->Work().Bitmap().Width(), 12);
    EXPECT_EQ(form->Work().Names().CurrentFileName, dir + "x.bmp");
    EXPECT_EQ(ListEntries(*form), std::vector<std::string>{"@" + dir + "home.bmp"});
  }
  {
    env.ui.Messages.clear();
    auto form = env.Start({home});
    // One Yes is queued. Dropping three pictures asks once, ends with z.bmp current, and puts all
    // three in the reopen list, newest first.
    env.ui.Answers.push_back(mrYes);
    Drop(*form, three);
    EXPECT_EQ(env.ui.Messages.size(), 1u);
    EXPECT_EQ(form->Work().Names().CurrentFileName, three[2]);
    EXPECT_EQ(VisibleReopen(*form), (std::vector<std::string>{three[2], three[1], three[0]}));
    EXPECT_EQ(ListEntries(*form).size(), 3u);
  }
  {
    env.ui.Messages.clear();
    auto form = env.Start({home});
    // Answering No each time brings the question once per dropped file, three in all.
    env.ui.Answers = {mrNo, mrNo, mrNo};
    Drop(*form, three);
    EXPECT_EQ(env.ui.Messages.size(), 3u);
    EXPECT_EQ(form->Work().Names().CurrentFileName, dir + "z.bmp");
  }
}

TEST(FileMenu, ReopenListOrderChoosingAndClearing) {
  FormEnv env;
  const std::string a = MakeBmp(env.pictures.File("A.bmp"), 4, 4, clRed);
  const std::string b = MakeBmp(env.pictures.File("B.bmp"), 5, 5, clRed);
  const std::string c = MakeBmp(env.pictures.File("C.bmp"), 6, 6, clRed);
  files::CreateDir(env.dataHome.Path() + "/TARNLIB");
  files::CreateDir(env.DataFolderFor("kestrelframe"));
  // The settings file lists the reopen entries as FILE0, FILE1, and so on, read in that order.
  WriteText(env.SettingsFor("kestrelframe"), "[REOPEN]\nFILE0=" + a + "\nFILE1=" + b + "\nFILE2=" + c + "\n");
  auto form = env.Start();
  EXPECT_EQ(VisibleReopen(*form), (std::vector<std::string>{a, b, c}));
  env.ui.OpenAnswers.push_back(Chosen(c));
  form->Open1Click(Control<QAction>(*form, "Open1"));
  // Opening C moves it to the head of the list.
  EXPECT_EQ(VisibleReopen(*form), (std::vector<std::string>{c, a, b}));

  // Choosing B: the picture left goes to the head; B keeps its place until the next rebuild.
  ReopenItem(*form, 2)->trigger();
  EXPECT_EQ(form->Work().Names().CurrentFileName, b);
  EXPECT_EQ(form->Work().Bitmap().Width(), 5);
  EXPECT_EQ(VisibleReopen(*form), (std::vector<std::string>{c, a, b}));

  // Clearing leaves a single "なし" item. It stays enabled but opens nothing, and the clear item
  // itself is hidden.
  Control<QAction>(*form, "fmenuC")->trigger();
  EXPECT_EQ(VisibleReopen(*form), std::vector<std::string>{"なし"});
  EXPECT_TRUE(ReopenItem(*form, 0)->isEnabled());
  EXPECT_FALSE(Control<QAction>(*form, "fmenuC")->isVisible());
  ReopenItem(*form, 0)->trigger();  // does nothing
  EXPECT_EQ(form->Work().Names().CurrentFileName, b);

  // The current name is emptied before closing. The closing save then writes the cleared list:
  // FILE0 as "なし" and slots 1 to 9 as "::".
  form->Work().Renamed("");
  form->close();
  const std::string ini = ReadText(env.SettingsFor("kestrelframe"));
  std::string expected = "[REOPEN]\nFILE0=なし\n";
  for (int i = 1; i < 10; ++i) expected += "FILE" + std::to_string(i) + "=::\n";
  EXPECT_NE(ini.find(expected), std::string::npos) << ini;
}

TEST(FileMenu, PrintFitsThePictureIntoThePageAtItsTopLeft) {
  struct Case {
    int w, h;
  } cases[] = {{200, 100}, {100, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    FormEnv env;
    auto form = env.Start();
    ShowPlainPicture(*form, c.w, c.h, clBlack);
    const std::string pdf = env.pictures.File("page.pdf");
    QPrinter& printer = form->Printer();
    // The PDF is made at 96 dpi, with margins of 10 mm left, 20 mm top, 10 mm right and 10 mm
    // bottom.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setResolution(96);
    printer.setPageMargins(QMarginsF(10, 20, 10, 10), QPageLayout::Millimeter);
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();

    // No print answer is queued for this call, so its dialog is cancelled.
    form->Print1Click(Control<QAction>(*form, "Print1"));  // the dialog is cancelled: nothing printed
    EXPECT_FALSE(files::FileExists(pdf));
    env.ui.PrintAnswers.push_back(true);
    form->Print1Click(Control<QAction>(*form, "Print1"));
    ASSERT_TRUE(files::FileExists(pdf));

    int status = 0;
    // pdftoppm renders at the same 96 dpi, so image pixels compare directly with the printer's
    // device pixels.
    RunCommand("pdftoppm -r 96 -png -singlefile '" + pdf + "' '" + env.pictures.File("page") + "'", &status);
    ASSERT_EQ(status, 0);
    QImage img(QString::fromStdString(env.pictures.File("page.png")));
    ASSERT_FALSE(img.isNull());
    ASSERT_NEAR(img.width(), paper.width(), 1);
    QRect ink;
    // The dark pixels bound the printed black picture.
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qGray(img.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    const int PW = page.width(), PH = page.height();
    // The picture fits the page rect and keeps its ratio. With PW 700 and PH 1000, 200×100 gives
    // 100*700 < 200*1000, so it prints 700 by 100*700/200 = 350. 100×200 gives 140000 ≥ 100000, so
    // it prints 1000 high and 100*1000/200 = 500 wide.
    const int expectW = c.h * PW < c.w * PH ? PW : c.w * PH / c.h;
    const int expectH = c.h * PW < c.w * PH ? c.h * PW / c.w : PH;
    // The picture starts at the page rect's top-left corner, inside the margins.
    EXPECT_NEAR(ink.left(), page.left(), 1);
    EXPECT_NEAR(ink.top(), page.top(), 1);
    EXPECT_NEAR(ink.width(), expectW, 2);
    EXPECT_NEAR(ink.height(), expectH, 2);
  }
}

TEST(FileMenu, EndToEndCameraPhotoCutTo640x480AndSavedAsJpeg) {
  FormEnv env;
  // The photo is 2048 pixels wide and carries a shot date.
  const std::string photo = TestData("exif/hdr/canon_hdr_NO.jpg");
  auto form = env.Start();
  env.ui.OpenAnswers.push_back(Chosen(photo));
  form->Open1Click(Control<QAction>(*form, "Open1"));
  ASSERT_EQ(form->Work().Bitmap().Width(), 2048);
  EXPECT_STREQ(form->Work().Info().ShotDate, "2015:02:09 22:47:44");

  // Ratio 4:3 and output 640 × 480 through the dialog, a frame drawn with the mouse, Enter.
  auto answer = [&](const char* w, const char* h) {
    env.ui.Modals.push_back([=](QDialog& d) {
      auto& cut = static_cast<TFormCut&>(d);
      cut.EditW->setText(w);
      cut.EditH->setText(h);
      QTest::mouseClick(cut.BitBtnOK, Qt::LeftButton);
      return d.result();
    });
  };
  answer("4", "3");
  // The source button sets the 4:3 ratio, and the destination button sets the 640×480 output.
  QTest::mouseClick(Control<TSpeedButton>(*form, "BtnSrcCutSize"), Qt::LeftButton);
  answer("640", "480");
  QTest::mouseClick(Control<TSpeedButton>(*form, "BtnDstCutSize"), Qt::LeftButton);
  const TRect v = form->View().ViewRect;
  QTest::mousePress(Control<TPaintBox>(*form, "PaintBox1"), Qt::LeftButton, {}, QPoint(v.Left + 40, v.Top + 30));
  // The move carries the held left button in its buttons, so the paint box sees a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(v.Left + 400, v.Top + 330), QPointF(), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(Control<TPaintBox>(*form, "PaintBox1"), &move);
  QTest::mouseRelease(Control<TPaintBox>(*form, "PaintBox1"), Qt::LeftButton, {}, QPoint(v.Left + 400, v.Top + 330));
  const TRect frame = form->Work().Frame();
  // The drag spans 360×300, yet the frame keeps 4:3, because the ratio rules the frame.
  EXPECT_NEAR(double(frame.Right - frame.Left) / (frame.Bottom - frame.Top), 4.0 / 3.0, 0.02);
  // Enter performs the cut and scales the result to 640×480.
  QTest::keyClick(form.get(), Qt::Key_Return);
  ASSERT_EQ(form->Work().Bitmap().Width(), 640);
  ASSERT_EQ(form->Work().Bitmap().Height(), 480);

  const std::string out = env.pictures.File("cut.jpg");
  env.ui.SaveAnswers.push_back(Chosen(out, 2));
  form->SaveAs1Click(Control<QAction>(*form, "SaveAs1"));
  ASSERT_TRUE(files::FileExists(out));

  int status = 0;
  const std::string tags = RunCommand(
      "exiftool -s -s -s -DateTimeOriginal -Model -ExifImageWidth -ExifImageHeight '" + out + "'", &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(tags, "2015:02:09 22:47:44\n*Canon PowerShot SX\n640\n480\n");  // the mark keeps 19 characters
  // The second line of the PNM header holds the decoded width and height.
  const std::string size = RunCommand("djpeg -pnm '" + out + "' | head -c 20 | sed -n 2p", &status);
  EXPECT_EQ(size, "640 480\n");
}

TEST(FileMenu, SaveAsGivesATypedNameTheChosenFiltersExtension) {
  struct Case {
    int filterIndex;
    const char* saved;
    std::vector<uint8_t> head;  // the format's signature
  } cases[] = {
      {1, "photo.BMP", {'B', 'M'}},
      {2, "photo.JPG", {0xFF, 0xD8}},
      {3, "photo.GIF", {'G', 'I', 'F', '8'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    FormEnv env;
    auto form = env.Start();
    // The typed name has no extension. Each filter adds its own in upper case, and no file named
    // plain "photo" is left.
    env.ui.SaveAnswers.push_back(Chosen(env.pictures.File("photo"), c.filterIndex));
    Control<QAction>(*form, "SaveAs1")->trigger();
    EXPECT_TRUE(env.ui.Messages.empty()) << env.ui.Messages[0].Text;
    const std::string saved = env.pictures.File(c.saved);
    ASSERT_TRUE(files::FileExists(saved));
    EXPECT_FALSE(files::FileExists(env.pictures.File("photo")));
    const auto bytes = ReadAll(saved);
    EXPECT_TRUE(std::equal(c.head.begin(), c.head.end(), bytes.begin()));
    EXPECT_EQ(form->Work().Names().CurrentFileName, saved);
    EXPECT_EQ(form->windowTitle().toStdString(), kPrefix + saved);
  }
}

namespace {
// What the window names and holds, to see that a failed save changed none of it.
struct WindowNames {
  // A snapshot of every name the window shows, its list, its reopen menu and whether undo is on.
  std::string current, folder, saveDialog, caption;
  std::vector<std::string> list, reopen;
  bool canUndo;
  explicit WindowNames(const TForm1& f)
      : current(f.Work().Names().CurrentFileName),
        folder(f.Work().Names().CurrentFolder),
        saveDialog(f.Work().Names().SaveDialogFileName),
        caption(f.windowTitle().toStdString()),
        list(ListEntries(f)),
        reopen(VisibleReopen(f)),
        canUndo(Control<QToolButton>(f, "CmdUnDo")->isEnabled()) {}
  // The defaulted comparison checks every field, so any change fails the equality.
  bool operator==(const WindowNames&) const = default;
};
}  // namespace

TEST(FileMenu, AFailedSaveAsSwitchesNothing) {
  FormEnv env;
  TempDir locked;
  const std::string a = MakeBmp(env.pictures.File("a.bmp"), 30, 20, clRed);
  auto form = env.Start({a});
  form->Work().SetFrame({0, 0, 10, 10});
  form->ExecuteCut(false);
  const WindowNames before(*form);
  ASSERT_TRUE(before.canUndo);

  const std::string target = locked.File("b.jpg");
  {
    // The target folder is read-only only while the guard is in scope.
    ReadOnlyGuard readOnly(locked.Path());
    env.ui.SaveAnswers.push_back(Chosen(target, 2));
    Control<QAction>(*form, "SaveAs1")->trigger();
  }
  ASSERT_EQ(env.ui.Messages.size(), 1u);
  EXPECT_EQ(env.ui.Messages[0].Kind, mtError);
  // The error names the target, and nothing is written there.
  EXPECT_NE(env.ui.Messages[0].Text.find(target), std::string::npos) << env.ui.Messages[0].Text;
  EXPECT_FALSE(files::FileExists(target));
  EXPECT_TRUE(WindowNames(*form) == before);
  EXPECT_EQ(form->Work().Bitmap().Width(), 10);

  // The next Save writes the name the window showed all along.
  env.ui.Answers.push_back(mrOk);
  QTest::mouseClick(Control<QToolButton>(*form, "BtnSave1"), Qt::LeftButton);
  ASSERT_EQ(env.ui.Messages.size(), 2u);
  EXPECT_EQ(env.ui.Messages[1].Text, "ﾌｧｲﾙ[ " + a + " ]に上書き保存します｡");
  TBitmap saved;
  saved.LoadFromFile(a);
  EXPECT_EQ(saved.Width(), 10);
}

TEST(FileMenu, ADeclinedOverwriteInSaveAsStillTakesTheName) {
  FormEnv env;
  const std::string a = MakeBmp(env.pictures.File("a.bmp"), 30, 20, clRed);
  const std::string b = MakeBmp(env.pictures.File("b.bmp"), 8, 8, clBlue);
  auto form = env.Start({a});
  form->Work().SetFrame({0, 0, 10, 10});
  form->ExecuteCut(false);
  const auto old = ReadAll(b);
  // Cancel declines overwriting b.bmp, so its bytes stay the same. The window still takes b's name
  // and title and starts a new history.
  env.ui.Answers.push_back(mrCancel);
  env.ui.SaveAnswers.push_back(Chosen(b));
  Control<QAction>(*form, "SaveAs1")->trigger();
  ASSERT_EQ(env.ui.Messages.size(), 1u);
  EXPECT_EQ(env.ui.Messages[0].Kind, mtConfirmation);
  EXPECT_EQ(ReadAll(b), old);
  EXPECT_EQ(form->Work().Names().CurrentFileName, b);
  EXPECT_EQ(form->windowTitle().toStdString(), kPrefix + b);
  EXPECT_FALSE(Control<QToolButton>(*form, "CmdUnDo")->isEnabled());
}

TEST(FileMenu, SavingOnAFullDiskKeepsTheOldFileItsTimeAndTheNames) {
  // A disk of 4 << 20 = 4194304 bytes. The test is skipped when none can be mounted.
  SmallDisk disk(4 << 20);
  if (!disk.Mounted()) GTEST_SKIP() << "no full disk to write on: " << disk.Why();
  FormEnv env;
  const std::string photo = disk.File("photo.jpg");
  WriteAll(photo, ReadAll(TestData("exif/hdr/canon_hdr_NO.jpg")));
  const TDateTime old{2019, 4, 5, 6, 7, 8};
  // The photo's old time is set so that a failed save can be shown to leave it untouched.
  files::SetFileTime(photo, old);
  auto form = env.Start({photo});
  ASSERT_EQ(form->Work().Names().CurrentFileName, photo);
  ASSERT_STREQ(form->Work().Info().ShotDate, "2015:02:09 22:47:44");
  form->Work().SetFrame({0, 0, 100, 100});
  form->ExecuteCut(false);
  const auto bytes = ReadAll(photo);
  // The disk is filled only after the cut and after the bytes are read, so only the save meets the
  // full disk.
  disk.Fill();
  const WindowNames before(*form);

  env.ui.Answers.push_back(mrOk);
  QTest::mouseClick(Control<QToolButton>(*form, "BtnSave1"), Qt::LeftButton);
  // The first message is the overwrite confirmation and the second the error. The old bytes and
  // time survive.
  ASSERT_EQ(env.ui.Messages.size(), 2u);
  EXPECT_EQ(env.ui.Messages[1].Kind, mtError);
  EXPECT_NE(env.ui.Messages[1].Text.find(photo), std::string::npos) << env.ui.Messages[1].Text;
  EXPECT_EQ(ReadAll(photo), bytes);
  EXPECT_EQ(files::GetFileTime(photo), old);

  // Save As onto the full disk: nothing is written and the window keeps its names.
  const std::string other = disk.File("other.jpg");
  env.ui.SaveAnswers.push_back(Chosen(other, 2));
  Control<QAction>(*form, "SaveAs1")->trigger();
  // Save As onto the full disk adds a third message, an error. No file is created, and the
  // snapshot matches.
  ASSERT_EQ(env.ui.Messages.size(), 3u);
  EXPECT_EQ(env.ui.Messages[2].Kind, mtError);
  EXPECT_FALSE(files::FileExists(other));
  EXPECT_TRUE(WindowNames(*form) == before);
}

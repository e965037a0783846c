// The program on a real X server: the caption a window manager reads, Ctrl held down before the
// program starts, the "/U" message at activation, an error box over the splash, pictures passing
// through the clipboard to and from another program (xclip), and Alt held around a click on the
// colour curve button. ctest runs it under Xvfb.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Files.h"
#include "platform/JpegImage.h"
#include "support/PictureHelpers.h"
#include "support/TestFiles.h"

namespace {
using namespace std::chrono_literals;

const std::string kPrefix = "<TARN: Kestrelframe  Ver 2022.09.26>";

// Runs xdotool; its waiting searches give up after 20 s. Returns the output's lines.
std::vector<std::string> Xdotool(const std::string& args) {
  std::istringstream out(RunCommand("timeout 20 xdotool " + args + " 2>/dev/null"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  return lines;
}

std::string WindowName(const std::string& window) {
  const auto lines = Xdotool("getwindowname " + window);
  return lines.empty() ? std::string() : lines[0];
}

// The value of a window property holding a window ("window id # 0x200009"), empty when unset.
std::string Property(const std::string& window, const std::string& name) {
  const std::string out = RunCommand("xprop -id " + window + " " + name + " 2>/dev/null");
  const auto hash = out.find("# ");
  return hash == std::string::npos ? std::string() : out.substr(hash + 2, out.find('\n', hash) - hash - 2);
}

struct WindowArea {
  int x = 0, y = 0, width = 0, height = 0;
  bool viewable = false;
};

// Where a window is on the screen and whether it is shown (xwininfo).
WindowArea AreaOf(const std::string& window) {
  std::istringstream out(RunCommand("xwininfo -id " + window + " 2>/dev/null"));
  WindowArea a;
  auto number = [](const std::string& line) { return std::stoi(line.substr(line.find(':') + 1)); };
  for (std::string line; std::getline(out, line);) {
    if (line.find("Absolute upper-left X:") != std::string::npos) a.x = number(line);
    if (line.find("Absolute upper-left Y:") != std::string::npos) a.y = number(line);
    if (line.find("  Width:") != std::string::npos) a.width = number(line);
    if (line.find("  Height:") != std::string::npos) a.height = number(line);
    if (line.find("Map State: IsViewable") != std::string::npos) a.viewable = true;
  }
  return a;
}

// A key held down on the server while the object lives. The xdotool that presses it stays
// connected until then: a server left without clients resets (Xvfb's default) and so lets go of
// every key.
class HeldKey {
 public:
  explicit HeldKey(const std::string& key) : key_(key) {
    holder_.start("xdotool", {"keydown", QString::fromStdString(key), "sleep", "300"});
    EXPECT_TRUE(holder_.waitForStarted(10000));
  }
  ~HeldKey() {
    holder_.kill();
    holder_.waitForFinished(5000);
    Xdotool("keyup " + key_);
  }

 private:
  std::string key_;
  QProcess holder_;
};

// The screen's size in pixels, as "1024x700".
std::string ScreenSize() {
  const WindowArea root = AreaOf(Xdotool("search --maxdepth 0 --name ''").at(0));
  return std::to_string(root.width) + "x" + std::to_string(root.height);
}

// The window on the screen, row by row (RGB).
QImage Shot(const std::string& window) {
  QImage img;
  img.loadFromData(QByteArray::fromStdString(RunCommand("import -window " + window + " png:- 2>/dev/null")), "PNG");
  return img.convertToFormat(QImage::Format_RGB32);
}

// How many pixels of the window on the screen have the colour.
int PixelsOfColour(const std::string& window, TColor c) {
  const std::string rgb = RunCommand("import -window " + window + " -depth 8 rgb:- 2>/dev/null");
  int n = 0;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    n += uint8_t(rgb[i]) == GetRValue(c) && uint8_t(rgb[i + 1]) == GetGValue(c) && uint8_t(rgb[i + 2]) == GetBValue(c);
  return n;
}

// One run of the program with a data home of its own; killed at the end of the test.
class Program {
 public:
  Program(const TempDir& dataHome, const QStringList& args, const QStringList& environment = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_DATA_HOME", QString::fromStdString(dataHome.Path()));
    for (const QString& e : environment) env.insert(e.section('=', 0, 0), e.section('=', 1));
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start(KESTRELFRAME_PROGRAM, args);
    EXPECT_TRUE(process_.waitForStarted(10000)) << KESTRELFRAME_PROGRAM;
  }
  ~Program() {
    process_.kill();
    process_.waitForFinished(5000);
  }

  // Visible windows of the program whose name matches the pattern; waits for one when asked to.
  std::vector<std::string> Windows(const std::string& pattern, bool wait = false) {
    return Xdotool(std::string("search ") + (wait ? "--sync " : "") + "--all --onlyvisible --pid " +
                   std::to_string(process_.processId()) + " --name '" + pattern + "'");
  }
  // The main window, once it is on the screen; empty when it never came.
  std::string MainWindow() {
    const auto found = Windows("^<TARN", true);
    return found.empty() ? std::string() : found[0];
  }
  // The message boxes on the screen now (their caption is the application's name).
  std::vector<std::string> MessageBoxes() { return Windows("^Kestrelframe$"); }

 private:
  QProcess process_;
};

class Display : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display; ctest starts Xvfb for it";
  }
  std::string Picture() {
    const std::string name = pictures.File("photo.bmp");
    TBitmap b;
    b.SetSize(40, 30);
    b.SaveToFile(name);
    return name;
  }

  TempDir pictures;
};
}  // namespace

TEST_F(Display, TheWindowManagerReadsTheCaptionExactly) {
  TempDir home;
  Program program(home, {});
  const std::string main = program.MainWindow();
  ASSERT_FALSE(main.empty());
  EXPECT_EQ(WindowName(main), kPrefix);
}

TEST_F(Display, CtrlHeldBeforeTheStartKeepsTheStartPicture) {
  const std::string picture = Picture();
  struct Case {
    const char* name;
    bool ctrl;
    std::string caption;  // names the picture once it is opened
  } cases[] = {
      {"Ctrl held seconds before the start", true, kPrefix},
      {"no key held", false, kPrefix + picture},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir home;
    std::unique_ptr<HeldKey> ctrl;
    if (c.ctrl) {
      ctrl = std::make_unique<HeldKey>("ctrl");
      std::this_thread::sleep_for(1s);
    }
    Program program(home, {QString::fromStdString(picture)});
    const std::string main = program.MainWindow();
    ASSERT_FALSE(main.empty());
    EXPECT_EQ(WindowName(main), c.caption);
  }
}

TEST_F(Display, UpdatedMessageAtEveryActivationButNotAfterItsOwnBox) {
  TempDir home;
  Program program(home, {"/U"});
  const std::string main = program.MainWindow();
  ASSERT_FALSE(main.empty());
  // Away from the window the pointer keeps a focus on the root window out of the program.
  Xdotool("mousemove --sync 1390 990");
  const auto root = Xdotool("search --maxdepth 0 --name ''");
  ASSERT_EQ(root.size(), 1u);

  for (int activation = 1; activation <= 2; ++activation) {
    SCOPED_TRACE(activation);
    // The program is left for a moment (Qt takes a short loss of focus for none), then activated.
    Xdotool("windowfocus --sync " + root[0]);
    std::this_thread::sleep_for(1s);
    Xdotool("windowfocus --sync " + main);
    const auto boxes = program.Windows("^Kestrelframe$", true);
    ASSERT_EQ(boxes.size(), 1u);
    Xdotool("windowfocus --sync " + boxes[0]);
    Xdotool("key Return");
    // The focus goes back to the main window, as a window manager hands it back, and no box follows.
    Xdotool("windowfocus --sync " + main);
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(program.MessageBoxes().empty());
  }
}

// As a file manager starts the desktop entry's "%u": a file:// address, its escapes decoded.
TEST_F(Display, AFileAddressOpensThePictureAndAMissingFileIsSaid) {
  const std::string picture = pictures.File("my photo.bmp");
  TBitmap b;
  b.SetSize(40, 30);
  b.SaveToFile(picture);
  std::string uri = "file://";
  for (char c : picture) uri += c == ' ' ? std::string("%20") : std::string(1, c);
  {
    TempDir home;
    Program program(home, {QString::fromStdString(uri)});
    const std::string main = program.MainWindow();
    ASSERT_FALSE(main.empty());
    EXPECT_EQ(WindowName(main), kPrefix + picture);
    EXPECT_TRUE(program.MessageBoxes().empty());
  }
  {
    TempDir home;
    Program program(home, {QString::fromStdString(pictures.File("gone.bmp"))});
    EXPECT_EQ(program.Windows("^Kestrelframe$", true).size(), 1u) << "a missing file is said in a message box";
  }
}

// A photo of one-pixel black and white squares: its reduced first look is flat grey (each
// reduced pixel the mean of a block), the full picture drawn into the view stays black and white.
// The full decode is held back until the grey look was seen on the screen.
TEST_F(Display, APhotoShowsFromItsReducedLookThenTheFullPictureSwapsIn) {
  const std::string photo = pictures.File("squares.jpg");
  TBitmap b;
  b.SetPixelFormat(pf32bit);
  b.SetSize(2800, 2000);
  for (int y = 0; y < b.Height(); ++y) {
    uint8_t* p = b.ScanLine(y);
    for (int x = 0; x < b.Width(); ++x, p += 4) p[kB] = p[kG] = p[kR] = (x + y) % 2 ? 255 : 0;
  }
  TJPEGImage jpeg;
  jpeg.CompressionQuality = 100;
  jpeg.Assign(b);
  jpeg.SaveToFile(photo);
  const std::string hold = pictures.File("hold");
  WriteText(hold, "");
  // Of the pixels in the middle of the window: the share that is mid grey and the share that is
  // near black or white.
  struct Shares {
    double grey = 0, blackOrWhite = 0;
  };
  auto middle = [](const QImage& shot) {
    Shares s;
    int n = 0;
    for (int y = shot.height() / 2 - 50; y < shot.height() / 2 + 50; ++y)
      for (int x = shot.width() / 2 - 50; x < shot.width() / 2 + 50; ++x, ++n) {
        const int v = qGray(shot.pixel(x, y));
        s.grey += v > 90 && v < 165;
        s.blackOrWhite += v < 50 || v > 205;
      }
    s.grey /= n;
    s.blackOrWhite /= n;
    return s;
  };
  TempDir home;
  Program program(home, {QString::fromStdString(photo)}, {QString::fromStdString("KESTREL_HOLD_FULL_DECODE=" + hold)});
  const std::string main = program.MainWindow();
  ASSERT_FALSE(main.empty());
  std::this_thread::sleep_for(1s);
  const Shares before = middle(Shot(main));
  EXPECT_GT(before.grey, 0.9) << "the first look is no reduced picture";
  EXPECT_EQ(WindowName(main), kPrefix + photo);
  std::filesystem::remove(hold);
  Shares after;
  for (int i = 0; i < 100 && after.blackOrWhite < 0.9; ++i) {
    std::this_thread::sleep_for(100ms);
    after = middle(Shot(main));
  }
  EXPECT_GT(after.blackOrWhite, 0.9) << "the full picture never came";
  EXPECT_LT(after.grey, 0.1);
}

TEST_F(Display, AnErrorAtStartUpStandsOverTheSplash) {
  const std::string picture = pictures.File("x.jpg");
  WriteAll(picture, ReadAll(TestData("jpeg/history/testorig12.jpg")));
  TempDir home;
  Program program(home, {QString::fromStdString(picture)});
  const auto boxes = program.Windows("^Kestrelframe$", true);
  ASSERT_EQ(boxes.size(), 1u);
  // The box belongs to the window it stands over, the splash, so that a window manager keeps it
  // above the splash, which itself stays on top of every other window.
  const std::string owner = Property(boxes[0], "WM_TRANSIENT_FOR");
  ASSERT_FALSE(owner.empty()) << "the error box belongs to no window";
  const WindowArea splash = AreaOf(owner), box = AreaOf(boxes[0]);
  EXPECT_TRUE(splash.viewable);
  EXPECT_EQ(splash.width, 420 + 8) << "the splash: the 420-pixel start picture and its 4-pixel bevel";
  EXPECT_TRUE(box.viewable);
  const int cx = box.x + box.width / 2, cy = box.y + box.height / 2;
  EXPECT_TRUE(cx > splash.x && cx < splash.x + splash.width && cy > splash.y && cy < splash.y + splash.height)
      << "the box " << box.width << "x" << box.height << "+" << box.x << "+" << box.y << " stands over the splash "
      << splash.width << "x" << splash.height << "+" << splash.x << "+" << splash.y;
}

TEST_F(Display, PicturesPassThroughTheClipboardToAndFromAnotherProgram) {
  // Another program offers a PNG; the program, started afterwards, pastes it as a new picture.
  QImage png(37, 23, QImage::Format_RGB32);
  for (int y = 0; y < png.height(); ++y)
    for (int x = 0; x < png.width(); ++x) png.setPixel(x, y, qRgb(x * 7, y * 11, (x * y) & 255));
  const std::string offered = pictures.File("offered.png");
  ASSERT_TRUE(png.save(QString::fromStdString(offered), "PNG"));
  QProcess xclip;
  xclip.start("xclip", {"-quiet", "-selection", "clipboard", "-t", "image/png", "-i",
                        QString::fromStdString(offered)});
  ASSERT_TRUE(xclip.waitForStarted(10000));
  bool offeredNow = false;
  for (int i = 0; i < 100 && !offeredNow; ++i) {
    offeredNow = RunCommand("xclip -o -selection clipboard -t TARGETS 2>/dev/null").find("image/png") !=
                 std::string::npos;
    if (!offeredNow) std::this_thread::sleep_for(100ms);
  }
  ASSERT_TRUE(offeredNow);

  TempDir home;
  Program program(home, {});
  const std::string main = program.MainWindow();
  ASSERT_FALSE(main.empty());
  bool pasted = false;
  for (int i = 0; i < 100 && !pasted; ++i) {
    pasted = WindowName(main) == kPrefix + "New.jpg";
    if (!pasted) std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(pasted) << WindowName(main);

  // Ctrl+C copies the frame, the whole new picture; the other program reads it back as a PNG.
  Xdotool("windowfocus --sync " + main);
  Xdotool("key --clearmodifiers ctrl+c");
  EXPECT_TRUE(xclip.waitForFinished(10000)) << "the program never took the clipboard over";
  const std::string back = pictures.File("back.png");
  QImage read;
  for (int i = 0; i < 50 && read.isNull(); ++i) {
    RunCommand("xclip -o -selection clipboard -t image/png > '" + back + "' 2>/dev/null");
    if (!read.load(QString::fromStdString(back), "PNG")) std::this_thread::sleep_for(100ms);
  }
  ASSERT_FALSE(read.isNull());
  ASSERT_EQ(read.size(), png.size());
  int bad = 0;
  for (int y = 0; y < png.height(); ++y)
    for (int x = 0; x < png.width(); ++x) {
      const QRgb got = read.pixel(x, y) & 0xFFFFFF, want = png.pixel(x, y) & 0xFFFFFF;
      if (got != want && ++bad <= 5)
        ADD_FAILURE() << "(" << x << ", " << y << ") got " << std::hex << got << " want " << want;
    }
  EXPECT_EQ(bad, 0);
  xclip.kill();
  xclip.waitForFinished(5000);
}

TEST_F(Display, AltHeldAroundTheCurveButtonPreviewsTheWholePicture) {
  // Left half green, right half purple: colours nothing else in the window has.
  constexpr TColor kLeft = RGB(10, 200, 90), kRight = RGB(90, 10, 200);
  const std::string picture = pictures.File("halves.bmp");
  TBitmap b;
  b.SetSize(200, 100);
  b.Canvas().Brush = {kLeft, bsSolid};
  b.Canvas().FillRect({0, 0, 100, 100});
  b.Canvas().Brush.Color = kRight;
  b.Canvas().FillRect({100, 0, 200, 100});
  b.SaveToFile(picture);
  TempDir home;
  Program program(home, {QString::fromStdString(picture)});
  const std::string main = program.MainWindow();
  ASSERT_FALSE(main.empty());
  // The frame becomes the left half: one picture pixel off its right edge per key.
  Xdotool("windowfocus --sync " + main);
  Xdotool("key --delay 5 --repeat 100 shift+Left");
  struct Case {
    const char* name;
    bool alt;
    bool rightShown;
  } cases[] = {{"no key held: the frame's part", false, false}, {"Alt held: the whole picture", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> windows;
    {
      // Held until the window is up: a slow program reads the key when it handles the click.
      std::unique_ptr<HeldKey> alt;
      if (c.alt) alt = std::make_unique<HeldKey>("alt");
      // "色あい調整..." on the left panel, below the effects.
      Xdotool("mousemove --window " + main + " 65 582 click 1");
      windows = program.Windows("^fmEffect$", true);
    }
    ASSERT_EQ(windows.size(), 1u);
    std::this_thread::sleep_for(500ms);
    EXPECT_GT(PixelsOfColour(windows[0], kLeft), 0);
    EXPECT_EQ(PixelsOfColour(windows[0], kRight) > 0, c.rightShown);
    Xdotool("windowfocus --sync " + windows[0]);
    Xdotool("key Escape");
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(program.Windows("^fmEffect$").empty());
  }
}

// A 1024 × 700 screen (the display_small test): the window fits, with its status line and the
// folder list's bottom on the screen.
TEST(SmallScreen, TheWindowFitsWithItsStatusLineAndList) {
  if (!std::getenv("DISPLAY") || ScreenSize() != "1024x700") GTEST_SKIP() << "runs on a 1024x700 screen (display_small)";
  TempDir home, pictures;
  const std::string picture = pictures.File("wide.bmp");
  TBitmap b;
  b.SetSize(2400, 1600);
  b.SaveToFile(picture);
  Program program(home, {QString::fromStdString(picture)});
  const std::string main = program.MainWindow();
  ASSERT_FALSE(main.empty());
  std::this_thread::sleep_for(1s);
  const WindowArea a = AreaOf(main);
  EXPECT_LE(a.x + a.width, 1024) << a.width << "x" << a.height << "+" << a.x << "+" << a.y;
  EXPECT_LE(a.y + a.height, 700) << a.width << "x" << a.height << "+" << a.x << "+" << a.y;
  const QImage shot = Shot(main);
  ASSERT_FALSE(shot.isNull());
  // The status bar's colour along the window's last row, the list's below its rows.
  int status = 0, list = 0;
  for (int x = 0; x < shot.width(); ++x) status += (shot.pixel(x, shot.height() - 1) & 0xFFFFFF) == 0xC0C0FFu;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = shot.width() / 2; x < shot.width(); ++x) list += (shot.pixel(x, y) & 0xFFFFFF) == 0xC2D0EFu;
  EXPECT_GT(status, shot.width() / 2);
  EXPECT_GT(list, 1000);
}

// A 3200 × 2000 screen shown at twice the scale (the display_scale2 test): the window fits its
// 1600 × 1000 and draws the picture at the screen's own pixels.
TEST(DenseScreen, TheWindowFitsAndDrawsThePictureAtDevicePixels) {
  if (!std::getenv("DISPLAY") || ScreenSize() != "3200x2000") GTEST_SKIP() << "runs on a 3200x2000 screen (display_scale2)";
  TempDir home, pictures;
  // Pixel columns alternating black and white, reduced in the view: at device pixels neighbouring
  // columns still differ; scaled up from view pixels they come in equal pairs.
  const std::string picture = pictures.File("stripes.bmp");
  TBitmap b;
  b.SetPixelFormat(pf32bit);
  b.SetSize(2401, 1200);
  for (int y = 0; y < b.Height(); ++y) {
    uint8_t* p = b.ScanLine(y);
    for (int x = 0; x < b.Width(); ++x, p += 4) p[kB] = p[kG] = p[kR] = x % 2 ? 255 : 0;
  }
  b.SaveToFile(picture);
  Program program(home, {QString::fromStdString(picture)}, {"QT_SCALE_FACTOR=2"});
  const std::string main = program.MainWindow();
  ASSERT_FALSE(main.empty());
  std::this_thread::sleep_for(1s);
  const WindowArea a = AreaOf(main);
  EXPECT_LE(a.x + a.width, 3200);
  EXPECT_LE(a.y + a.height, 2000);
  const QImage shot = Shot(main);
  ASSERT_FALSE(shot.isNull());
  // The picture's part of the middle row: the longest run of black and white pixels.
  const int y = shot.height() / 2;
  int from = 0, length = 0;
  for (int x = 0, run = 0; x < shot.width(); ++x) {
    const QRgb c = shot.pixel(x, y) & 0xFFFFFF;
    run = (c == 0 || c == 0xFFFFFF) ? run + 1 : 0;
    if (run > length) {
      length = run;
      from = x - run + 1;
    }
  }
  ASSERT_GT(length, 1000) << "no picture in the middle row";
  int pairs = 0, split = 0;
  for (int x = from + (from % 2); x + 1 < from + length; x += 2, ++pairs)
    split += shot.pixel(x, y) != shot.pixel(x + 1, y);
  EXPECT_GT(split, pairs / 4) << "neighbouring device pixels are equal: the view was scaled up";
}

// What a screen reader reads through AT-SPI, dumped by scripts/atspi-dump.sh on a bus of its own.
TEST_F(Display, ScreenReadersReadNamesValuesListRowsAndThePopupMenu) {
  files::CreateDir(pictures.File("sub"));
  TBitmap b;
  b.SetSize(40, 30);
  b.SaveToFile(pictures.File("photo.bmp"));
  const std::string dump = std::string(KESTREL_SOURCE_DIR) + "/scripts/atspi-dump.sh";
  const std::string program = "KESTRELFRAME=" + Quote(KESTRELFRAME_PROGRAM) + " ";
  const std::string popup = RunCommand(program + dump + " " + Quote(pictures.File("photo.bmp")) + " popup 2>/dev/null");
  for (const char* line : {"list item \"sub、フォルダー\"", "list item \"photo.bmp、BMP 画像", "filler \"画像\"",
                           "popup menu \"フォルダー一覧のメニュー\" (showing)", "menu item \"撮影日時にリネーム\" (showing)",
                           "menu item \"（空き）\""})
    EXPECT_NE(popup.find(line), std::string::npos) << line << "\n" << popup;
  EXPECT_EQ(popup.find("\"@/"), std::string::npos) << "a row reads the stored entry\n" << popup;
  const std::string daikei = RunCommand(program + dump + " " + Quote(pictures.File("photo.bmp")) + " daikei 2>/dev/null");
  EXPECT_NE(daikei.find("label \"0.00\" [回転角度]"), std::string::npos) << daikei;
}

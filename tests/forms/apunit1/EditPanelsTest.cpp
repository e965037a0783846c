// The effect panel and the whole-picture buttons as a user and a screen reader meet them: names,
// captions, hints, tags, painted faces whose captions fit, and accessible names and descriptions.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QFrame>
#include <QMenuBar>
#include <functional>

#include "FormFixture.h"

namespace {

struct Face {
  const char* name;
  const char* caption;
  const char* hint;
  int tag;
  bool onPanel3;  // else on the tool bar Panel2
  bool visible;
};

const Face kFaces[] = {
    {"CmdConttastUp", "コントラスト(＋)", "コントラストを強くする", 0, true, true},
    {"CmdConttastDown", "コントラスト暗↑", "特に暗い箇所のコントラストを強くする", 0, true, true},
    {"CmdMozaiku", "モザイク", "モザイク（+Shiftキーで荒くなります）", 0, true, true},
    {"BtnBokashi", "ぼ か し", "", 0, true, true},
    {"BtnSharp", "シャープ", "", 0, true, true},
    {"CmdMonoTone", "白黒（グレー）", "グレースケール", 0, true, true},
    {"CmdColorBibun", "微　　分", "微分", 0, true, true},
    {"CmdWhiteBlack", "白と黒だけ反転", "背景が黒の画面コピーを白背景にする時などに使って下さい", 0, true, true},
    {"Cmd_WhiteBoard", "ﾎﾜｲﾄ･ﾎﾞｰﾄﾞ", "白板写真を鮮明にする", 0, true, true},
    {"CmdColor1bit", "誤差拡散２値化", "白と黒に２値化", 0, true, true},
    {"CmdToppan1bit", "凸版風の２値化", "白と黒に２値化", 0, true, false},
    {"Cmd050p", "縮小 50 %", "半分のサイズにします", 50, false, true},
    {"Cmd072p", "縮小 72 %", "７２％のサイズにします", 72, false, true},
    {"Cmd141p", "拡大 141 %", "１４１％のサイズにします", 141, false, true},
    {"Cmd200p", "拡大 200 %", "倍のサイズにします", 200, false, true},
    {"CmdMirror", "ミラー", "左右反転", 0, false, true},
    {"CmdRollLeft", "左回転", "左９０度回転", 0, false, true},
    {"CmdRollRight", "右回転", "右９０度回転", 0, false, true},
    {"Cmd3Dfuti", "３Ｄ縁", "３Ｄの縁を付ける", 0, false, true},
    {"CmdYohaku", "余 白", "余白を付加する", 0, false, true},
    {"CmdYohakuR", "右余白", "右側に余白を付加する", 0, false, true},
};

// Columns and rows of a face that hold caption ink: the navy text is the only bluish colour on
// the grey, white-tinted face.
QRect InkBounds(const QImage& face) {
  QRect ink;
  for (int y = 0; y < face.height(); ++y)
    for (int x = 0; x < face.width(); ++x) {
      const QRgb p = face.pixel(x, y);
      if (qAlpha(p) != 0 && qBlue(p) - qRed(p) > 40) ink |= QRect(x, y, 1, 1);
    }
  return ink;
}

// Depth-first through the accessible tree, as a screen reader looks for a control by name.
QAccessibleInterface* FindByName(QAccessibleInterface* node, const QString& name) {
  if (!node) return nullptr;
  if (node->text(QAccessible::Name) == name && node->role() == QAccessible::Button) return node;
  for (int i = 0; i < node->childCount(); ++i)
    if (QAccessibleInterface* found = FindByName(node->child(i), name)) return found;
  return nullptr;
}

}  // namespace

TEST(EditPanels, EveryControlWithItsCaptionHintTagAndPaintedFace) {
  FormEnv env;
  auto form = env.Start();
  for (const Face& c : kFaces) {
    SCOPED_TRACE(c.name);
    auto* b = form->findChild<TSpeedButton*>(c.name);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parentWidget(), c.onPanel3 ? Control<QFrame>(*form, "Panel3") : Control<QFrame>(*form, "Panel2"));
    EXPECT_EQ(b->accessibleName().toStdString(), c.caption);
    EXPECT_EQ(b->toolTip().toStdString(), c.hint);
    EXPECT_EQ(b->accessibleDescription().toStdString(), c.hint);
    EXPECT_EQ(b->Tag, c.tag);
    EXPECT_EQ(b->isVisible(), c.visible);
    EXPECT_TRUE(b->text().isEmpty());
    ASSERT_TRUE(b->HasGlyph());

    // The white up tint leaves a grey face; the disabled face is another; the caption lies inside
    // the face, clear of its edges, in every state.
    const QSize state(b->width() - 4, b->height() - 3);
    const QImage up = b->icon().pixmap(state, QIcon::Normal).toImage();
    const QImage disabled = b->icon().pixmap(state, QIcon::Disabled).toImage();
    const QRgb band = up.pixel(3, 2);
    EXPECT_LT(std::abs(qRed(band) - qBlue(band)), 6);
    EXPECT_GT(qRed(band), 180);
    EXPECT_NE(band, disabled.pixel(3, 2));
    const QRect ink = InkBounds(up);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 3);
    EXPECT_LE(ink.right(), state.width() - 4);
    EXPECT_GE(ink.top(), 1);
    EXPECT_LE(ink.bottom(), state.height() - 2);
  }
  // Room below the effects for two more buttons of the same size, also in the smallest window.
  const QRect last = Control<TSpeedButton>(*form, "CmdColor1bit")->geometry();
  EXPECT_LE(last.bottom() + 2 * 28, 720 - 53 - 33 - form->menuBar()->height());
  // And on the tool bar of the narrowest window, between the whole-picture buttons and the colour
  // panel: two 48-pixel previews with a sign between them and a row of four 28-pixel buttons.
  form->resize(1024, 720);
  QApplication::processEvents();
  EXPECT_GE(Control<QFrame>(*form, "PnlColorMon")->x() - Control<TSpeedButton>(*form, "CmdMirror")->geometry().right(),
            48 + 20 + 48 + 4 * 28 + 24);
}

TEST(EditPanels, ScreenReadersFindEveryButtonByItsCaption) {
  FormEnv env;
  auto form = env.Start();
  QAccessibleInterface* root = QAccessible::queryAccessibleInterface(form.get());
  ASSERT_NE(root, nullptr);
  struct Case {
    const char* name;
    QAbstractButton* button;
    const char* description;
  } cases[] = {{"モザイク", Control<TSpeedButton>(*form, "CmdMozaiku"), "モザイク（+Shiftキーで荒くなります）"},
               {"ぼ か し", Control<TSpeedButton>(*form, "BtnBokashi"), ""},
               {"拡大 141 %", Control<TSpeedButton>(*form, "Cmd141p"), "１４１％のサイズにします"},
               {"[全体を選択]", Control<TSpeedButton>(*form, "BtnHOME"), "切り出し範囲を全体にする"},
               {"元に戻す", Control<QToolButton>(*form, "CmdUnDo"), "元に戻す(Ctrl+Z)"},
               {"上書き保存", Control<QToolButton>(*form, "BtnSave1"), "上書き保存"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QAccessibleInterface* found = FindByName(root, QString::fromUtf8(c.name));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->object(), c.button);
    EXPECT_EQ(found->text(QAccessible::Description).toStdString(), c.description);
  }

  // Every button of the window has a name, and its hint as description.
  for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
    if (b->objectName().startsWith("qt_")) continue;  // Qt's own, e.g. the menu bar's overflow
    SCOPED_TRACE(b->objectName().toStdString());
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(a->text(QAccessible::Description), b->toolTip());
  }
}

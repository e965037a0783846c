/*
 * Carries out the QtUi calls with Qt's dialogs, desktop services and process functions, converting
 * between std::string and QString and between the program's dialog, button and colour values and
 * Qt's. The dialogs are modal and owned by the active window; a message box falls back to a
 * visible stay-on-top window. The open and save dialogs share one routine that reads a
 * TFileDialog's fields and writes the choice back into it.
 */
#include "platform/widgets/QtUi.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QUrl>
#include <ctime>

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/SaveDialogName.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// "Pictures|*.bmp;*.jpg|All|*.*" becomes "Pictures (*.bmp *.jpg)" and "All (*.*)"; a last name
// without patterns is dropped.
QStringList QtNameFilters(const std::string& filter) {
  QStringList out;
  const QStringList parts = Q(filter).split('|');
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    out << parts[i] + " (" + patterns + ")";
  }
  return out;
}

namespace {
// The window a message box belongs to. Before the main window is up, the splash keeps itself on
// top: a box of no window could stay hidden behind it, so the splash owns the box then.
QWidget* OwnerOfMessageBox() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return w;
  return nullptr;
}
}  // namespace

int QtUi::MessageBox(TMsgDlgType kind, TMsgDlgButtons buttons, const std::string& text, const std::string& caption) {
  QMessageBox box(OwnerOfMessageBox());
  box.setText(Q(text));
  // An empty caption gives the application's display name as the title.
  box.setWindowTitle(caption.empty() ? QApplication::applicationDisplayName() : Q(caption));
  switch (kind) {
    case mtInformation: box.setIcon(QMessageBox::Information); break;
    case mtConfirmation: box.setIcon(QMessageBox::Question); break;
    case mtWarning: box.setIcon(QMessageBox::Warning); break;
    case mtError: box.setIcon(QMessageBox::Critical); break;
    default: break;
  }
  switch (buttons) {
    case mbOKCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case mbYesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case mbAbort: box.setStandardButtons(QMessageBox::Abort); break;
    // Any other button set shows OK alone.
    default: box.setStandardButtons(QMessageBox::Ok); break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok: return mrOk;
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    case QMessageBox::Abort: return mrAbort;
    // Cancel, or any other result such as closing the box, counts as No in a Yes/No box and as
    // Cancel in the others.
    default: return buttons == mbYesNo ? mrNo : mrCancel;
  }
}

bool QtUi::InputQuery(const std::string& caption, const std::string& prompt, std::string& text) {
  bool ok = false;
  const QString r = QInputDialog::getText(QApplication::activeWindow(), Q(caption), Q(prompt), QLineEdit::Normal,
                                          Q(text), &ok);
  // On Cancel the text stays as it was.
  if (ok) text = r.toStdString();
  return ok;
}

namespace {
bool RunFileDialog(TFileDialog& d, QFileDialog::AcceptMode mode, bool preview) {
  QFileDialog dlg(QApplication::activeWindow(), Q(d.Title));
  // Qt's own dialog is used; the preview below is added to its layout.
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setAcceptMode(mode);
  dlg.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  const QStringList filters = QtNameFilters(d.Filter);
  dlg.setNameFilters(filters);
  // FilterIndex counts from 1; 0 or an index past the list leaves Qt's first filter selected.
  if (d.FilterIndex >= 1 && d.FilterIndex <= filters.size()) dlg.selectNameFilter(filters[d.FilterIndex - 1]);
  if (!d.InitialDir.empty()) dlg.setDirectory(Q(d.InitialDir));
  if (!d.FileName.empty()) dlg.selectFile(Q(d.FileName));
  if (mode == QFileDialog::AcceptSave) {
    // The program asks before overwriting, about the name with its extension.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
  } else if (!d.DefaultExt.empty()) {
    // Only the open dialog gets a default suffix, lower-cased.
    dlg.setDefaultSuffix(Q(files::LowerCase(d.DefaultExt)));
  }
  if (preview) {
    auto* label = new QLabel(&dlg);
    label->setFixedSize(200, 200);
    label->setAlignment(Qt::AlignCenter);
    // The preview becomes a new column to the right of the grid, spanning all its rows; without a
    // grid layout the label is not placed.
    if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout())) grid->addWidget(label, 0, grid->columnCount(), -1, 1);
    QObject::connect(&dlg, &QFileDialog::currentChanged, label, [label](const QString& path) {
      const QPixmap pm(path);
      // A file that does not load as a picture clears the preview.
      label->setPixmap(pm.isNull() ? QPixmap() : pm.scaled(label->size(), Qt::KeepAspectRatio, Qt::FastTransformation));
    });
  }
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
  // Written back from 1 as well; a filter not found in the list gives 0.
  d.FilterIndex = int(filters.indexOf(dlg.selectedNameFilter())) + 1;
  const std::string chosen = dlg.selectedFiles().first().toStdString();
  // FilterIndex is updated first, so SaveDialogName sees the filter the user chose.
  d.FileName = mode == QFileDialog::AcceptSave ? SaveDialogName(d, chosen) : chosen;
  return true;
}
}  // namespace

// Only the open dialog shows a picture preview.
bool QtUi::OpenPictureDialog(TFileDialog& d) { return RunFileDialog(d, QFileDialog::AcceptOpen, true); }

bool QtUi::SaveDialog(TFileDialog& d) { return RunFileDialog(d, QFileDialog::AcceptSave, false); }

bool QtUi::PrintDialog(QPrinter& printer) {
  QPrintDialog dlg(&printer, QApplication::activeWindow());
  return dlg.exec() == QDialog::Accepted;
}

bool QtUi::ColorDialog(TColor& color) {
  const QColor c = QColorDialog::getColor(QColor(GetRValue(color), GetGValue(color), GetBValue(color)),
                                          QApplication::activeWindow());
  // A cancelled dialog gives an invalid colour, and color is left unchanged.
  if (!c.isValid()) return false;
  color = RGB(c.red(), c.green(), c.blue());
  return true;
}

int QtUi::ShowModal(QDialog& dialog) { return dialog.exec(); }

void QtUi::Beep() { QApplication::beep(); }

bool QtUi::ShellOpen(const std::string& target) {
  const QString t = Q(target);
  // A string with "://" is taken as a URL, anything else as a local path, so "/tmp/a.bmp" opens as
  // a file URL.
  return QDesktopServices::openUrl(t.contains("://") ? QUrl(t) : QUrl::fromLocalFile(t));
}

bool QtUi::StartElevated(const std::string& program, const std::string& params) {
  std::vector<std::string> split;
  // Params are split as a shell would, so quoted parts keep their blanks; ElevatedCommandLine then
  // gives the full command, whose first entry is run with the rest as its arguments.
  for (const QString& p : QProcess::splitCommand(Q(params))) split.push_back(p.toStdString());
  const std::vector<std::string> line = ElevatedCommandLine(program, split);
  QStringList args;
  for (std::size_t i = 1; i < line.size(); ++i) args << Q(line[i]);
  // The program runs detached and is not waited for; the result only says whether it started.
  return QProcess::startDetached(Q(line[0]), args);
}

// Asks the window system for the keys down now: on X the server answers, so a key held since
// before the program started counts as well (the modifiers of the last event would not know it).
TShiftState QtUi::Modifiers() {
  const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
  return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier), m.testFlag(Qt::AltModifier)};
}

uint32_t QtUi::TickCount() {
  // Milliseconds cut to 32 bits, so the count wraps after about 49.7 days; the steady clock's
  // start is unspecified, so only differences between two counts mean anything.
  return uint32_t(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// Whole seconds only.
TDateTime QtUi::Now() { return TDateTime::FromTimeT(std::time(nullptr)); }

#include "forms/webupdate/Webupdate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "platform/Files.h"
#include "platform/widgets/FormBuild.h"

TfmWebUpdate::TfmWebUpdate(const std::string& programFile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), programFile_(programFile) {
  setObjectName("fmWebUpdate");
  setFixedSize(379, 98);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  Panel1 = MakePanel(this, "Panel1", clYellow);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setLineWidth(3);
  outer->addWidget(Panel1);

  QFont bold = font();
  bold.setBold(true);
  Label2 = new QLabel(QString::fromStdString("Kestrelframe (" + files::ExtractFileName(programFile) + ")"), Panel1);
  Label2->setObjectName("Label2");
  Label2->setFont(bold);
  Label2->setAlignment(Qt::AlignCenter);
  SetColour(Label2, clBlack, QPalette::WindowText);
  ProgressBar1 = new QProgressBar(Panel1);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setFixedHeight(18);
  ProgressBar1->setAccessibleName("ダウンロードの進み具合");
  BitBtnAbort = MakeButton<QPushButton>(Panel1, "BitBtnAbort", "中止", "ダウンロードを中止します");
  BitBtnAbort->setFixedSize(56, 22);
  BitBtnAbort->setAutoDefault(false);
  connect(BitBtnAbort, &QPushButton::clicked, this, [this] { BitBtnAbortClick(BitBtnAbort); });
  Label1 = new QLabel(QStringLiteral("更新プログラムのダウンロード中！"), Panel1);
  Label1->setObjectName("Label1");
  Label1->setFont(bold);
  Label1->setAlignment(Qt::AlignCenter);
  SetColour(Label1, clBlue, QPalette::WindowText);
  auto* inner = new QVBoxLayout(Panel1);
  inner->setContentsMargins(14, 8, 14, 8);
  inner->addWidget(Label2);
  auto* bar = new QHBoxLayout;
  bar->addWidget(ProgressBar1);
  bar->addWidget(BitBtnAbort);
  inner->addLayout(bar);
  inner->addWidget(Label1);
  // While it is shown the rest of the program waits for it.
  setWindowModality(Qt::ApplicationModal);

  IdHTTP1.OnWorkBegin = [this](int64_t total) { IdHTTP1WorkBegin(total); };
  IdHTTP1.OnWork = [this](int64_t done) { IdHTTP1Work(done); };
}

int TfmWebUpdate::RunUpdateCheck(const std::string& currentVersion, bool unattended) {
  setResult(urNothing);
  struct Watch {
    QObject* filter;
    explicit Watch(QObject* f) : filter(f) { qApp->installEventFilter(filter); }
    ~Watch() { qApp->removeEventFilter(filter); }
  } watch(this);
  const int result = CheckForUpdate(currentVersion, programFile_, unattended, IdHTTP1, *this, Rules);
  setResult(result);
  return result;
}

bool TfmWebUpdate::eventFilter(QObject* watched, QEvent* e) {
  // The check goes on with the program's events: the window that owns it, closed now, would end
  // the program under a download that then starts an updater.
  if (e->type() == QEvent::Close && watched == parentWidget()) {
    e->ignore();
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

void TfmWebUpdate::BitBtnAbortClick(QObject*) { IdHTTP1.Cancel(); }

void TfmWebUpdate::reject() { BitBtnAbortClick(nullptr); }

void TfmWebUpdate::closeEvent(QCloseEvent* e) {
  // The panel goes when the download has ended; closing it asks for that.
  e->ignore();
  BitBtnAbortClick(nullptr);
}

namespace {
// The bar counts in int; a bigger file is shown in kilobytes.
int BarUnits(int64_t bytes, int64_t total) {
  return int(total > std::numeric_limits<int>::max() ? bytes / 1024 : bytes);
}
}  // namespace

void TfmWebUpdate::IdHTTP1WorkBegin(int64_t total) {
  total_ = total;
  ProgressBar1->setMaximum(BarUnits(total, total));
}

void TfmWebUpdate::IdHTTP1Work(int64_t done) {
  // The window's events run during the download, so the bar paints itself.
  ProgressBar1->setValue(std::min(BarUnits(done, total_), ProgressBar1->maximum()));
}

void TfmWebUpdate::ShowPanel() {
  ProgressBar1->setValue(0);
  CentreOnScreen(this);
  show();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  repaint();
}

void TfmWebUpdate::HidePanel() { hide(); }

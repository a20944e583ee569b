// The main window's pages and the close dialog as laid out at their start size: every caption
// fits its widget and no two sibling widgets overlap. With VELMORA_SCREENSHOTS set to a folder
// the pictures are written there for a person to look at.
#include "tests/ui/main/window_fixture.h"

#include "ui/main/tips_form.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QTabWidget>

namespace velmora::ui {
namespace {

QString Describe(const QWidget* w) {
  QString text;
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
  if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
  return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName() +
         QStringLiteral(" \"") + text + QLatin1Char('"');
}

// Captions narrower than their text, and overlapping visible siblings, below root.
QStringList LayoutFaults(QWidget* root) {
  QStringList faults;
  QList<QWidget*> all = root->findChildren<QWidget*>();
  all.prepend(root);
  for (QWidget* w : all) {
    if (!w->isVisible()) continue;
    const bool textWidget = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w);
    if (textWidget && w->width() < w->minimumSizeHint().width())
      faults << QStringLiteral("narrow: ") + Describe(w) + QStringLiteral(" %1 < %2").arg(w->width()).arg(w->minimumSizeHint().width());
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
      const int titleWidth = group->fontMetrics().horizontalAdvance(group->title());
      if (group->width() < titleWidth) faults << QStringLiteral("narrow: ") + Describe(w);
    }
    // Siblings placed by a layout; a compound control places its own parts.
    if (!w->layout()) continue;
    const QList<QWidget*> siblings = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (qsizetype i = 0; i < siblings.size(); ++i) {
      for (qsizetype j = i + 1; j < siblings.size(); ++j) {
        QWidget* a = siblings[i];
        QWidget* b = siblings[j];
        if (!a->isVisible() || !b->isVisible() || a->isWindow() || b->isWindow()) continue;
        if (a->geometry().intersects(b->geometry()))
          faults << QStringLiteral("overlap: ") + Describe(a) + QStringLiteral(" / ") + Describe(b);
      }
    }
  }
  return faults;
}

void Picture(QWidget* w, const char* name) {
  const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
  if (folder.isEmpty()) return;
  w->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

class LayoutTest : public WindowTest {};

TEST_F(LayoutTest, BothPagesAndTheCloseDialogFitTheirTexts) {
  ASSERT_TRUE(Start());
  QApplication::processEvents();
  EXPECT_EQ(LayoutFaults(window_.get()).join(u'\n').toStdString(), "");
  Picture(window_.get(), "main_download_page");
  window_->DownloadPGC->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_EQ(LayoutFaults(window_.get()).join(u'\n').toStdString(), "");
  Picture(window_.get(), "main_options_page");

  TTipsFrm tips(window_.get());
  tips.show();
  QApplication::processEvents();
  EXPECT_EQ(LayoutFaults(&tips).join(u'\n').toStdString(), "");
  Picture(&tips, "close_dialog");

  // The check itself finds both kinds of fault.
  QWidget sample;
  auto* layout = new QHBoxLayout(&sample);
  auto* squeezed = new QPushButton(QStringLiteral("很长的中文按钮文字"), &sample);
  squeezed->setFixedWidth(20);
  auto* label = new QLabel(QStringLiteral("标签"), &sample);
  layout->addWidget(squeezed);
  layout->addWidget(label);
  auto* stray = new QLabel(QStringLiteral("叠"), &sample);
  sample.show();
  QApplication::processEvents();
  stray->setGeometry(label->geometry());
  const QStringList faults = LayoutFaults(&sample);
  EXPECT_EQ(faults.size(), 2) << faults.join(u'\n').toStdString();
}

}  // namespace
}  // namespace velmora::ui

// The main window's pages and the close dialog as laid out at their start size: every caption
// fits its widget and no two sibling widgets overlap. With VELMORA_SCREENSHOTS set to a folder
// the pictures are written there for a person to look at.
#include "tests/support/ui/layout_check.h"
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

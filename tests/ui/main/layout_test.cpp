// The main window's pages and the close dialog as laid out at their start size: every caption
// fits its widget and no two sibling widgets overlap. With VELMORA_SCREENSHOTS set to a folder
// the pictures are written there for a person to look at.
#include "tests/support/ui/layout_check.h"
#include "tests/ui/main/window_fixture.h"

#include "grid/data/grid/column_title.h"
#include "ui/main/tips_form.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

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

// The list as a user sees it mid-run: 30 rows, some claimed, sorted by a price title click,
// the count in the footer.
TEST_F(LayoutTest, TheItemListWithThirtyRowsSomeClaimed) {
  ASSERT_TRUE(Start());
  window_->resize(1100, 760);
  QString error;
  const QStringList names = {QStringLiteral("无线蓝牙耳机 降噪款"), QStringLiteral("电热水壶 1.7L 不锈钢"),
                             QStringLiteral("儿童保温杯（粉色）"), QStringLiteral("纯棉四件套 床上用品")};
  for (int i = 0; i < 30; ++i)
    ASSERT_GT(AddListRow(*dm_.Adc, names[i % names.size()] + QStringLiteral(" %1").arg(i + 1),
                         QString::number(9.9 + i * 13.7, 'f', 2),
                         QStringLiteral("https://www.amazon.cn/dp/B00ITEM%1").arg(i + 1, 3, 10, QChar(u'0')),
                         window_->SaveFileText(), error),
              0);
  dm_.Adc->Exec(QStringLiteral("UPDATE baby SET IsDL=-1 WHERE ID % 7 = 3"));
  ItemListView& list = window_->Items();
  list.Requery(0, false);
  const QRect title = list.CellRect(list.IndicatorOffset() + 1, 0);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(title.center().x(), title.top() + 4));
  QTest::keyClick(&list, Qt::Key_Home, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(list.PriceColumn()->Title().SortMarker(), grid::smDownX);
  EXPECT_EQ(list.CurrentRowId(), 30);  // the dearest first
  EXPECT_EQ(list.FooterText(), QStringLiteral("商品总数：30"));
  EXPECT_EQ(LayoutFaults(window_.get()).join(u'\n').toStdString(), "");
  Picture(window_.get(), "main_item_list");
}

}  // namespace
}  // namespace velmora::ui

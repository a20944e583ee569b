// A held Prior or Next repeats only while the strip keeps the mouse: a step whose handler opens a
// modal box takes the mouse away, the box's button is pressed and let go there, and the strip
// never hears of the release. No step runs while the box is up, and none after it closed.
#include "tests/grid/data/tools/navigator_fixture.h"

#include "grid/data/tools/db_grid_scroll_bar.h"
#include "grid/data/tools/scroll_bar_panel.h"

#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora::grid {
namespace {

TEST(NavigatorHeldButton, AModalBoxOfAStepEndsTheRepeat) {
  for (const int button : {nbNextX, nbPriorX}) {
    SCOPED_TRACE(testing::Message() << "button " << button);
    GridDb d(40);
    RecordingGrid grid;
    ShowGrid(grid, d.source, 520, 260);
    d.items.Open();
    d.items.SetRecNo(20);
    grid.HorzScrollBar().ExtraPanel().SetVisible(true);
    QApplication::processEvents();
    TDBGridXNavigatorPanel* nav = HorzPanelControl(grid)->Navigator();
    ASSERT_NE(nav, nullptr);
    ASSERT_TRUE(nav->ButtonEnabled(button));

    int steps = 0;
    int ticks = 0;
    int stepsWhileUp = -1;
    QObject::connect(&nav->RepeatTimer(), &QTimer::timeout, nav, [&ticks] { ++ticks; });
    nav->BeforeAction = [&](TDBGridXNavigatorPanel*, int) {
      if (++steps != 2) return;
      // The box asks something; the user reads it with the button still down, then clicks OK.
      QDialog box(&grid);
      box.setModal(true);
      auto* ok = new QPushButton(QStringLiteral("OK"), &box);
      ok->resize(80, 30);
      box.resize(200, 100);
      QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
      QTimer::singleShot(0, &box, [&] {
        const int from = ticks;
        // Three repeat ticks with the box up, or the repeat ended.
        (void)QTest::qWaitFor([&] { return ticks >= from + 3 || !nav->RepeatTimer().isActive(); }, 5000);
        stepsWhileUp = steps;
        QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(150, 80));
        QTest::mouseClick(ok, Qt::LeftButton);
      });
      box.exec();
    };
    const int startRecNo = d.items.RecNo();
    QTest::mousePress(nav, Qt::LeftButton, {}, nav->ButtonRect(button).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps >= 2; }, 5000));
    EXPECT_EQ(stepsWhileUp, 2) << "steps ran while the box was up";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !nav->RepeatTimer().isActive(); }, 3000)) << "the repeat went on";
    // The step that asked ran to its end; the repeat stopped with it.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(d.items.RecNo(), startRecNo + (button == nbNextX ? 2 : -2));
    nav->BeforeAction = nullptr;
  }
}

// A strip inside a modal dialog keeps the mouse while held: the dialog is the modal window it
// belongs to, so the repeat goes on until the button is let go.
TEST(NavigatorHeldButton, AStripInAModalDialogRepeatsWhileHeld) {
  GridDb d(40);
  d.items.Open();
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* grid = new RecordingGrid;
  grid->SetDataSource(&d.source);
  auto* nav = new TDBGridXNavigatorPanel(grid);
  layout->addWidget(grid);
  layout->addWidget(nav);
  dialog.resize(420, 300);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
  nav->UpdateWidth();
  QApplication::processEvents();
  ASSERT_TRUE(nav->ButtonEnabled(nbNextX));

  const QPoint next = nav->ButtonRect(nbNextX).center();
  QTest::mousePress(nav, Qt::LeftButton, {}, next);
  EXPECT_EQ(d.items.RecNo(), 2);
  EXPECT_TRUE(QTest::qWaitFor([&] { return d.items.RecNo() >= 5; }, 5000)) << "the repeat stopped";
  QTest::mouseRelease(nav, Qt::LeftButton, {}, next);
  EXPECT_FALSE(nav->RepeatTimer().isActive());
}

}  // namespace
}  // namespace velmora::grid

// The navigator's buttons when the window holding the grid and the strip is freed, or the data
// closed, by a handler the button runs: the strip's own before-action handler, or the data's
// event of the action. Nothing is raised, the data are left alone where they were closed, and no
// click handler of a freed strip runs.
#include "tests/grid/data/tools/navigator_fixture.h"

#include "grid/data/tools/db_grid_scroll_bar.h"
#include "grid/data/tools/scroll_bar_panel.h"

#include "grid/base/tools/error_reporter.h"

#include <QPointer>

namespace velmora::grid {
namespace {

QList<QString> ItemNames(SqliteTestDb& db) {
  QList<QString> names;
  SqliteQueryDataSet check{db.Main()};
  check.SetSql(QStringLiteral("SELECT Name FROM items ORDER BY ID"));
  check.Open();
  for (check.First(); !check.Eof(); check.Next()) names << check.Fields(0)->AsString();
  return names;
}

enum class Meanwhile { StripHandlerFreesWindow, StripHandlerClosesData, DataEventFreesWindow };

Event<DataSet&>& EventOf(DataSet& ds, int button) {
  switch (button) {
    case nbInsertX: return ds.BeforeInsert;
    case nbDeleteX: return ds.BeforeDelete;
    case nbEditX: return ds.BeforeEdit;
    case nbPostX: return ds.BeforePost;
    case nbCancelX: return ds.BeforeCancel;
    case nbRefreshX: return ds.BeforeRefresh;
    default: return ds.AfterScroll;
  }
}

TEST(NavigatorWindowGone, AButtonWhoseHandlerEndsTheWindowOrTheDataStopsQuietly) {
  const int buttons[] = {nbFirstX, nbNextX, nbInsertX, nbDeleteX, nbEditX, nbPostX, nbCancelX, nbRefreshX};
  for (const int button : buttons) {
    for (const Meanwhile meanwhile :
         {Meanwhile::StripHandlerFreesWindow, Meanwhile::StripHandlerClosesData, Meanwhile::DataEventFreesWindow}) {
      for (const bool byKey : {false, true}) {
        // A held Prior or Next steps on the press: the mouse is not released over a freed strip.
        if (!byKey && (button == nbNextX || button == nbPriorX)) continue;
        SCOPED_TRACE(testing::Message() << "button " << button << " meanwhile " << int(meanwhile)
                                        << (byKey ? " Space" : " click"));
        GridDb d(6);
        const NavigatorWindow shown(d.source);
        QWidget* window = shown.window;
        RecordingGrid* grid = shown.grid;
        TDBGridXNavigatorPanel* nav = shown.nav;
        grid->SetOptions(grid->Options() & ~dgConfirmDelete);
        d.items.Open();
        d.items.SetRecNo(3);
        const bool editing = button == nbPostX || button == nbCancelX;
        if (editing) {
          d.items.Edit();
          d.F("Name")->SetAsString(QStringLiteral("changed"));
        }
        EXPECT_TRUE(ShowActive(window));
        nav->UpdateWidth();
        QApplication::processEvents();
        ASSERT_TRUE(nav->ButtonEnabled(button));
        int clicks = 0;
        nav->OnClick = [&clicks](TDBGridXNavigatorPanel*, int) { ++clicks; };
        QStringList told;
        const ErrorReporter previousReporter = SetErrorReporter([&told](const QString& m) { told << m; });
        QPointer<QWidget> alive(window);
        int ran = 0;
        const auto end = [&] {
          ++ran;
          if (meanwhile == Meanwhile::StripHandlerClosesData) d.items.Close();
          else delete alive.data();
        };
        Subscription subscription;
        if (meanwhile == Meanwhile::DataEventFreesWindow)
          subscription = EventOf(d.items, button).Subscribe([&](DataSet&) {
            if (alive) end();
          });
        else nav->BeforeAction = [&](TDBGridXNavigatorPanel*, int) { end(); };
        if (byKey) {
          nav->setFocus();
          for (int i = 0; i < kNavButtonCount && nav->FocusedButton() != button; ++i) QTest::keyClick(nav, Qt::Key_Right);
          for (int i = 0; i < kNavButtonCount && nav->FocusedButton() != button; ++i) QTest::keyClick(nav, Qt::Key_Left);
          ASSERT_EQ(nav->FocusedButton(), button);
          QTest::keyClick(nav, Qt::Key_Space);
        } else {
          QTest::mouseClick(nav, Qt::LeftButton, {}, nav->ButtonRect(button).center());
        }
        QApplication::processEvents();
        SetErrorReporter(previousReporter);
        subscription = {};
        EXPECT_EQ(ran, 1);
        EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
        if (meanwhile == Meanwhile::StripHandlerClosesData) {
          EXPECT_FALSE(d.items.Active());
          EXPECT_EQ(ItemNames(d.db), (QList<QString>{QStringLiteral("item 1"), QStringLiteral("item 2"),
                                                     QStringLiteral("item 3"), QStringLiteral("item 4"),
                                                     QStringLiteral("item 5"), QStringLiteral("item 6")}));
        } else {
          EXPECT_TRUE(alive.isNull());
          EXPECT_EQ(clicks, 0) << "the click handler of a freed strip ran";
        }
        delete alive.data();
      }
    }
  }
}

// The grid's own strip, with Prior or Next held down: the handler of the step on the press, or of
// a repeated step while the button is held, frees the grid. The repeat stops with the strip, the
// dataset is left where that step found it, and the button is let go over another window.
TEST(NavigatorWindowGone, AHeldStepWhoseHandlerFreesTheGridStopsTheRepeat) {
  for (const int button : {nbPriorX, nbNextX}) {
    for (const int freeingStep : {1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << "button " << button << " freed on step " << freeingStep);
      GridDb d(20);
      QPointer<RecordingGrid> grid = new RecordingGrid;
      ShowGrid(*grid, d.source, 520, 260);
      d.items.Open();
      d.items.SetRecNo(10);
      grid->HorzScrollBar().ExtraPanel().SetVisible(true);
      QApplication::processEvents();
      TDBGridXNavigatorPanel* nav = HorzPanelControl(*grid)->Navigator();
      ASSERT_NE(nav, nullptr);
      ASSERT_TRUE(nav->ButtonEnabled(button));
      QPointer<TDBGridXNavigatorPanel> strip(nav);
      QStringList told;
      const ErrorReporter previousReporter = SetErrorReporter([&told](const QString& m) { told << m; });
      int steps = 0;
      int clicks = 0;
      int recNoWhenFreed = 0;
      nav->BeforeAction = [&](TDBGridXNavigatorPanel*, int) {
        if (++steps < freeingStep) return;
        recNoWhenFreed = d.items.RecNo();
        delete grid.data();
      };
      nav->OnClick = [&clicks](TDBGridXNavigatorPanel*, int) { ++clicks; };
      QWidget other;
      other.resize(200, 100);
      other.show();
      QTest::mousePress(nav, Qt::LeftButton, {}, nav->ButtonRect(button).center());
      EXPECT_TRUE(QTest::qWaitFor([&] { return grid.isNull(); }, 20000));
      QTest::mouseRelease(&other, Qt::LeftButton, {}, QPoint(10, 10));
      QApplication::processEvents();
      SetErrorReporter(previousReporter);
      EXPECT_TRUE(strip.isNull());
      EXPECT_EQ(steps, freeingStep);
      EXPECT_EQ(clicks, freeingStep - 1) << "the click handler of a freed strip ran";
      EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
      EXPECT_EQ(d.items.RecNo(), recNoWhenFreed);
      EXPECT_TRUE(d.items.Active());
      d.items.Next();
      delete grid.data();
    }
  }
}

}  // namespace
}  // namespace velmora::grid

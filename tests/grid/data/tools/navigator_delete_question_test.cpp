// The navigator's delete button while its question is open: the window holding the grid and
// the strip is closed (both freed), or the data closed. OK then deletes nothing, raises nothing
// and runs no click handler of a strip that is gone.
#include "tests/grid/data/tools/navigator_fixture.h"

#include "grid/data/grid/db_grid_selection.h"

#include "grid/base/tools/error_reporter.h"

#include <QPointer>

namespace velmora::grid {
namespace {

QList<qint64> ItemIds(SqliteTestDb& db) {
  QList<qint64> ids;
  SqliteQueryDataSet check{db.Main()};
  check.SetSql(QStringLiteral("SELECT ID FROM items ORDER BY ID"));
  check.Open();
  for (check.First(); !check.Eof(); check.Next()) ids << check.Fields(0)->AsLargeInt();
  return ids;
}

// Both of the grid's question hooks run `meanwhile`, then answer OK.
class NavAnswerOkAfter {
 public:
  explicit NavAnswerOkAfter(std::function<void()> meanwhile) {
    const auto ask = [this, meanwhile](QWidget*, const QString& text) {
      asked << text;
      meanwhile();
      return true;
    };
    previous_ = SetGridConfirm(ask);
    TDBGridXRes::Instance().Confirm = ask;
  }
  ~NavAnswerOkAfter() {
    SetGridConfirm(previous_);
    TDBGridXRes::Instance().Confirm = nullptr;
  }
  NavAnswerOkAfter(const NavAnswerOkAfter&) = delete;
  NavAnswerOkAfter& operator=(const NavAnswerOkAfter&) = delete;
  QStringList asked;

 private:
  TGridConfirmX previous_;
};

TEST(NavigatorDeleteQuestion, WindowFreedOrDataClosedWhileAskingDeletesNothing) {
  const struct {
    const char* name;
    bool selectTwo;  // else the current record alone
    bool byKey;      // Space on the focused button, else a click
    bool closeData;  // else the window is freed
  } cases[] = {
      {"record, click, window freed", false, false, false},
      {"record, Space, window freed", false, true, false},
      {"two rows, click, window freed", true, false, false},
      {"two rows, Space, window freed", true, true, false},
      {"record, click, data closed", false, false, true},
      {"two rows, click, data closed", true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GridDb d(6);
    const NavigatorWindow shown(d.source);
    QWidget* window = shown.window;
    RecordingGrid* grid = shown.grid;
    TDBGridXNavigatorPanel* nav = shown.nav;
    grid->SetOptions(grid->Options() | dgConfirmDelete | dgMultiSelect);
    d.items.Open();
    EXPECT_TRUE(ShowActive(window));
    nav->UpdateWidth();
    QApplication::processEvents();
    if (c.selectTwo) {
      for (int recNo : {2, 4}) {
        d.items.SetRecNo(recNo);
        grid->SelectedRows().SetCurrentRowSelected(true);
      }
    } else {
      d.items.SetRecNo(3);
    }
    QApplication::processEvents();
    ASSERT_TRUE(nav->ButtonEnabled(nbDeleteX));
    int clicks = 0;
    nav->OnClick = [&clicks](TDBGridXNavigatorPanel*, int) { ++clicks; };
    QStringList told;
    const ErrorReporter previousReporter = SetErrorReporter([&told](const QString& m) { told << m; });
    QPointer<QWidget> alive(window);
    NavAnswerOkAfter ok([&] {
      if (c.closeData) d.items.Close();
      else delete alive.data();
    });
    if (c.byKey) {
      nav->setFocus();
      for (int i = 0; i < kNavButtonCount && nav->FocusedButton() != nbDeleteX; ++i) QTest::keyClick(nav, Qt::Key_Right);
      ASSERT_EQ(nav->FocusedButton(), nbDeleteX);
      QTest::keyClick(nav, Qt::Key_Space);
    } else {
      QTest::mouseClick(nav, Qt::LeftButton, {}, nav->ButtonRect(nbDeleteX).center());
    }
    QApplication::processEvents();
    SetErrorReporter(previousReporter);
    EXPECT_EQ(ok.asked.size(), 1);
    EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
    EXPECT_EQ(ItemIds(d.db), (QList<qint64>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(d.items.ControlsDisabled());
    EXPECT_EQ(alive.isNull(), !c.closeData);
    if (!c.closeData) {
      EXPECT_EQ(clicks, 0) << "the click handler of a freed strip ran";
    }
    delete alive.data();
  }
}

}  // namespace
}  // namespace velmora::grid

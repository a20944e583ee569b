// Paint faults the grid walks found after a post the dataset refuses, each as a plain test: what
// the screen shows of the grid after the steps equals a fresh paint of the same grid.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/walks/fresh_paint_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/column_footer.h"
#include "grid/data/tools/st_grid_filter.h"

#include "data/dataset.h"

#include <QInputMethodEvent>
#include <QWheelEvent>

#include <functional>

namespace velmora::grid {
namespace refused_post_paint {

// Twelve items over a query whose posts are refused, shown in columns Name, Price and Name again
// above a footer row; the first Name column is current, its footer shows the current record's
// Name.
class RefusedPost : public ::testing::Test {
 protected:
  RefusedPost() {
    grid_.SetFooterRowCount(1);
    ShowGrid(grid_, d_.source, 480, 300);
    d_.items.Open();
    for (const char* field : {"Name", "Price", "Name"}) grid_.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(field));
    TColumnFooterX& footer = grid_.GetColumn(0)->Footer();
    footer.SetValueType(fvtFieldValue);
    footer.SetFieldName(QStringLiteral("Name"));
    grid_.SumList().SetActive(true);
    QApplication::processEvents();
    grid_.setFocus();
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &grid_;
    QTest::keyClick(target, Qt::Key(key), modifiers);
    QApplication::processEvents();
  }

  void Wheel(int notches) {
    const QPoint at = grid_.viewport()->rect().center();
    QWheelEvent wheel(at, grid_.viewport()->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid_.viewport(), &wheel);
    QApplication::processEvents();
  }

  GridDb d_{12};
  RecordingGrid grid_;
  Subscription refusal_ = d_.items.BeforePost.Subscribe([](DataSet&) { throw DataSetAbort(); });
};

// Text typed into the Name cell (by keys or committed by an input method), then a move the
// refused post stops: the text is in the field, and the footer and the other column showing the
// field show it too (the data link hears nothing of the grid's own writes, and the refusal
// repainted nothing).
TEST_F(RefusedPost, TextWrittenByARefusedMoveShowsWhereverItsFieldIsShown) {
  const auto key = [this](int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return [this, k, modifiers] { Key(k, modifiers); };
  };
  const struct {
    const char* name;
    bool inputMethod;
    std::function<void()> move;
  } cases[] = {
      {"Shift+Down", false, key(Qt::Key_Down, Qt::ShiftModifier)},
      {"Down", false, key(Qt::Key_Down)},
      {"Up", true, key(Qt::Key_Up)},
      {"Shift+Up", false, key(Qt::Key_Up, Qt::ShiftModifier)},
      {"PageDown", true, key(Qt::Key_PageDown)},
      {"the wheel", false, [this] { Wheel(-2); }},
      {"a post by code", false, [this] { EXPECT_THROW(d_.items.Post(), DataSetAbort); }},
      {"an append by code", true, [this] { EXPECT_THROW(d_.items.Append(), DataSetAbort); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.inputMethod) {
      QInputMethodEvent commit;
      commit.setCommitString(QStringLiteral("7"));
      QApplication::sendEvent(QApplication::focusWidget(), &commit);
      QApplication::processEvents();
    } else {
      Key(Qt::Key_7);
    }
    c.move();
    QApplication::processEvents();
    EXPECT_EQ(d_.F("Name")->AsString(), QStringLiteral("7"));
    EXPECT_EQ(OffFreshPaint(grid_), 0);
    d_.items.Cancel();
    QApplication::processEvents();
  }
}

// A press on a filter cell while the record's post is refused: the filter's editor stays shut,
// and the press does not fall through to the grid, which made the filter row its current row
// (the record's row kept its edit mark on the screen, and the grid stood on no record).
TEST_F(RefusedPost, PressOnAFilterCellWhileThePostIsRefusedLeavesTheGridOnTheRecord) {
  grid_.STFilter().SetVisible(true);
  QApplication::processEvents();
  const int row = grid_.Row();
  d_.items.Edit();
  d_.F("Price")->SetValue(Variant(9.5));
  QApplication::processEvents();
  for (const auto modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
    SCOPED_TRACE(testing::Message() << "modifiers " << int(modifiers));
    const QRect filterCell = grid_.CellRect(grid_.IndicatorOffset() + 1, grid_.TitleOffset() - 1);
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, modifiers, filterCell.center());
    QApplication::processEvents();
    EXPECT_EQ(grid_.Row(), row);
    EXPECT_EQ(d_.items.State(), dsEdit);
    EXPECT_EQ(OffFreshPaint(grid_), 0);
  }
}

}  // namespace refused_post_paint
}  // namespace velmora::grid

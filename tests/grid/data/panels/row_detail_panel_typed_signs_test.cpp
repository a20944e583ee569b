// With the row detail panel active, the characters *, + and - typed on a cell (no editor open)
// are taken by the grid: they start no editor and change no record, from the main keys, the
// numeric pad on a row whose panel the program denies, or an input method's commit.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/data/panels/row_detail_panel.h"

#include <QInputMethodEvent>

namespace velmora::grid {
namespace {

struct SignCase {
  const char* what;
  char sign;
  Qt::KeyboardModifiers modifiers;
  bool inputMethod;
  bool denied;
};

void CheckSignsTakenWithoutEditing(const std::vector<SignCase>& cases) {
  for (const SignCase& c : cases) {
    SCOPED_TRACE(c.what);
    GridDb d(10);
    RecordingGrid grid;
    d.items.Open();
    grid.SetOptions(grid.Options() | dgEditing);
    ShowGrid(grid, d.source, 500, 300);
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    grid.RowDetailPanel().SetActive(true);
    if (c.denied) grid.OnCheckRowHaveDetailPanel = [](TCustomDBGridX*, bool& has) { has = false; };
    d.items.MoveBy(2);
    QApplication::processEvents();
    QTest::keyClick(&grid, Qt::Key_End);  // Qty, a number column
    QApplication::processEvents();
    const QString before = d.F("Name")->AsString();
    const qint64 qty = d.F("Qty")->AsLargeInt();
    if (c.inputMethod) {
      QInputMethodEvent commit;
      commit.setCommitString(QString(QLatin1Char(c.sign)));
      QApplication::sendEvent(QApplication::focusWidget(), &commit);
    } else {
      QTest::keyClick(QApplication::focusWidget(), c.sign, c.modifiers);
    }
    QApplication::processEvents();
    EXPECT_EQ(d.items.State(), dsBrowse);
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_FALSE(grid.InplaceEditor() && grid.InplaceEditor()->isVisible());
    EXPECT_EQ(d.F("Qty")->AsLargeInt(), qty);
    EXPECT_EQ(d.F("Name")->AsString(), before);
    EXPECT_EQ(d.F("ID")->AsLargeInt(), 3);
    EXPECT_FALSE(grid.RowDetailPanel().Visible());
  }
}

// The pad's *, + and - on a row whose panel the program denies are taken and do nothing (no
// editor, no edit state), as on a row where the panel opens.
TEST(RowDetailPanelTypedSigns, PadSignsOnADeniedRowStartNoEditor) {
  CheckSignsTakenWithoutEditing({{"pad + on a denied row", '+', Qt::KeypadModifier, false, true},
                                 {"pad - on a denied row", '-', Qt::KeypadModifier, false, true},
                                 {"pad * on a denied row", '*', Qt::KeypadModifier, false, true}});
}

// With the detail panel active the characters *, + and - are consumed by the grid's character
// handling, whether typed on the main keys or committed by an input method.
TEST(RowDetailPanelTypedSigns, SignCharactersStartNoEditor) {
  CheckSignsTakenWithoutEditing({{"+ from the main keys", '+', Qt::NoModifier, false, false},
                                 {"- from the main keys", '-', Qt::NoModifier, false, false},
                                 {"* from the main keys", '*', Qt::NoModifier, false, false},
                                 {"- committed by an input method", '-', Qt::NoModifier, true, false}});
}

}  // namespace
}  // namespace velmora::grid

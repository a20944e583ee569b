// Sort markers where title clicks meet the rest of the grid: a marker change repaints every title
// whose number it changes, Ctrl released wherever the focus sits ends a gathered sort, the focus
// going to another window or the grid hidden ends it too, a mirrored grid sorts the title under
// the mouse, a field named in hard text sorts, a title click's own handler may free the
// columns it clicked, and the sorting's handler the grid.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/base/axis/axis_inplace_edit.h"
#include "grid/base/edits/combo_box.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/popup_listbox.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/dataset_features.h"
#include "grid/data/tools/st_grid_filter.h"

#include <QLineEdit>
#include <QPaintEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <functional>
#include <map>

namespace velmora::grid {
namespace {

class SortMarkingEdges : public ::testing::Test {
 protected:
  SortMarkingEdges() {
    ResetDatasetFeaturesRegistry();
    d.items.Open();
    grid.ColumnDefValues().Title().TitleButton = true;
    ShowGrid(grid, d.source, 560, 220);
    grid.SetOptionsX(grid.OptionsX() | dghAutoSortMarking | dghMultiSortMarking);
    grid.SortLocal = true;
    for (int i = 0; i < grid.Columns().Count(); ++i) grid.GetColumn(i)->SetWidth(120);
    grid.OnSortMarkingChanged = [this](TCustomDBGridX* g) {
      ++sorts;
      g->DefaultApplySorting();
    };
    QApplication::processEvents();
  }
  ~SortMarkingEdges() override { ResetDatasetFeaturesRegistry(); }
  TColumnX* Col(const char* name) { return grid.GetFieldColumns(QString::fromLatin1(name)); }
  QRect Title(const char* name) { return grid.CellRect(grid.IndicatorOffset() + Col(name)->Index(), 0); }
  void Click(const char* name, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, Title(name).center());
    QApplication::processEvents();
  }

  GridDb d{5};
  RecordingGrid grid;
  int sorts = 0;
};

// Ctrl held, nothing is sorted yet, so nothing else repaints the titles: the marker change itself
// must repaint every title whose sort number appeared, moved or went.
TEST_F(SortMarkingEdges, ATitleWhoseNumberChangesIsRepainted) {
  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<const char*> repainted;
  };
  const std::vector<Step> steps = {
      // Name alone shows no number; with Price beside it, it shows 1.
      {"Ctrl-click Price", [&] { Click("Price", Qt::ControlModifier); }, {"Name", "Price"}},
      {"Ctrl-click Qty", [&] { Click("Qty", Qt::ControlModifier); }, {"Qty"}},
      // Name goes down, then off: Price and Qty become 1 and 2.
      {"Ctrl-click Name", [&] { Click("Name", Qt::ControlModifier); }, {"Name"}},
      {"Ctrl-click Name again", [&] { Click("Name", Qt::ControlModifier); }, {"Name", "Price", "Qty"}},
      // Exchanged indexes: both numbers change.
      {"Qty takes index 1", [&] { Col("Qty")->Title().SetSortIndex(1); }, {"Price", "Qty"}},
      // Price alone is left: its number goes.
      {"Qty unmarked by the program", [&] { Col("Qty")->Title().SetSortMarker(smNoneX); }, {"Price", "Qty"}},
  };
  Click("Name");
  ASSERT_EQ(sorts, 1);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    QApplication::processEvents();
    PaintedRegion painted(grid.viewport());
    step.act();
    for (const char* name : step.repainted) {
      const QRect title = Title(name);
      EXPECT_TRUE(QTest::qWaitFor([&] { return painted.region.contains(title); })) << name;
    }
  }
  EXPECT_EQ(sorts, 1);
  EXPECT_EQ(Col("Price")->Title().SortIndex, 1);
  EXPECT_EQ(Col("Qty")->Title().SortIndex, 0);
  QTest::keyRelease(&grid, Qt::Key_Control, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(sorts, 2);
  EXPECT_EQ(d.items.Sort(), "[Price] DESC");
}

// The dataset closed and opened again by other code under designed columns, as the item list
// has them: the markers stay as the user left them and nothing is sorted again.
TEST(SortMarkingReopened, TheMarkersStayAndNothingSortsAgain) {
  ResetDatasetFeaturesRegistry();
  GridDb d(5);
  d.items.Open();
  RecordingGrid grid;
  grid.ColumnDefValues().Title().TitleButton = true;
  grid.SetOptionsX(grid.OptionsX() | dghAutoSortMarking | dghMultiSortMarking);
  grid.SortLocal = true;
  for (const char* field : {"Name", "Price", "Qty"}) {
    TColumnX* column = grid.DBColumns().AddColumn();
    column->SetFieldName(QString::fromLatin1(field));
    column->SetWidth(120);
  }
  ShowGrid(grid, d.source, 500, 200);
  int sorts = 0;
  grid.OnSortMarkingChanged = [&](TCustomDBGridX* g) {
    ++sorts;
    g->DefaultApplySorting();
  };
  const auto col = [&](const char* name) { return grid.GetFieldColumns(QString::fromLatin1(name)); };
  const auto click = [&](const char* name, Qt::KeyboardModifiers modifiers) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers,
                      grid.CellRect(grid.IndicatorOffset() + col(name)->Index(), 0).center());
    QApplication::processEvents();
  };
  click("Name", {});
  click("Qty", Qt::ControlModifier);
  QTest::keyRelease(&grid, Qt::Key_Control, Qt::ControlModifier);
  QApplication::processEvents();
  ASSERT_EQ(sorts, 2);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    d.items.Close();
    QApplication::processEvents();
    d.items.Open();
    QApplication::processEvents();
    EXPECT_EQ(sorts, 2);
    EXPECT_EQ(col("Name")->Title().SortMarker(), smUpX);
    EXPECT_EQ(col("Name")->Title().SortIndex, 1);
    EXPECT_EQ(col("Qty")->Title().SortMarker(), smDownX);
    EXPECT_EQ(col("Qty")->Title().SortIndex, 2);
    ASSERT_EQ(grid.SortMarkedColumns().Count(), 2);
    EXPECT_EQ(grid.SortMarkedColumns().GetColumn(0), col("Name"));
    EXPECT_EQ(grid.SortMarkedColumns().GetColumn(1), col("Qty"));
  }
  ResetDatasetFeaturesRegistry();
}

// Mirrored, the title under the mouse is the one sorted.
TEST_F(SortMarkingEdges, AMirroredGridSortsTheTitleUnderTheMouse) {
  for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    grid.setLayoutDirection(direction);
    QApplication::processEvents();
    Click("Qty");
    EXPECT_EQ(Col("Qty")->Title().SortMarker(), smDownX);
    EXPECT_EQ(Col("Name")->Title().SortMarker(), smNoneX);
    Click("Name");
    EXPECT_EQ(Col("Name")->Title().SortMarker(), smUpX);
    EXPECT_EQ(Col("Qty")->Title().SortMarker(), smNoneX);
    EXPECT_EQ(d.items.Sort(), "[Name]");
    Click("Name");
    EXPECT_EQ(d.items.Sort(), "[Name] DESC");
  }
}

// Only the left button clicks a title: the right and middle ones change no marker and sort nothing.
TEST_F(SortMarkingEdges, OnlyTheLeftButtonSorts) {
  int buttonClicks = 0;
  grid.OnTitleBtnClick = [&](TCustomDBGridX*, int, TColumnX*) { ++buttonClicks; };
  for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
    QTest::mouseClick(grid.viewport(), button, {}, Title("Name").center());
    QApplication::processEvents();
    // A menu the right button may open goes away.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    QApplication::processEvents();
  }
  EXPECT_EQ(buttonClicks, 0);
  EXPECT_EQ(Col("Name")->Title().SortMarker(), smNoneX);
  EXPECT_EQ(sorts, 0);
  Click("Name");
  EXPECT_EQ(buttonClicks, 1);
  EXPECT_EQ(Col("Name")->Title().SortMarker(), smUpX);
  EXPECT_EQ(sorts, 1);
}

// Ctrl-clicks made while the filter row's editor keeps the focus: Ctrl let go there sorts once.
TEST_F(SortMarkingEdges, CtrlReleasedInTheFilterEditorSortsOnce) {
  grid.STFilter().SetLocal(true);
  grid.STFilter().SetVisible(true);
  QApplication::processEvents();
  const QRect filterCell = grid.CellRect(grid.IndicatorOffset() + Col("Qty")->Index(), grid.TitleOffset() - 1);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, filterCell.center());
  QApplication::processEvents();
  ASSERT_TRUE(grid.STFilter().FilterEditActive());
  Click("Name", Qt::ControlModifier);
  Click("Price", Qt::ControlModifier);
  EXPECT_EQ(sorts, 0);
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyRelease(focus, Qt::Key_Control, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(sorts, 1);
  EXPECT_FALSE(grid.MultiSortPending());
  EXPECT_EQ(d.items.Sort(), "[Name], [Price] DESC");
}

// The same with the cell editor open (the grid always shows it): Ctrl let go in it sorts once.
TEST_F(SortMarkingEdges, CtrlReleasedInTheCellEditorSortsOnce) {
  grid.SetOptions(grid.Options() | dgEditing | dgAlwaysShowEditor);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                    grid.CellRect(grid.IndicatorOffset() + Col("Name")->Index(), grid.TitleOffset() + 1).center());
  QApplication::processEvents();
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid.InplaceEditor() && grid.InplaceEditor()->isVisible(); }));
  Click("Name", Qt::ControlModifier);
  Click("Price", Qt::ControlModifier);
  EXPECT_EQ(sorts, 0);
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  ASSERT_TRUE(grid.InplaceEditor()->isAncestorOf(focus) || focus == grid.InplaceEditor()) << focus->metaObject()->className();
  QTest::keyRelease(focus, Qt::Key_Control, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(sorts, 1);
  EXPECT_FALSE(grid.MultiSortPending());
  EXPECT_EQ(d.items.Sort(), "[Name], [Price] DESC");
}

// Ctrl still held after the Ctrl-clicks, the user drops the list of the editor the grid keeps
// (by its button, so the list takes the keyboard): Ctrl let go over the open list sorts once,
// and nothing sorts again once the list is gone.
TEST_F(SortMarkingEdges, CtrlReleasedOverAnEditorsOpenListSortsOnce) {
  struct Case {
    const char* name;
    // The drop-down button of the editor it opened.
    std::function<QWidget*()> open;
  };
  const Case cases[] = {
      {"the filter row's editor",
       [this]() -> QWidget* {
         grid.STFilter().SetLocal(true);
         grid.STFilter().SetVisible(true);
         QApplication::processEvents();
         const QRect cell =
             grid.CellRect(grid.IndicatorOffset() + Col("Qty")->Index(), grid.TitleOffset() - 1);
         QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
         QApplication::processEvents();
         if (!grid.STFilter().FilterEditActive()) return nullptr;
         TDBComboBoxX* editor = grid.STFilter().FilterEdit();
         return editor->ButtonControlCount() > 0 ? editor->ButtonControl(0) : nullptr;
       }},
      {"the cell editor with a pick list",
       [this]() -> QWidget* {
         Col("Name")->PickList() = QStringList{QStringLiteral("alpha"), QStringLiteral("beta")};
         grid.SetOptions(grid.Options() | dgEditing | dgAlwaysShowEditor);
         QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                           grid.CellRect(grid.IndicatorOffset() + Col("Name")->Index(), grid.TitleOffset() + 1)
                               .center());
         QApplication::processEvents();
         auto* editor = dynamic_cast<TDBAxisGridInplaceEdit*>(grid.InplaceEditor());
         return editor && editor->isVisible() ? editor->ButtonControl(0) : nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.STFilter().SetVisible(false);
    grid.SetOptions(grid.Options() & ~(dgEditing | dgAlwaysShowEditor));
    for (int i = 0; i < grid.Columns().Count(); ++i) grid.GetColumn(i)->Title().SetSortMarker(smNoneX);
    ASSERT_TRUE(ShowActive(&grid));
    QWidget* button = c.open();
    ASSERT_TRUE(button && button->isVisible());
    sorts = 0;
    Click("Qty", Qt::ControlModifier);
    Click("Price", Qt::ControlModifier);
    ASSERT_EQ(sorts, 0);
    QTest::mouseClick(button, Qt::LeftButton, Qt::ControlModifier, button->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() != nullptr; }));
    ASSERT_EQ(sorts, 0);
    // The key goes where the window system sends it: to the window, which hands it to the popup.
    QTest::keyRelease(grid.window()->windowHandle(), Qt::Key_Control, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(sorts, 1);
    EXPECT_FALSE(grid.MultiSortPending());
    EXPECT_EQ(d.items.Sort(), "[Qty] DESC, [Price] DESC");
    QTest::keyClick(grid.window()->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }));
    QTest::keyClick(grid.window()->windowHandle(), Qt::Key_Shift);
    QApplication::processEvents();
    EXPECT_EQ(sorts, 1);
  }
}

// The focus leaving with Ctrl still held, every way: one sort over the gathered markers.
TEST(SortMarkingFocusLeaving, EveryWayOutSortsOnce) {
  struct Case {
    const char* name;
    std::function<void(QWidget& window, RecordingGrid& grid, QWidget& otherWindow)> leave;
  };
  const Case cases[] = {
      {"the grid hidden", [](QWidget&, RecordingGrid& grid, QWidget&) { grid.hide(); }},
      {"another window activated",
       [](QWidget&, RecordingGrid&, QWidget& otherWindow) {
         otherWindow.show();
         ASSERT_TRUE(QTest::qWaitForWindowExposed(&otherWindow));
         otherWindow.activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(&otherWindow));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetDatasetFeaturesRegistry();
    GridDb d(5);
    d.items.Open();
    QWidget window;
    auto* grid = new RecordingGrid;
    grid->setParent(&window);
    auto* edit = new QLineEdit(&window);
    edit->move(0, 240);
    grid->resize(500, 220);
    grid->ColumnDefValues().Title().TitleButton = true;
    grid->SetDataSource(&d.source);
    grid->SetOptionsX(grid->OptionsX() | dghAutoSortMarking | dghMultiSortMarking);
    grid->SortLocal = true;
    window.resize(500, 280);
    ASSERT_TRUE(ShowActive(grid));
    for (int i = 0; i < grid->Columns().Count(); ++i) grid->GetColumn(i)->SetWidth(110);
    QApplication::processEvents();
    int sorts = 0;
    grid->OnSortMarkingChanged = [&](TCustomDBGridX* g) {
      ++sorts;
      g->DefaultApplySorting();
    };
    const auto click = [&](const char* name) {
      TColumnX* column = grid->GetFieldColumns(QString::fromLatin1(name));
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                        grid->CellRect(grid->IndicatorOffset() + column->Index(), 0).center());
      QApplication::processEvents();
    };
    click("Qty");
    click("Name");
    ASSERT_EQ(sorts, 0);
    ASSERT_TRUE(grid->MultiSortPending());
    QWidget otherWindow;
    otherWindow.resize(200, 100);
    c.leave(window, *grid, otherWindow);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sorts == 1; })) << sorts;
    EXPECT_FALSE(grid->MultiSortPending());
    EXPECT_EQ(d.items.Sort(), "[Qty] DESC, [Name]");
    ResetDatasetFeaturesRegistry();
  }
}

// Ctrl-clicks gathered, then the focus goes with the sorting failing: the failure is reported,
// and the grid still does what leaving does (its exit, the typed text written back).
TEST(SortMarkingFocusLeaving, AFailingSortLeavesTheRestOfTheLeavingDone) {
  ResetDatasetFeaturesRegistry();
  GridDb d(5);
  d.items.Open();
  QWidget window;
  auto* grid = new RecordingGrid;
  grid->setParent(&window);
  auto* edit = new QLineEdit(&window);
  edit->move(0, 240);
  grid->resize(500, 220);
  grid->ColumnDefValues().Title().TitleButton = true;
  grid->SetDataSource(&d.source);
  grid->SetOptionsX(grid->OptionsX() | dghAutoSortMarking | dghMultiSortMarking);
  window.resize(500, 280);
  ASSERT_TRUE(ShowActive(grid));
  for (int i = 0; i < grid->Columns().Count(); ++i) grid->GetColumn(i)->SetWidth(110);
  QApplication::processEvents();
  QStringList errors;
  SetErrorReporter([&](const QString& message) { errors << message; });
  int exits = 0;
  grid->OnExit = [&](TCustomGridX*) { ++exits; };
  grid->OnSortMarkingChanged = [](TCustomDBGridX*) { throw GridLibraryError(QStringLiteral("no sorting here")); };
  TColumnX* name = grid->GetFieldColumns(QStringLiteral("Name"));
  const auto cell = [&](TColumnX* column, int row) {
    return grid->CellRect(grid->IndicatorOffset() + column->Index(), row).center();
  };
  // The second record's name typed over, the editor still open.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(name, grid->TitleOffset() + 1));
  QApplication::processEvents();
  ASSERT_EQ(d.F("ID")->AsLargeInt(), 2);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" xyz"));
  QApplication::processEvents();
  for (const char* title : {"Qty", "Price"}) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      cell(grid->GetFieldColumns(QString::fromLatin1(title)), 0));
    QApplication::processEvents();
  }
  ASSERT_TRUE(grid->MultiSortPending());
  ASSERT_EQ(errors, QStringList());
  edit->setFocus(Qt::MouseFocusReason);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }));
  QApplication::processEvents();
  EXPECT_EQ(errors, QStringList{QStringLiteral("no sorting here")});
  EXPECT_FALSE(grid->MultiSortPending());
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(d.F("ID")->AsLargeInt(), 2);
  EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("item 2 xyz"));
  SetErrorReporter(nullptr);
  ResetDatasetFeaturesRegistry();
}

// The title's filter list dropped (it takes the keyboard, the grid keeps the focus): Ctrl let go
// over it sorts the gathered titles once, and each key let go reaches the grid once.
TEST_F(SortMarkingEdges, CtrlReleasedOverTheTitleFilterListSortsOnce) {
  ASSERT_TRUE(ShowActive(&grid));
  Click("Qty", Qt::ControlModifier);
  Click("Price", Qt::ControlModifier);
  ASSERT_EQ(sorts, 0);
  grid.STFilter().SetVisible(true);
  grid.STFilter().SetLocation(stflInTitleFilterX);
  QApplication::processEvents();
  grid.STFilter().DropDownTitleFilterList(Col("Name"));
  TPopupListboxX* list = grid.STFilter().TitleList();
  ASSERT_TRUE(list);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
  ASSERT_EQ(sorts, 0);
  QTest::keyRelease(grid.window()->windowHandle(), Qt::Key_Control, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(sorts, 1);
  EXPECT_FALSE(grid.MultiSortPending());
  EXPECT_EQ(d.items.Sort(), "[Qty] DESC, [Price] DESC");
  EXPECT_TRUE(list->isVisible());
  grid.STFilter().CloseTitleFilterList(false);
}

// Ctrl-clicks gathered, then one on a title that cannot be sorted: that one is refused, the
// others stay gathered and sort once when Ctrl is let go.
TEST(SortMarkingRefused, ACtrlClickOnAnUnsortableTitleKeepsTheGatheredSort) {
  ResetDatasetFeaturesRegistry();
  GridDb d(4);
  d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Pic BLOB"));
  d.items.SetSql(QStringLiteral("SELECT ID, Name, Price, Pic FROM items"));
  d.items.Open();
  RecordingGrid grid;
  grid.ColumnDefValues().Title().TitleButton = true;
  ShowGrid(grid, d.source, 500, 200);
  grid.SetOptionsX(grid.OptionsX() | dghAutoSortMarking | dghMultiSortMarking);
  grid.SortLocal = true;
  for (int i = 0; i < grid.Columns().Count(); ++i) grid.GetColumn(i)->SetWidth(100);
  QApplication::processEvents();
  QStringList reports;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { reports << message; });
  int sorts = 0;
  grid.OnSortMarkingChanged = [&](TCustomDBGridX* g) {
    ++sorts;
    g->DefaultApplySorting();
  };
  const auto click = [&](const char* name) {
    TColumnX* column = grid.GetFieldColumns(QString::fromLatin1(name));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier,
                      grid.CellRect(grid.IndicatorOffset() + column->Index(), 0).center());
    QApplication::processEvents();
  };
  click("Price");
  click("Name");
  click("Pic");
  EXPECT_EQ(reports, QStringList{QStringLiteral("Sorting by this column is not possible")});
  EXPECT_EQ(sorts, 0);
  EXPECT_TRUE(grid.MultiSortPending());
  QTest::keyRelease(grid.window()->windowHandle(), Qt::Key_Control, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(sorts, 1);
  EXPECT_EQ(d.items.Sort(), "[Price] DESC, [Name]");
  EXPECT_EQ(grid.GetFieldColumns(QStringLiteral("Pic"))->Title().SortMarker(), smNoneX);
  SetErrorReporter(previous);
  ResetDatasetFeaturesRegistry();
}

// A key pressed and let go while a list of the grid or of its cell editor shows reaches the grid's
// key handling once as pressed and once as let go, as it does with no list.
TEST(SortMarkingKeysOverLists, EachKeyLetGoReachesTheGridOnce) {
  class CountingGrid : public RecordingGrid {
   public:
    std::map<int, int> ups, downs;
    void KeyUp(int& key, int shift) override {
      ++ups[key];
      RecordingGrid::KeyUp(key, shift);
    }
    void KeyDown(int& key, int shift) override {
      ++downs[key];
      RecordingGrid::KeyDown(key, shift);
    }
  };
  struct Case {
    const char* name;
    // Opens the list; false when it could not.
    std::function<bool(CountingGrid&)> open;
  };
  const auto col = [](CountingGrid& grid, const char* name) {
    return grid.GetFieldColumns(QString::fromLatin1(name));
  };
  const Case cases[] = {
      {"no list, the grid focused", [](CountingGrid&) { return true; }},
      {"the title's filter list",
       [&](CountingGrid& grid) {
         grid.STFilter().SetVisible(true);
         grid.STFilter().SetLocation(stflInTitleFilterX);
         QApplication::processEvents();
         grid.STFilter().DropDownTitleFilterList(col(grid, "Name"));
         return grid.STFilter().TitleList() && QTest::qWaitForWindowExposed(grid.STFilter().TitleList());
       }},
      {"the cell editor's pick list",
       [&](CountingGrid& grid) {
         col(grid, "Name")->PickList() = QStringList{QStringLiteral("alpha"), QStringLiteral("beta")};
         grid.SetOptions(grid.Options() | dgEditing | dgAlwaysShowEditor);
         QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                           grid.CellRect(grid.IndicatorOffset() + col(grid, "Name")->Index(), grid.TitleOffset() + 1)
                               .center());
         QApplication::processEvents();
         auto* editor = dynamic_cast<TDBAxisGridInplaceEdit*>(grid.InplaceEditor());
         if (!editor || !editor->isVisible()) return false;
         QWidget* button = editor->ButtonControl(0);
         QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
         return QTest::qWaitFor([&] { return QApplication::activePopupWidget() != nullptr; });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetDatasetFeaturesRegistry();
    GridDb d(5);
    d.items.Open();
    CountingGrid grid;
    grid.ColumnDefValues().Title().TitleButton = true;
    ShowGrid(grid, d.source, 560, 220);
    for (int i = 0; i < grid.Columns().Count(); ++i) grid.GetColumn(i)->SetWidth(120);
    ASSERT_TRUE(ShowActive(&grid));
    ASSERT_TRUE(c.open(grid));
    QWidget* popup = QApplication::activePopupWidget();
    grid.ups.clear();
    grid.downs.clear();
    QTest::keyPress(grid.window()->windowHandle(), Qt::Key_Shift, Qt::NoModifier);
    QTest::keyRelease(grid.window()->windowHandle(), Qt::Key_Shift, Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_EQ(grid.downs[Qt::Key_Shift], 1);
    EXPECT_EQ(grid.ups[Qt::Key_Shift], 1);
    if (popup) {
      EXPECT_TRUE(popup->isVisible());
      popup->close();
    }
    QApplication::processEvents();
    ResetDatasetFeaturesRegistry();
  }
}

// A field named in Chinese whose code-page-936 bytes hold a backslash and braces, with ™: sorted
// by its title like any other.
TEST(SortMarkingHardText, AFieldNamedInHardTextSorts) {
  ResetDatasetFeaturesRegistry();
  GridDb d(0);
  const QString name = QString::fromUtf8("名称乗{倉}™");
  d.db.Exec(QStringLiteral("CREATE TABLE hard (ID INTEGER PRIMARY KEY, \"%1\" VARCHAR(40))").arg(name));
  const char* values[] = {"乙 乗", "甲 倉\\", "丙 😀", "丁 \n亄"};
  for (int i = 0; i < 4; ++i)
    d.db.Exec(QStringLiteral("INSERT INTO hard VALUES (?,?)"), {Variant(i + 1), Variant(QString::fromUtf8(values[i]))});
  d.items.SetSql(QStringLiteral("SELECT ID, \"%1\" FROM hard").arg(name));
  d.items.Open();
  RecordingGrid grid;
  grid.ColumnDefValues().Title().TitleButton = true;
  ShowGrid(grid, d.source, 500, 200);
  grid.SetOptionsX(grid.OptionsX() | dghAutoSortMarking);
  grid.SortLocal = true;
  TColumnX* column = grid.GetFieldColumns(name);
  ASSERT_NE(column, nullptr);
  column->SetWidth(160);
  QApplication::processEvents();
  QStringList errors;
  SetErrorReporter([&](const QString& message) { errors << message; });
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                    grid.CellRect(grid.IndicatorOffset() + column->Index(), 0).center());
  QApplication::processEvents();
  SetErrorReporter(nullptr);
  EXPECT_EQ(errors, QStringList());
  EXPECT_EQ(column->Title().SortMarker(), smUpX);
  EXPECT_EQ(d.items.Sort(), QStringLiteral("[%1]").arg(name));
  QStringList shown;
  for (d.items.First(); !d.items.Eof(); d.items.Next()) shown << d.items.FieldByName(name)->AsString();
  QStringList expected;
  for (const char* value : values) expected << QString::fromUtf8(value);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(shown, expected);
  ResetDatasetFeaturesRegistry();
}

// A title button's own handler frees the clicked column (the grid's columns rebuilt on the
// click): the click goes no further with it. Under AddressSanitizer a read of it fails.
TEST_F(SortMarkingEdges, ATitleClickHandlerFreeingTheColumnEndsTheClick) {
  int clicks = 0;
  grid.OnTitleBtnClick = [&](TCustomDBGridX* g, int, TColumnX*) {
    ++clicks;
    g->DBColumns().Clear();
    g->DBColumns().AddColumn()->SetFieldName(QStringLiteral("Name"));
  };
  const QPoint at = Title("Price").center();
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
  QApplication::processEvents();
  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(grid.Columns().Count(), 1);
  EXPECT_EQ(grid.GetColumn(0)->Title().SortMarker(), smNoneX);
  EXPECT_EQ(grid.SortMarkedColumns().Count(), 0);
}

// The sorting's handler frees the grid (its window closed on the sort): the title click that
// started it, or the title list's order row clicked, goes no further with the grid or its filter.
// Under AddressSanitizer a read of them fails.
TEST(SortMarkingFreeing, ASortHandlerFreeingTheGridEndsTheClickThatStartedTheSort) {
  for (const bool fromList : {false, true}) {
    SCOPED_TRACE(fromList ? "the title list's order row clicked" : "a title click");
    ResetDatasetFeaturesRegistry();
    GridDb d(5);
    d.items.Open();
    // The grid alone in a window of its own, which the handler closes and frees.
    QPointer<QWidget> window = new QWidget;
    QPointer<RecordingGrid> grid = new RecordingGrid;
    (new QVBoxLayout(window))->addWidget(grid);
    window->resize(580, 240);
    grid->ColumnDefValues().Title().TitleButton = true;
    grid->SetDataSource(&d.source);
    ASSERT_TRUE(ShowActive(grid));
    grid->SetOptionsX(grid->OptionsX() | dghAutoSortMarking | dghMultiSortMarking);
    grid->SortLocal = true;
    for (int i = 0; i < grid->Columns().Count(); ++i) grid->GetColumn(i)->SetWidth(120);
    QApplication::processEvents();
    TColumnX* name = grid->GetFieldColumns(QStringLiteral("Name"));
    int sorts = 0;
    grid->OnSortMarkingChanged = [&](TCustomDBGridX* g) {
      ++sorts;
      g->DefaultApplySorting();
      delete window.data();
    };
    if (!fromList) {
      const QPoint at = grid->CellRect(grid->IndicatorOffset() + name->Index(), 0).center();
      QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
      QWidget standIn;
      QTest::mouseRelease(grid ? grid->viewport() : &standIn, Qt::LeftButton, {}, at);
    } else {
      grid->STFilter().SetVisible(true);
      grid->STFilter().SetLocation(stflInTitleFilterX);
      QApplication::processEvents();
      grid->STFilter().DropDownTitleFilterList(name);
      TPopupListboxX* list = grid->STFilter().TitleList();
      ASSERT_TRUE(list);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
      const TFilterListItemsX& items = grid->STFilter().TitleListItems();
      int row = -1;
      for (size_t i = 0; i < items.size(); ++i)
        if (items[i].kind == fliSortAscX) row = int(i);
      ASSERT_GE(row, 0);
      list->SetTopIndex(0);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    }
    QApplication::processEvents();
    EXPECT_EQ(sorts, 1);
    EXPECT_TRUE(grid.isNull());
    EXPECT_EQ(d.items.Sort(), "[Name]");
    delete window.data();
    ResetDatasetFeaturesRegistry();
  }
}

}  // namespace
}  // namespace velmora::grid

// The lookup cell's drop-down list where the user's work is cut off or unusual: a press still
// held when the list closes, a release inside the list's window but off its rows, text typed
// through an input method, and the list's data or owner going away while it shows.
#include "tests/grid/base/axis/paint_fixture.h"
#include "tests/support/active_window.h"
#include "tests/support/pointer.h"
#include "tests/support/window_system.h"

#include "grid/data/lookup/popup_data_grid.h"

#include "grid/base/axis/axis_inplace_edit.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/extra_row.h"
#include "grid/base/tools/value_helpers.h"

#include "data/field.h"
#include "tests/support/event_wait.h"

#include <QApplication>
#include <QCursor>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::grid {
namespace {

Variant CatKey(int code, int sub) { return Variant(std::vector<Variant>{Variant(code), Variant(sub)}); }

// An axis grid over the items whose category cell is a lookup into the categories, with more
// categories than the list's seven rows show.
class CategoryCell : public EditingAxisGrid {
 public:
  explicit CategoryCell(const QStringList& extraTitles = {})
      : EditingAxisGrid(QStringLiteral("SELECT ID, Name, CatID, Sub FROM items ORDER BY ID"), 600,
                        [extraTitles](AxisDb& d) {
                          RegisterLookupGridsX();
                          for (int i = 4; i <= 20; ++i) {
                            d.db.Exec(QStringLiteral("INSERT INTO cats VALUES (?,?,?,?)"),
                                      {Variant(i), Variant(27 + i), Variant(1),
                                       Variant(QStringLiteral("Shelf %1").arg(i, 2, 10, QChar(u'0')))});
                          }
                          int id = 100;
                          for (const QString& title : extraTitles) {
                            d.db.Exec(QStringLiteral("INSERT INTO cats VALUES (?,?,?,?)"),
                                      {Variant(id), Variant(id), Variant(1), Variant(title)});
                            ++id;
                          }
                          d.cats.Open();
                        }) {
    UseLookup();
  }
  void UseLookup() {
    column = Column("CatID");
    TDBLookupDataX& l = column->LookupParams();
    l.SetKeyFieldNames(QStringLiteral("CatID;Sub"));
    l.SetLookupDataSet(&d.cats);
    l.SetLookupKeyFieldNames(QStringLiteral("Code;Sub"));
    l.SetLookupDisplayFieldName(QStringLiteral("Title"));
  }
  TPopupDataGridX* Open() {
    TDBAxisGridInplaceEdit* editor = Edit(column);
    if (!editor) return nullptr;
    Key(Qt::Key_Down, Qt::AltModifier);
    QApplication::processEvents();
    auto* list = dynamic_cast<TPopupDataGridX*>(editor->ActiveList());
    return list && list->isVisible() ? list : nullptr;
  }
  static QPoint RowPoint(TPopupDataGridX* list, int row) {
    return QPoint(20, list->TitleHeight() + row * list->RowPitch() + list->RowPitch() / 2);
  }
  Variant StoredKey() {
    return CatKey(d.items.FieldByName(QStringLiteral("CatID"))->AsInteger(),
                  d.items.FieldByName(QStringLiteral("Sub"))->AsInteger());
  }

  TAxisBarX* column = nullptr;
};

// A button pressed on a row and held while Esc closes the list: the list opened again is not
// still tracking that press, and its choice does not walk on by itself.
TEST(InterruptedDropDown, APressHeldWhileTheListClosesIsNotTrackedWhenItOpensAgain) {
  struct Case {
    const char* what;
    int belowRows;  // where the held mouse stands below the rows when the list closes (0: on a row)
  };
  for (const Case& k : {Case{"held on a row", 0}, Case{"held below the list", 60}}) {
    SCOPED_TRACE(k.what);
    CategoryCell c;
    TPopupDataGridX* list = c.Open();
    ASSERT_TRUE(list);
    QWidget* rows = list->viewport();
    QTest::mousePress(rows, Qt::LeftButton, {}, CategoryCell::RowPoint(list, 2));
    if (k.belowRows > 0) QTest::mouseMove(rows, QPoint(20, rows->height() + k.belowRows));
    c.Key(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, 1000));
    // The button comes up over the grid, away from the closed list.
    const QPoint away(c.grid.viewport()->width() - 5, c.grid.viewport()->height() - 5);
    QTest::mouseRelease(c.grid.viewport(), Qt::LeftButton, {}, away);
    EXPECT_FALSE(list->MouseTrackingActive());
    TPopupDataGridX* again = c.Open();
    ASSERT_TRUE(again);
    ASSERT_EQ(again, list);
    EXPECT_FALSE(again->MouseTrackingActive());
    const Variant chosen = again->KeyValue();
    EXPECT_TRUE(VarEqualsX(chosen, CatKey(20, 1)));
    // Several ticks of a walk would have come by now.
    ASSERT_TRUE(ServeTimersDue(std::chrono::milliseconds(500)));
    EXPECT_TRUE(VarEqualsX(again->KeyValue(), chosen)) << "the choice walked with no button held";
    c.Key(Qt::Key_Escape);
    EXPECT_TRUE(VarEqualsX(c.StoredKey(), CatKey(20, 1)));
  }
}

// A press on a row released inside the list's window but off its rows (on its scroll bar, on
// its edge) neither takes nor drops the choice: the list stays open on the pressed row.
TEST(InterruptedDropDown, AReleaseInsideTheListOffItsRowsKeepsItOpen) {
  struct Case {
    const char* what;
    std::function<QPoint(TPopupDataGridX*)> at;  // in the rows' coordinates
  };
  const std::vector<Case> cases = {
      {"on the scroll bar",
       [](TPopupDataGridX* l) {
         QScrollBar* bar = l->verticalScrollBar();
         return l->viewport()->mapFromGlobal(bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() / 2)));
       }},
      {"on the edge", [](TPopupDataGridX* l) { return l->viewport()->mapFrom(l, QPoint(0, l->height() / 2)); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CategoryCell c;
    TPopupDataGridX* list = c.Open();
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->verticalScrollBar()->isVisible());
    QWidget* rows = list->viewport();
    const QPoint at = k.at(list);
    ASSERT_TRUE(list->rect().contains(rows->mapTo(list, at)));
    ASSERT_FALSE(rows->rect().contains(at));
    QTest::mousePress(rows, Qt::LeftButton, {}, CategoryCell::RowPoint(list, 2));
    QTest::mouseMove(rows, at);
    QTest::mouseRelease(rows, Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(c.grid.AxisEditor()->ListVisible());
    EXPECT_TRUE(VarEqualsX(list->KeyValue(), CatKey(10, 2)));
    c.Key(Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(VarEqualsX(c.StoredKey(), CatKey(10, 2)));
  }
}

// Titles an input method types: Chinese whose double-byte code has a backslash or a brace as
// its second byte, an emoji, a line break. The commit picks the record, Enter stores its key.
TEST(InterruptedDropDown, TextCommittedByAnInputMethodChoosesTheRecordItStarts) {
  struct Case {
    QString title;
    QString typed;
  };
  const std::vector<Case> cases = {
      {QStringLiteral("乗車券\\表"), QStringLiteral("乗車")},
      {QStringLiteral("倉庫{}"), QStringLiteral("倉")},
      {QStringLiteral("亇}x"), QStringLiteral("亇}")},
      {QStringLiteral("🍵 Teapots"), QStringLiteral("🍵")},
      {QStringLiteral("Two\nlines"), QStringLiteral("Two")},
  };
  QStringList titles;
  for (const Case& k : cases) titles << k.title;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE(k.title.toStdString());
    CategoryCell c(titles);
    TPopupDataGridX* list = c.Open();
    ASSERT_TRUE(list);
    TDBAxisGridInplaceEdit* editor = c.grid.AxisEditor();
    editor->SelectAll();
    QInputMethodEvent commit;
    commit.setCommitString(k.typed);
    QApplication::sendEvent(editor->Body(), &commit);
    QApplication::processEvents();
    const Variant key = CatKey(100 + int(i), 1);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(VarEqualsX(list->KeyValue(), key)) << list->KeyValue().ToString().toStdString();
    c.Key(Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(VarEqualsX(c.StoredKey(), key));
    EXPECT_EQ(c.d.items.FieldByName(QStringLiteral("CatID"))->AsInteger(), 100 + int(i));
  }
}

// The list's records closed, or its dataset freed, while the list shows: the keys, the wheel,
// the mouse and closing the list touch nothing freed and change nothing stored; the records
// opened again serve the next drop-down.
TEST(InterruptedDropDown, TheListsRecordsClosedOrFreedWhileItShows) {
  enum Loss { kClosed, kFreed };
  for (const Loss loss : {kClosed, kFreed}) {
    SCOPED_TRACE(loss == kClosed ? "closed" : "freed");
    CategoryCell c;
    auto own = std::make_unique<SqliteQueryDataSet>(c.d.db.Main());
    own->SetSql(QStringLiteral("SELECT ID, Code, Sub, Title FROM cats ORDER BY ID"));
    own->Open();
    c.column->LookupParams().SetLookupDataSet(own.get());
    TPopupDataGridX* list = c.Open();
    ASSERT_TRUE(list);
    QPointer<TPopupDataGridX> alive(list);
    c.Key(Qt::Key_Down);
    if (loss == kClosed) own->Close();
    else own.reset();
    QApplication::processEvents();
    if (alive && alive->isVisible()) {
      c.Key(Qt::Key_Down);
      c.Key(Qt::Key_PageDown);
      QWheelEvent wheel(QPointF(20, 20), alive->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(alive->viewport(), &wheel);
      QTest::mouseMove(alive->viewport(), CategoryCell::RowPoint(alive, 3));
      if (alive) QTest::mouseClick(alive->viewport(), Qt::LeftButton, {}, CategoryCell::RowPoint(alive, 3));
      c.Key(Qt::Key_Return);
    }
    QApplication::processEvents();
    if (c.grid.AxisEditor()) c.Key(Qt::Key_Escape);
    if (c.d.items.State() != dsBrowse) c.d.items.Cancel();
    EXPECT_TRUE(VarEqualsX(c.StoredKey(), CatKey(20, 1)));
    if (loss == kClosed) {
      // The pointer left over the list's rows would choose the row under it as the list shows
      // again (a user's pointer is elsewhere).
      QCursor::setPos(QApplication::primaryScreen()->geometry().bottomRight());
      own->Open();
      TPopupDataGridX* again = c.Open();
      ASSERT_TRUE(again);
      EXPECT_TRUE(VarEqualsX(again->KeyValue(), CatKey(20, 1)));
      c.Key(Qt::Key_Down);
      c.Key(Qt::Key_Return);
      EXPECT_TRUE(VarEqualsX(c.StoredKey(), CatKey(10, 1)));
    }
    c.column->LookupParams().SetLookupDataSet(&c.d.cats);
  }
}

// The grid's records closed, or the whole grid freed, while the cell's list shows.
TEST(InterruptedDropDown, TheOwnerClosedOrFreedWhileTheListShows) {
  {
    CategoryCell c;
    TPopupDataGridX* list = c.Open();
    ASSERT_TRUE(list);
    QPointer<TPopupDataGridX> alive(list);
    c.Key(Qt::Key_Down);
    c.d.items.Close();
    QApplication::processEvents();
    EXPECT_FALSE(alive && alive->isVisible());
    if (alive) {
      QTest::keyClick(alive, Qt::Key_Down);
      QTest::mouseMove(alive->viewport(), CategoryCell::RowPoint(alive, 2));
    }
    QTest::keyClick(&c.grid, Qt::Key_Return);
    c.d.items.Open();
    // Default columns are made afresh for the reopened records.
    c.UseLookup();
    TPopupDataGridX* again = c.Open();
    ASSERT_TRUE(again);
    c.Key(Qt::Key_Down);
    c.Key(Qt::Key_Return);
    EXPECT_TRUE(VarEqualsX(c.StoredKey(), CatKey(10, 1)));
  }
  {
    auto c = std::make_unique<CategoryCell>();
    TPopupDataGridX* list = c->Open();
    ASSERT_TRUE(list);
    QPointer<TPopupDataGridX> alive(list);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, CategoryCell::RowPoint(list, 1));
    QTest::mouseMove(list->viewport(), QPoint(20, list->viewport()->height() + 40));
    c.reset();
    EXPECT_FALSE(alive);
    // The held button comes up over another window once the grid is gone.
    QWidget elsewhere;
    elsewhere.resize(80, 40);
    elsewhere.show();
    QTest::mouseRelease(&elsewhere, Qt::LeftButton, {}, QPoint(10, 10));
    QApplication::processEvents();
  }
}

// The size grip sits in the list's corner away from the cell: low on the screen the list opens
// above the cell, right to left it opens leftwards; the grip stays on top of the scroll bar.
TEST(InterruptedDropDown, TheSizeGripTakesTheCornerAwayFromTheCell) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    for (const bool low : {false, true}) {
      SCOPED_TRACE(testing::Message() << (direction == Qt::RightToLeft ? "right to left" : "left to right")
                                      << (low ? ", low on the screen" : ""));
      CategoryCell c;
      c.column->SetDropDownSizing(true);
      c.grid.setLayoutDirection(direction);
      ASSERT_TRUE(ShowActive(&c.grid));
      const QRect area = c.grid.screen()->availableGeometry();
      const QRect frame = c.grid.frameGeometry();
      c.grid.move(low ? QPoint(area.left() + 200, area.bottom() - frame.height()) : QPoint(area.left() + 200, area.top() + 20));
      QApplication::processEvents();
      TPopupDataGridX* list = c.Open();
      ASSERT_TRUE(list);
      QApplication::processEvents();
      const QRect cell(c.grid.AxisEditor()->mapToGlobal(QPoint(0, 0)), c.grid.AxisEditor()->size());
      const QRect box = list->frameGeometry();
      ASSERT_EQ(box.top() < cell.top(), low);
      const QRect grip = list->SizeGrip()->geometry();
      ASSERT_TRUE(list->SizeGrip()->isVisible());
      const bool left = direction == Qt::RightToLeft;
      const QPoint corner(left ? 0 : list->width() - 1, low ? 0 : list->height() - 1);
      EXPECT_TRUE(grip.contains(corner)) << grip.x() << "," << grip.y() << " " << grip.width() << "x" << grip.height();
      const QPoint inside = corner + QPoint(left ? 2 : -2, low ? 2 : -2);
      EXPECT_EQ(list->childAt(inside), list->SizeGrip());
      c.Key(Qt::Key_Escape);
    }
  }
}

// Titles switched off and on again give back the list's first height, rows and title.
TEST(InterruptedDropDown, TitlesOffAndOnAgainGiveBackTheSameList) {
  for (const bool specRow : {false, true}) {
    SCOPED_TRACE(specRow ? "with the special row" : "without");
    CategoryCell c;
    c.column->SetDropDownShowTitles(true);
    if (specRow) {
      TSpecRowX& s = c.column->DropDownSpecRow();
      s.SetCellsText(QStringLiteral("(none)"));
      s.SetVisible(true);
    }
    TPopupDataGridX* list = c.Open();
    ASSERT_TRUE(list);
    const int height = list->height(), rows = list->RowCount(), title = list->TitleHeight();
    ASSERT_GT(title, list->RowPitch() / 2);
    list->SetShowTitles(false);
    EXPECT_EQ(list->RowCount(), rows);
    EXPECT_EQ(list->height(), height - title);
    list->SetShowTitles(true);
    QApplication::processEvents();
    EXPECT_EQ(list->TitleHeight(), title);
    EXPECT_EQ(list->RowCount(), rows);
    EXPECT_EQ(list->height(), height);
    c.Key(Qt::Key_Escape);
    // Dropped down again with the titles the column asks for.
    c.column->SetDropDownShowTitles(false);
    list = c.Open();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->TitleHeight(), 0);
    EXPECT_EQ(list->height(), height - title);
    c.Key(Qt::Key_Escape);
    c.column->SetDropDownShowTitles(true);
    list = c.Open();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->TitleHeight(), title);
    EXPECT_EQ(list->height(), height);
    c.Key(Qt::Key_Escape);
  }
}

// The wheel over the open list scrolls its rows and leaves the choice, which Enter stores.
TEST(InterruptedDropDown, TheWheelOverTheOpenListLeavesTheChoiceEnterStores) {
  CategoryCell c;
  TPopupDataGridX* list = c.Open();
  ASSERT_TRUE(list);
  c.Key(Qt::Key_Down);
  c.Key(Qt::Key_Down);
  ASSERT_TRUE(VarEqualsX(list->KeyValue(), CatKey(10, 2)));
  for (int i = 0; i < 6; ++i) TurnWheelAsUser(list->viewport(), -120, CategoryCell::RowPoint(list, 1));
  QApplication::processEvents();
  EXPECT_TRUE(list->isVisible());
  EXPECT_TRUE(VarEqualsX(list->KeyValue(), CatKey(10, 2)));
  EXPECT_EQ(list->ChosenWindowIndex(), -1) << "the rows scrolled past the choice";
  EXPECT_EQ(c.grid.AxisEditor()->Text(), QStringLiteral("Cups"));
  c.Key(Qt::Key_Return);
  EXPECT_FALSE(list->isVisible());
  EXPECT_TRUE(VarEqualsX(c.StoredKey(), CatKey(10, 2)));
}

// A handler of the list's records that raises while a key moves the choice: the error is told,
// the list is left unlocked on a record, and the next keys and Enter work as before.
TEST(InterruptedDropDown, ARecordMoveThatRaisesLeavesTheListWorking) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  CategoryCell c;
  TPopupDataGridX* list = c.Open();
  ASSERT_TRUE(list);
  bool raise = true;
  Subscription scrolled = c.d.cats.AfterScroll.Subscribe([&](DataSet& ds) {
    if (raise && ds.FieldByName(QStringLiteral("Title"))->AsString() == QLatin1String("Cups"))
      throw DataSetError(QStringLiteral("Shelf locked"));
  });
  c.Key(Qt::Key_Down);
  c.Key(Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(errors, QStringList{QStringLiteral("Shelf locked")});
  EXPECT_FALSE(list->Locked());
  EXPECT_TRUE(list->isVisible());
  raise = false;
  c.Key(Qt::Key_Down);
  const Variant chosen = list->KeyValue();
  EXPECT_FALSE(VarEqualsX(chosen, CatKey(20, 1)));
  EXPECT_EQ(c.grid.AxisEditor()->Text(), list->SelectedItemText());
  c.Key(Qt::Key_Return);
  EXPECT_TRUE(VarEqualsX(c.StoredKey(), chosen));
  SetErrorReporter(previous);
}

// The window's Save button, clicked or reached by its mnemonic while the list is open with a
// moved choice: both store the same, and leave the record saved.
TEST(InterruptedDropDown, TheWindowsMnemonicStoresWhatAClickStores) {
  QStringList stored;
  for (const bool byMnemonic : {false, true}) {
    SCOPED_TRACE(byMnemonic ? "Alt+S" : "a click");
    CategoryCell c;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    c.grid.setParent(&window);
    layout->addWidget(&c.grid);
    auto* save = new QPushButton(QStringLiteral("&Save"), &window);
    layout->addWidget(save);
    int saves = 0;
    QObject::connect(save, &QPushButton::clicked, [&] {
      ++saves;
      if (c.d.items.State() != dsBrowse) c.d.items.Post();
    });
    window.resize(640, 260);
    ASSERT_TRUE(ShowActive(&window));
    TPopupDataGridX* list = c.Open();
    ASSERT_TRUE(list);
    c.Key(Qt::Key_Down);
    c.Key(Qt::Key_Down);
    ASSERT_EQ(c.grid.AxisEditor()->Text(), QStringLiteral("Cups"));
    if (byMnemonic) QTest::keyClick(c.grid.AxisEditor()->Body(), Qt::Key_S, Qt::AltModifier);
    else QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return saves == 1; }, 2000));
    EXPECT_EQ(c.d.items.State(), dsBrowse);
    // The mnemonic leaves the keyboard in the cell: Esc there still gives the cell back.
    if (list->isVisible()) c.Key(Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(c.d.items.State(), dsBrowse);
    stored << c.d.items.FieldByName(QStringLiteral("CatID"))->AsString() + QLatin1Char('/') +
                  c.d.items.FieldByName(QStringLiteral("Sub"))->AsString();
    c.grid.setParent(nullptr);
  }
  EXPECT_EQ(stored[0], stored[1]);
}

// A list as wide as its three columns, wider than the cell, opened near either side of the
// screen in both directions: whole on the screen, on the cell's side where there is room, and
// as wide as its columns.
TEST(InterruptedDropDown, AWideListNearTheScreensSidesStaysWholeOnIt) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    for (const bool nearEdge : {false, true}) {
      SCOPED_TRACE(testing::Message() << (direction == Qt::RightToLeft ? "right to left" : "left to right")
                                      << (nearEdge ? ", near the screen's side" : ""));
      CategoryCell c;
      c.column->SetLookupDisplayFields(QStringLiteral("Title;Code;Sub"));
      c.column->SetDropDownWidth(-1);
      c.grid.setLayoutDirection(direction);
      ASSERT_TRUE(ShowActive(&c.grid));
      const QRect area = c.grid.screen()->availableGeometry();
      const int w = c.grid.frameGeometry().width();
      const bool rtl = direction == Qt::RightToLeft;
      // Near the side the list grows towards: the right one left to right, the left one else.
      const int x = nearEdge ? (rtl ? area.left() : area.right() - w) : area.left() + (area.width() - w) / 2;
      c.grid.move(x, area.top() + 40);
      QApplication::processEvents();
      TPopupDataGridX* list = c.Open();
      ASSERT_TRUE(list);
      QApplication::processEvents();
      const QRect cell(c.grid.AxisEditor()->mapToGlobal(QPoint(0, 0)), c.grid.AxisEditor()->size());
      const QRect box = list->frameGeometry();
      EXPECT_TRUE(area.contains(box)) << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
      EXPECT_GE(list->viewport()->width(), list->GetColumnsWidth());
      EXPECT_GT(box.width(), cell.width());
      EXPECT_EQ(box.top(), cell.bottom() + 1);
      if (!nearEdge) {
        if (rtl) EXPECT_EQ(box.right(), cell.right());
        else EXPECT_EQ(box.left(), cell.left());
      }
      c.Key(Qt::Key_Escape);
    }
  }
}

// The chosen record shows its focus frame as soon as the list shows: on the first drop-down,
// on one opened again on another record, and on a chosen record far down the list.
TEST(InterruptedDropDown, TheChosenRowIsFramedAsSoonAsTheListShows) {
  CategoryCell c;
  struct Case {
    int itemRecNo;
    int catId;
    int sub;
  };
  c.d.db.Exec(QStringLiteral("UPDATE items SET CatID = 44, Sub = 1 WHERE ID = 3"));
  c.d.items.Close();
  c.d.items.Open();
  c.UseLookup();
  for (const Case& k : {Case{1, 20, 1}, Case{2, 10, 1}, Case{3, 44, 1}, Case{1, 20, 1}}) {
    SCOPED_TRACE(k.itemRecNo);
    c.d.items.SetRecNo(k.itemRecNo);
    c.grid.ShowRecords(1);
    TPopupDataGridX* list = c.Open();
    ASSERT_TRUE(list);
    QApplication::processEvents();
    EXPECT_TRUE(VarEqualsX(list->KeyValue(), CatKey(k.catId, k.sub)));
    EXPECT_GE(list->ChosenWindowIndex(), 0);
    EXPECT_TRUE(list->RowFocusShown());
    EXPECT_TRUE(list->ShowsRowFocusRect());
    c.Key(Qt::Key_Escape);
  }
}

// Enter takes the list's choice only when a list record has that key (or the special row is
// chosen): a cell whose key no category has, or a choice whose record went while the list
// showed, is left as it was and the record is not put into editing.
TEST(InterruptedDropDown, EnterOnAKeyNoListRecordHasTakesNothing) {
  enum Way { kKeyNotListed, kChosenRecordDeleted };
  for (const Way way : {kKeyNotListed, kChosenRecordDeleted}) {
    SCOPED_TRACE(way == kKeyNotListed ? "a key not listed" : "the chosen record deleted");
    CategoryCell c;
    if (way == kKeyNotListed) {
      c.d.db.Exec(QStringLiteral("UPDATE items SET CatID = 99, Sub = 9 WHERE ID = 1"));
      c.d.items.Close();
      c.d.items.Open();
      c.UseLookup();
    }
    const Variant before = c.StoredKey();
    TPopupDataGridX* list = c.Open();
    ASSERT_TRUE(list);
    if (way == kChosenRecordDeleted) {
      c.Key(Qt::Key_Down);
      c.Key(Qt::Key_Down);
      ASSERT_TRUE(VarEqualsX(list->KeyValue(), CatKey(10, 2)));
      ASSERT_EQ(c.d.cats.FieldByName(QStringLiteral("Title"))->AsString(), QStringLiteral("Cups"));
      c.d.cats.Delete();
      QApplication::processEvents();
    }
    c.Key(Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(c.d.items.State(), dsBrowse);
    EXPECT_TRUE(VarEqualsX(c.StoredKey(), before));
  }
}

// The lookup grid placed on a window (no drop-down): a click on a row gives it the focus and
// chooses the row; its incremental search starts afresh whenever it gains the focus again, by
// a click or by its label's mnemonic.
TEST(InterruptedDropDown, AListOnAWindowStartsItsSearchAfreshOnEveryFocusGain) {
  AxisDb d;
  d.cats.Open();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* label = new QLabel(QStringLiteral("&Category"), &window);
  auto* list = new TDBLookupGridX(&window);
  auto* other = new QLineEdit(&window);
  label->setBuddy(list);
  layout->addWidget(label);
  layout->addWidget(list);
  layout->addWidget(other);
  list->SetKeyFieldNames(QStringLiteral("Code;Sub"));
  list->SetListFieldNames(QStringLiteral("Title"));
  list->SetListSource(&d.catSource);
  window.resize(300, 300);
  ASSERT_TRUE(ShowActive(&window));
  other->setFocus();
  const QPoint second(20, list->TitleHeight() + list->RowPitch() + list->RowPitch() / 2);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
  EXPECT_TRUE(list->hasFocus());
  EXPECT_TRUE(VarEqualsX(list->KeyValue(), CatKey(10, 1)));
  list->ProcessSearchKey(u'c');
  EXPECT_EQ(list->SearchText(), QStringLiteral("c"));
  EXPECT_TRUE(VarEqualsX(list->KeyValue(), CatKey(10, 2)));
  other->setFocus();
  QTest::keyClick(other, Qt::Key_C, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->hasFocus(); }, 1000));
  EXPECT_TRUE(list->SearchText().isEmpty()) << list->SearchText().toStdString();
  // Typed now, "k" is a search of its own, not "ck".
  list->ProcessSearchKey(u'k');
  EXPECT_EQ(list->SearchText(), QStringLiteral("k"));
  EXPECT_TRUE(VarEqualsX(list->KeyValue(), CatKey(20, 1)));
}

// The drop-down tells its owner of a choice the user made (a key, a hovered row, a press, the
// special row), once per change, and not of a key the owner set.
TEST(InterruptedDropDown, TheUsersChoiceIsToldOnceAndTheOwnersNot) {
  AxisDb d;
  d.cats.Open();
  TPopupDataGridX list;
  list.SetKeyFieldNames(QStringLiteral("Code;Sub"));
  list.SetListFieldNames(QStringLiteral("Title"));
  list.SetListDataSet(&d.cats);
  TSpecRowX row;
  row.SetCellsText(QStringLiteral("(none)"));
  row.SetVisible(true);
  list.SetSpecRow(row);
  list.SetRowCount(5);
  list.resize(240, list.height());
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  QStringList told;
  list.OnUserKeyValueChange = [&](TPopupDataGridX* l) { told << (l->KeyValue().IsNull() ? QStringLiteral("-") : l->SelectedItemText()); };
  list.SetKeyValue(CatKey(10, 1));
  EXPECT_TRUE(told.isEmpty());
  const auto rowAt = [&](int r) { return QPoint(20, list.TitleHeight() + (r + 1) * list.RowPitch() + list.RowPitch() / 2); };
  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(told, QStringList{QStringLiteral("Cups")});
  told.clear();
  QTest::keyClick(&list, Qt::Key_Down);  // the last record: nothing changes
  EXPECT_TRUE(told.isEmpty());
  HoverTo(list.viewport(), rowAt(0));
  EXPECT_EQ(told, QStringList{QStringLiteral("Kitchen")});
  told.clear();
  HoverTo(list.viewport(), QPoint(20, list.TitleHeight() + list.RowPitch() / 2));
  EXPECT_EQ(told, QStringList{QStringLiteral("-")});
  told.clear();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowAt(1));
  EXPECT_EQ(told, QStringList{QStringLiteral("Tea")});
}

// The grid's window hidden while the list shows takes the list with it; shown again, the cell
// holds what it held and its list opens afresh.
TEST(InterruptedDropDown, TheOwnersWindowHiddenTakesTheListAlong) {
  CategoryCell c;
  TPopupDataGridX* list = c.Open();
  ASSERT_TRUE(list);
  c.Key(Qt::Key_Down);
  c.grid.hide();
  QApplication::processEvents();
  EXPECT_FALSE(list->isVisible());
  ASSERT_TRUE(ShowActive(&c.grid));
  EXPECT_TRUE(VarEqualsX(c.StoredKey(), CatKey(20, 1)));
  TPopupDataGridX* again = c.Open();
  ASSERT_TRUE(again);
  EXPECT_TRUE(VarEqualsX(again->KeyValue(), CatKey(20, 1)));
  c.Key(Qt::Key_Down);
  c.Key(Qt::Key_Return);
  EXPECT_TRUE(VarEqualsX(c.StoredKey(), CatKey(10, 1)));
}

// A window mnemonic typed while the list is open with a moved choice does what a click on its
// control does: the list closes untaken and the cell shows what it holds, whether the control
// takes the focus (a label's buddy) or not (a button). The special row's own shortcut is the
// list's, not the window's: the list stays open on that row.
TEST(InterruptedDropDown, AWindowMnemonicClosesTheListAsAClickOnItsControlDoes) {
  enum Way { kClickSave, kSaveMnemonic, kLabelMnemonic, kSpecialRowShortcut };
  const struct {
    Way way;
    const char* what;
  } ways[] = {{kClickSave, "a click on Save"},
              {kSaveMnemonic, "Alt+S"},
              {kLabelMnemonic, "Alt+N, a label's"},
              {kSpecialRowShortcut, "Alt+Del, the special row's"}};
  for (const auto& k : ways) {
    SCOPED_TRACE(k.what);
    CategoryCell c;
    TSpecRowX& special = c.column->DropDownSpecRow();
    special.SetCellsText(QStringLiteral("(none)"));
    special.SetVisible(true);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    c.grid.setParent(&window);
    layout->addWidget(&c.grid);
    auto* label = new QLabel(QStringLiteral("&Note"), &window);
    auto* note = new QLineEdit(&window);
    label->setBuddy(note);
    layout->addWidget(label);
    layout->addWidget(note);
    auto* save = new QPushButton(QStringLiteral("&Save"), &window);
    layout->addWidget(save);
    int saves = 0;
    QObject::connect(save, &QPushButton::clicked, [&] { ++saves; });
    window.resize(640, 320);
    ASSERT_TRUE(ShowActive(&window));
    TPopupDataGridX* list = c.Open();
    ASSERT_TRUE(list);
    TDBAxisGridInplaceEdit* editor = c.grid.AxisEditor();
    c.Key(Qt::Key_Down);
    c.Key(Qt::Key_Down);
    ASSERT_EQ(editor->Text(), QStringLiteral("Cups"));
    switch (k.way) {
      case kClickSave: QTest::mouseClick(save, Qt::LeftButton); break;
      case kSaveMnemonic: QTest::keyClick(editor->Body(), Qt::Key_S, Qt::AltModifier); break;
      case kLabelMnemonic: QTest::keyClick(editor->Body(), Qt::Key_N, Qt::AltModifier); break;
      case kSpecialRowShortcut: QTest::keyClick(editor->Body(), Qt::Key_Delete, Qt::AltModifier); break;
    }
    if (k.way == kClickSave || k.way == kSaveMnemonic) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return saves == 1; }, 2000));
    }
    if (k.way == kLabelMnemonic) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return note->hasFocus(); }, 2000));
    }
    if (k.way == kSpecialRowShortcut) {
      EXPECT_TRUE(list->isVisible());
      EXPECT_TRUE(editor->ListVisible());
      EXPECT_TRUE(list->SpecRowSelected());
      EXPECT_EQ(editor->Text(), QStringLiteral("(none)"));
      c.Key(Qt::Key_Escape);
    } else {
      EXPECT_FALSE(list->isVisible());
      EXPECT_FALSE(editor->ListVisible());
      EXPECT_EQ(editor->Text(), QStringLiteral("Kitchen"));
      EXPECT_EQ(saves, k.way == kLabelMnemonic ? 0 : 1);
    }
    EXPECT_TRUE(VarEqualsX(c.StoredKey(), CatKey(20, 1)));
    c.grid.setParent(nullptr);
  }
}

// What closing the list takes, every way it closes: a listed record or the special row is a
// choice; an empty cell's key, which no record has, is none. A double click and a click take
// the row under the mouse, Enter the row chosen.
TEST(InterruptedDropDown, ClosingTakesAListedRecordOrTheSpecialRowEveryWay) {
  enum Close { kEnter, kClick, kDoubleClick };
  const struct {
    const char* what;
    bool emptyCell;
    bool specialRow;
    int row;  // the row clicked, -1 for the special row; unused for Enter
    Close close;
    bool taken;
    const char* text;  // the cell's text after
    Variant stored;
  } cases[] = {
      {"Enter on an empty cell", true, false, 0, kEnter, false, "", Variant::Null()},
      {"Enter on an empty cell shown as the special row", true, true, 0, kEnter, true, "(none)", Variant::Null()},
      {"a click on the special row", false, true, -1, kClick, true, "(none)", Variant::Null()},
      {"a click on a row", false, true, 2, kClick, true, "Cups", CatKey(10, 2)},
      {"a double click on a row", false, false, 1, kDoubleClick, true, "Tea", CatKey(10, 1)},
      {"a double click on an empty cell's row", true, false, 2, kDoubleClick, true, "Cups", CatKey(10, 2)},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    CategoryCell c;
    if (k.emptyCell) {
      c.d.db.Exec(QStringLiteral("UPDATE items SET CatID = NULL, Sub = NULL WHERE ID = 1"));
      c.d.items.Close();
      c.d.items.Open();
      c.UseLookup();
    }
    if (k.specialRow) {
      TSpecRowX& special = c.column->DropDownSpecRow();
      special.SetCellsText(QStringLiteral("(none)"));
      special.SetVisible(true);
    }
    TPopupDataGridX* list = c.Open();
    ASSERT_TRUE(list);
    QWidget* rows = list->viewport();
    // The special row stands under the titles, the records under it.
    const int first = k.specialRow ? 1 : 0;
    const QPoint at = CategoryCell::RowPoint(list, k.row + first);
    switch (k.close) {
      case kEnter: c.Key(Qt::Key_Return); break;
      case kClick: QTest::mouseClick(rows, Qt::LeftButton, {}, at); break;
      case kDoubleClick:
        QTest::mouseClick(rows, Qt::LeftButton, {}, at);
        if (list->isVisible()) QTest::mouseDClick(rows, Qt::LeftButton, {}, at);
        break;
    }
    QApplication::processEvents();
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(c.grid.AxisEditor()->ListVisible());
    EXPECT_EQ(c.grid.AxisEditor()->Text(), QString::fromUtf8(k.text));
    EXPECT_EQ(c.d.items.State() != dsBrowse, k.taken);
    if (c.d.items.State() != dsBrowse) c.d.items.Post();
    const Field* cat = c.d.items.FieldByName(QStringLiteral("CatID"));
    if (k.stored.IsNull()) EXPECT_TRUE(cat->IsNull()) << cat->AsString().toStdString();
    else EXPECT_TRUE(VarEqualsX(c.StoredKey(), k.stored));
  }
}

// A press held on the list while Esc closes it, then dragged over the grid and released on
// another cell: the grid got no press, so the release neither moves its current cell nor
// starts an edit; the cell keeps its record and the list opens again untouched.
TEST(InterruptedDropDown, APressCutOffByEscReleasedOverTheGridDoesNothingThere) {
  CategoryCell c;
  TPopupDataGridX* list = c.Open();
  ASSERT_TRUE(list);
  const int col = c.grid.Col();
  const int row = c.grid.Row();
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, CategoryCell::RowPoint(list, 2));
  ASSERT_TRUE(VarEqualsX(list->KeyValue(), CatKey(10, 2)));
  c.Key(Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, 1000));
  QWidget* view = c.grid.viewport();
  const QPoint other(15, view->height() / 2);
  for (int x = view->width() / 2; x > other.x(); x -= 40) QTest::mouseMove(view, QPoint(x, other.y()));
  QTest::mouseMove(view, other);
  QTest::mouseRelease(view, Qt::LeftButton, {}, other);
  QApplication::processEvents();
  EXPECT_FALSE(list->MouseTrackingActive());
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(c.grid.Col(), col);
  EXPECT_EQ(c.grid.Row(), row);
  EXPECT_EQ(c.d.items.State(), dsBrowse);
  EXPECT_EQ(c.grid.AxisEditor()->Text(), QStringLiteral("Kitchen"));
  TPopupDataGridX* again = c.Open();
  ASSERT_TRUE(again);
  EXPECT_TRUE(VarEqualsX(again->KeyValue(), CatKey(20, 1)));
  EXPECT_FALSE(again->MouseTrackingActive());
  c.Key(Qt::Key_Down);
  c.Key(Qt::Key_Return);
  EXPECT_TRUE(VarEqualsX(c.StoredKey(), CatKey(10, 1)));
}

// The chosen record deleted while the list shows its special row: Enter takes no key that
// names no record, the special row shown in its place or not.
TEST(InterruptedDropDown, EnterAfterTheChosenRecordWentWithTheSpecialRowShownTakesNoStaleKey) {
  for (const bool showIfNotInKeyList : {true, false}) {
    SCOPED_TRACE(showIfNotInKeyList ? "shown for a key not listed" : "not shown for it");
    CategoryCell c;
    TSpecRowX& special = c.column->DropDownSpecRow();
    special.SetCellsText(QStringLiteral("(none)"));
    special.SetShowIfNotInKeyList(showIfNotInKeyList);
    special.SetVisible(true);
    TPopupDataGridX* list = c.Open();
    ASSERT_TRUE(list);
    c.Key(Qt::Key_Down);
    c.Key(Qt::Key_Down);
    ASSERT_TRUE(VarEqualsX(list->KeyValue(), CatKey(10, 2)));
    c.d.cats.Delete();
    QApplication::processEvents();
    c.Key(Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    if (c.d.items.State() != dsBrowse) c.d.items.Post();
    const Variant stored = c.StoredKey();
    EXPECT_FALSE(VarEqualsX(stored, CatKey(10, 2))) << c.grid.AxisEditor()->Text().toStdString();
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// Keys with Alt that are the cell's or the user's text, not the window's mnemonic, while the
// list shows a moved choice in a window whose controls have mnemonics: an edit button's
// shortcut clicks that button and types nothing; a character typed with AltGr (Ctrl+Alt on
// one desktop, the group switch on another) searches the list, which stays open on it; a
// mnemonic naming the grid itself through its label closes the list untaken and leaves the
// cell editing.
TEST(InterruptedDropDown, AltKeysThatAreTheCellsOrTheUsersTextKeepToTheCell) {
  enum Way { kEditButton, kAltGrCtrlAlt, kAltGrGroupSwitch, kGridsLabel };
  const struct {
    Way way;
    const char* what;
  } ways[] = {{kEditButton, "an edit button's Alt+B"},
              {kAltGrCtrlAlt, "AltGr+S as Ctrl+Alt"},
              {kAltGrGroupSwitch, "AltGr+S as the group switch"},
              {kGridsLabel, "Alt+I, the grid's label's"}};
  for (const auto& k : ways) {
    SCOPED_TRACE(k.what);
    CategoryCell c({QStringLiteral("\u015bmietana")});
    int buttonClicks = 0;
    TEditButtonX* button = c.column->EditButtons().Add();
    button->SetStyle(ebsEllipsisX);
    button->SetVisible(true);
    button->SetShortCut(KeySequenceToShortCutX(QKeySequence(Qt::ALT | Qt::Key_B)));
    button->OnClick = [&](QObject*, bool& handled) {
      ++buttonClicks;
      handled = true;
    };
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* gridLabel = new QLabel(QStringLiteral("&Items"), &window);
    gridLabel->setBuddy(&c.grid);
    layout->addWidget(gridLabel);
    c.grid.setParent(&window);
    layout->addWidget(&c.grid);
    // The window names the same letters: the cell's keys are still the cell's.
    auto* save = new QPushButton(QStringLiteral("&Save"), &window);
    auto* browse = new QPushButton(QStringLiteral("&Browse"), &window);
    layout->addWidget(save);
    layout->addWidget(browse);
    int windowClicks = 0;
    QObject::connect(save, &QPushButton::clicked, [&] { ++windowClicks; });
    QObject::connect(browse, &QPushButton::clicked, [&] { ++windowClicks; });
    window.resize(640, 360);
    ASSERT_TRUE(ShowActive(&window));
    TPopupDataGridX* list = c.Open();
    ASSERT_TRUE(list);
    TDBAxisGridInplaceEdit* editor = c.grid.AxisEditor();
    c.Key(Qt::Key_Down);
    c.Key(Qt::Key_Down);
    ASSERT_EQ(editor->Text(), QStringLiteral("Cups"));
    const QString sAcute = QStringLiteral("\u015b");
    switch (k.way) {
      case kEditButton: QTest::keyClick(editor->Body(), Qt::Key_B, Qt::AltModifier); break;
      case kAltGrCtrlAlt:
        QTest::sendKeyEvent(QTest::Click, editor->Body(), Qt::Key_S, sAcute, Qt::ControlModifier | Qt::AltModifier);
        break;
      case kAltGrGroupSwitch:
        QTest::sendKeyEvent(QTest::Click, editor->Body(), Qt::Key_S, sAcute, Qt::GroupSwitchModifier);
        break;
      case kGridsLabel: QTest::keyClick(editor->Body(), Qt::Key_I, Qt::AltModifier); break;
    }
    QApplication::processEvents();
    // A button's mnemonic clicks it a moment later.
    ASSERT_TRUE(ServeTimersDue(std::chrono::milliseconds(300)));
    EXPECT_EQ(windowClicks, 0) << "a window's button took the key";
    switch (k.way) {
      case kEditButton:
        EXPECT_EQ(buttonClicks, 1);
        EXPECT_TRUE(list->isVisible());
        EXPECT_FALSE(editor->Text().contains(u'b', Qt::CaseInsensitive)) << editor->Text().toStdString();
        break;
      case kAltGrCtrlAlt:
      case kAltGrGroupSwitch:
        EXPECT_TRUE(list->isVisible());
        EXPECT_TRUE(editor->ListVisible());
        EXPECT_EQ(editor->Text(), QStringLiteral("\u015bmietana"));
        EXPECT_EQ(list->SelectedItemText(), QStringLiteral("\u015bmietana"));
        break;
      case kGridsLabel:
        EXPECT_FALSE(list->isVisible());
        EXPECT_FALSE(editor->ListVisible());
        EXPECT_EQ(editor->Text(), QStringLiteral("Kitchen"));
        EXPECT_TRUE(VarEqualsX(c.StoredKey(), CatKey(20, 1)));
        break;
    }
    if (editor->ListVisible()) c.Key(Qt::Key_Escape);
    c.grid.setParent(nullptr);
  }
}


// Alt+Enter is not the list's Enter: the open list keeps its moved choice, and no Enter of the
// grid closes it untaken with the cell. Enter then takes the choice.
TEST(InterruptedDropDown, AltEnterLeavesTheOpenListAsItIs) {
  CategoryCell c;
  TPopupDataGridX* list = c.Open();
  ASSERT_TRUE(list);
  TDBAxisGridInplaceEdit* editor = c.grid.AxisEditor();
  c.Key(Qt::Key_Down);
  c.Key(Qt::Key_Down);
  ASSERT_EQ(editor->Text(), QStringLiteral("Cups"));
  c.Key(Qt::Key_Return, Qt::AltModifier);
  QApplication::processEvents();
  EXPECT_TRUE(list->isVisible());
  EXPECT_TRUE(editor->ListVisible());
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->Text(), QStringLiteral("Cups"));
  EXPECT_EQ(list->SelectedItemText(), QStringLiteral("Cups"));
  c.Key(Qt::Key_Return);
  EXPECT_FALSE(list->isVisible());
  if (c.d.items.State() != dsBrowse) c.d.items.Post();
  EXPECT_TRUE(VarEqualsX(c.StoredKey(), CatKey(10, 2)));
}

}  // namespace
}  // namespace velmora::grid

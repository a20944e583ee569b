// Where a cell's drop-downs open: under the cell, their leading edges on the cell's, right to
// left too, and above the cell when the screen has no room below it; and what a pick list shows
// of entries in hard text.
#include "paint_fixture.h"

#include "grid/base/edits/calculator.h"
#include "grid/base/tools/drop_down_placement.h"
#include "grid/base/tools/mru_listbox.h"
#include "grid/base/tools/popup_listbox.h"
#include "grid/base/tools/popup_month_calendar.h"
#include "grid/base/tools/size_grip.h"

#include "data/field.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QScreen>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

class PlacedGrid : public EditingAxisGrid {
 public:
  PlacedGrid()
      : EditingAxisGrid(QStringLiteral("SELECT ID, Name, Price, Qty, State, Made FROM items ORDER BY ID"), 800,
                        [](AxisDb& d) {
                          d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Made DATETIME"));
                          d.db.Exec(QStringLiteral("UPDATE items SET Made = '2024-03-05 14:30:00' WHERE ID = 1"));
                        },
                        60) {}
};

TEST(CellListPlacement, UnderTheCellOnItsLeadingEdgeOrAboveItAtTheScreensFoot) {
  enum Kind { kPick, kCalendar, kCalculator };
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (const Kind kind : {kPick, kCalendar, kCalculator}) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
      for (const bool atFoot : {false, true}) {
        SCOPED_TRACE(testing::Message() << "kind " << int(kind) << (direction == Qt::RightToLeft ? ", rtl" : ", ltr")
                                        << (atFoot ? ", at the screen's foot" : ""));
        PlacedGrid g;
        g.grid.setLayoutDirection(direction);
        const char* field = kind == kPick ? "State" : kind == kCalendar ? "Made" : "Price";
        TAxisBarX* column = g.Column(field);
        // Seven rows high: more than the room below the cell when the grid stands at the foot.
        if (kind == kPick)
          column->PickList() = QStringList{QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("A"), QStringLiteral("B"),
                                           QStringLiteral("C"), QStringLiteral("D"), QString(20, QChar(u'W'))};
        if (kind == kCalculator) column->SetButtonStyle(cbsDropDown);
        ASSERT_TRUE(ShowActive(&g.grid));
        g.grid.move(screen.left() + 10, atFoot ? screen.bottom() - g.grid.frameGeometry().height() - 2 : screen.top() + 20);
        QApplication::processEvents();
        TDBAxisGridInplaceEdit* editor = g.Edit(column);
        ASSERT_TRUE(editor);
        g.Key(Qt::Key_Down, Qt::AltModifier);
        QWidget* list = editor->ActiveList();
        ASSERT_TRUE(list && list->isVisible());
        const QRect cell(editor->mapToGlobal(QPoint(0, 0)), editor->size());
        const QRect shown = list->frameGeometry();
        if (kind == kPick) {
          EXPECT_GT(shown.width(), cell.width());
        }
        if (direction == Qt::RightToLeft) {
          EXPECT_EQ(shown.right(), cell.right());
        } else {
          EXPECT_EQ(shown.left(), cell.left());
        }
        if (atFoot) {
          ASSERT_GT(shown.height(), screen.bottom() - cell.bottom());
          EXPECT_EQ(shown.bottom() + 1, cell.top());
        } else {
          EXPECT_EQ(shown.top(), cell.bottom() + 1);
        }
        EXPECT_TRUE(screen.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
        g.Key(Qt::Key_Escape);
      }
    }
  }
}

// Entries in hard text (Chinese whose GBK second byte is a backslash or a brace, a trademark
// sign, an emoji): the cell's own entry is the chosen one on opening, every entry fits the list's
// width, and the one taken is stored as it reads; and so it is found again on the next opening.
TEST(CellListPlacement, HardTextEntriesAreFoundShownWholeAndStoredAsTheyRead) {
  const QString backslash = QStringLiteral("乗俓僜");  // each GBK second byte a backslash
  const QString braces = QStringLiteral("亄倉");        // GBK second bytes '{' and '}'
  const QString mixed = backslash + QStringLiteral("™😀");
  PlacedGrid g;
  g.d.db.Exec(QStringLiteral("UPDATE items SET Name = ? WHERE ID = 1"), {Variant(mixed)});
  g.d.items.Close();
  g.d.items.Open();
  TAxisBarX* name = g.Column("Name");
  name->PickList() = QStringList{braces, mixed, QStringLiteral("™"), QStringLiteral("😀😀😀😀😀😀😀😀😀😀")};
  TDBAxisGridInplaceEdit* editor = g.Edit(name);
  ASSERT_TRUE(editor);
  ASSERT_EQ(editor->Text(), mixed);
  g.Key(Qt::Key_Down, Qt::AltModifier);
  TPopupListboxX* list = editor->PickListBox();
  ASSERT_TRUE(list && list->isVisible());
  EXPECT_EQ(list->ItemIndex(), 1);
  const QFontMetrics metrics(list->font());
  for (int i = 0; i < list->Count(); ++i)
    EXPECT_GE(list->viewport()->width(), metrics.horizontalAdvance(list->ItemText(i))) << i;
  g.Key(Qt::Key_Up);
  g.Key(Qt::Key_Return);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(editor->Text(), braces);
  if (g.d.items.State() != dsBrowse) g.d.items.Post();
  EXPECT_EQ(g.d.db.Text(QStringLiteral("SELECT Name FROM items WHERE ID = 1")), braces);
  g.Key(Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(list->ItemIndex(), 0);
  g.Key(Qt::Key_Escape);
}

// A pick list longer than its rows shows a scroll bar; its widest entry still fits the rows beside
// the bar, on the first opening as on the next.
TEST(CellListPlacement, TheWidestEntryFitsBesideTheScrollBar) {
  for (const int rows : {3, 7}) {
    SCOPED_TRACE(rows);
    PlacedGrid g;
    TAxisBarX* state = g.Column("State");
    QStringList picks;
    for (int i = 0; i < 9; ++i) picks << QStringLiteral("p%1").arg(i);
    picks << QString(30, QChar(u'W'));
    state->PickList() = picks;
    state->DropDownRows = unsigned(rows);
    TDBAxisGridInplaceEdit* editor = g.Edit(state);
    ASSERT_TRUE(editor);
    for (int opening = 0; opening < 2; ++opening) {
      g.Key(Qt::Key_Down, Qt::AltModifier);
      TPopupListboxX* list = editor->PickListBox();
      ASSERT_TRUE(list && list->isVisible());
      QApplication::processEvents();
      const QFontMetrics metrics(list->font());
      EXPECT_GE(list->viewport()->width(), metrics.horizontalAdvance(picks.last())) << "opening " << opening;
      g.Key(Qt::Key_Escape);
    }
  }
}

// Hard text committed by an input method while the pick list is open: the entry it begins is
// chosen and completes the cell's text, and Enter stores that entry as it reads.
TEST(CellListPlacement, HardTextCommittedIntoAnOpenPickListChoosesItsEntry) {
  const struct {
    const char* name;
    QString commit;
    QString entry;
  } cases[] = {
      {"a backslash byte", QStringLiteral("乗"), QStringLiteral("乗俓僜™")},
      {"brace bytes", QStringLiteral("亄"), QStringLiteral("亄倉")},
      {"an emoji", QStringLiteral("😀"), QStringLiteral("😀 smile")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlacedGrid g;
    TAxisBarX* name = g.Column("Name");
    name->PickList() = QStringList{QStringLiteral("Kettle"), QStringLiteral("乗俓僜™"), QStringLiteral("亄倉"),
                                   QStringLiteral("😀 smile")};
    TDBAxisGridInplaceEdit* editor = g.Edit(name);
    ASSERT_TRUE(editor);
    g.Key(Qt::Key_Down, Qt::AltModifier);
    TPopupListboxX* list = editor->PickListBox();
    ASSERT_TRUE(list && list->isVisible());
    editor->SelectAll();
    QInputMethodEvent commit;
    commit.setCommitString(c.commit);
    QApplication::sendEvent(editor->Body(), &commit);
    EXPECT_EQ(editor->Text(), c.entry);
    ASSERT_GE(list->ItemIndex(), 0);
    EXPECT_EQ(list->ItemText(list->ItemIndex()), c.entry);
    g.Key(Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    if (g.d.items.State() != dsBrowse) g.d.items.Post();
    EXPECT_EQ(g.d.db.Text(QStringLiteral("SELECT Name FROM items WHERE ID = 1")), c.entry);
  }
}

// The recent values under the cell, or above the cell's text when the grid stands at the screen's foot
// and the box would not fit below; on the screen either way, right to left too.
TEST(CellListPlacement, RecentValuesStandUnderTheTextOrAboveItAtTheScreensFoot) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QStringList values;
  for (int i = 0; i < 7; ++i) values << QStringLiteral("Kettle %1").arg(i);
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    for (const bool atFoot : {false, true}) {
      SCOPED_TRACE(testing::Message() << (direction == Qt::RightToLeft ? "rtl" : "ltr") << (atFoot ? ", foot" : ""));
      PlacedGrid g;
      g.grid.setLayoutDirection(direction);
      ASSERT_TRUE(ShowActive(&g.grid));
      g.grid.move(screen.left() + 10, atFoot ? screen.bottom() - g.grid.frameGeometry().height() - 2 : screen.top() + 20);
      QApplication::processEvents();
      TDBAxisGridInplaceEdit* editor = g.EditRemembering(g.Column("Name"), values);
      ASSERT_TRUE(editor);
      g.Keys(QStringLiteral("K"));
      QWidget* box = editor->MRUListBox();
      ASSERT_TRUE(box && box->isVisible());
      const QRect cell(editor->mapToGlobal(QPoint(0, 0)), editor->size());
      const QRect shown = box->frameGeometry();
      EXPECT_TRUE(screen.contains(shown));
      if (atFoot) {
        // Above the text, which it stands on as it stands under it.
        ASSERT_GT(shown.height(), screen.bottom() - cell.bottom());
        EXPECT_LT(shown.bottom(), editor->mapToGlobal(editor->GetEditRect().topLeft()).y());
      } else {
        EXPECT_GE(shown.top(), cell.bottom());
      }
      g.Key(Qt::Key_Escape);
    }
  }
}

// The widest entry fits the rows whatever else sizes the list: a width of the column's own
// narrower than the entry, as many entries as rows (no bar), right to left (the bar on the left).
TEST(CellListPlacement, TheWidestEntryFitsWhateverSizesTheList) {
  const struct {
    const char* name;
    int entries;
    int width;
    Qt::LayoutDirection direction;
  } cases[] = {
      {"a narrow width of its own, a bar", 10, 40, Qt::LeftToRight},
      {"as many entries as rows", 7, 0, Qt::LeftToRight},
      {"right to left, a bar", 10, 0, Qt::RightToLeft},
      {"right to left, a narrow width of its own", 10, 40, Qt::RightToLeft},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlacedGrid g;
    g.grid.setLayoutDirection(c.direction);
    TAxisBarX* state = g.Column("State");
    QStringList picks;
    for (int i = 1; i < c.entries; ++i) picks << QStringLiteral("p%1").arg(i);
    picks << QString(30, QChar(u'W'));
    state->PickList() = picks;
    state->DropDownRows = 7;
    state->SetDropDownWidth(c.width);
    TDBAxisGridInplaceEdit* editor = g.Edit(state);
    ASSERT_TRUE(editor);
    g.Key(Qt::Key_Down, Qt::AltModifier);
    TPopupListboxX* list = editor->PickListBox();
    ASSERT_TRUE(list && list->isVisible());
    QApplication::processEvents();
    const QFontMetrics metrics(list->font());
    EXPECT_GE(list->viewport()->width(), metrics.horizontalAdvance(picks.last()));
    // Every entry is in view at once when there are no more entries than rows.
    if (c.entries <= 7) {
      EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(list->model()->index(c.entries - 1, 0))));
    }
    g.Key(Qt::Key_Escape);
  }
}

// A cell low on the screen with more recent values than fit above its text: the box opens above,
// cut to whole rows, and stays on the text's top edge while typing fills it anew.
TEST(CellListPlacement, RecentValuesCutAboveTheTextStayOnItWhileTyping) {
  QStringList values;
  for (int i = 0; i < 400; ++i) values << QStringLiteral("item %1").arg(i);
  PlacedGrid g;
  ASSERT_TRUE(ShowActive(&g.grid));
  TAxisBarX* name = g.Column("Name");
  name->MRUList().SetRows(1000);
  TDBAxisGridInplaceEdit* editor = g.EditRemembering(name, values);
  ASSERT_TRUE(editor);
  g.Keys(QStringLiteral("i"));
  TMRUListboxX* box = editor->MRUListBox();
  ASSERT_TRUE(box && box->isVisible());
  const int row = box->ItemHeight(), border = box->GetBorderHeight();
  ASSERT_GT(row, 2);
  const auto textTop = [&] { return editor->mapToGlobal(editor->GetEditRect().topLeft()).y(); };
  // Low on the work area, the room above half a row more than whole rows.
  const QRect work = g.grid.screen()->availableGeometry();
  int top = work.top() + work.height() * 3 / 4;
  top += (row / 2 - (top - work.top() - border) % row + row) % row;
  g.grid.move(g.grid.pos() + QPoint(0, top - textTop()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textTop() == top; }));
  editor->SelectAll();
  for (const Qt::Key key : {Qt::Key_I, Qt::Key_T, Qt::Key_E}) {
    g.Key(key);
    ASSERT_TRUE(box->isVisible()) << key;
    EXPECT_EQ(box->SizeGrip()->Position(), gcTopRightX) << key;
    EXPECT_EQ((box->height() - border) % row, 0) << key;
    EXPECT_EQ(box->y() + box->height(), top) << key;
    EXPECT_GE(box->y(), work.top()) << key;
  }
  g.Key(Qt::Key_Escape);
}

}  // namespace
}  // namespace velmora::grid

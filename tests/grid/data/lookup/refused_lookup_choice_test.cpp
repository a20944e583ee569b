// A record chosen in a lookup cell's list that the grid's record refuses: the record will not
// enter edit, or the column's update hook raises while the key is written.
#include "tests/grid/base/axis/paint_fixture.h"

#include "grid/data/lookup/db_lookup_grid_column.h"
#include "grid/data/lookup/popup_data_grid.h"

#include "grid/base/axis/axis_inplace_edit.h"
#include "grid/base/tools/error_reporter.h"

#include "data/data_types.h"
#include "data/field.h"

#include <QApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

class RefusingLookupCell : public EditingAxisGrid {
 public:
  RefusingLookupCell()
      : EditingAxisGrid(QStringLiteral("SELECT ID, Name, CatID, Sub FROM items ORDER BY ID"), 600, [](AxisDb& d) {
          RegisterLookupGridsX();
          d.cats.Open();
        }) {
    column = Column("CatID");
    TDBLookupDataX& l = column->LookupParams();
    l.SetKeyFieldNames(QStringLiteral("CatID;Sub"));
    l.SetLookupDataSet(&d.cats);
    l.SetLookupKeyFieldNames(QStringLiteral("Code;Sub"));
    l.SetLookupDisplayFieldName(QStringLiteral("Title"));
  }
  TAxisBarX* column = nullptr;
};

// Taken by Enter, by Alt+Up or by a click on its row: the refusal is told once, the record keeps
// its category, and the editor stays on the cell with the keyboard.
TEST(RefusedLookupChoice, IsToldOnceAndTheRecordKeepsItsKey) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  enum Way { kEnter, kAltUp, kClick };
  enum Refusal { kEditRefused, kHookRaises, kKeyReadOnly };
  for (const Refusal refusal : {kEditRefused, kHookRaises, kKeyReadOnly}) {
    const bool hook = refusal == kHookRaises;
    for (const Way way : {kEnter, kAltUp, kClick}) {
      SCOPED_TRACE(testing::Message() << "refusal " << int(refusal) << ", way " << int(way));
      errors.clear();
      RefusingLookupCell c;
      Subscription refuseEdit;
      if (refusal == kKeyReadOnly) {
        // One field of the two-part key cannot be written: the choice is silently not taken.
        c.d.items.FieldByName(QStringLiteral("Sub"))->SetReadOnly(true);
      } else if (hook) {
        c.column->OnUpdateData = [](TAxisBarX*, QString&, Variant&, bool&, bool&) {
          throw DataSetError(QStringLiteral("Not now"));
        };
      } else {
        refuseEdit = c.d.items.BeforeEdit.Subscribe([](DataSet&) { throw DataSetError(QStringLiteral("Not now")); });
      }
      TDBAxisGridInplaceEdit* editor = c.Edit(c.column);
      ASSERT_TRUE(editor);
      ASSERT_EQ(editor->Text(), QStringLiteral("Kitchen"));
      c.Key(Qt::Key_Down, Qt::AltModifier);
      QApplication::processEvents();
      auto* list = dynamic_cast<TPopupDataGridX*>(editor->ActiveList());
      if (!list || !list->isVisible()) {
        // A cell that cannot take a key may open no list at all.
        EXPECT_EQ(refusal, kKeyReadOnly);
        EXPECT_TRUE(errors.isEmpty());
        continue;
      }
      if (way == kClick) {
        const QPoint row(20, list->TitleHeight() + 2 * list->RowPitch() + list->RowPitch() / 2);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
      } else {
        c.Key(Qt::Key_Down);
        c.Key(Qt::Key_Down);
        if (way == kEnter) c.Key(Qt::Key_Return);
        else c.Key(Qt::Key_Up, Qt::AltModifier);
      }
      QApplication::processEvents();
      EXPECT_FALSE(list->isVisible());
      EXPECT_FALSE(editor->ListVisible());
      EXPECT_EQ(errors, refusal == kKeyReadOnly ? QStringList() : QStringList{QStringLiteral("Not now")});
      EXPECT_EQ(c.d.items.FieldByName(QStringLiteral("CatID"))->AsInteger(), 20);
      EXPECT_EQ(c.d.items.FieldByName(QStringLiteral("Sub"))->AsInteger(), 1);
      EXPECT_EQ(c.grid.AxisEditor(), editor);
      EXPECT_TRUE(editor->isVisible());
      EXPECT_TRUE(editor->Body()->hasFocus());
      EXPECT_EQ(c.d.items.RecNo(), 1);
      // A record that would not enter edit holds nothing of the choice, and the cell shows so;
      // a choice the hook refused stays typed in the cell, as refused typing does.
      EXPECT_EQ(editor->Text(), hook ? QStringLiteral("Cups") : QStringLiteral("Kitchen"));
      c.column->OnUpdateData = nullptr;
      refuseEdit.Reset();
      if (c.d.items.State() != dsBrowse) c.d.items.Cancel();
    }
  }
  SetErrorReporter(previous);
}

}  // namespace
}  // namespace velmora::grid

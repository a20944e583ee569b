// A record chosen in a lookup cell's list whose writing frees the grid (its window closed on the
// value), deletes the cell's column or hides the grid: by the column's write handler, by a listener of the
// record's change, or by a listener of the record entering edit.
#include "tests/grid/base/axis/paint_fixture.h"

#include "grid/data/lookup/db_lookup_grid_column.h"
#include "grid/data/lookup/popup_data_grid.h"

#include "grid/base/axis/axis_inplace_edit.h"
#include "grid/base/tools/error_reporter.h"

#include "data/data_types.h"
#include "data/field.h"

#include <QApplication>
#include <QPointer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::grid {
namespace {

// Taken by Enter, by Alt+Up or by a click on its row: the closing ends without reaching the
// freed grid, editor or column, and the records can still end their edit.
TEST(LookupChoiceWriteFrees, TheClosingEndsWithoutTheFreedGridOrColumn) {
  // Every message the error reporter receives during all runs lands here; the check at the end
  // wants none, so a strike must never be reported as an error.
  QStringList errors;
  // SetErrorReporter hands back the reporter it replaces, which is put back at the very end.
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  enum class Way { Enter, AltUp, Click };
  enum class Strike { HandlerFreesGrid, ListenerFreesGrid, EditStartFreesGrid, HandlerDeletesColumn, HandlerHidesGrid };
  // Five strikes times three ways of choosing make fifteen runs, each with its own database, grid
  // and subscriptions.
  for (const Strike strike : {Strike::HandlerFreesGrid, Strike::ListenerFreesGrid, Strike::EditStartFreesGrid,
                              Strike::HandlerDeletesColumn, Strike::HandlerHidesGrid}) {
    for (const Way way : {Way::Enter, Way::AltUp, Way::Click}) {
      SCOPED_TRACE(testing::Message() << "strike " << int(strike) << ", way " << int(way));
      RegisterLookupGridsX();
      AxisDb d;
      d.cats.Open();
      d.items.SetSql(QStringLiteral("SELECT ID, Name, CatID, Sub FROM items ORDER BY ID"));
      // The grid is held in a unique_ptr so a strike can free it with reset; the lambdas test it
      // for null afterwards.
      auto grid = std::make_unique<PaintGrid>();
      grid->SetDataSource(&d.source);
      d.items.Open();
      grid->ShowRecords(1);
      grid->SetOptions(grid->GridOptions() | goEditing);
      grid->resize(600, 120);
      TAxisBarX* column = grid->GetFieldAxisBars(QStringLiteral("CatID"));
      ASSERT_TRUE(column);
      TDBLookupDataX& l = column->LookupParams();
      l.SetKeyFieldNames(QStringLiteral("CatID;Sub"));
      l.SetLookupDataSet(&d.cats);
      l.SetLookupKeyFieldNames(QStringLiteral("Code;Sub"));
      l.SetLookupDisplayFieldName(QStringLiteral("Title"));
      const int columnCount = grid->Columns().Count();
      // The choice's writes happen only after armed is set, so opening the editor and moving
      // through the list never strike.
      bool armed = false;
      int ran = 0;
      const auto hit = [&] {
        // Because ran is raised before striking, any later write or edit start in the same run
        // does nothing, which keeps ran at exactly one.
        if (!armed || !grid || ran > 0) return;
        ++ran;
        if (strike == Strike::HandlerDeletesColumn) grid->Columns().Delete(column->Index());
        else if (strike == Strike::HandlerHidesGrid) grid->hide();
        else grid.reset();
      };
      // These three strikes come through the column's write handler; the other two come through
      // the data source's listeners below.
      if (strike == Strike::HandlerFreesGrid || strike == Strike::HandlerDeletesColumn || strike == Strike::HandlerHidesGrid)
        column->OnUpdateData = [&](TAxisBarX*, QString&, Variant&, bool&, bool&) { hit(); };
      const Subscription changed = d.source.OnDataChange.Subscribe([&](DataSource&, Field*) {
        if (strike == Strike::ListenerFreesGrid) hit();
      });
      const Subscription editing = d.source.OnStateChange.Subscribe([&](DataSource&) {
        // Only the move of items into dsEdit strikes, so other state changes pass.
        if (strike == Strike::EditStartFreesGrid && d.items.State() == dsEdit) hit();
      });
      ASSERT_TRUE(ShowActive(grid.get()));
      grid->setFocus();
      // The grid's column coordinate is one past the column's index; row 1 is the first item.
      grid->MoveCurrentCell(column->Index() + 1, 1, true, true, true);
      grid->ShowEditor();
      TDBAxisGridInplaceEdit* editor = grid->AxisEditor();
      ASSERT_TRUE(editor);
      // A QPointer to the body tells whether the editor survived each key, so later keys skip a
      // freed body.
      const QPointer<QWidget> body(editor->Body());
      body->setFocus();
      ASSERT_EQ(editor->Text(), QStringLiteral("Kitchen"));
      // Alt+Down opens the list, and processEvents lets it show before ActiveList is read.
      QTest::keyClick(body, Qt::Key_Down, Qt::AltModifier);
      QApplication::processEvents();
      auto* list = dynamic_cast<TPopupDataGridX*>(editor->ActiveList());
      ASSERT_TRUE(list && list->isVisible());
      if (way == Way::Click) {
        // This is the centre of the third row under the titles: with a title height of 20 and a
        // pitch of 18, y = 20 + 36 + 9 = 65.
        const QPoint row(20, list->TitleHeight() + 2 * list->RowPitch() + list->RowPitch() / 2);
        const QPointer<QWidget> viewport(list->viewport());
        armed = true;
        QTest::mousePress(viewport, Qt::LeftButton, {}, row);
        // If the press freed the viewport, the release goes to this local widget, so the test
        // touches nothing that was freed.
        QWidget standIn;
        QTest::mouseRelease(viewport ? viewport.data() : &standIn, Qt::LeftButton, {}, row);
      } else {
        // Two Downs move the choice from Kitchen to the third record, the same row the click
        // picks.
        QTest::keyClick(body, Qt::Key_Down);
        QTest::keyClick(body, Qt::Key_Down);
        armed = true;
        if (way == Way::Enter) {
          QTest::keyPress(body, Qt::Key_Return);
          // The release is sent only if the press left the body alive.
          if (body) QTest::keyRelease(body, Qt::Key_Return);
        } else {
          QTest::keyPress(body, Qt::Key_Up, Qt::AltModifier);
          if (body) QTest::keyRelease(body, Qt::Key_Up, Qt::AltModifier);
        }
      }
      QApplication::processEvents();
      EXPECT_EQ(ran, 1);
      if (strike == Strike::HandlerHidesGrid) {
        // Hiding keeps the grid alive, so it must still exist and only be invisible.
        ASSERT_TRUE(grid);
        EXPECT_FALSE(grid->isVisible());
        // Shown again, the cell's list opens as before (whether the window is active again after
        // a popup is the platform's).
        grid->show();
        // The editor is reopened only once the window is exposed again, so the list's opening is
        // tested on a shown grid.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        grid->activateWindow();
        grid->setFocus();
        grid->ShowEditor();
        TDBAxisGridInplaceEdit* again = grid->AxisEditor();
        ASSERT_TRUE(again && again->isVisible());
        QTest::keyClick(again->Body(), Qt::Key_Down, Qt::AltModifier);
        EXPECT_TRUE(again->ListVisible());
        QTest::keyClick(again->Body(), Qt::Key_Escape);
      } else if (strike == Strike::HandlerDeletesColumn) {
        ASSERT_TRUE(grid);
        // After the deletion the grid has one column fewer than before the run.
        EXPECT_EQ(grid->Columns().Count(), columnCount - 1);
        // If an editor is still showing, Esc closes its list so the record can be cancelled below.
        if (TDBAxisGridInplaceEdit* now = grid->AxisEditor(); now && now->isVisible() && now->Body())
          QTest::keyClick(now->Body(), Qt::Key_Escape);
      } else {
        // The three remaining strikes free the grid, so nothing is left.
        EXPECT_FALSE(grid);
      }
      // The chosen record may still be in edit; cancelling it must bring items back to browse.
      if (d.items.State() != dsBrowse) d.items.Cancel();
      EXPECT_EQ(d.items.State(), dsBrowse);
      grid.reset();
    }
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
  SetErrorReporter(previous);
}

}  // namespace
}  // namespace velmora::grid

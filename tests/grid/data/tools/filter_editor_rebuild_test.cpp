// The filter row's editor across a rebuild of its text box and the steps around it: the grid's
// flat style turned while the editor's list is open or a part of its text is selected, a column
// hidden and shown under it, a filter the dataset refuses, the dataset reopened while the user
// types.
#include "tests/grid/data/tools/filter_row_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/tools/st_grid_filter.h"

#include "grid/base/edits/combo_box.h"
#include "grid/base/tools/popup_listbox.h"

#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <stdexcept>

namespace velmora::grid {
namespace {

class FilterEditorRebuild : public FilterRowGrid {
 protected:
  void OpenFilterCell(const char* name) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, FilterCell(name).center());
    QApplication::processEvents();
  }
  TDBComboBoxX* Edit() { return grid.STFilter().FilterEdit(); }
  QLineEdit* Line() { return Edit()->LineBody(); }
  bool EditorSeen() { return Edit() && Edit()->isVisible(); }
  QString EditColumn() {
    if (!grid.STFilter().FilterEditActive()) return QStringLiteral("<none>");
    return grid.GetColumn(grid.STFilter().FilterEditColumn())->FieldName();
  }
};

// The flat style turned while the list is open: the list stays open and worked by the keys, and
// the value chosen lands in the editor, which keeps the focus.
TEST_F(FilterEditorRebuild, TheOpenListOutlivesATurnOfTheFlatStyle) {
  for (const bool flat : {true, false}) {
    SCOPED_TRACE(flat ? "to flat" : "to not flat");
    OpenFilterCell("Name");
    ASSERT_TRUE(EditorSeen());
    Line()->selectAll();
    QTest::keyClicks(EditBody(), QStringLiteral("x"));
    QTest::keyClick(EditBody(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Edit()->ListDropped());
    TPopupListboxX* list = Edit()->PopupListbox();
    grid.SetFlat(flat);
    QApplication::processEvents();
    ASSERT_TRUE(Edit()->ListDropped());
    EXPECT_TRUE(list->isVisible());
    // A user's keys go to the open list, which hands them to the editor.
    const int before = list->ItemIndex();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_NE(list->ItemIndex(), before);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(Edit()->ListDropped());
    EXPECT_EQ(Edit()->Text(), QStringLiteral("x"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return EditBody()->hasFocus(); }));
    QTest::keyClicks(EditBody(), QStringLiteral("y"));
    QTest::keyClick(EditBody(), Qt::Key_Return);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(Col("Name")->STFilter().ExpressionText(), Edit()->Text());
    grid.STFilter().ClearFilter();
    QApplication::processEvents();
  }
}

// A part of the text selected by Shift+arrows keeps its selection and its caret end across a
// turn of the flat style: the next Shift+arrow grows the same selection.
TEST_F(FilterEditorRebuild, ASelectionKeepsItsCaretEndAcrossATurnOfTheFlatStyle) {
  OpenFilterCell("Name");
  ASSERT_TRUE(EditorSeen());
  Line()->selectAll();
  QTest::keyClicks(EditBody(), QStringLiteral("abcdef"));
  QTest::keyClick(EditBody(), Qt::Key_F2);
  QTest::keyClick(EditBody(), Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(EditBody(), Qt::Key_Left, Qt::ShiftModifier);
  ASSERT_EQ(Line()->selectedText(), QStringLiteral("ef"));
  ASSERT_EQ(Line()->cursorPosition(), 4);
  grid.SetFlat(!grid.Flat());
  QApplication::processEvents();
  EXPECT_EQ(Line()->selectedText(), QStringLiteral("ef"));
  EXPECT_EQ(Line()->cursorPosition(), 4);
  ASSERT_TRUE(QTest::qWaitFor([&] { return EditBody()->hasFocus(); }));
  QTest::keyClick(EditBody(), Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(Line()->selectedText(), QStringLiteral("def"));
  EXPECT_TRUE(Edit()->Modified());
}

// The editor's column hidden: the editor closes, its text goes to the column, and shown again the
// column gets no editor back by itself. Another column hidden: the editor follows its cell.
TEST_F(FilterEditorRebuild, HidingAColumnClosesOrMovesTheEditor) {
  OpenFilterCell("Price");
  ASSERT_TRUE(EditorSeen());
  Line()->selectAll();
  QTest::keyClicks(EditBody(), QStringLiteral(">3"));
  Col("Name")->SetVisible(false);
  QApplication::processEvents();
  ASSERT_TRUE(EditorSeen());
  EXPECT_EQ(Edit()->geometry(), FilterCell("Price").translated(1, 0));
  EXPECT_EQ(Edit()->Text(), QStringLiteral(">3"));
  Col("Name")->SetVisible(true);
  QApplication::processEvents();
  EXPECT_EQ(Edit()->geometry(), FilterCell("Price").translated(1, 0));
  Col("Price")->SetVisible(false);
  QApplication::processEvents();
  EXPECT_FALSE(EditorSeen());
  EXPECT_EQ(Col("Price")->STFilter().ExpressionText(), QStringLiteral(">3"));
  EXPECT_EQ(EditColumn(), QStringLiteral("<none>"));
  Col("Price")->SetVisible(true);
  QApplication::processEvents();
  EXPECT_FALSE(EditorSeen());
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
  // Its filter turned off works as the column hidden.
  OpenFilterCell("Qty");
  ASSERT_TRUE(EditorSeen());
  Line()->selectAll();
  QTest::keyClicks(EditBody(), QStringLiteral("<9"));
  Col("Qty")->STFilter().SetVisible(false);
  QApplication::processEvents();
  EXPECT_FALSE(EditorSeen());
  EXPECT_EQ(Col("Qty")->STFilter().ExpressionText(), QStringLiteral("<9"));
}

// A filter refused while it is applied (by the apply handler, or by the dataset for a field it
// does not have): the error reaches the user once, the records stay as they were, and the editor
// has its cell, its text and the focus again; with the refusal gone, Enter filters.
TEST_F(FilterEditorRebuild, ARefusedApplyLeavesTheEditorToTypeOn) {
  struct Case {
    const char* what;
    std::function<void(RecordingGrid&)> refuse;
    std::function<void(RecordingGrid&)> allow;
  };
  const Case cases[] = {
      {"the apply handler throws",
       [](RecordingGrid& g) {
         g.STFilter().OnApplyFilter = [](TCustomDBGridX*) {
           throw std::runtime_error("the dataset refuses this filter");
         };
       },
       [](RecordingGrid& g) { g.STFilter().OnApplyFilter = nullptr; }},
      {"the dataset has no such field",
       [](RecordingGrid& g) { g.GetFieldColumns(QStringLiteral("Qty"))->STFilter().DataField = QStringLiteral("NoSuch"); },
       [](RecordingGrid& g) { g.GetFieldColumns(QStringLiteral("Qty"))->STFilter().DataField.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errors.clear();
    c.refuse(grid);
    OpenFilterCell("Qty");
    ASSERT_TRUE(EditorSeen());
    Line()->selectAll();
    QTest::keyClicks(EditBody(), QStringLiteral(">=10"));
    QTest::keyClick(EditBody(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(errors.size(), 1) << errors.join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(Col("Qty")->STFilter().ExpressionText(), QStringLiteral(">=10"));
    ASSERT_TRUE(d.items.Active());
    EXPECT_EQ(d.items.RecordCount(), 20);
    ASSERT_TRUE(EditorSeen());
    EXPECT_EQ(Edit()->geometry(), FilterCell("Qty").translated(1, 0));
    EXPECT_EQ(Edit()->Text(), QStringLiteral(">=10"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return EditBody()->hasFocus(); }));
    c.allow(grid);
    QTest::keyClick(EditBody(), Qt::Key_Return);
    EXPECT_EQ(d.items.RecordCount(), 8);
    grid.STFilter().ClearFilter();
    grid.STFilter().ApplyFilterNow();
    QApplication::processEvents();
  }
}

// The dataset closed and opened again while the user types in a designed column's cell: the
// editor keeps the text, and Enter filters the reopened records.
TEST_F(FilterEditorRebuild, ADatasetReopenedUnderTheEditorKeepsTheTypedText) {
  for (const char* name : {"ID", "Name", "Price", "Qty"}) grid.DBColumns().AddColumn()->SetFieldName(name);
  QApplication::processEvents();
  OpenFilterCell("Qty");
  ASSERT_TRUE(EditorSeen());
  Line()->selectAll();
  QTest::keyClicks(EditBody(), QStringLiteral(">=10"));
  d.items.Close();
  QApplication::processEvents();
  d.items.Open();
  QApplication::processEvents();
  ASSERT_TRUE(EditorSeen());
  EXPECT_EQ(Edit()->geometry(), FilterCell("Qty").translated(1, 0));
  EXPECT_EQ(Edit()->Text(), QStringLiteral(">=10"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return EditBody()->hasFocus(); }));
  QTest::keyClick(EditBody(), Qt::Key_Return);
  EXPECT_EQ(d.items.RecordCount(), 8);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// An input method's composition under way when the flat style turns: what the method commits
// next lands in the editor's text.
TEST_F(FilterEditorRebuild, AnInputMethodCommitAfterATurnOfTheFlatStyleLandsInTheText) {
  OpenFilterCell("Name");
  ASSERT_TRUE(EditorSeen());
  Line()->selectAll();
  QTest::keyClicks(EditBody(), QStringLiteral("a"));
  QInputMethodEvent preedit(QStringLiteral("ni"), {});
  QApplication::sendEvent(EditBody(), &preedit);
  grid.SetFlat(!grid.Flat());
  QApplication::processEvents();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == EditBody(); }));
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("你"));
  QApplication::sendEvent(QApplication::focusWidget(), &commit);
  EXPECT_EQ(Edit()->Text(), QString::fromUtf8("a你"));
}

// The grid hidden while the editor's list is open: no list is left floating over the desktop,
// and shown again the editor is worked from the keyboard alone.
TEST_F(FilterEditorRebuild, HidingTheGridClosesTheEditorsOpenList) {
  OpenFilterCell("Name");
  ASSERT_TRUE(EditorSeen());
  Line()->selectAll();
  QTest::keyClicks(EditBody(), QStringLiteral("item"));
  QTest::keyClick(EditBody(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(Edit()->ListDropped());
  TPopupListboxX* list = Edit()->PopupListbox();
  grid.hide();
  QApplication::processEvents();
  EXPECT_FALSE(list->isVisible());
  EXPECT_FALSE(Edit()->ListDropped());
  ASSERT_TRUE(ShowActive(&grid));
  QApplication::processEvents();
  EXPECT_FALSE(list->isVisible());
  if (EditorSeen()) {
    EXPECT_EQ(Edit()->Text(), QStringLiteral("item"));
    QTest::keyClick(EditBody(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(Edit()->ListDropped());
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(Edit()->ListDropped());
  }
}

// A window's button worked by its mnemonic while the user still types in the filter row applies
// what was typed, as a click on it does.
TEST(FilterEditorMnemonic, AButtonsMnemonicAppliesTheTypedText) {
  GridDb d{20};
  d.items.Open();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* grid = new RecordingGrid;
  layout->addWidget(grid);
  auto* apply = new QPushButton(QStringLiteral("&Apply"));
  layout->addWidget(apply);
  grid->SetDataSource(&d.source);
  grid->STFilter().SetLocal(true);
  grid->STFilter().SetVisible(true);
  QObject::connect(apply, &QPushButton::clicked, grid, [grid] { grid->STFilter().ApplyFilterNow(); });
  window.resize(700, 400);
  ASSERT_TRUE(ShowActive(&window));
  QApplication::processEvents();
  TColumnX* qty = grid->GetFieldColumns(QStringLiteral("Qty"));
  const QRect cell = grid->CellRect(qty->Index() + grid->IndicatorOffset(), grid->TitleOffset() - 1);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  QApplication::processEvents();
  QWidget* body = grid->STFilter().FilterEdit()->Body();
  ASSERT_TRUE(QTest::qWaitFor([&] { return body->hasFocus(); }));
  QTest::keyClicks(body, QStringLiteral(">=10"));
  // Through the window, as the desktop delivers the key.
  QTest::keyClick(window.windowHandle(), Qt::Key_A, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return d.items.RecordCount() == 8; }));
  EXPECT_EQ(qty->STFilter().ExpressionText(), QStringLiteral(">=10"));
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// Up in the editor's open list never lands on the list's first row, from the second row or over
// the separator; Down from nothing chosen and the mouse still reach it.
TEST_F(FilterEditorRebuild, UpInTheOpenListStopsShortOfTheFirstRow) {
  struct Case {
    const char* what;
    bool sortRows;
    int from;
  };
  // With sort rows: ascending, descending, the separator, then the special rows.
  const Case cases[] = {{"special rows, from the second", false, 1},
                        {"sort rows, from the second", true, 1},
                        {"sort rows, from the row past the separator", true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid.SetOptionsX(c.sortRows ? grid.OptionsX() | dghAutoSortMarking : grid.OptionsX() & ~dghAutoSortMarking);
    Col("Qty")->Title().SetTitleButton(c.sortRows);
    OpenFilterCell("Qty");
    ASSERT_TRUE(EditorSeen());
    QTest::keyClick(EditBody(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Edit()->ListDropped());
    TPopupListboxX* list = Edit()->PopupListbox();
    list->SetItemIndex(c.from);
    // The keys as the desktop delivers them: to the open list, which hands them to the editor.
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(list->ItemIndex(), c.sortRows && c.from == 3 ? 1 : c.from);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_NE(list->ItemIndex(), 0);
    list->SetItemIndex(-1);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->ItemIndex(), 0);
    QTest::keyClick(list, Qt::Key_Escape);
    ASSERT_FALSE(Edit()->ListDropped());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(grid.IndicatorOffset(), grid.TitleOffset()).center());
    QApplication::processEvents();
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A grid freed right after its open editor was rebuilt and re-dressed, its list still open: the
// rebuilt text box and the list go with it, and no handler reaches the freed grid.
TEST(FilterEditorRebuiltThenFreed, TheWindowGoesWithTheListOpen) {
  for (const bool listOpen : {true, false}) {
    SCOPED_TRACE(listOpen ? "list open" : "list closed");
    GridDb d{6};
    d.items.Open();
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    auto* grid = new RecordingGrid;
    layout->addWidget(grid);
    grid->SetDataSource(&d.source);
    grid->STFilter().SetLocal(true);
    grid->STFilter().SetVisible(true);
    window->resize(600, 300);
    ASSERT_TRUE(ShowActive(window.get()));
    QApplication::processEvents();
    TColumnX* name = grid->GetFieldColumns(QStringLiteral("Name"));
    const QRect cell = grid->CellRect(name->Index() + grid->IndicatorOffset(), grid->TitleOffset() - 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
    TDBComboBoxX* edit = grid->STFilter().FilterEdit();
    ASSERT_TRUE(edit && edit->isVisible());
    QTest::keyClicks(edit->Body(), QStringLiteral("item"));
    if (listOpen) {
      QTest::keyClick(edit->Body(), Qt::Key_Down, Qt::AltModifier);
      ASSERT_TRUE(edit->ListDropped());
    }
    grid->SetFlat(!grid->Flat());
    QFont font = grid->font();
    font.setPointSizeF(font.pointSizeF() + 2);
    grid->setFont(font);
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Base, QColor(0xF0, 0xE0, 0xD0));
    window->setPalette(palette);
    window.reset();
    QApplication::processEvents();
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// Enter in the filter row of a grid on a dialog applies the typed filter; the dialog's default
// button does not take it.
TEST(FilterEditorOnADialog, EnterAppliesAndLeavesTheDialogOpen) {
  GridDb d{20};
  d.items.Open();
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* grid = new RecordingGrid;
  layout->addWidget(grid);
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setDefault(true);
  layout->addWidget(ok);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  grid->SetDataSource(&d.source);
  grid->STFilter().SetLocal(true);
  grid->STFilter().SetVisible(true);
  dialog.resize(700, 400);
  ASSERT_TRUE(ShowActive(&dialog));
  QApplication::processEvents();
  TColumnX* qty = grid->GetFieldColumns(QStringLiteral("Qty"));
  const QRect cell = grid->CellRect(qty->Index() + grid->IndicatorOffset(), grid->TitleOffset() - 1);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  QApplication::processEvents();
  QWidget* body = grid->STFilter().FilterEdit()->Body();
  ASSERT_TRUE(QTest::qWaitFor([&] { return body->hasFocus(); }));
  QTest::keyClicks(body, QStringLiteral(">=10"));
  QTest::keyClick(dialog.windowHandle(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), 0);
  EXPECT_EQ(d.items.RecordCount(), 8);
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The editor's text stands one pixel lower than a plain combo edit's of its size and look, and
// keeps one pixel more from the drop-down button, on the button's side in either direction.
TEST_F(FilterEditorRebuild, TheEditorsTextStandsLowerAndFurtherFromItsButton) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    grid.setLayoutDirection(direction);
    QApplication::processEvents();
    OpenFilterCell("Name");
    ASSERT_TRUE(EditorSeen());
    TDBComboBoxX plain(grid.viewport());
    plain.SetAutoSize(false);
    plain.SetFlat(Edit()->Flat());
    plain.setFont(Edit()->font());
    plain.setGeometry(Edit()->geometry().translated(0, Edit()->height()));
    plain.show();
    QApplication::processEvents();
    ASSERT_EQ(plain.LineBody()->geometry().size(), Line()->geometry().size());
    const QMargins base = plain.LineBody()->textMargins();
    const QMargins m = Line()->textMargins();
    // The centred line moves as a whole: the bottom gives back the pixel the top takes.
    EXPECT_EQ(m.top(), base.top() + 1);
    EXPECT_EQ(m.bottom(), base.bottom() - 1);
    if (direction == Qt::LeftToRight) {
      EXPECT_EQ(m.left(), base.left());
      EXPECT_EQ(m.right(), base.right() + 1);
    } else {
      EXPECT_EQ(m.left(), base.left() + 1);
      EXPECT_EQ(m.right(), base.right());
    }
    // Typing and the caret still work in the narrower area.
    Line()->selectAll();
    QTest::keyClicks(EditBody(), QStringLiteral("item"));
    EXPECT_EQ(Edit()->Text(), QStringLiteral("item"));
    grid.STFilter().ClearFilter();
    QApplication::processEvents();
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The rows and columns where a body's text shows: the body grabbed with its text and again
// without it, the caret's ends left out.
QRect TextInk(QLineEdit* line, const QString& text) {
  line->setText(text);
  line->setCursorPosition(0);
  const QImage with = line->grab().toImage();
  line->clear();
  const QImage without = line->grab().toImage();
  line->setText(text);
  const QMargins m = line->textMargins();
  const int advance = line->fontMetrics().horizontalAdvance(text);
  const int from = m.left() + 4;
  const int to = std::min(m.left() + advance, with.width() - m.right()) - 2;
  QRect ink;
  for (int y = 0; y < with.height(); ++y)
    for (int x = from; x < to; ++x)
      if (with.pixel(x, y) != without.pixel(x, y)) ink |= QRect(x, y, 1, 1);
  return ink;
}

// What the user sees: the editor's text one pixel lower than a plain combo edit's of its size,
// font and look shows it, whatever the row's height leaves above and below the text.
TEST_F(FilterEditorRebuild, TheEditorsTextIsDrawnOnePixelLower) {
  const int defaultHeight = grid.GetRowHeights(grid.TitleOffset() - 1);
  for (const int extra : {0, 1, 2, 3}) {
    SCOPED_TRACE(extra);
    grid.STFilter().SetRowHeight(defaultHeight + extra);
    QApplication::processEvents();
    OpenFilterCell("Name");
    ASSERT_TRUE(EditorSeen());
    TDBComboBoxX plain(grid.viewport());
    plain.SetAutoSize(false);
    plain.SetFlat(Edit()->Flat());
    plain.setFont(Edit()->font());
    plain.setPalette(Edit()->palette());
    plain.setGeometry(Edit()->geometry().translated(0, Edit()->height()));
    plain.show();
    QApplication::processEvents();
    ASSERT_EQ(plain.LineBody()->size(), Line()->size());
    const QString text = QStringLiteral("WgWgWg");
    const QRect shown = TextInk(Line(), text);
    const QRect base = TextInk(plain.LineBody(), text);
    ASSERT_FALSE(base.isEmpty());
    EXPECT_EQ(shown.top(), base.top() + 1);
    EXPECT_EQ(shown.left(), base.left());
    grid.STFilter().ClearFilter();
    QApplication::processEvents();
  }
}

}  // namespace
}  // namespace velmora::grid

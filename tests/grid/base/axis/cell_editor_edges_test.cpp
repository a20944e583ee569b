// The axis grid's cell editor at its edges: the image following what is typed, the button
// strip and image mirrored right to left, an up-down press after typing, a button handler that
// raises, and the editor hidden and shown with a list open.
#include "paint_fixture.h"

#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/image_list.h"
#include "grid/base/tools/mru_listbox.h"
#include "grid/base/tools/popup_listbox.h"

#include "data/data_types.h"
#include "data/event.h"
#include "data/field.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace velmora::grid {
namespace {

class EdgesGrid : public EditingAxisGrid {
 public:
  EdgesGrid() : EditingAxisGrid(QStringLiteral("SELECT ID, Name, Price, Qty, State FROM items ORDER BY ID"), 700) {}
};

void ThreeColours(TImageListX& images) {
  for (const QColor c : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
    QPixmap p(16, 16);
    p.fill(c);
    images.Add(p);
  }
}

void Commit(QWidget* body, const QString& text) {
  QInputMethodEvent commit;
  commit.setCommitString(text);
  QCoreApplication::sendEvent(body, &commit);
}

TEST(AxisCellEditorEdges, TheImageFollowsTheTextTypedOrCommitted) {
  EdgesGrid g;
  TImageListX images(16, 16);
  ThreeColours(images);
  TAxisBarX* state = g.Column("State");
  state->PickList() = QStringList{QStringLiteral("N"), QStringLiteral("Y"), QStringLiteral("表示")};
  state->SetImageList(&images);
  state->SetShowImageAndText(true);
  state->SetNotInKeyListIndex(-1);
  TDBAxisGridInplaceEdit* editor = g.Edit(state);
  ASSERT_TRUE(editor);
  editor->SelectAll();
  g.Keys(QStringLiteral("N"));
  EXPECT_EQ(editor->Text(), QStringLiteral("N"));
  EXPECT_EQ(editor->ImageIndex(), 0);
  editor->SelectAll();
  Commit(g.Body(), QStringLiteral("表示"));
  EXPECT_EQ(editor->Text(), QStringLiteral("表示"));
  EXPECT_EQ(editor->ImageIndex(), 2);
  // Text outside the list shows the column's image for it, here none.
  editor->SelectAll();
  g.Keys(QStringLiteral("Q"));
  EXPECT_EQ(editor->ImageIndex(), -1);
  state->SetNotInKeyListIndex(1);
  g.Keys(QStringLiteral("Q"));
  EXPECT_EQ(editor->ImageIndex(), 1);
  g.Key(Qt::Key_Escape);
  g.d.items.Cancel();
}

// The first row from the top with dark ink between the columns given.
int InkTop(const QImage& shot, int xFrom, int xTo) {
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = xFrom; x < xTo; ++x) {
      if (qGray(shot.pixel(x, y)) < 100) return y;
    }
  }
  return -1;
}

// A one-line cell's editor shows its text at the top of the text rectangle, where the cell drew
// it, in a row of one line's height and in a taller one: opening the editor moves no text.
TEST(AxisCellEditorEdges, TheEditorsTextStaysWhereTheCellDrewItInRowsOfAnyHeight) {
  for (const bool flat : {false, true}) {
    for (const int rowHeight : {0, 70}) {
      SCOPED_TRACE(std::string(flat ? "flat, " : "") + (rowHeight ? "tall row" : "one-line row"));
      EdgesGrid g;
      g.grid.SetFlat(flat);
      if (rowHeight > 0) {
        g.grid.SetDefaultRowHeight(rowHeight);
        g.grid.SetRowHeights(1, rowHeight);
      }
      TAxisBarX* name = g.Column("Name");
      name->SetWordWrap(false);
      ASSERT_TRUE(ShowActive(&g.grid));
      const QRect cell = g.grid.CellRect(name->Index() + 1, 1);
      const int cellInk = InkTop(g.grid.viewport()->grab(cell).toImage(), 2, cell.width() - 2);
      ASSERT_GE(cellInk, 0);
      TDBAxisGridInplaceEdit* editor = g.Edit(name);
      ASSERT_TRUE(editor);
      ASSERT_FALSE(editor->WordWrapMode());
      editor->SetCursorPosition(0);
      ASSERT_EQ(editor->geometry().top(), cell.top());
      const QImage shot = editor->grab().toImage();
      EXPECT_EQ(InkTop(shot, 6, shot.width() - 6), cellInk);
    }
  }
}

// The same with the text laid out otherwise: a number aligned right, a grid right to left, on
// a flat grid too. Opening the editor moves no text up or down.
TEST(AxisCellEditorEdges, TheEditorsTextStaysAtTheCellsHeightRightAlignedOrRightToLeft) {
  struct Case {
    const char* what;
    const char* field;
    bool wrapped;
    bool rightToLeft;
    bool flat;
    int rowHeight = 0;
  };
  const Case cases[] = {
      {"a number", "Price", false, false, false},
      {"a number, flat", "Price", false, false, true},
      {"right to left", "Name", false, true, false},
      {"right to left in a tall row", "Name", false, true, false, 70},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EdgesGrid g;
    g.grid.SetFlat(k.flat);
    if (k.rightToLeft) g.grid.setLayoutDirection(Qt::RightToLeft);
    if (k.rowHeight > 0) {
      g.grid.SetDefaultRowHeight(k.rowHeight);
      g.grid.SetRowHeights(1, k.rowHeight);
    }
    TAxisBarX* column = g.Column(k.field);
    column->SetWordWrap(k.wrapped);
    ASSERT_TRUE(ShowActive(&g.grid));
    const QRect cell = g.grid.CellRect(column->Index() + 1, 1);
    const int cellInk = InkTop(g.grid.viewport()->grab(cell).toImage(), 2, cell.width() - 2);
    ASSERT_GE(cellInk, 0);
    TDBAxisGridInplaceEdit* editor = g.Edit(column);
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->WordWrapMode(), k.wrapped);
    editor->SetCursorPosition(0);
    ASSERT_EQ(editor->geometry().top(), cell.top());
    const QImage shot = editor->grab().toImage();
    EXPECT_EQ(InkTop(shot, 6, shot.width() - 6), cellInk);
    g.Key(Qt::Key_Escape);
  }
}

// A pick item's image goes with its text in whatever letter case the text is, as the cell
// shows it: typing the loaded text back gives the image it was loaded with.
TEST(AxisCellEditorEdges, ThePickItemsImageFollowsItsTextInAnyLetterCase) {
  EdgesGrid g;
  TImageListX images(16, 16);
  ThreeColours(images);
  TAxisBarX* state = g.Column("State");
  state->PickList() = QStringList{QStringLiteral("n"), QStringLiteral("y")};
  state->SetImageList(&images);
  state->SetShowImageAndText(true);
  state->SetNotInKeyListIndex(-1);
  TDBAxisGridInplaceEdit* editor = g.Edit(state);
  ASSERT_TRUE(editor);
  ASSERT_EQ(editor->Text(), QStringLiteral("Y"));
  ASSERT_EQ(editor->ImageIndex(), 1);
  g.Key(Qt::Key_End);
  g.Keys(QStringLiteral("x"));
  EXPECT_EQ(editor->ImageIndex(), -1);
  g.Key(Qt::Key_Backspace);
  ASSERT_EQ(editor->Text(), QStringLiteral("Y"));
  EXPECT_EQ(editor->ImageIndex(), 1);
  g.Key(Qt::Key_Escape);
  g.d.items.Cancel();
}

// A double-click anywhere on the editor reaches the grid's double-click handler once, and on a
// column that steps its value on double-clicks steps it, back with Shift: over the one-line or
// the wrapped text of a tall row, beside the text and over the image in front of it. A read-only
// cell, or a column that does not step, steps nothing, wherever it is clicked; a record that refuses its edit is told once and
// keeps its value.
TEST(AxisCellEditorEdges, ADoubleClickAnywhereOnTheEditorReachesTheGridAndStepsTheValue) {
  enum Place { kText, kBeside, kImage };
  struct Case {
    const char* what;
    Place place;
    bool wrapped;
    Qt::KeyboardModifiers modifiers;
    bool readOnly;
    const char* stored;
    bool refused = false;
    bool steps = true;
  };
  const Case cases[] = {
      {"over the text", kText, false, Qt::NoModifier, false, "M"},
      {"over the wrapped text", kText, true, Qt::NoModifier, false, "M"},
      {"over the wrapped text with Shift", kText, true, Qt::ShiftModifier, false, "N"},
      {"beside the text", kBeside, false, Qt::NoModifier, false, "M"},
      {"over the image", kImage, false, Qt::NoModifier, false, "M"},
      {"over the image with Shift", kImage, false, Qt::ShiftModifier, false, "N"},
      {"over the image of a tall row", kImage, true, Qt::NoModifier, false, "M"},
      {"over the image, read-only", kImage, false, Qt::NoModifier, true, "Y"},
      {"beside the text, read-only", kBeside, false, Qt::NoModifier, true, "Y"},
      {"over the image, edit refused", kImage, false, Qt::NoModifier, false, "Y", true},
      {"over the wrapped text, edit refused", kText, true, Qt::NoModifier, false, "Y", true},
      {"over the image of a column that does not step", kImage, false, Qt::NoModifier, false, "Y", false, false},
  };
  QStringList told;
  const ErrorReporter previous = SetErrorReporter([&told](const QString& message) { told << message; });
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EdgesGrid g;
    if (k.wrapped) {
      g.grid.SetDefaultRowHeight(70);
      g.grid.SetRowHeights(1, 70);
    }
    TImageListX images(16, 16);
    ThreeColours(images);
    TAxisBarX* state = g.Column("State");
    state->PickList() = QStringList{"N", "Y", "M"};
    state->SetImageList(&images);
    state->SetShowImageAndText(true);
    state->SetDblClickNextVal(k.steps);
    state->SetWordWrap(k.wrapped);
    if (k.readOnly) state->SetReadOnly(true);
    int heard = 0;
    g.grid.OnDblClick = [&](TCustomGridX*) { ++heard; };
    Subscription refusal;
    if (k.refused) refusal = g.d.items.BeforeEdit.Subscribe([](DataSet&) { throw DataSetError(QStringLiteral("Not now")); });
    told.clear();
    TDBAxisGridInplaceEdit* editor = g.Edit(state);
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->WordWrapMode(), k.wrapped);
    ASSERT_EQ(editor->Text(), QStringLiteral("Y"));
    auto* image = editor->findChild<QWidget*>(QStringLiteral("ImageArea"));
    ASSERT_TRUE(image && image->isVisible());
    const int textLeft = editor->GetEditRect().left();
    const QPoint onEditor = k.place == kImage ? image->geometry().center()
                                              : QPoint(k.place == kText ? textLeft + 3 : textLeft - 2, 8);
    // The widget under the point takes the mouse, as on the screen.
    QWidget* target = editor->childAt(onEditor);
    ASSERT_TRUE(target);
    const QPoint at = target->mapFrom(editor, onEditor);
    // As the platform sends it: a click, then a press followed by its double-click.
    QTest::mouseClick(target, Qt::LeftButton, k.modifiers, at);
    QTest::mousePress(target, Qt::LeftButton, k.modifiers, at);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      k.modifiers);
    QApplication::sendEvent(target, &twice);
    QTest::mouseRelease(target, Qt::LeftButton, k.modifiers, at);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("State"))->AsString(), QString::fromLatin1(k.stored));
    EXPECT_EQ(told.size(), k.refused ? 1 : 0) << told.join(u'\n').toStdString();
    if (k.refused) {
      EXPECT_EQ(g.d.items.State(), dsBrowse);
      EXPECT_TRUE(editor->isVisible());
    }
    if (g.d.items.State() != dsBrowse) g.d.items.Cancel();
  }
  SetErrorReporter(previous);
}

TEST(AxisCellEditorEdges, RightToLeftPutsTheButtonsLeftAndTheImageRight) {
  EdgesGrid g;
  g.grid.setLayoutDirection(Qt::RightToLeft);
  TImageListX images(16, 16);
  ThreeColours(images);
  TAxisBarX* state = g.Column("State");
  state->SetButtonStyle(cbsEllipsis);
  state->SetImageList(&images);
  state->SetShowImageAndText(true);
  state->SetNotInKeyListIndex(0);
  TDBAxisGridInplaceEdit* editor = g.Edit(state);
  ASSERT_TRUE(editor);
  ASSERT_EQ(editor->layoutDirection(), Qt::RightToLeft);
  ASSERT_GT(editor->ButtonWidth(), 0);
  EXPECT_EQ(editor->ButtonsPanel()->geometry().left(), 0);
  EXPECT_TRUE(editor->ButtonsPanel()->isVisible());
  const QRect r = editor->GetEditRect();
  EXPECT_EQ(r.left(), 3 + editor->ButtonWidth());
  EXPECT_EQ(r.right() + 1, editor->width() - 2 - 16 - 5);
  // The picture sits at the right edge, the text between it and the buttons.
  const QImage shot = editor->grab().toImage();
  const int y = shot.height() / 2;
  int right = -1;
  for (int x = shot.width() - 1; x >= 0 && right < 0; --x) {
    if (shot.pixelColor(x, y) == QColor(Qt::red)) right = x;
  }
  EXPECT_EQ(right, editor->width() - 2 - 1);
  // The main button answers its click at its mirrored place.
  int clicks = 0;
  state->OnEditButtonClick = [&](TAxisBarX*, bool& handled) {
    ++clicks;
    handled = true;
  };
  TEditButtonControlX* main = editor->ButtonControl(0);
  ASSERT_TRUE(main && main->isVisible());
  QTest::mouseClick(main, Qt::LeftButton, {}, main->rect().center());
  EXPECT_EQ(clicks, 1);
}

TEST(AxisCellEditorEdges, AnUpDownPressAfterTypingStepsFromTheTypedValue) {
  EdgesGrid g;
  TAxisBarX* qty = g.Column("Qty");
  qty->SetButtonStyle(cbsUpDown);
  TDBAxisGridInplaceEdit* editor = g.Edit(qty);
  ASSERT_EQ(editor->EditStyle(), esUpDownX);
  editor->SelectAll();
  g.Keys(QStringLiteral("7"));
  TEditButtonControlX* main = editor->ButtonControl(0);
  ASSERT_TRUE(main && main->isVisible());
  QTest::mouseClick(main, Qt::LeftButton, {}, QPoint(main->width() / 2, 2));
  EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("Qty"))->AsInteger(), 8);
  EXPECT_EQ(editor->Text(), QStringLiteral("8"));
  QTest::mouseClick(main, Qt::LeftButton, {}, QPoint(main->width() / 2, main->height() - 3));
  EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("Qty"))->AsInteger(), 7);
  g.d.items.Cancel();
}

TEST(AxisCellEditorEdges, AButtonHandlerThatRaisesIsToldAndTheEditorGoesOn) {
  EdgesGrid g;
  QStringList told;
  const ErrorReporter previous = SetErrorReporter([&](const QString& m) { told << m; });
  TAxisBarX* state = g.Column("State");
  state->PickList() = QStringList{QStringLiteral("N"), QStringLiteral("Y")};
  bool raise = true;
  state->OnEditButtonDown = [&](TAxisBarX*, bool, bool&, bool&) {
    if (raise) throw std::runtime_error("down refused");
  };
  TDBAxisGridInplaceEdit* editor = g.Edit(state);
  ASSERT_EQ(editor->EditStyle(), esPickListX);
  TEditButtonControlX* main = editor->ButtonControl(0);
  QTest::mouseClick(main, Qt::LeftButton, {}, main->rect().center());
  EXPECT_EQ(told.size(), 1);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_FALSE(main->isDown());
  EXPECT_TRUE(editor->isVisible());
  raise = false;
  QTest::mouseClick(main, Qt::LeftButton, {}, main->rect().center());
  EXPECT_TRUE(editor->ListVisible());
  EXPECT_TRUE(editor->PickListBox()->isVisible());
  g.Key(Qt::Key_Escape);
  EXPECT_FALSE(editor->ListVisible());
  SetErrorReporter(previous);
}

TEST(AxisCellEditorEdges, HiddenWithAnOpenListAndShownAgainOpensItAgain) {
  EdgesGrid g;
  TAxisBarX* state = g.Column("State");
  state->PickList() = QStringList{QStringLiteral("N"), QStringLiteral("Y"), QStringLiteral("M")};
  TDBAxisGridInplaceEdit* editor = g.Edit(state);
  g.Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(editor->ListVisible());
  g.grid.hide();
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_FALSE(editor->PickListBox()->isVisible());
  EXPECT_FALSE(editor->ButtonControl(0)->AlwaysDown());
  ASSERT_TRUE(ShowActive(&g.grid));
  g.grid.AxisEditor()->Body()->setFocus();
  ASSERT_TRUE(editor->isVisible());
  g.Key(Qt::Key_Down, Qt::AltModifier);
  EXPECT_TRUE(editor->ListVisible());
  g.Key(Qt::Key_Down);
  g.Key(Qt::Key_Return);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("State"))->AsString(), QStringLiteral("M"));
  g.d.items.Cancel();
}


// A button whose handler takes the cell to a column with fewer buttons: the strip is laid out
// anew while that button is still handling its press or release.
TEST(AxisCellEditorEdges, AButtonHandlerThatMovesToAnotherColumnTouchesNothingFreed) {
  for (const bool onDown : {false, true}) {
    EdgesGrid g;
    g.grid.SetOptions(g.grid.GridOptions() | goAlwaysShowEditor);
    TAxisBarX* name = g.Column("Name");
    TAxisBarX* price = g.Column("Price");
    int handled = 0;
    for (int i = 0; i < 2; ++i) {
      TEditButtonX* button = name->EditButtons().Add();
      button->SetVisible(true);
      button->SetStyle(ebsEllipsisX);
    }
    TEditButtonX* last = name->EditButtons().EditButtons(1);
    const auto move = [&] {
      ++handled;
      g.grid.SetSelectedIndex(price->Index());
    };
    if (onDown) last->OnDown = [&](QObject*, bool, bool&, bool& done) {
      move();
      done = true;
    };
    else last->OnClick = [&](QObject*, bool& done) {
      move();
      done = true;
    };
    TDBAxisGridInplaceEdit* editor = g.Edit(name);
    ASSERT_EQ(editor->ButtonControlCount(), 3);
    TEditButtonControlX* control = editor->ButtonControl(2);
    ASSERT_TRUE(control && control->isVisible());
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    EXPECT_EQ(handled, 1) << onDown;
    ASSERT_TRUE(g.grid.AxisEditor());
    EXPECT_EQ(g.grid.AxisEditor()->GetColumn(), price) << onDown;
    EXPECT_TRUE(g.grid.AxisEditor()->isVisible()) << onDown;
    EXPECT_EQ(g.grid.AxisEditor()->ButtonControlCount(), 1) << onDown;
  }
}


// The grid goes while one of its editor's drop-downs is open, with its events still queued.
TEST(AxisCellEditorEdges, TheGridFreedWithADropDownOpenLeavesNothingBehind) {
  enum Kind { Pick, Calendar, Calculator, Recent };
  for (const Kind kind : {Pick, Calendar, Calculator, Recent}) {
    auto g = std::make_unique<EditingAxisGrid>(
        QStringLiteral("SELECT ID, Name, Price, State, Made FROM items ORDER BY ID"), 700,
        [](AxisDb& d) { d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Made DATETIME")); });
    TAxisBarX* column = nullptr;
    switch (kind) {
      case Pick:
        column = g->Column("State");
        column->PickList() = QStringList{QStringLiteral("N"), QStringLiteral("Y")};
        break;
      case Calendar:
        column = g->Column("Made");
        break;
      case Calculator:
        column = g->Column("Price");
        column->SetButtonStyle(cbsDropDown);
        break;
      case Recent:
        column = g->Column("Name");
        break;
    }
    TDBAxisGridInplaceEdit* editor =
        kind == Recent ? g->EditRemembering(column, {QStringLiteral("Kettle pot"), QStringLiteral("Kiwi")})
                       : g->Edit(column);
    ASSERT_TRUE(editor) << kind;
    if (kind == Recent) {
      g->Keys(QStringLiteral("K"));
      ASSERT_TRUE(editor->MRUListBox() && editor->MRUListBox()->isVisible()) << kind;
    } else {
      g->Key(Qt::Key_Down, Qt::AltModifier);
      ASSERT_TRUE(editor->ListVisible()) << kind;
      g->Keys(QStringLiteral("1"));
    }
    g.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << kind;
  }
}


// The main button, or the first visible extra button of a plain column, opens the list by its
// press and closes it by the next click, as Alt+Down opens and closes it.
TEST(AxisCellEditorEdges, TheButtonThatOpensTheListByItsPressClosesItByTheNextClick) {
  for (const bool extra : {false, true}) {
    EdgesGrid g;
    TAxisBarX* state = g.Column("State");
    state->PickList() = QStringList{QStringLiteral("N"), QStringLiteral("Y"), QStringLiteral("M")};
    int index = 0;
    if (extra) {
      state->SetButtonStyle(cbsNone);
      TEditButtonX* hidden = state->EditButtons().Add();
      hidden->SetVisible(false);
      TEditButtonX* drop = state->EditButtons().Add();
      drop->SetVisible(true);
      drop->SetStyle(ebsDropDownX);
      index = 2;
    }
    TDBAxisGridInplaceEdit* editor = g.Edit(state);
    ASSERT_EQ(editor->EditStyle(), esPickListX) << extra;
    TEditButtonControlX* button = editor->ButtonControl(index);
    ASSERT_TRUE(button && button->isVisible()) << extra;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_TRUE(editor->ListVisible()) << extra;
    EXPECT_TRUE(editor->PickListBox()->isVisible()) << extra;
    EXPECT_FALSE(editor->DroppedByPress()) << extra;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_FALSE(editor->ListVisible()) << extra;
    EXPECT_FALSE(editor->PickListBox()->isVisible()) << extra;
    EXPECT_EQ(editor->Text(), QStringLiteral("Y")) << extra;
    // The keyboard the same way.
    g.Key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(editor->ListVisible()) << extra;
    g.Key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(editor->ListVisible()) << extra;
  }
}

// An extra button's press handler that takes the column's buttons away: the press goes on
// without the button it was given.
TEST(AxisCellEditorEdges, APressHandlerThatRemovesTheButtonsTouchesNothingFreed) {
  EdgesGrid g;
  TAxisBarX* name = g.Column("Name");
  TEditButtonX* button = name->EditButtons().Add();
  button->SetVisible(true);
  button->SetStyle(ebsEllipsisX);
  QStringList told;
  const ErrorReporter previous = SetErrorReporter([&](const QString& m) { told << m; });
  int pressed = 0;
  button->OnDown = [&](QObject*, bool, bool&, bool&) {
    ++pressed;
    name->EditButtons().Clear();
  };
  TDBAxisGridInplaceEdit* editor = g.Edit(name);
  ASSERT_EQ(editor->ButtonControlCount(), 2);
  TEditButtonControlX* control = editor->ButtonControl(1);
  QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(name->EditButtons().Count(), 0);
  editor->ApplyTextMargins();
  EXPECT_EQ(editor->ButtonControlCount(), 1);
  EXPECT_EQ(editor->ButtonWidth(), 0);
  EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('\n')).toStdString();
  SetErrorReporter(previous);
}


// Text the field refuses stops the step at the write: told once, the field and the text kept.
TEST(AxisCellEditorEdges, AnUpDownPressOverRefusedTextIsToldOnceAndStepsNothing) {
  EdgesGrid g;
  QStringList told;
  const ErrorReporter previous = SetErrorReporter([&](const QString& m) { told << m; });
  TAxisBarX* qty = g.Column("Qty");
  qty->SetButtonStyle(cbsUpDown);
  TDBAxisGridInplaceEdit* editor = g.Edit(qty);
  ASSERT_EQ(editor->EditStyle(), esUpDownX);
  editor->SelectAll();
  g.Keys(QStringLiteral("1-2"));
  const QString typed = editor->Text();
  ASSERT_FALSE(typed.isEmpty());
  TEditButtonControlX* main = editor->ButtonControl(0);
  QTest::mousePress(main, Qt::LeftButton, {}, QPoint(main->width() / 2, 2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 2000));
  QTest::mouseRelease(main, Qt::LeftButton, {}, QPoint(main->width() / 2, 2));
  EXPECT_EQ(told.size(), 1) << told.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("Qty"))->AsInteger(), 3);
  EXPECT_EQ(editor->Text(), typed);
  EXPECT_TRUE(editor->isVisible());
  SetErrorReporter(previous);
  g.Key(Qt::Key_Escape);
  g.Key(Qt::Key_Escape);
  g.d.items.Cancel();
}


// A press on the main button dragged down into the list it opened and let go over an item
// takes that item, as a click on it does.
TEST(AxisCellEditorEdges, APressOnTheButtonDraggedIntoTheListTakesTheItemReleasedOver) {
  EdgesGrid g;
  TAxisBarX* state = g.Column("State");
  state->PickList() = QStringList{QStringLiteral("N"), QStringLiteral("Y"), QStringLiteral("乗{倉}")};
  TDBAxisGridInplaceEdit* editor = g.Edit(state);
  TEditButtonControlX* main = editor->ButtonControl(0);
  ASSERT_TRUE(main && main->isVisible());
  QTest::mousePress(main, Qt::LeftButton, {}, main->rect().center());
  TPopupListboxX* list = editor->PickListBox();
  ASSERT_TRUE(list && list->isVisible());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
  QWidget* rows = list->viewport();
  const QPoint third = list->visualRect(list->model()->index(2, 0)).center();
  // The pointer travels from the button into the list with the button held.
  QTest::mouseMove(main, main->rect().center() + QPoint(0, 2));
  QTest::mouseMove(rows, third);
  QTest::mouseRelease(rows, Qt::LeftButton, {}, third);
  EXPECT_FALSE(list->isVisible());
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_FALSE(main->isDown());
  EXPECT_FALSE(main->AlwaysDown());
  EXPECT_EQ(editor->Text(), QStringLiteral("乗{倉}"));
  EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("State"))->AsString(), QStringLiteral("乗{倉}"));
  g.d.items.Cancel();
}


// A word-wrapped cell's editor is another window: it keeps the strip, the image and the list
// rules of its column, right to left too.
TEST(AxisCellEditorEdges, AWrappedCellKeepsItsButtonsImageAndListRules) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    EdgesGrid g;
    g.grid.setLayoutDirection(direction);
    g.grid.SetDefaultRowHeight(70);
    g.grid.SetRowHeights(1, 70);
    TImageListX images(16, 16);
    ThreeColours(images);
    TAxisBarX* state = g.Column("State");
    state->SetWordWrap(true);
    state->PickList() = QStringList{QStringLiteral("N"), QStringLiteral("Y"), QStringLiteral("乗車")};
    state->SetLimitTextToListValues(true);
    state->SetImageList(&images);
    state->SetShowImageAndText(true);
    TDBAxisGridInplaceEdit* editor = g.Edit(state);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->WordWrapMode());
    ASSERT_EQ(editor->EditStyle(), esPickListX);
    EXPECT_TRUE(editor->ButtonsPanel()->isVisible());
    EXPECT_EQ(editor->ButtonsPanel()->geometry().left(),
              direction == Qt::RightToLeft ? 0 : editor->width() - editor->ButtonWidth());
    EXPECT_EQ(editor->ImageIndex(), 1);
    editor->SelectAll();
    Commit(g.Body(), QStringLiteral("乗"));
    EXPECT_EQ(editor->Text(), QStringLiteral("乗車"));
    EXPECT_EQ(editor->ImageIndex(), 2);
    editor->SelectAll();
    Commit(g.Body(), QStringLiteral("zz"));
    EXPECT_EQ(editor->Text(), QStringLiteral("乗車"));
    g.Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor->ListVisible());
    g.Key(Qt::Key_Up);
    g.Key(Qt::Key_Return);
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("State"))->AsString(), QStringLiteral("Y"));
    EXPECT_EQ(editor->ImageIndex(), 1);
    // The next cell is a single line again, and takes the keys.
    g.Column("Name")->SetWordWrap(false);
    TDBAxisGridInplaceEdit* name = g.Edit(g.Column("Name"));
    ASSERT_TRUE(name);
    EXPECT_FALSE(name->WordWrapMode());
    EXPECT_FALSE(name->ButtonsPanel()->isVisible());
    name->SelectAll();
    g.Keys(QStringLiteral("Pot"));
    EXPECT_EQ(name->Text(), QStringLiteral("Pot"));
    g.d.items.Cancel();
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A double-click through the window on the current cell: its first press opens the editor, its
// second lands on the editor, near the first (the platform's own double-click) or farther off
// within the double-click time (the editor makes it one). The grid hears it once, before the
// value steps, and the value steps once, wherever on the editor the second press lands.
TEST(AxisCellEditorEdges, ADoubleClickWhoseFirstPressOpensTheEditorIsHeardAndStepsOnce) {
  enum Place { kText, kBeside, kImage };
  struct Case {
    const char* what;
    Place place;
    bool wrapped;
    bool near;
    Qt::KeyboardModifiers modifiers;
    const char* stored;
  };
  const Case cases[] = {
      {"over the text", kText, false, true, Qt::NoModifier, "M"},
      {"over the text with Shift", kText, false, true, Qt::ShiftModifier, "N"},
      {"over the wrapped text", kText, true, true, Qt::NoModifier, "M"},
      {"beside the text", kBeside, false, true, Qt::NoModifier, "M"},
      {"over the image", kImage, false, true, Qt::NoModifier, "M"},
      {"farther off, over the text", kText, false, false, Qt::NoModifier, "M"},
      {"farther off, over the text with Shift", kText, false, false, Qt::ShiftModifier, "N"},
      {"farther off, over the wrapped text", kText, true, false, Qt::NoModifier, "M"},
      {"farther off, beside the text", kBeside, false, false, Qt::NoModifier, "M"},
      {"farther off, over the image", kImage, false, false, Qt::NoModifier, "M"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EdgesGrid g;
    if (k.wrapped) {
      g.grid.SetDefaultRowHeight(70);
      g.grid.SetRowHeights(1, 70);
    }
    TImageListX images(16, 16);
    ThreeColours(images);
    TAxisBarX* state = g.Column("State");
    state->PickList() = QStringList{"N", "Y", "M"};
    state->SetImageList(&images);
    state->SetShowImageAndText(true);
    state->SetDblClickNextVal(true);
    state->SetWordWrap(k.wrapped);
    int heard = 0;
    QString valueHeard;
    g.grid.OnDblClick = [&](TCustomGridX*) {
      ++heard;
      valueHeard = g.d.items.FieldByName(QStringLiteral("State"))->AsString();
    };
    // Where the editor's parts lie, learnt from the editor opened and closed again.
    TDBAxisGridInplaceEdit* editor = g.Edit(state);
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->WordWrapMode(), k.wrapped);
    const int textLeft = editor->GetEditRect().left();
    auto* image = editor->findChild<QWidget*>(QStringLiteral("ImageArea"));
    ASSERT_TRUE(image && image->isVisible());
    const QPoint onEditor = k.place == kImage ? image->geometry().center()
                                              : QPoint(k.place == kText ? textLeft + 3 : textLeft - 2, 8);
    QWidget* window = g.grid.window();
    const QPoint second = editor->mapTo(window, onEditor);
    const QPoint first = k.near ? second : second + QPoint(40, 0);
    g.grid.HideEditor();
    g.grid.setFocus();
    ASSERT_FALSE(editor->isVisible());
    QWindow* handle = window->windowHandle();
    ASSERT_TRUE(handle);
    QTest::mousePress(handle, Qt::LeftButton, k.modifiers, first);
    QTest::mouseRelease(handle, Qt::LeftButton, k.modifiers, first);
    ASSERT_TRUE(editor->isVisible());
    // Qt Test moves its clock past the double-click time on every release: the user is quicker.
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
    QTest::mousePress(handle, Qt::LeftButton, k.modifiers, second);
    QTest::mouseRelease(handle, Qt::LeftButton, k.modifiers, second);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(valueHeard, QStringLiteral("Y"));
    EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("State"))->AsString(), QString::fromLatin1(k.stored));
    if (g.d.items.State() != dsBrowse) g.d.items.Cancel();
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A double-click on the up-down button of a column that also steps on double-clicks: each of its
// presses is a press of the button, one step each; the double-click is the button's, not the
// cell's, so the grid hears none and the column's own step does not come on top.
TEST(AxisCellEditorEdges, ADoubleClickOnTheUpDownButtonStepsPerPressAndIsNotTheGridsDoubleClick) {
  for (const bool upper : {true, false}) {
    SCOPED_TRACE(upper ? "upper half" : "lower half");
    EdgesGrid g;
    TAxisBarX* qty = g.Column("Qty");
    qty->SetButtonStyle(cbsUpDown);
    qty->SetDblClickNextVal(true);
    int heard = 0;
    g.grid.OnDblClick = [&](TCustomGridX*) { ++heard; };
    TDBAxisGridInplaceEdit* editor = g.Edit(qty);
    ASSERT_EQ(editor->EditStyle(), esUpDownX);
    TEditButtonControlX* main = editor->ButtonControl(0);
    ASSERT_TRUE(main && main->isVisible());
    const QPoint at(main->width() / 2, upper ? 2 : main->height() - 3);
    QTest::mouseDClick(g.grid.window()->windowHandle(), Qt::LeftButton, {}, main->mapTo(g.grid.window(), at));
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("Qty"))->AsInteger(), upper ? 5 : 1);
    if (g.d.items.State() != dsBrowse) g.d.items.Cancel();
  }
}

}  // namespace
}  // namespace velmora::grid

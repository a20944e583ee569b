// The axis grid's cell editor: the mouse beside the text, and button handlers that take buttons
// away, add them, hide the editor or free the grid while their press or click is under way.
#include "paint_fixture.h"

#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/keyboard_context_menu.h"

#include "data/field.h"
#include "tests/grid/base/desktop_editing_ways.h"
#include "tests/support/window_system.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::grid {
namespace {

const QString kItems = QStringLiteral("SELECT ID, Name, Price, Qty, State FROM items ORDER BY ID");

void Drain() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

TEditButtonX* AddButton(TAxisBarX* column) {
  TEditButtonX* button = column->EditButtons().Add();
  button->SetVisible(true);
  button->SetStyle(ebsEllipsisX);
  return button;
}

// The caret and selection of the editor's text, whichever body it has.
struct Caret {
  int start = 0;
  int length = 0;
  bool operator==(const Caret&) const = default;
};

void PrintTo(const Caret& c, std::ostream* os) { *os << "start " << c.start << " length " << c.length; }

Caret CaretOf(TDBAxisGridInplaceEdit* editor) { return {editor->SelStart(), editor->SelLength()}; }

// Points of the editor's own coordinates beside the text, mid-height: between it and the
// buttons, and between it and the other edge.
std::vector<QPoint> BesideTheText(TDBAxisGridInplaceEdit* editor) {
  const QRect text = editor->GetEditRect();
  const int y = editor->height() / 2;
  const bool rtl = editor->layoutDirection() == Qt::RightToLeft;
  const int strip = editor->ButtonsPanel()->isVisible() ? editor->ButtonWidth() : 0;
  const int from = rtl ? strip : 0;
  const int to = editor->width() - (rtl ? 0 : strip);
  std::vector<QPoint> points;
  if (text.left() - 1 >= from) points.push_back(QPoint(text.left() - 1, y));
  if (text.right() + 1 < to) points.push_back(QPoint(text.right() + 1, y));
  return points;
}

// Where a point of the editor lands: the widget under it and the point there.
std::pair<QWidget*, QPoint> Under(TDBAxisGridInplaceEdit* editor, QPoint at) {
  QWidget* child = editor->childAt(at);
  QWidget* target = child ? child : editor;
  return {target, target->mapFrom(editor, at)};
}

TEST(AxisCellEditorMargins, APressOrDoubleClickBesideTheTextLeavesTheCaretAndSelection) {
  for (const bool wrapped : {false, true}) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
      SCOPED_TRACE(::testing::Message() << (wrapped ? "wrapped " : "single line ")
                                        << (direction == Qt::RightToLeft ? "right to left" : "left to right"));
      EditingAxisGrid g(kItems, 700);
      g.grid.setLayoutDirection(direction);
      TAxisBarX* name = g.Column("Name");
      name->SetWordWrap(wrapped);
      if (wrapped) {
        g.grid.SetDefaultRowHeight(70);
        g.grid.SetRowHeights(1, 70);
      }
      AddButton(name);
      TDBAxisGridInplaceEdit* editor = g.Edit(name);
      ASSERT_TRUE(editor);
      ASSERT_EQ(editor->WordWrapMode(), wrapped);
      const QString text = editor->Text();
      ASSERT_GE(text.size(), 3);
      const auto points = BesideTheText(editor);
      ASSERT_EQ(points.size(), 2u);
      for (const QPoint& at : points) {
        SCOPED_TRACE(::testing::Message() << "at " << at.x());
        for (const bool twice : {false, true}) {
          SCOPED_TRACE(twice ? "double-click" : "click");
          // All selected, or the caret inside the text with nothing selected.
          if (twice) editor->SetSelection(1, 0);
          else editor->SelectAll();
          const Caret before = CaretOf(editor);
          const auto [target, local] = Under(editor, at);
          QTest::mouseClick(target, Qt::LeftButton, {}, local);
          if (twice) QTest::mouseDClick(target, Qt::LeftButton, {}, local);
          EXPECT_EQ(CaretOf(editor), before);
          EXPECT_EQ(editor->Text(), text);
          ASSERT_EQ(g.grid.AxisEditor(), editor);
          EXPECT_TRUE(editor->isVisible());
          EXPECT_EQ(g.grid.GetSelectedIndex(), name->Index());
        }
      }
      // Inside the text the press still places the caret.
      editor->SelectAll();
      const QRect r = editor->GetEditRect();
      const auto [target, local] = Under(editor, QPoint(r.center().x(), editor->height() / 2));
      QTest::mouseClick(target, Qt::LeftButton, {}, local);
      EXPECT_EQ(editor->SelLength(), 0);
      g.Key(Qt::Key_Escape);
    }
  }
}

// A selection dragged from the text out beside it is the text's: its release there ends it.
TEST(AxisCellEditorMargins, ASelectionDraggedOutBesideTheTextEndsThere) {
  EditingAxisGrid g(kItems, 700);
  TAxisBarX* name = g.Column("Name");
  name->SetWordWrap(false);
  AddButton(name);
  TDBAxisGridInplaceEdit* editor = g.Edit(name);
  ASSERT_TRUE(editor);
  auto* line = editor->LineBody();
  ASSERT_TRUE(line);
  const QRect r = editor->GetEditRect();
  const QPoint from = line->mapFrom(editor, QPoint(r.left() + 1, editor->height() / 2));
  const QPoint to = line->mapFrom(editor, BesideTheText(editor).back());
  QTest::mousePress(line, Qt::LeftButton, {}, from);
  QTest::mouseMove(line, to);
  QMouseEvent move(QEvent::MouseMove, to, line->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(line, &move);
  QTest::mouseRelease(line, Qt::LeftButton, {}, to);
  EXPECT_EQ(editor->SelLength(), editor->Text().size());
  // The next press inside the text is a press of its own, not the end of a drag.
  QTest::mouseClick(line, Qt::LeftButton, {}, from);
  EXPECT_EQ(editor->SelLength(), 0);
  g.Key(Qt::Key_Escape);
}

// The desktop's middle-button paste is the text's: beside it nothing is pasted.
TEST(AxisCellEditorMargins, AMiddleClickBesideTheTextPastesNothing) {
  if (!desktop_editing::HasDesktopEditingWays()) GTEST_SKIP() << desktop_editing::kNoDesktopEditingWays;
  EditingAxisGrid g(kItems, 700);
  TAxisBarX* name = g.Column("Name");
  name->SetWordWrap(false);
  TDBAxisGridInplaceEdit* editor = g.Edit(name);
  ASSERT_TRUE(editor);
  const QString text = editor->Text();
  QApplication::clipboard()->setText(QStringLiteral("鏱™"), QClipboard::Selection);
  for (const QPoint& at : BesideTheText(editor)) {
    const auto [target, local] = Under(editor, at);
    QTest::mouseClick(target, Qt::MiddleButton, {}, local);
    EXPECT_EQ(editor->Text(), text) << at.x();
  }
  const auto [target, local] = Under(editor, QPoint(editor->GetEditRect().left(), editor->height() / 2));
  QTest::mouseClick(target, Qt::MiddleButton, {}, local);
  EXPECT_EQ(editor->Text(), QStringLiteral("鏱™") + text);
  g.Key(Qt::Key_Escape);
  g.Key(Qt::Key_Escape);
  g.d.items.Cancel();
}

// A middle press beside the text, let go over the text, is no click of the text: nothing pasted.
TEST(AxisCellEditorMargins, AMiddlePressBesideTheTextLetGoOverItPastesNothing) {
  if (!desktop_editing::HasDesktopEditingWays()) GTEST_SKIP() << desktop_editing::kNoDesktopEditingWays;
  EditingAxisGrid g(kItems, 700);
  TAxisBarX* name = g.Column("Name");
  name->SetWordWrap(false);
  AddButton(name);
  TDBAxisGridInplaceEdit* editor = g.Edit(name);
  ASSERT_TRUE(editor);
  auto* line = editor->LineBody();
  ASSERT_TRUE(line);
  const QString text = editor->Text();
  QApplication::clipboard()->setText(QStringLiteral("鏱™"), QClipboard::Selection);
  const QRect r = editor->GetEditRect();
  const QPoint inside = line->mapFrom(editor, QPoint(r.left() + 1, editor->height() / 2));
  for (const QPoint& at : BesideTheText(editor)) {
    SCOPED_TRACE(::testing::Message() << "at " << at.x());
    const QPoint beside = line->mapFrom(editor, at);
    QTest::mousePress(line, Qt::MiddleButton, {}, beside);
    QTest::mouseMove(line, inside);
    QTest::mouseRelease(line, Qt::MiddleButton, {}, inside);
    EXPECT_EQ(editor->Text(), text);
  }
  g.Key(Qt::Key_Escape);
}

// A middle press over the text let go beside it or outside the editor is no click of the text:
// nothing is pasted. Let go over the text, it pastes. The press stays the text's in the
// multi-line body too, which takes no middle press itself.
TEST(AxisCellEditorMargins, AMiddlePressOverTheTextLetGoElsewherePastesNothing) {
  if (!desktop_editing::HasDesktopEditingWays()) GTEST_SKIP() << desktop_editing::kNoDesktopEditingWays;
  for (const bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "wrapped" : "single line");
    EditingAxisGrid g(kItems, 700);
    TAxisBarX* name = g.Column("Name");
    name->SetWordWrap(wrapped);
    if (wrapped) {
      g.grid.SetDefaultRowHeight(70);
      g.grid.SetRowHeights(1, 70);
    }
    AddButton(name);
    TDBAxisGridInplaceEdit* editor = g.Edit(name);
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->WordWrapMode(), wrapped);
    const QString text = editor->Text();
    QWidget* top = g.grid.window();
    QWindow* window = top->windowHandle();
    ASSERT_TRUE(window);
    QApplication::clipboard()->setText(QStringLiteral("鏱™"), QClipboard::Selection);
    const QPoint over = editor->mapTo(top, QPoint(editor->GetEditRect().left() + 1, editor->height() / 2));
    std::vector<QPoint> elsewhere;
    for (const QPoint& at : BesideTheText(editor)) elsewhere.push_back(editor->mapTo(top, at));
    // The next cell, and the grid below the row.
    elsewhere.push_back(editor->mapTo(top, QPoint(editor->width() + 5, editor->height() / 2)));
    elsewhere.push_back(editor->mapTo(top, QPoint(editor->width() / 2, editor->height() + 5)));
    for (const QPoint& at : elsewhere) {
      SCOPED_TRACE(::testing::Message() << "let go at " << at.x() << "," << at.y());
      QTest::mousePress(window, Qt::MiddleButton, {}, over);
      // The press is the text's, in either body: it never reaches the grid beneath.
      ASSERT_TRUE(editor->isVisible());
      QTest::mouseMove(window, at);
      QTest::mouseRelease(window, Qt::MiddleButton, {}, at);
      ASSERT_EQ(g.grid.AxisEditor(), editor);
      EXPECT_EQ(editor->Text(), text);
    }
    QTest::mousePress(window, Qt::MiddleButton, {}, over);
    QTest::mouseRelease(window, Qt::MiddleButton, {}, over);
    // Where it goes in depends on the line under the pointer.
    EXPECT_NE(editor->Text(), text);
    EXPECT_EQ(QString(editor->Text()).remove(QStringLiteral("鏱™")), text);
    g.d.items.Cancel();
  }
}

// Beside the text the arrow shows, over it the text's own cursor, whichever body the cell has and
// whichever way it runs.
TEST(AxisCellEditorMargins, TheArrowShowsBesideTheText) {
  for (const bool wrapped : {false, true}) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
      SCOPED_TRACE(::testing::Message() << (wrapped ? "wrapped " : "single line ")
                                        << (direction == Qt::RightToLeft ? "right to left" : "left to right"));
      EditingAxisGrid g(kItems, 700);
      g.grid.setLayoutDirection(direction);
      TAxisBarX* name = g.Column("Name");
      name->SetWordWrap(wrapped);
      if (wrapped) {
        g.grid.SetDefaultRowHeight(70);
        g.grid.SetRowHeights(1, 70);
      }
      AddButton(name);
      TDBAxisGridInplaceEdit* editor = g.Edit(name);
      ASSERT_TRUE(editor);
      ASSERT_EQ(editor->WordWrapMode(), wrapped);
      QWidget* top = g.grid.window();
      QWindow* window = top->windowHandle();
      ASSERT_TRUE(window);
      const auto shapeAt = [&](QPoint at) {
        QTest::mouseMove(window, editor->mapTo(top, at));
        return Under(editor, at).first->cursor().shape();
      };
      const QPoint overText(editor->GetEditRect().center().x(), editor->height() / 2);
      for (const QPoint& at : BesideTheText(editor)) {
        SCOPED_TRACE(::testing::Message() << "at " << at.x());
        EXPECT_EQ(shapeAt(at), Qt::ArrowCursor);
        EXPECT_EQ(shapeAt(overText), Qt::IBeamCursor);
      }
      g.Key(Qt::Key_Escape);
    }
  }
}

// The text's own cursor is that of the cell shown now: a read-only one-line text shows the arrow,
// an editable one the I-beam, also after the pointer was beside the text of a cell of the other
// kind; so does a word-wrapped text.
TEST(AxisCellEditorMargins, OverTheTextTheCursorIsTheShownCellsOwn) {
  for (const bool wrapped : {false, true}) {
    for (const bool fromReadOnly : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (wrapped ? "wrapped, " : "single line, ")
                                        << (fromReadOnly ? "from a read-only cell to an editable one"
                                                         : "from an editable cell to a read-only one"));
      EditingAxisGrid g(kItems, 700);
      TAxisBarX* name = g.Column("Name");
      TAxisBarX* state = g.Column("State");
      state->SetReadOnly(true);
      name->SetWordWrap(wrapped);
      state->SetWordWrap(wrapped);
      if (wrapped) {
        g.grid.SetDefaultRowHeight(70);
        g.grid.SetRowHeights(1, 70);
      }
      TAxisBarX* from = fromReadOnly ? state : name;
      TAxisBarX* to = fromReadOnly ? name : state;
      QWidget* top = g.grid.window();
      TDBAxisGridInplaceEdit* editor = g.Edit(to);
      ASSERT_TRUE(editor);
      ASSERT_EQ(editor->WordWrapMode(), wrapped);
      QWindow* window = top->windowHandle();
      ASSERT_TRUE(window);
      const auto overText = [&] { return QPoint(editor->GetEditRect().center().x(), editor->height() / 2); };
      const auto shapeAt = [&](QPoint at) {
        QTest::mouseMove(window, editor->mapTo(top, at));
        return Under(editor, at).first->cursor().shape();
      };
      // The cursor the cell's text shows when the pointer comes straight onto it.
      const Qt::CursorShape own = shapeAt(overText());
      // The wrapped text keeps the I-beam when read-only, as text that can still be selected.
      if (!wrapped) {
        EXPECT_EQ(own, fromReadOnly ? Qt::IBeamCursor : Qt::ArrowCursor);
      }
      QTest::mouseMove(window, QPoint(1, 1));
      ASSERT_EQ(g.Edit(from), editor);
      const std::vector<QPoint> beside = BesideTheText(editor);
      ASSERT_FALSE(beside.empty());
      EXPECT_EQ(shapeAt(beside.front()), Qt::ArrowCursor);
      // To the other cell by the keyboard, the pointer resting; then onto its text.
      ASSERT_EQ(g.Edit(to), editor);
      EXPECT_EQ(shapeAt(overText()), own);
      g.Key(Qt::Key_Escape);
    }
  }
}

// A right click beside the text opens no menu, whichever body the cell has and whichever way it
// runs; over the text the editor's menu opens.
TEST(AxisCellEditorMargins, ARightClickBesideTheTextOpensNoMenu) {
  for (const bool wrapped : {false, true}) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
      SCOPED_TRACE(::testing::Message() << (wrapped ? "wrapped " : "single line ")
                                        << (direction == Qt::RightToLeft ? "right to left" : "left to right"));
      EditingAxisGrid g(kItems, 700);
      g.grid.setLayoutDirection(direction);
      TAxisBarX* name = g.Column("Name");
      name->SetWordWrap(wrapped);
      if (wrapped) {
        g.grid.SetDefaultRowHeight(70);
        g.grid.SetRowHeights(1, 70);
      }
      AddButton(name);
      TDBAxisGridInplaceEdit* editor = g.Edit(name);
      ASSERT_TRUE(editor);
      QWindow* window = g.grid.window()->windowHandle();
      ASSERT_TRUE(window);
      // Through the window, as the desktop delivers a right click and its menu request.
      const auto rightClick = [&](QPoint at) {
        QTest::mouseClick(window, Qt::RightButton, {}, editor->mapTo(g.grid.window(), at));
      };
      const auto points = BesideTheText(editor);
      ASSERT_EQ(points.size(), 2u);
      for (const QPoint& at : points) {
        SCOPED_TRACE(::testing::Message() << "at " << at.x());
        rightClick(at);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        ASSERT_EQ(g.grid.AxisEditor(), editor);
        EXPECT_TRUE(editor->isVisible());
      }
      rightClick(QPoint(editor->GetEditRect().center().x(), editor->height() / 2));
      EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
      g.Key(Qt::Key_Escape);
    }
  }
}

// With the mouse resting beside the text, the Menu key and Shift+F10 still open the editor's
// menu, whichever body the cell has and whichever way it runs.
TEST(AxisCellEditorMargins, TheMenuKeysOpenTheMenuWithTheMouseBesideTheText) {
  // As the program does at its start.
  InstallKeyboardContextMenus(QCoreApplication::instance());
  for (const bool wrapped : {false, true}) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
      for (const auto& [key, mods] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
                                      std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        SCOPED_TRACE(::testing::Message() << (wrapped ? "wrapped " : "single line ")
                                          << (direction == Qt::RightToLeft ? "right to left " : "left to right ")
                                          << (key == Qt::Key_Menu ? "Menu" : "Shift+F10"));
        EditingAxisGrid g(kItems, 700);
        g.grid.setLayoutDirection(direction);
        TAxisBarX* name = g.Column("Name");
        name->SetWordWrap(wrapped);
        if (wrapped) {
          g.grid.SetDefaultRowHeight(70);
          g.grid.SetRowHeights(1, 70);
        }
        AddButton(name);
        TDBAxisGridInplaceEdit* editor = g.Edit(name);
        ASSERT_TRUE(editor);
        ASSERT_EQ(editor->WordWrapMode(), wrapped);
        QWindow* window = g.grid.window()->windowHandle();
        ASSERT_TRUE(window);
        const auto points = BesideTheText(editor);
        ASSERT_EQ(points.size(), 2u);
        for (const QPoint& at : points) {
          SCOPED_TRACE(::testing::Message() << "mouse at " << at.x());
          QTest::mouseMove(window, editor->mapTo(g.grid.window(), at));
          // The window active again after the last menu, with the focus in the text.
          ASSERT_TRUE(ShowActive(g.Body()));
          editor->SetSelection(1, 0);
          PressMenuRequestKey(g.Body(), key, mods);
          ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
          QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
          ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
          ASSERT_EQ(g.grid.AxisEditor(), editor);
        }
        g.Key(Qt::Key_Escape);
      }
    }
  }
}

// A press over the text let go beside it is the text's press to its end, whichever body the cell
// has and whichever way it runs: it selects, and the mouse moved on afterwards selects no more.
TEST(AxisCellEditorMargins, APressOverTheTextLetGoBesideItEndsInTheText) {
  for (const bool wrapped : {false, true}) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
      SCOPED_TRACE(::testing::Message() << (wrapped ? "wrapped " : "single line ")
                                        << (direction == Qt::RightToLeft ? "right to left" : "left to right"));
      EditingAxisGrid g(kItems, 700);
      g.grid.setLayoutDirection(direction);
      TAxisBarX* name = g.Column("Name");
      name->SetWordWrap(wrapped);
      if (wrapped) {
        g.grid.SetDefaultRowHeight(70);
        g.grid.SetRowHeights(1, 70);
      }
      AddButton(name);
      TDBAxisGridInplaceEdit* editor = g.Edit(name);
      ASSERT_TRUE(editor);
      ASSERT_EQ(editor->WordWrapMode(), wrapped);
      const QString text = editor->Text();
      ASSERT_GE(text.size(), 3);
      QWidget* top = g.grid.window();
      QWindow* window = top->windowHandle();
      ASSERT_TRUE(window);
      // The caret's place in the middle of the text, where the press goes.
      editor->SetSelection(int(text.size()) / 2, 0);
      const QRect caret = g.Body()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
      const QPoint middle = g.Body()->mapTo(top, caret.center());
      QClipboard* clipboard = QApplication::clipboard();
      for (const QPoint& at : BesideTheText(editor)) {
        SCOPED_TRACE(::testing::Message() << "let go at " << at.x());
        editor->SetSelection(int(text.size()) / 2, 0);
        const QPoint beside = editor->mapTo(top, at);
        if (clipboard->supportsSelection()) clipboard->setText(QStringLiteral("鏱™"), QClipboard::Selection);
        QTest::mousePress(window, Qt::LeftButton, {}, middle);
        QTest::mouseMove(window, beside);
        QTest::mouseRelease(window, Qt::LeftButton, {}, beside);
        const Caret dragged = CaretOf(editor);
        EXPECT_GT(dragged.length, 0);
        // The release is the text's: where the desktop has a selection clipboard, it takes the
        // selected text then.
        if (clipboard->supportsSelection()) {
          EXPECT_EQ(clipboard->text(QClipboard::Selection), text.mid(dragged.start, dragged.length));
        }
        // The press is over: the mouse moved back over the text changes nothing.
        QTest::mouseMove(window, middle);
        EXPECT_EQ(CaretOf(editor), dragged);
        EXPECT_EQ(editor->Text(), text);
        ASSERT_EQ(g.grid.AxisEditor(), editor);
      }
      g.Key(Qt::Key_Escape);
    }
  }
}

// The first extra button's press handler takes it away, or takes the cell to a column whose
// first button then stands in its place. The press ends, and its release over the same place
// clicks no other button.
TEST(AxisCellEditorLeavingButtons, APressThatTakesItsButtonAwayClicksNoOtherButton) {
  enum Step { Delete, Move };
  for (const Step step : {Delete, Move}) {
    for (const bool laidOutBetween : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (step == Delete ? "deleted " : "moved ")
                                        << (laidOutBetween ? "strip laid out before the release" : "release at once"));
      EditingAxisGrid g(kItems, 700);
      g.grid.SetOptions(g.grid.GridOptions() | goAlwaysShowEditor);
      TAxisBarX* name = g.Column("Name");
      TAxisBarX* state = g.Column("State");
      TEditButtonX* first = AddButton(name);
      TEditButtonX* second = AddButton(step == Delete ? name : state);
      int secondClicks = 0;
      second->OnClick = [&](QObject*, bool& handled) {
        ++secondClicks;
        handled = true;
      };
      first->OnDown = [&](QObject*, bool, bool&, bool& handled) {
        if (step == Delete) name->EditButtons().Delete(0);
        else g.grid.SetSelectedIndex(state->Index());
        handled = true;
      };
      TDBAxisGridInplaceEdit* editor = g.Edit(name);
      ASSERT_EQ(editor->ButtonControlCount(), step == Delete ? 3 : 2);
      TEditButtonControlX* control = editor->ButtonControl(1);
      const QPoint at = control->rect().center();
      QTest::mousePress(control, Qt::LeftButton, {}, at);
      if (step == Delete) ASSERT_EQ(name->EditButtons().Count(), 1);
      else ASSERT_EQ(g.grid.AxisEditor()->GetColumn(), state);
      editor = g.grid.AxisEditor();
      if (laidOutBetween) {
        editor->ApplyTextMargins();
        ASSERT_EQ(editor->ButtonControl(1), control);
      }
      QTest::mouseRelease(control, Qt::LeftButton, {}, at);
      EXPECT_EQ(secondClicks, 0);
      // The button standing there now answers a press of its own.
      editor->ApplyTextMargins();
      TEditButtonControlX* now = editor->ButtonControl(1);
      QTest::mouseClick(now, Qt::LeftButton, {}, now->rect().center());
      EXPECT_EQ(secondClicks, 1);
      g.Key(Qt::Key_Escape);
    }
  }
}

// A press handler that adds a button: the press goes on with its own button and its click is its
// own; the strip then has one control more.
TEST(AxisCellEditorLeavingButtons, APressThatAddsAButtonGoesOnWithItsOwn) {
  EditingAxisGrid g(kItems, 700);
  TAxisBarX* name = g.Column("Name");
  TEditButtonX* button = AddButton(name);
  int downs = 0;
  int clicks = 0;
  int addedClicks = 0;
  button->OnDown = [&](QObject*, bool, bool&, bool&) {
    if (++downs == 1) AddButton(name)->OnClick = [&](QObject*, bool&) { ++addedClicks; };
  };
  button->OnClick = [&](QObject*, bool& handled) {
    ++clicks;
    handled = true;
  };
  TDBAxisGridInplaceEdit* editor = g.Edit(name);
  TEditButtonControlX* control = editor->ButtonControl(1);
  QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
  Drain();
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(addedClicks, 0);
  editor->ApplyTextMargins();
  ASSERT_EQ(editor->ButtonControlCount(), 3);
  TEditButtonControlX* added = editor->ButtonControl(2);
  EXPECT_TRUE(added->isVisible());
  QTest::mouseClick(added, Qt::LeftButton, {}, added->rect().center());
  EXPECT_EQ(addedClicks, 1);
  EXPECT_EQ(clicks, 1);
  g.Key(Qt::Key_Escape);
}

// Controls left over from a column with more buttons wait for their event to end: hidden, they
// take no click, add nothing to the strip and come back with no show of the grid.
TEST(AxisCellEditorLeavingButtons, LeftoverControlsStayOutOfTheStripAcrossHideAndShow) {
  EditingAxisGrid g(kItems, 700);
  g.grid.SetOptions(g.grid.GridOptions() | goAlwaysShowEditor);
  TAxisBarX* name = g.Column("Name");
  TAxisBarX* price = g.Column("Price");
  AddButton(name);
  TEditButtonX* last = AddButton(name);
  int clicks = 0;
  last->OnClick = [&](QObject*, bool& handled) {
    ++clicks;
    handled = true;
    g.grid.SetSelectedIndex(price->Index());
  };
  AddButton(price);
  TDBAxisGridInplaceEdit* editor = g.Edit(name);
  ASSERT_EQ(editor->ButtonControlCount(), 3);
  QPointer<TEditButtonControlX> leftover = editor->ButtonControl(2);
  QTest::mouseClick(leftover, Qt::LeftButton, {}, leftover->rect().center());
  ASSERT_EQ(clicks, 1);
  ASSERT_EQ(g.grid.AxisEditor()->GetColumn(), price);
  editor = g.grid.AxisEditor();
  ASSERT_EQ(editor->ButtonControlCount(), 2);
  // Before the leftover goes: the grid hidden and shown again.
  g.grid.hide();
  ASSERT_TRUE(ShowActive(&g.grid));
  if (leftover) {
    EXPECT_FALSE(leftover->isVisible());
    QTest::mouseClick(leftover, Qt::LeftButton, {}, leftover->rect().center());
    EXPECT_EQ(clicks, 1);
  }
  // Price's own button alone shows: its main button has no style to show.
  std::vector<TEditButtonControlX*> shown;
  for (auto* c : editor->ButtonsPanel()->findChildren<TEditButtonControlX*>())
    if (c->isVisible()) shown.push_back(c);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown.front(), editor->ButtonControl(1));
  EXPECT_EQ(editor->ButtonsPanel()->width(), editor->ButtonWidth());
  EXPECT_EQ(editor->GetEditRect().right(), editor->width() - 2 - editor->ButtonWidth() - 1);
  Drain();
  EXPECT_TRUE(leftover.isNull());
  EXPECT_EQ(editor->ButtonsPanel()->findChildren<TEditButtonControlX*>().size(), 2);
}

// A handler that hides the editor, or frees the grid, from the press or the click of the main
// button or of an extra one: nothing freed is touched, nothing is told, no popup stays open.
TEST(AxisCellEditorLeavingButtons, AHandlerThatHidesTheEditorOrFreesTheGridTouchesNothingFreed) {
  enum Ending { Hide, Free };
  for (const Ending ending : {Hide, Free}) {
    for (const bool main : {false, true}) {
      for (const bool onDown : {false, true}) {
        SCOPED_TRACE(::testing::Message() << (ending == Hide ? "hide " : "free ") << (main ? "main " : "extra ")
                                          << (onDown ? "press" : "click"));
        QStringList told;
        const ErrorReporter previous = SetErrorReporter([&](const QString& m) { told << m; });
        AxisDb d;
        d.items.SetSql(kItems);
        QPointer<PaintGrid> grid = new PaintGrid;
        grid->setAttribute(Qt::WA_DeleteOnClose);
        grid->SetDataSource(&d.source);
        d.items.Open();
        grid->ShowRecords(1);
        grid->SetOptions(grid->GridOptions() | goEditing);
        grid->resize(700, 120);
        TAxisBarX* state = grid->GetFieldAxisBars(QStringLiteral("State"));
        state->PickList() = QStringList{QStringLiteral("N"), QStringLiteral("Y")};
        TEditButtonX* extra = AddButton(state);
        int ran = 0;
        const auto end = [&] {
          ++ran;
          if (ending == Hide) grid->HideEditor();
          else grid->close();
        };
        if (main && onDown) state->OnEditButtonDown = [&](TAxisBarX*, bool, bool&, bool&) { end(); };
        if (main && !onDown) state->OnEditButtonClick = [&](TAxisBarX*, bool&) { end(); };
        if (!main && onDown) extra->OnDown = [&](QObject*, bool, bool&, bool&) { end(); };
        if (!main && !onDown) extra->OnClick = [&](QObject*, bool&) { end(); };
        ASSERT_TRUE(ShowActive(grid));
        grid->setFocus();
        grid->MoveCurrentCell(state->Index() + 1, 1, true, true, true);
        grid->ShowEditor();
        TDBAxisGridInplaceEdit* editor = grid->AxisEditor();
        ASSERT_TRUE(editor);
        ASSERT_EQ(editor->ButtonControlCount(), 2);
        QPointer<TEditButtonControlX> control = editor->ButtonControl(main ? 0 : 1);
        const QPoint at = control->rect().center();
        QTest::mousePress(control, Qt::LeftButton, {}, at);
        if (control) QTest::mouseRelease(control, Qt::LeftButton, {}, at);
        Drain();
        EXPECT_EQ(ran, 1);
        EXPECT_EQ(grid.isNull(), ending == Free);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('\n')).toStdString();
        if (grid) {
          EXPECT_FALSE(grid->AxisEditor() && grid->AxisEditor()->isVisible());
          delete grid;
        }
        SetErrorReporter(previous);
      }
    }
  }
}

// A button's shortcut is a press and a click: a press handler that hides the editor ends it, as a
// mouse press's does, and the button is not clicked afterwards.
TEST(AxisCellEditorLeavingButtons, AShortcutWhosePressHidesTheEditorClicksNothing) {
  for (const bool byMouse : {false, true}) {
    SCOPED_TRACE(byMouse ? "mouse" : "shortcut");
    EditingAxisGrid g(kItems, 700);
    TAxisBarX* name = g.Column("Name");
    TEditButtonX* button = AddButton(name);
    button->SetShortCut(KeySequenceToShortCutX(QKeySequence(Qt::CTRL | Qt::Key_B)));
    int pressed = 0;
    int clicked = 0;
    button->OnDown = [&](QObject*, bool, bool&, bool&) {
      ++pressed;
      g.grid.HideEditor();
    };
    button->OnClick = [&](QObject*, bool&) { ++clicked; };
    TDBAxisGridInplaceEdit* editor = g.Edit(name);
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->ButtonControlCount(), 2);
    if (byMouse) {
      QPointer<TEditButtonControlX> control = editor->ButtonControl(1);
      const QPoint at = control->rect().center();
      QTest::mousePress(control, Qt::LeftButton, {}, at);
      if (control) QTest::mouseRelease(control, Qt::LeftButton, {}, at);
    } else {
      g.Key(Qt::Key_B, Qt::ControlModifier);
    }
    Drain();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(clicked, 0);
    EXPECT_FALSE(editor->isVisible());
  }
}

}  // namespace
}  // namespace velmora::grid

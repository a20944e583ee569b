// A cell editor's button whose handler frees the grid (its window closed), by a click and by the
// button's shortcut: the click ends without touching the freed grid, editor or button.
#include "paint_fixture.h"

#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/image_list.h"
#include "grid/base/tools/popup_menu.h"

#include "data/event.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::grid {
namespace {

TEST(CellButtonHandler, FreeingTheGridEndsTheClickSafely) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&errors](const QString& message) { errors << message; });
  for (const bool byKey : {false, true}) {
    for (const bool onPress : {false, true}) {
      SCOPED_TRACE(std::string(byKey ? "shortcut" : "click") + (onPress ? ", press handler" : ", click handler"));
      auto g = std::make_unique<EditingAxisGrid>(QStringLiteral("SELECT ID, Name, Price FROM items ORDER BY ID"), 500);
      TAxisBarX* name = g->Column("Name");
      TEditButtonX* button = name->EditButtons().Add();
      button->SetVisible(true);
      button->SetStyle(ebsEllipsisX);
      button->SetShortCut(KeySequenceToShortCutX(QKeySequence(Qt::CTRL | Qt::Key_E)));
      int ran = 0;
      if (onPress) {
        button->OnDown = [&](QObject*, bool, bool&, bool&) {
          ++ran;
          g.reset();
        };
      } else {
        button->OnClick = [&](QObject*, bool&) {
          ++ran;
          g.reset();
        };
      }
      TDBAxisGridInplaceEdit* editor = g->Edit(name);
      ASSERT_TRUE(editor);
      QPointer<TEditButtonControlX> control = editor->ButtonControl(1);
      ASSERT_TRUE(control && control->isVisible());
      if (byKey) {
        QTest::keyClick(editor->Body(), Qt::Key_E, Qt::ControlModifier);
      } else {
        const QPoint at = control->rect().center();
        QTest::mousePress(control, Qt::LeftButton, {}, at);
        QWidget standIn;
        QTest::mouseRelease(control ? static_cast<QWidget*>(control.data()) : &standIn, Qt::LeftButton, {}, at);
      }
      QApplication::processEvents();
      EXPECT_EQ(ran, 1);
      EXPECT_FALSE(g);
    }
  }
  SetErrorReporter(previous);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A button's drop-down menu whose item frees the grid: the menu owned by the grid's window (freed
// with it) or kept elsewhere, a plain item or one that keeps the menu open. The press ends without
// touching the freed grid, editor, button or menu. (A plain item may not free its own menu: the
// menu itself goes on after the item ran.)
TEST(CellButtonHandler, AMenuItemThatFreesTheGridEndsThePressSafely) {
  struct Case {
    const char* what;
    bool ownedByGrid;
    bool keepOpen;
    bool closeByPressOutside;
    bool byMnemonic = false;
  };
  const Case cases[] = {
      {"menu of the grid, keep-open item", true, true, false},
      {"menu elsewhere, plain item", false, false, false},
      {"menu elsewhere, keep-open item, Esc", false, true, false},
      {"menu elsewhere, keep-open item, press outside", false, true, true},
      {"menu elsewhere, plain item by its mnemonic", false, false, false, true},
  };
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&errors](const QString& message) { errors << message; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto g = std::make_unique<EditingAxisGrid>(QStringLiteral("SELECT ID, Name, Price FROM items ORDER BY ID"), 500);
    std::unique_ptr<TPopupMenuX> elsewhere;
    TPopupMenuX* menu = nullptr;
    if (c.ownedByGrid) {
      menu = new TPopupMenuX(&g->grid);
    } else {
      elsewhere = std::make_unique<TPopupMenuX>();
      menu = elsewhere.get();
    }
    auto* item = new TMenuItemX(QStringLiteral("&Close"), menu);
    item->SetCloseMenuOnClick(!c.keepOpen);
    menu->addAction(item);
    int ran = 0;
    QObject::connect(item, &QAction::triggered, [&] {
      ++ran;
      g.reset();
    });
    TAxisBarX* name = g->Column("Name");
    TEditButtonX* button = name->EditButtons().Add();
    button->SetVisible(true);
    button->SetDropdownMenu(menu);
    TDBAxisGridInplaceEdit* editor = g->Edit(name);
    ASSERT_TRUE(editor);
    QPointer<TEditButtonControlX> control = editor->ButtonControl(1);
    ASSERT_TRUE(control && control->isVisible());
    const QPointer<QMenu> menuAlive(menu);
    bool shown = false;
    // While the menu shows: the press's release, then Down and Enter choose the item.
    QTimer::singleShot(0, [&] {
      QPointer<QWidget> popup = QApplication::activePopupWidget();
      shown = popup == menuAlive;
      if (!popup) return;
      QTest::mouseRelease(popup, Qt::LeftButton, {}, QPoint(-5, -5));
      if (c.byMnemonic) {
        if (popup) QTest::keyClick(popup, Qt::Key_C);
      } else {
        if (popup) QTest::keyClick(popup, Qt::Key_Down);
        if (popup) QTest::keyPress(popup, Qt::Key_Return);
        if (popup) QTest::keyRelease(popup, Qt::Key_Return);
      }
      // A keep-open item leaves a menu kept elsewhere shown: Esc or a press outside closes it.
      if (!popup || !popup->isVisible()) return;
      if (c.closeByPressOutside) {
        QTest::mousePress(popup, Qt::LeftButton, {}, QPoint(-20, -20));
        QWidget standIn;
        QTest::mouseRelease(popup ? popup.data() : &standIn, Qt::LeftButton, {}, QPoint(-20, -20));
      } else {
        QTest::keyClick(popup, Qt::Key_Escape);
      }
    });
    QTest::mousePress(control, Qt::LeftButton, {}, control->rect().center());
    QApplication::processEvents();
    EXPECT_TRUE(shown);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(g);
    EXPECT_EQ(menuAlive.isNull(), c.ownedByGrid);
    if (menuAlive) {
      EXPECT_FALSE(menuAlive->isVisible());
    }
  }
  SetErrorReporter(previous);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The grid's double-click handler frees the grid (its window closed) on a double-click over the
// editor of a column that steps its value on double-clicks: over the one-line and the wrapped
// text, beside it and over the image in front of it. The grid hears it everywhere, and the
// double-click ends without touching the freed grid or editor.
TEST(CellButtonHandler, ADoubleClickWhoseGridHandlerFreesTheGridEndsSafely) {
  enum Place { kText, kWrappedText, kBeside, kImage };
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&errors](const QString& message) { errors << message; });
  for (const Place place : {kText, kWrappedText, kBeside, kImage}) {
    SCOPED_TRACE(place == kText          ? "over the text"
                 : place == kWrappedText ? "over the wrapped text"
                 : place == kBeside      ? "beside the text"
                                         : "over the image");
    TImageListX images(16, 16);
    QPixmap red(16, 16);
    red.fill(Qt::red);
    images.Add(red);
    images.Add(red);
    auto g = std::make_unique<EditingAxisGrid>(QStringLiteral("SELECT ID, Name, State FROM items ORDER BY ID"), 500);
    TAxisBarX* state = g->Column("State");
    state->PickList() = QStringList{"N", "Y", "M"};
    state->SetDblClickNextVal(true);
    state->SetWordWrap(place == kWrappedText);
    if (place == kWrappedText) {
      g->grid.SetDefaultRowHeight(70);
      g->grid.SetRowHeights(1, 70);
    }
    if (place == kImage) {
      state->SetImageList(&images);
      state->SetShowImageAndText(true);
    }
    int ran = 0;
    g->grid.OnDblClick = [&](TCustomGridX*) {
      ++ran;
      g.reset();
    };
    TDBAxisGridInplaceEdit* editor = g->Edit(state);
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->WordWrapMode(), place == kWrappedText);
    QPoint onEditor;
    if (place == kImage) {
      QWidget* image = editor->findChild<QWidget*>(QStringLiteral("ImageArea"));
      ASSERT_TRUE(image && image->isVisible());
      onEditor = image->geometry().center();
    } else {
      const int left = editor->GetEditRect().left();
      onEditor = QPoint(place == kBeside ? left - 2 : left + 3, 8);
    }
    // The widget under the point takes the mouse, as on the screen.
    const QPointer<QWidget> body = editor->childAt(onEditor);
    ASSERT_TRUE(body);
    const QPoint at = body->mapFrom(editor, onEditor);
    QTest::mouseClick(body, Qt::LeftButton, {}, at);
    QTest::mousePress(body, Qt::LeftButton, {}, at);
    // The second press's double-click, as the platform sends it after the press.
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, body->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(body, &twice);
    QWidget standIn;
    QTest::mouseRelease(body ? body.data() : &standIn, Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(g);
  }
  SetErrorReporter(previous);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A quick second press on the editor its first press opened makes a double-click there, over the
// one-line or wrapped text, beside it and over the image. The grid's double-click handler, or
// the start of the record's edit that the value's step makes, frees the grid (its window
// closed): the double-click ends without touching the freed grid or editor.
TEST(CellButtonHandler, ADoubleClickMadeOfTheOpeningPressWhoseHandlerFreesTheGridEndsSafely) {
  enum Place { kText, kWrappedText, kBeside, kImage };
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&errors](const QString& message) { errors << message; });
  for (const bool byStep : {false, true}) {
    for (const Place place : {kText, kWrappedText, kBeside, kImage}) {
      SCOPED_TRACE(std::string(byStep ? "the step's edit start frees, " : "the grid's handler frees, ") +
                   (place == kText          ? "over the text"
                    : place == kWrappedText ? "over the wrapped text"
                    : place == kBeside      ? "beside the text"
                                            : "over the image"));
      TImageListX images(16, 16);
      QPixmap red(16, 16);
      red.fill(Qt::red);
      images.Add(red);
      images.Add(red);
      AxisDb d;
      d.items.SetSql(QStringLiteral("SELECT ID, Name, State FROM items ORDER BY ID"));
      auto grid = std::make_unique<PaintGrid>();
      grid->SetDataSource(&d.source);
      d.items.Open();
      grid->ShowRecords(1);
      grid->SetOptions(grid->GridOptions() | goEditing);
      grid->resize(500, 120);
      TAxisBarX* state = grid->GetFieldAxisBars(QStringLiteral("State"));
      state->PickList() = QStringList{"N", "Y", "M"};
      state->SetDblClickNextVal(true);
      state->SetWordWrap(place == kWrappedText);
      if (place == kWrappedText) {
        grid->SetDefaultRowHeight(70);
        grid->SetRowHeights(1, 70);
      }
      if (place == kImage) {
        state->SetImageList(&images);
        state->SetShowImageAndText(true);
      }
      int ran = 0;
      Subscription freeing;
      if (byStep) {
        freeing = d.items.AfterEdit.Subscribe([&](DataSet&) {
          ++ran;
          grid.reset();
        });
      } else {
        grid->OnDblClick = [&](TCustomGridX*) {
          ++ran;
          grid.reset();
        };
      }
      ASSERT_TRUE(ShowActive(grid.get()));
      grid->MoveCurrentCell(state->Index() + 1, 1, true, true, true);
      grid->ShowEditor();
      TDBAxisGridInplaceEdit* editor = grid->AxisEditor();
      ASSERT_TRUE(editor);
      ASSERT_EQ(editor->WordWrapMode(), place == kWrappedText);
      QPoint onEditor;
      if (place == kImage) {
        QWidget* image = editor->findChild<QWidget*>(QStringLiteral("ImageArea"));
        ASSERT_TRUE(image && image->isVisible());
        onEditor = image->geometry().center();
      } else {
        const int left = editor->GetEditRect().left();
        onEditor = QPoint(place == kBeside ? left - 2 : left + 3, 8);
      }
      const QPoint inView = editor->mapTo(grid->viewport(), onEditor);
      grid->HideEditor();
      grid->setFocus();
      // The first press, on the cell, opens the editor.
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, inView + QPoint(40, 0));
      ASSERT_TRUE(editor->isVisible());
      // The widget under the point takes the second press, within the double-click time.
      const QPointer<QWidget> under = editor->childAt(onEditor);
      ASSERT_TRUE(under);
      const QPoint at = under->mapFrom(editor, onEditor);
      QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
      QTest::mousePress(under, Qt::LeftButton, {}, at);
      QWidget standIn;
      QTest::mouseRelease(under ? under.data() : &standIn, Qt::LeftButton, {}, at);
      QApplication::processEvents();
      EXPECT_EQ(ran, 1);
      EXPECT_FALSE(grid);
    }
  }
  SetErrorReporter(previous);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

}  // namespace
}  // namespace velmora::grid

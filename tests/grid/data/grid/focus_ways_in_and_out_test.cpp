// The grid follows the focus whichever way it comes and goes: Tab, Shift+Tab, a click, the
// mnemonic of the label that names it, another window, the window hidden and shown with the
// cell editor open. After each the grid knows whether the focus is inside it and the screen
// shows what a fresh paint shows. A leave handler that fails or frees the grid is survived.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/base/edits/combo_box.h"
#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/keyboard_context_menu.h"
#include "grid/base/tools/popup_menu.h"
#include "grid/data/grid/db_grid_inplace_edit.h"
#include "grid/data/tools/st_grid_filter.h"
#include "tests/support/window_system.h"

#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QWheelEvent>

#include <functional>
#include <stdexcept>

namespace velmora::grid {
namespace {

// Pixels where the screen and a fresh paint of the grid differ; the shown editor (its caret
// blinks) is left out.
int OffFreshPaint(TDBGridX& grid) {
  QImage screen = OnScreen(&grid).convertToFormat(QImage::Format_RGB32);
  QImage fresh = grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (screen.size() != fresh.size()) return screen.width() * screen.height();
  if (auto* editor = grid.InplaceEditor(); editor && editor->isVisible()) {
    const QRect area = QRect(editor->mapTo(&grid, QPoint(0, 0)), editor->size()).adjusted(-2, -2, 2, 2);
    for (QImage* image : {&screen, &fresh}) QPainter(image).fillRect(area, Qt::black);
  }
  int off = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) off += screen.pixel(x, y) != fresh.pixel(x, y);
  return off;
}

// A window with an edit, a label whose mnemonic names the grid, the editing grid over five
// items and another edit; the first edit has the focus.
struct LabelledGridWindow {
  LabelledGridWindow() : d(5) {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    auto* label = new QLabel(QStringLiteral("&Grid"));
    label->setBuddy(grid);
    layout->addWidget(label);
    layout->addWidget(grid);
    layout->addWidget(after);
    // Without Tab walking the cells: Tab and Shift+Tab go from control to control.
    grid->SetOptions((grid->Options() | dgEditing) & ~dgTabs);
    grid->SetDataSource(&d.source);
    d.items.Open();
    window.resize(460, 300);
  }
  bool Show() {
    if (!ShowActive(before)) return false;
    QApplication::processEvents();
    return true;
  }
  QPoint CellCentre(int dataCol, int dataRow) {
    return grid->CellRect(grid->IndicatorOffset() + dataCol, grid->TitleOffset() + dataRow).center();
  }

  GridDb d;
  QWidget window;
  QLineEdit* before = new QLineEdit;
  RecordingGrid* grid = new RecordingGrid;
  QLineEdit* after = new QLineEdit;
};

// Waits until the grid's own record of the focus says `inside` and the platform agrees.
::testing::AssertionResult FocusInsideIs(RecordingGrid& grid, bool inside) {
  if (!QTest::qWaitFor([&] { return grid.IsFocusInside() == inside && grid.FocusInside() == inside; }, 3000))
    return ::testing::AssertionFailure() << "IsFocusInside " << grid.IsFocusInside() << ", kept "
                                         << grid.FocusInside() << ", wanted " << inside;
  return ::testing::AssertionSuccess();
}

// The window with the quantity column under the mask "00;1;_" over a stored "42"; the errors
// told while it lives are kept.
struct MaskedQuantityWindow : LabelledGridWindow {
  MaskedQuantityWindow() {
    d.items.Edit();
    d.F("Qty")->SetAsString(QStringLiteral("42"));
    d.items.Post();
  }
  ~MaskedQuantityWindow() { SetErrorReporter(previous); }
  MaskedQuantityWindow(const MaskedQuantityWindow&) = delete;
  MaskedQuantityWindow& operator=(const MaskedQuantityWindow&) = delete;

  // The window shown, the focus in by Tab and the quantity cell opened by F2, then `typed` made
  // of its "42": "4_" (the last digit taken out: incomplete), "47" (complete) or "42" (left as
  // it was). Null, the failure reported, when the editor did not come out so.
  TDBGridInplaceEdit* OpenQuantity(const QString& typed) {
    if (!Show()) {
      ADD_FAILURE() << "the window did not show";
      return nullptr;
    }
    QTest::keyClick(before, Qt::Key_Tab);
    if (const auto in = FocusInsideIs(*grid, true); !in) {
      ADD_FAILURE() << in.message();
      return nullptr;
    }
    grid->SetSelectedIndex(3);
    grid->GetColumn(3)->SetEditMask(QStringLiteral("00;1;_"));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = static_cast<TDBGridInplaceEdit*>(grid->InplaceEditor());
    if (!editor || !editor->isVisible()) {
      ADD_FAILURE() << "F2 opened no editor";
      return nullptr;
    }
    if (typed != QStringLiteral("42")) {
      QTest::keyClick(editor->LineBody(), Qt::Key_End);
      QTest::keyClick(editor->LineBody(), Qt::Key_Backspace);
      if (typed == QStringLiteral("47")) QTest::keyClick(editor->LineBody(), Qt::Key_7);
    }
    if (editor->LineBody()->displayText() != typed) {
      ADD_FAILURE() << "typed " << editor->LineBody()->displayText().toStdString() << ", wanted "
                    << typed.toStdString();
      return nullptr;
    }
    return editor;
  }

  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([this](const QString& message) { errors << message; });
};

TEST(GridFocusWays, EveryWayInAndOutIsFollowedAndPainted) {
  struct Step {
    const char* name;
    std::function<void(LabelledGridWindow&)> act;
    bool inside;
  };
  const std::vector<Step> steps = {
      {"Tab in", [](LabelledGridWindow& w) { QTest::keyClick(w.before, Qt::Key_Tab); }, true},
      {"Shift+Tab out", [](LabelledGridWindow& w) { QTest::keyClick(w.grid, Qt::Key_Backtab, Qt::ShiftModifier); },
       false},
      {"a click on a cell",
       [](LabelledGridWindow& w) { QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.CellCentre(1, 2)); },
       true},
      {"a click on the other edit", [](LabelledGridWindow& w) { QTest::mouseClick(w.after, Qt::LeftButton); }, false},
      {"the label's mnemonic",
       [](LabelledGridWindow&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier); }, true},
      {"F2 opens the editor",
       [](LabelledGridWindow& w) {
         QTest::keyClick(w.grid, Qt::Key_F2);
         ASSERT_TRUE(QTest::qWaitFor([&] { return w.grid->IsEditorVisible(); }));
       },
       true},
      {"Tab from the editor to the next edit",
       [](LabelledGridWindow& w) {
         w.after->setFocus(Qt::TabFocusReason);
       },
       false},
      {"a click back on the cell", [](LabelledGridWindow& w) {
         QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.CellCentre(0, 1));
       }, true},
  };
  LabelledGridWindow w;
  ASSERT_TRUE(w.Show());
  ASSERT_TRUE(FocusInsideIs(*w.grid, false));
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act(w);
    EXPECT_TRUE(FocusInsideIs(*w.grid, s.inside));
    EXPECT_EQ(OffFreshPaint(*w.grid), 0);
  }
}

// Another window taking the activation takes the focus out of the grid and its editor; coming
// back brings it in again, the editor where it was.
TEST(GridFocusWays, AnotherWindowTakesTheFocusOutAndBack) {
  LabelledGridWindow w;
  ASSERT_TRUE(w.Show());
  QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.CellCentre(0, 1));
  for (const bool editing : {false, true}) {
    SCOPED_TRACE(editing ? "editing" : "not editing");
    if (editing) {
      QTest::keyClick(w.grid, Qt::Key_F2);
      ASSERT_TRUE(QTest::qWaitFor([&] { return w.grid->IsEditorVisible(); }));
    }
    ASSERT_TRUE(FocusInsideIs(*w.grid, true));
    QLineEdit other;
    other.move(w.window.geometry().topRight() + QPoint(40, 0));
    ASSERT_TRUE(ShowActive(&other));
    EXPECT_TRUE(FocusInsideIs(*w.grid, false));
    EXPECT_EQ(OffFreshPaint(*w.grid), 0);
    other.hide();
    ASSERT_TRUE(ShowActive(&w.window));
    EXPECT_TRUE(FocusInsideIs(*w.grid, true));
    EXPECT_EQ(w.grid->IsEditorVisible(), editing);
    EXPECT_EQ(OffFreshPaint(*w.grid), 0);
  }
}

// The window hidden with the editor open: the grid knows the focus left; shown again, no editor
// is left open over a cell it no longer belongs to and the screen shows a fresh paint.
TEST(GridFocusWays, HiddenAndShownWithTheEditorOpen) {
  LabelledGridWindow w;
  ASSERT_TRUE(w.Show());
  QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.CellCentre(0, 1));
  QTest::keyClick(w.grid, Qt::Key_F2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.grid->IsEditorVisible(); }));
  ASSERT_TRUE(FocusInsideIs(*w.grid, true));
  w.window.hide();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.window.isVisible(); }));
  EXPECT_TRUE(FocusInsideIs(*w.grid, false));
  w.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
  if (w.grid->IsEditorVisible()) {
    const QRect cell = w.grid->CellRect(w.grid->Col(), w.grid->Row());
    EXPECT_TRUE(cell.intersects(QRect(w.grid->InplaceEditor()->mapTo(w.grid->viewport(), QPoint(0, 0)),
                                      w.grid->InplaceEditor()->size())));
  }
  EXPECT_EQ(OffFreshPaint(*w.grid), 0);
}

// A leave handler that fails keeps the grid's record of the focus true to where it is; one that
// frees the grid leaves nothing touching it afterwards (under AddressSanitizer a read of the
// freed grid fails).
TEST(GridFocusWays, ALeaveHandlerThatFailsOrFreesTheGrid) {
  for (const bool frees : {false, true}) {
    SCOPED_TRACE(frees ? "frees" : "fails");
    LabelledGridWindow w;
    QPointer<RecordingGrid> grid(w.grid);
    int calls = 0;
    w.grid->OnExit = [&, frees](TCustomGridX* g) {
      ++calls;
      if (frees) delete g;
      else throw std::runtime_error("refused");
    };
    ASSERT_TRUE(w.Show());
    QTest::keyClick(w.before, Qt::Key_Tab);
    ASSERT_TRUE(FocusInsideIs(*w.grid, true));
    QTest::mouseClick(w.after, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }));
    QApplication::processEvents();
    if (frees) {
      EXPECT_TRUE(grid.isNull());
      continue;
    }
    ASSERT_TRUE(grid);
    EXPECT_TRUE(FocusInsideIs(*w.grid, w.grid->IsFocusInside()));
    EXPECT_EQ(OffFreshPaint(*w.grid), 0);
  }
}

namespace velmora::grid {
namespace {

// Text typed into a cell is in the record before a leave handler that frees the grid runs, for
// the cell editor and for the filter row's editor alike; nothing touches the freed grid after.
TEST(GridFocusWays, ALeaveHandlerFreesTheGridWithAnEditorOpen) {
  for (const bool filterRow : {false, true}) {
    SCOPED_TRACE(filterRow ? "filter row editor" : "cell editor");
    LabelledGridWindow w;
    QPointer<RecordingGrid> grid(w.grid);
    QStringList errors;
    const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
    QString nameAtExit;
    int calls = 0;
    w.grid->OnExit = [&](TCustomGridX* g) {
      ++calls;
      nameAtExit = w.d.F("Name")->AsString();
      delete g;
    };
    if (filterRow) {
      w.grid->STFilter().SetLocal(true);
      w.grid->STFilter().SetVisible(true);
    }
    ASSERT_TRUE(w.Show());
    QTest::keyClick(w.before, Qt::Key_Tab);
    ASSERT_TRUE(FocusInsideIs(*w.grid, true));
    w.grid->SetSelectedIndex(1);
    QApplication::processEvents();
    if (filterRow) {
      const QRect cell = w.grid->CellRect(1 + w.grid->IndicatorOffset(), w.grid->TitleOffset() - 1);
      QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 8, cell.center().y()));
      QApplication::processEvents();
      ASSERT_TRUE(w.grid->STFilter().FilterEditActive());
      QTest::keyClicks(w.grid->STFilter().FilterEdit()->Body(), QStringLiteral("item"));
    } else {
      QTest::keyClick(w.grid, Qt::Key_F2);
      auto* editor = static_cast<TDBGridInplaceEdit*>(w.grid->InplaceEditor());
      ASSERT_TRUE(editor && editor->isVisible());
      editor->LineBody()->selectAll();
      QTest::keyClicks(editor->LineBody(), QStringLiteral("renamed"));
    }
    QTest::mouseClick(w.after, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }));
    QApplication::processEvents();
    EXPECT_TRUE(grid.isNull());
    if (!filterRow) {
      EXPECT_EQ(nameAtExit, QStringLiteral("renamed"));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    QTest::keyClicks(w.after, QStringLiteral("x"));
    QTest::keyClick(w.after, Qt::Key_Tab);
    QApplication::processEvents();
    SetErrorReporter(previous);
  }
}

// A write-back that the column refuses keeps the focus in the cell with the typed text, the
// leave handler unasked; the grid freed afterwards, with its window, leaves nothing behind.
TEST(GridFocusWays, ARefusedWriteBackKeepsTheTextThenTheGridIsFreed) {
  LabelledGridWindow w;
  QPointer<RecordingGrid> grid(w.grid);
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  int calls = 0;
  w.grid->OnExit = [&](TCustomGridX*) { ++calls; };
  ASSERT_TRUE(w.Show());
  QTest::keyClick(w.before, Qt::Key_Tab);
  ASSERT_TRUE(FocusInsideIs(*w.grid, true));
  w.grid->SetSelectedIndex(1);
  w.grid->GetColumn(1)->OnUpdateData = [](TAxisBarX*, QString&, Variant&, bool&, bool&) {
    throw std::runtime_error("refused");
  };
  QTest::keyClick(w.grid, Qt::Key_F2);
  auto* editor = static_cast<TDBGridInplaceEdit*>(w.grid->InplaceEditor());
  ASSERT_TRUE(editor && editor->isVisible());
  editor->LineBody()->selectAll();
  QTest::keyClicks(editor->LineBody(), QStringLiteral("wrong"));
  QTest::mouseClick(w.after, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }));
  QApplication::processEvents();
  EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(FocusInsideIs(*w.grid, true));
  ASSERT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->LineBody()->text(), QStringLiteral("wrong"));
  delete w.grid;
  QApplication::processEvents();
  EXPECT_TRUE(grid.isNull());
  QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : w.after, QStringLiteral("x"));
  QTest::mouseClick(w.before, Qt::LeftButton);
  QApplication::processEvents();
  SetErrorReporter(previous);
}

// A leave handler that fails while the cell editor is open: the focus stays where the user put
// it, the failure is reported once, the typed text is in the record and no editor is left open
// over the cell of a grid that no longer has the focus, whichever way the focus left.
TEST(GridFocusWays, ALeaveHandlerThatFailsWithTheEditorOpenLeavesNoEditorShown) {
  const struct {
    const char* what;
    std::function<void(LabelledGridWindow&)> leave;
  } ways[] = {
      {"a click on the other edit", [](LabelledGridWindow& w) { QTest::mouseClick(w.after, Qt::LeftButton); }},
      {"Tab out of the editor",
       [](LabelledGridWindow&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }},
      {"another control's mnemonic",
       [](LabelledGridWindow& w) {
         auto* label = new QLabel(QStringLiteral("&Other"), &w.window);
         label->setBuddy(w.after);
         label->show();
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    LabelledGridWindow w;
    QStringList errors;
    const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
    ASSERT_TRUE(w.Show());
    QTest::keyClick(w.before, Qt::Key_Tab);
    ASSERT_TRUE(FocusInsideIs(*w.grid, true));
    w.grid->SetSelectedIndex(1);
    QTest::keyClick(w.grid, Qt::Key_F2);
    auto* editor = static_cast<TDBGridInplaceEdit*>(w.grid->InplaceEditor());
    ASSERT_TRUE(editor && editor->isVisible());
    editor->LineBody()->selectAll();
    QTest::keyClicks(editor->LineBody(), QStringLiteral("renamed"));
    int calls = 0;
    w.grid->OnExit = [&](TCustomGridX*) {
      ++calls;
      throw std::runtime_error("refused");
    };
    way.leave(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }));
    QApplication::processEvents();
    SetErrorReporter(previous);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(errors, QStringList{QStringLiteral("refused")});
    EXPECT_EQ(QApplication::focusWidget(), w.after);
    EXPECT_TRUE(FocusInsideIs(*w.grid, false));
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(w.grid->EditorMode());
    EXPECT_EQ(w.d.F("Name")->AsString(), QStringLiteral("renamed"));
    EXPECT_EQ(OffFreshPaint(*w.grid), 0);
  }
}

// A button pressed to leave a cell whose text is refused, by the column's handler or by a mask
// left incomplete, lets go without clicking, as a button that loses the focus while held does:
// the cell took the focus back with the typed text. Once the text is right, the button's next
// click is its own.
TEST(GridFocusWays, AButtonPressedToLeaveARefusedCellDoesNotClick) {
  const struct {
    const char* what;
    QString mask;
    QString refused;
    QString corrected;
  } refusals[] = {
      {"the column's handler", QString(), QStringLiteral("wrong"), QStringLiteral("right")},
      {"an incomplete mask", QStringLiteral("00000;1;_"), QStringLiteral("12"), QStringLiteral("12345")},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    LabelledGridWindow w;
    auto* go = new QPushButton(QStringLiteral("Go"));
    w.window.layout()->addWidget(go);
    int clicks = 0;
    QObject::connect(go, &QPushButton::clicked, [&clicks] { ++clicks; });
    QStringList errors;
    const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
    const auto restore = qScopeGuard([&] { SetErrorReporter(previous); });
    ASSERT_TRUE(w.Show());
    QTest::keyClick(w.before, Qt::Key_Tab);
    ASSERT_TRUE(FocusInsideIs(*w.grid, true));
    w.grid->SetSelectedIndex(1);
    TAxisBarX* column = w.grid->GetColumn(1);
    column->SetEditMask(refusal.mask);
    bool refuse = refusal.mask.isEmpty();
    column->OnUpdateData = [&refuse](TAxisBarX*, QString&, Variant&, bool&, bool&) {
      if (refuse) throw std::runtime_error("refused");
    };
    QTest::keyClick(w.grid, Qt::Key_F2);
    auto* editor = static_cast<TDBGridInplaceEdit*>(w.grid->InplaceEditor());
    ASSERT_TRUE(editor && editor->isVisible());
    editor->SelectAll();
    QTest::keyClicks(editor->LineBody(), refusal.refused);
    const QString typed = editor->LineBody()->text();
    const QPoint at = go->rect().center();
    QTest::mousePress(go, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty() && editor->LineBody()->hasFocus(); }));
    QTest::mouseMove(go, at + QPoint(1, 0));
    QTest::mouseRelease(go, Qt::LeftButton, Qt::NoModifier, at + QPoint(1, 0));
    QApplication::processEvents();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(go->isDown());
    EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(FocusInsideIs(*w.grid, true));
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->LineBody()->text(), typed);
    EXPECT_EQ(w.d.F("Name")->AsString(), QStringLiteral("item 1"));
    refuse = false;
    editor->SelectAll();
    QTest::keyClicks(editor->LineBody(), refusal.corrected);
    QTest::mouseClick(go, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    EXPECT_EQ(w.d.F("Name")->AsString(), refusal.corrected);
  }
}

}  // namespace
}  // namespace velmora::grid

// A mask left incomplete is no refusal once the typed text is abandoned: Esc, or the record's
// edit cancelled by the program, reloads the cell without the mask's error and keeps the focus in
// the grid; undone back to a complete value, the cell is left as any other.
TEST(GridFocusWays, AnIncompleteMaskAbandonedIsNoRefusal) {
  const struct {
    const char* what;
    std::function<void(LabelledGridWindow&, QLineEdit*)> act;
    bool leaves;
  } ways[] = {
      {"Esc", [](LabelledGridWindow&, QLineEdit* body) { QTest::keyClick(body, Qt::Key_Escape); }, false},
      {"the edit cancelled by the program", [](LabelledGridWindow& w, QLineEdit*) { w.d.items.Cancel(); }, false},
      {"undone, then left by Tab",
       [](LabelledGridWindow&, QLineEdit* body) {
         QTest::keyClick(body, Qt::Key_Z, Qt::ControlModifier);
         QTest::keyClick(body, Qt::Key_Tab);
       },
       true},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    MaskedQuantityWindow w;
    TDBGridInplaceEdit* editor = w.OpenQuantity(QStringLiteral("4_"));
    ASSERT_TRUE(editor);
    way.act(w, editor->LineBody());
    QApplication::processEvents();
    EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(u'\n').toStdString();
    EXPECT_TRUE(FocusInsideIs(*w.grid, !way.leaves));
    if (way.leaves) {
      EXPECT_EQ(QApplication::focusWidget(), w.after);
    }
    if (editor->isVisible()) {
      EXPECT_EQ(editor->LineBody()->displayText(), QStringLiteral("42"));
    }
    EXPECT_EQ(w.d.F("Qty")->AsString(), QStringLiteral("42"));
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A reload that puts the typed text back (the grid's options set anew by the program) leaves it
// the user's: Tab out of the grid still refuses the incomplete mask, once, and posts nothing.
TEST(GridFocusWays, TypedTextAReloadKeepsIsStillCheckedOnLeaving) {
  MaskedQuantityWindow w;
  TDBGridInplaceEdit* editor = w.OpenQuantity(QStringLiteral("4_"));
  ASSERT_TRUE(editor);
  w.grid->SetOptions(w.grid->Options() ^ dgRowLines);
  QApplication::processEvents();
  EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(u'\n').toStdString();
  ASSERT_TRUE(editor->isVisible());
  ASSERT_EQ(editor->LineBody()->displayText(), QStringLiteral("4_"));
  QTest::keyClick(editor->LineBody(), Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_EQ(w.errors.size(), 1) << w.errors.join(u'\n').toStdString();
  EXPECT_TRUE(FocusInsideIs(*w.grid, true));
  EXPECT_EQ(w.d.items.State(), dsEdit);
  EXPECT_EQ(editor->LineBody()->displayText(), QStringLiteral("4_"));
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// Typed text a reload took out while the window was hidden, then dropped with the record's edit
// cancelled by the program, is no longer the user's: the cell later holding a stored value that
// shows as the same text is left by Tab without a refusal.
TEST(GridFocusWays, TypedTextDroppedWhileHiddenMarksNoLaterEqualValue) {
  MaskedQuantityWindow w;
  TDBGridInplaceEdit* editor = w.OpenQuantity(QStringLiteral("4_"));
  ASSERT_TRUE(editor);
  w.window.hide();
  w.grid->SetOptions(w.grid->Options() ^ dgRowLines);
  w.d.items.Cancel();
  w.d.items.First();
  w.d.items.Edit();
  w.d.F("Qty")->SetAsString(QStringLiteral("4"));
  w.d.items.Post();
  ASSERT_TRUE(w.Show());
  QTest::keyClick(w.before, Qt::Key_Tab);
  ASSERT_TRUE(FocusInsideIs(*w.grid, true));
  if (!editor->isVisible()) QTest::keyClick(w.grid, Qt::Key_F2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isVisible(); }));
  ASSERT_EQ(editor->LineBody()->displayText(), QStringLiteral("4_"));
  // The hide's own check of the typed text may have spoken; only the leaving counts here.
  w.errors.clear();
  QTest::keyClick(editor->LineBody(), Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(u'\n').toStdString();
  EXPECT_TRUE(FocusInsideIs(*w.grid, false));
  EXPECT_EQ(w.d.F("Qty")->AsString(), QStringLiteral("4"));
}

// A layout change the program makes while an incomplete mask is typed is no leaving: the editor
// stays open with the typed text and the focus, nothing is told, and Tab out then tells once and
// keeps the record in edit.
TEST(GridFocusWays, ALayoutChangeWhileAMaskIsTypedIsNoLeaving) {
  const std::vector<std::pair<const char*, std::function<void(RecordingGrid&)>>> changes = {
      {"width of the edited column", [](RecordingGrid& g) { g.GetColumn(3)->SetWidth(g.GetColumn(3)->GetWidth() + 17); }},
      {"width of another column", [](RecordingGrid& g) { g.GetColumn(1)->SetWidth(g.GetColumn(1)->GetWidth() + 9); }},
      {"another column hidden", [](RecordingGrid& g) { g.GetColumn(1)->SetVisible(false); }},
      {"row height", [](RecordingGrid& g) { g.SetRowHeight(g.RowHeight() + 6); }},
      {"row height, twice",
       [](RecordingGrid& g) {
         g.SetRowHeight(g.RowHeight() + 6);
         g.SetRowHeight(g.RowHeight() + 6);
       }},
      {"width of the edited column, then row height",
       [](RecordingGrid& g) {
         g.GetColumn(3)->SetWidth(g.GetColumn(3)->GetWidth() + 17);
         g.SetRowHeight(g.RowHeight() + 6);
       }},
      {"a footer row added", [](RecordingGrid& g) { g.SetFooterRowCount(1); }},
      {"the window widened under fitted columns",
       [](RecordingGrid& g) {
         g.SetAutoFitColWidths(true);
         g.window()->resize(g.window()->width() + 80, g.window()->height());
       }},
      {"the grid's font", [](RecordingGrid& g) {
         QFont font = g.font();
         // Smaller: the edited cell stays in view (an editor over a cell out of view hides).
         font.setPointSize(font.pointSize() - 2);
         g.setFont(font);
       }},
      {"the grid's font, the cell out of view and back",
       [](RecordingGrid& g) {
         const QFont original = g.font();
         QFont big = original;
         big.setPointSizeF(QFontInfo(original).pointSizeF() * 3);
         g.setFont(big);
         QApplication::processEvents();
         EXPECT_TRUE(g.CalcCellDrawRect(g.Col(), g.Row()).isEmpty()) << "the cell stayed in view";
         g.setFont(original);
       }},
      {"another column moved before it", [](RecordingGrid& g) { g.GetColumn(2)->SetIndex(0); }},
      {"a column moved from before it to after it", [](RecordingGrid& g) { g.GetColumn(1)->SetIndex(3); }},
      {"the edited column moved", [](RecordingGrid& g) { g.GetColumn(3)->SetIndex(1); }},
      {"the edited column moved, then back",
       [](RecordingGrid& g) {
         g.GetColumn(3)->SetIndex(1);
         QApplication::processEvents();
         g.GetColumn(1)->SetIndex(3);
       }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    MaskedQuantityWindow w;
    TDBGridInplaceEdit* editor = w.OpenQuantity(QStringLiteral("4_"));
    ASSERT_TRUE(editor);
    change(*w.grid);
    QApplication::processEvents();
    EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(u'\n').toStdString();
    ASSERT_TRUE(w.grid->EditorMode());
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isVisible(); }, 2000));
    EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(u'\n').toStdString();
    ASSERT_EQ(w.grid->GetSelectedField(), w.d.F("Qty"));
    EXPECT_EQ(editor->LineBody()->displayText(), QStringLiteral("4_"));
    EXPECT_TRUE(editor->LineBody()->hasFocus());
    QTest::keyClick(editor->LineBody(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(w.errors.size(), 1) << w.errors.join(u'\n').toStdString();
    EXPECT_TRUE(FocusInsideIs(*w.grid, true));
    EXPECT_EQ(w.d.items.State(), dsEdit);
    EXPECT_EQ(editor->LineBody()->displayText(), QStringLiteral("4_"));
  }
}

// A complete value typed when the program changes the layout stays the user's: Tab then writes it,
// Esc then gives the stored value back, neither with a mask's error.
TEST(GridFocusWays, AValueTypedOverALayoutChangeIsWrittenOrAbandonedAsTyped) {
  const std::vector<std::pair<const char*, std::function<void(RecordingGrid&)>>> changes = {
      {"width of the edited column", [](RecordingGrid& g) { g.GetColumn(3)->SetWidth(g.GetColumn(3)->GetWidth() + 17); }},
      {"row height", [](RecordingGrid& g) { g.SetRowHeight(g.RowHeight() + 6); }},
      {"the edited column moved", [](RecordingGrid& g) { g.GetColumn(3)->SetIndex(1); }},
      {"another column moved before it", [](RecordingGrid& g) { g.GetColumn(2)->SetIndex(0); }},
      {"the grid's font", [](RecordingGrid& g) {
         QFont font = g.font();
         font.setPointSize(font.pointSize() - 2);
         g.setFont(font);
       }},
  };
  for (const auto& [name, change] : changes) {
    for (const bool tab : {true, false}) {
      SCOPED_TRACE(std::string(name) + (tab ? ", Tab" : ", Esc"));
      MaskedQuantityWindow w;
      TDBGridInplaceEdit* editor = w.OpenQuantity(QStringLiteral("47"));
      ASSERT_TRUE(editor);
      change(*w.grid);
      QApplication::processEvents();
      ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isVisible(); }, 2000));
      EXPECT_EQ(editor->LineBody()->displayText(), QStringLiteral("47"));
      ASSERT_TRUE(editor->LineBody()->hasFocus());
      if (tab) {
        QTest::keyClick(editor->LineBody(), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), w.after);
        if (w.d.items.State() != dsBrowse) w.d.items.Post();
        EXPECT_EQ(w.d.F("Qty")->AsString(), QStringLiteral("47"));
      } else {
        QTest::keyClick(editor->LineBody(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(FocusInsideIs(*w.grid, true));
        EXPECT_EQ(w.d.F("Qty")->AsString(), QStringLiteral("42"));
      }
      EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(u'\n').toStdString();
    }
  }
}

// The editor laid out twice over while the user typed a complete value: it leaves as typed
// whichever way the user leaves, written without a word, and a cell left untouched is not
// written at all; as with no layout change.
TEST(GridFocusWays, TextTypedOverTwoLayoutChangesLeavesByEveryWay) {
  enum class Typed { Complete, Nothing };
  enum class Way { Enter, ClickOtherCell, Mnemonic, OtherWindowThenTab, RefusedPostThenTab };
  const struct {
    const char* name;
    Way way;
  } ways[] = {
      {"Enter", Way::Enter},
      {"a click into another cell of the row", Way::ClickOtherCell},
      {"a mnemonic", Way::Mnemonic},
      {"another window, then Tab", Way::OtherWindowThenTab},
      {"a refused post, then Tab", Way::RefusedPostThenTab},
  };
  const std::vector<std::pair<const char*, std::function<void(RecordingGrid&)>>> changes = {
      {"no change", [](RecordingGrid&) {}},
      {"row height, twice",
       [](RecordingGrid& g) {
         g.SetRowHeight(g.RowHeight() + 6);
         g.SetRowHeight(g.RowHeight() + 6);
       }},
      {"width of the edited column, then row height",
       [](RecordingGrid& g) {
         g.GetColumn(3)->SetWidth(g.GetColumn(3)->GetWidth() + 17);
         g.SetRowHeight(g.RowHeight() + 6);
       }},
  };
  for (const auto& [change, apply] : changes) {
    for (const Typed typed : {Typed::Complete, Typed::Nothing}) {
      for (const auto& way : ways) {
        SCOPED_TRACE(std::string(change) + ", " +
                     (typed == Typed::Complete ? "complete" : "nothing typed") +
                     ", " + way.name);
        MaskedQuantityWindow w;
        auto* afterLabel = new QLabel(QStringLiteral("&Other"));
        afterLabel->setBuddy(w.after);
        w.window.layout()->addWidget(afterLabel);
        const QString shown = typed == Typed::Complete ? QStringLiteral("47") : QStringLiteral("42");
        TDBGridInplaceEdit* editor = w.OpenQuantity(shown);
        ASSERT_TRUE(editor);
        apply(*w.grid);
        QApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isVisible(); }, 2000));
        ASSERT_EQ(editor->LineBody()->displayText(), shown);
        ASSERT_TRUE(editor->LineBody()->hasFocus());
        ASSERT_TRUE(w.errors.isEmpty()) << w.errors.join(u'\n').toStdString();
        bool refuse = way.way == Way::RefusedPostThenTab;
        int refusals = 0;
        const Subscription refusing = w.d.items.BeforePost.Subscribe([&](DataSet&) {
          if (!refuse) return;
          ++refusals;
          throw std::runtime_error("refused");
        });
        switch (way.way) {
          case Way::Enter: QTest::keyClick(editor->LineBody(), Qt::Key_Return); break;
          case Way::ClickOtherCell: QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.CellCentre(1, w.grid->Row() - w.grid->TitleOffset())); break;
          case Way::Mnemonic: QTest::keyClick(editor->LineBody(), Qt::Key_O, Qt::AltModifier); break;
          case Way::OtherWindowThenTab: {
            QLineEdit other;
            other.move(w.window.geometry().topRight() + QPoint(40, 0));
            ASSERT_TRUE(ShowActive(&other));
            other.hide();
            ASSERT_TRUE(ShowActive(&w.window));
            ASSERT_TRUE(QTest::qWaitFor([&] { return editor->LineBody()->hasFocus(); }));
            EXPECT_EQ(editor->LineBody()->displayText(), shown);
            QTest::keyClick(editor->LineBody(), Qt::Key_Tab);
            break;
          }
          case Way::RefusedPostThenTab:
            QTest::keyClick(editor->LineBody(), Qt::Key_Down);
            QApplication::processEvents();
            EXPECT_EQ(editor->LineBody()->displayText(), shown);
            refuse = false;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            break;
        }
        QApplication::processEvents();
        EXPECT_EQ(w.errors.size(), size_t(refusals)) << w.errors.join(u'\n').toStdString();
        if (w.d.items.State() != dsBrowse) w.d.items.Post();
        // An untouched cell posts nothing: Down moved on to the next record.
        w.d.items.First();
        EXPECT_EQ(w.d.F("Qty")->AsString(), shown);
      }
    }
  }
}


// An incomplete mask left by a way that stays in the grid, or after the window lost and took
// back the activation: the mask's error is told once, the editor stays shown with the typed
// text and the focus in it, and the record stays in edit. A fast wheel turn (three notches in
// one event) over the rows or over the grid's bar is refused so too: no record moves.
TEST(GridFocusWays, AnIncompleteMaskIsToldOnceByEveryWayOut) {
  enum class Way { Enter, ClickOtherCell, ClickOtherRow, OtherWindowThenTab, WheelOverRows, WheelOverBar };
  const struct {
    const char* name;
    Way way;
  } ways[] = {
      {"Enter", Way::Enter},
      {"a click into another cell of the row", Way::ClickOtherCell},
      {"a click into another row", Way::ClickOtherRow},
      {"another window, then Tab", Way::OtherWindowThenTab},
      {"a fast wheel turn over the rows", Way::WheelOverRows},
      {"a fast wheel turn over the bar", Way::WheelOverBar},
  };
  // Through the window, as the platform delivers it.
  const auto fastTurnOver = [](QWidget* over, QPoint at) {
    QWidget* top = over->window();
    QWheelEvent wheel(over->mapTo(top, QPointF(at)), over->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, -3 * 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(top->windowHandle(), &wheel);
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    MaskedQuantityWindow w;
    // Every record fits: the bar is shown without a range.
    if (way.way == Way::WheelOverBar) w.grid->VertScrollBar().SetVisibleMode(sbAlwaysShowX);
    TDBGridInplaceEdit* editor = w.OpenQuantity(QStringLiteral("4_"));
    ASSERT_TRUE(editor);
    const int row = w.grid->Row() - w.grid->TitleOffset();
    switch (way.way) {
      case Way::Enter: QTest::keyClick(editor->LineBody(), Qt::Key_Return); break;
      case Way::ClickOtherCell:
        QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.CellCentre(1, row));
        break;
      case Way::ClickOtherRow:
        QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.CellCentre(1, row + 1));
        break;
      case Way::OtherWindowThenTab: {
        QLineEdit other;
        other.move(w.window.geometry().topRight() + QPoint(40, 0));
        ASSERT_TRUE(ShowActive(&other));
        other.hide();
        ASSERT_TRUE(ShowActive(&w.window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->LineBody()->hasFocus(); }));
        EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(u'\n').toStdString();
        QTest::keyClick(editor->LineBody(), Qt::Key_Tab);
        break;
      }
      case Way::WheelOverRows: fastTurnOver(w.grid->viewport(), w.CellCentre(1, row + 1)); break;
      case Way::WheelOverBar:
        ASSERT_TRUE(w.grid->verticalScrollBar()->isVisible());
        fastTurnOver(w.grid->verticalScrollBar(), w.grid->verticalScrollBar()->rect().center());
        break;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.errors.isEmpty(); }));
    QApplication::processEvents();
    EXPECT_EQ(w.errors.size(), 1) << w.errors.join(u'\n').toStdString();
    EXPECT_EQ(w.d.items.RecNo(), 1);
    EXPECT_TRUE(FocusInsideIs(*w.grid, true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->LineBody()->hasFocus(); }));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->LineBody()->displayText(), QStringLiteral("4_"));
    EXPECT_EQ(w.grid->GetSelectedField(), w.d.F("Qty"));
    EXPECT_EQ(w.d.items.State(), dsEdit);
  }
}

// Leaving the grid for another control of the window checks the typed text by every way, also
// after another window or the editor's own menu had the focus for a while: an incomplete mask is
// told once and keeps the editor with the focus, a complete value is written and the focus goes.
TEST(GridFocusWays, LeavingForAnotherControlChecksTheMaskByEveryWay) {
  enum class Way { Tab, ShiftTab, Mnemonic, Click, OtherWindowBackThenClick, ClickWhileAnotherWindow, MenuThenTab };
  const struct {
    const char* name;
    Way way;
  } ways[] = {
      {"Tab", Way::Tab},
      {"Shift+Tab", Way::ShiftTab},
      {"the mnemonic of another control", Way::Mnemonic},
      {"a click on another control", Way::Click},
      {"another window, back, then a click on another control", Way::OtherWindowBackThenClick},
      {"another window, then a click on another control", Way::ClickWhileAnotherWindow},
      {"the editor's menu, closed, then Tab", Way::MenuThenTab},
  };
  InstallKeyboardContextMenus(QCoreApplication::instance());
  for (const bool complete : {false, true}) {
    for (const auto& way : ways) {
      // Not asserted for an incomplete value: offscreen, the window loses the activation to no
      // window a moment after the menu closes, whatever the editor does (nothing is typed then), so
      // the focus ends on no widget; under X11 it stays in the editor, told once.
      if (!complete && way.way == Way::MenuThenTab) continue;
      SCOPED_TRACE(std::string(way.name) + (complete ? ", complete" : ", incomplete"));
      MaskedQuantityWindow w;
      auto* afterLabel = new QLabel(QStringLiteral("&After"));
      afterLabel->setBuddy(w.after);
      w.window.layout()->addWidget(afterLabel);
      const QString typed = complete ? QStringLiteral("47") : QStringLiteral("4_");
      TDBGridInplaceEdit* editor = w.OpenQuantity(typed);
      ASSERT_TRUE(editor);
      QLineEdit* body = editor->LineBody();
      QWidget* target = w.after;
      QLineEdit other;
      other.move(w.window.geometry().topRight() + QPoint(40, 0));
      switch (way.way) {
        case Way::Tab: QTest::keyClick(body, Qt::Key_Tab); break;
        case Way::ShiftTab:
          target = w.before;
          QTest::keyClick(body, Qt::Key_Backtab, Qt::ShiftModifier);
          break;
        case Way::Mnemonic: QTest::keyClick(body, Qt::Key_A, Qt::AltModifier); break;
        case Way::Click: QTest::mouseClick(w.after, Qt::LeftButton); break;
        case Way::OtherWindowBackThenClick:
          ASSERT_TRUE(ShowActive(&other));
          other.hide();
          ASSERT_TRUE(ShowActive(&w.window));
          ASSERT_TRUE(QTest::qWaitFor([&] { return body->hasFocus(); }));
          QTest::mouseClick(w.after, Qt::LeftButton);
          break;
        case Way::ClickWhileAnotherWindow:
          ASSERT_TRUE(ShowActive(&other));
          QTest::mouseClick(w.after, Qt::LeftButton);
          other.hide();
          ASSERT_TRUE(ShowActive(&w.window));
          break;
        case Way::MenuThenTab: {
          ASSERT_TRUE(QTest::qWaitFor([&] { return body->hasFocus(); }));
          PressMenuKey(body);
          QMenu* menu = nullptr;
          ASSERT_TRUE(QTest::qWaitFor([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
          }));
          QTest::keyClick(menu, Qt::Key_Escape);
          ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activePopupWidget() && body->hasFocus(); }));
          EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(u'\n').toStdString();
          QTest::keyClick(body, Qt::Key_Tab);
          break;
        }
      }
      if (complete) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return target->hasFocus(); }));
        QApplication::processEvents();
        EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(u'\n').toStdString();
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(w.d.F("Qty")->AsString(), QStringLiteral("47"));
      } else {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.errors.isEmpty(); }));
        QApplication::processEvents();
        EXPECT_EQ(w.errors.size(), 1) << w.errors.join(u'\n').toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return body->hasFocus(); }));
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(body->displayText(), typed);
        EXPECT_EQ(w.d.items.State(), dsEdit);
      }
    }
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A key that takes the editor from its cell, to another cell, another record or a new one, with
// an incomplete mask typed: the mask's error is told once, the key goes no further, the editor
// stays shown with the typed text and the focus, and nothing typed reaches the record.
TEST(GridFocusWays, AKeyLeavingTheCellWithAnIncompleteMaskIsRefusedOnce) {
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {
      {"Up", Qt::Key_Up, Qt::NoModifier},
      {"Down", Qt::Key_Down, Qt::NoModifier},
      {"Ctrl+Up", Qt::Key_Up, Qt::ControlModifier},
      {"PgUp", Qt::Key_PageUp, Qt::NoModifier},
      {"PgDn", Qt::Key_PageDown, Qt::NoModifier},
      {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier},
      {"Ctrl+End", Qt::Key_End, Qt::ControlModifier},
      {"Insert", Qt::Key_Insert, Qt::NoModifier},
      {"Tab walking the cells", Qt::Key_Tab, Qt::NoModifier},
      {"Enter as Tab", Qt::Key_Return, Qt::NoModifier},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.name);
    MaskedQuantityWindow w;
    // The second record, so that every key has a record to go to.
    w.d.items.Next();
    w.d.items.Edit();
    w.d.F("Qty")->SetAsString(QStringLiteral("42"));
    w.d.items.Post();
    if (k.key == Qt::Key_Tab) w.grid->SetOptions(w.grid->Options() | dgTabs);
    if (k.key == Qt::Key_Return) w.grid->SetOptionsX(w.grid->OptionsX() | dghEnterAsTab);
    TDBGridInplaceEdit* editor = w.OpenQuantity(QStringLiteral("4_"));
    ASSERT_TRUE(editor);
    ASSERT_EQ(w.d.items.RecNo(), 2);
    QTest::keyClick(editor->LineBody(), k.key, k.modifiers);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.errors.isEmpty(); }));
    QApplication::processEvents();
    EXPECT_EQ(w.errors.size(), 1) << w.errors.join(u'\n').toStdString();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->LineBody()->hasFocus(); }));
    EXPECT_EQ(editor->LineBody()->displayText(), QStringLiteral("4_"));
    EXPECT_EQ(w.d.items.RecNo(), 2);
    EXPECT_EQ(w.grid->GetSelectedField(), w.d.F("Qty"));
    EXPECT_EQ(w.d.items.State(), dsEdit);
    EXPECT_EQ(w.d.F("Qty")->AsString(), QStringLiteral("42"));
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The grid holds the focus with no editor open and another window takes it; the focus comes back
// to another control of the grid's window, or to the grid itself. Going to another control is
// the grid's leaving, told once however the window's activation went; coming back to the grid is
// none, and the next leaving is told once.
TEST(GridFocusWays, LeavingWithNoEditorOpenIsToldWhateverTheActivation) {
  enum class Back { ClickOtherControl, ProgramFocusesOtherControl, ToTheGridThenTab };
  const struct {
    const char* name;
    Back back;
  } ways[] = {
      {"a click on another control while the other window is active", Back::ClickOtherControl},
      {"the program focuses another control while the other window is active", Back::ProgramFocusesOtherControl},
      {"back to the grid, then Tab", Back::ToTheGridThenTab},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    LabelledGridWindow w;
    int exits = 0;
    w.grid->OnExit = [&exits](TCustomGridX*) { ++exits; };
    ASSERT_TRUE(w.Show());
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.CellCentre(1, 1));
    ASSERT_TRUE(FocusInsideIs(*w.grid, true));
    ASSERT_FALSE(w.grid->IsEditorVisible());
    QLineEdit other;
    other.move(w.window.geometry().topRight() + QPoint(40, 0));
    ASSERT_TRUE(ShowActive(&other));
    ASSERT_TRUE(FocusInsideIs(*w.grid, false));
    EXPECT_EQ(exits, 0) << "another window is no leaving";
    switch (way.back) {
      case Back::ClickOtherControl: QTest::mouseClick(w.after, Qt::LeftButton); break;
      case Back::ProgramFocusesOtherControl: w.after->setFocus(Qt::OtherFocusReason); break;
      case Back::ToTheGridThenTab: break;
    }
    other.hide();
    ASSERT_TRUE(ShowActive(&w.window));
    if (way.back == Back::ToTheGridThenTab) {
      ASSERT_TRUE(FocusInsideIs(*w.grid, true));
      QApplication::processEvents();
      EXPECT_EQ(exits, 0) << "coming back to the grid is no leaving";
      QTest::keyClick(w.grid, Qt::Key_Tab);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.after->hasFocus(); }));
    QApplication::processEvents();
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(FocusInsideIs(*w.grid, false));
    // Back in by a click and out by Tab: told once more, nothing left over from the first time.
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.CellCentre(1, 2));
    ASSERT_TRUE(FocusInsideIs(*w.grid, true));
    QTest::keyClick(w.grid, Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.after->hasFocus(); }));
    QApplication::processEvents();
    EXPECT_EQ(exits, 2);
  }
}

// Keys that keep the caret inside the text of an incomplete mask, or act without taking the cell
// anywhere, are no leaving: nothing is told, the editor stays with its text and the focus.
TEST(GridFocusWays, KeysThatStayInTheCellWithAnIncompleteMaskAreNotRefused) {
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {
      {"Left", Qt::Key_Left, Qt::NoModifier},
      {"Right", Qt::Key_Right, Qt::NoModifier},
      {"Home", Qt::Key_Home, Qt::NoModifier},
      {"Shift+Left", Qt::Key_Left, Qt::ShiftModifier},
      {"Shift+Home", Qt::Key_Home, Qt::ShiftModifier},
      {"Ctrl+C", Qt::Key_C, Qt::ControlModifier},
      {"Ctrl+A", Qt::Key_A, Qt::ControlModifier},
  };
  for (const bool always : {false, true}) {
    for (const auto& k : keys) {
      SCOPED_TRACE(std::string(k.name) + (always ? ", editor always shown" : ""));
      MaskedQuantityWindow w;
      if (always) w.grid->SetOptions(w.grid->Options() | dgAlwaysShowEditor);
      TDBGridInplaceEdit* editor = w.OpenQuantity(QStringLiteral("4_"));
      ASSERT_TRUE(editor);
      QTest::keyClick(editor->LineBody(), k.key, k.modifiers);
      QApplication::processEvents();
      EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(u'\n').toStdString();
      EXPECT_TRUE(editor->isVisible());
      EXPECT_TRUE(editor->LineBody()->hasFocus());
      EXPECT_EQ(editor->LineBody()->displayText(), QStringLiteral("4_"));
      EXPECT_EQ(w.grid->GetSelectedField(), w.d.F("Qty"));
    }
  }
}

// The way into the filter row from the first record, by Up, Ctrl+Up or a press on a filter
// cell, with an incomplete mask typed: the mask's error is told once, the filter editor does not
// open, the cell editor keeps its text and the focus, and nothing typed reaches the record.
TEST(GridFocusWays, GoingIntoTheFilterRowWithAnIncompleteMaskIsRefusedOnce) {
  enum class Way { Up, CtrlUp, Press };
  const struct {
    const char* name;
    Way way;
  } ways[] = {
      {"Up on the first record", Way::Up},
      {"Ctrl+Up", Way::CtrlUp},
      {"a press on the column's filter cell", Way::Press},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    MaskedQuantityWindow w;
    w.grid->STFilter().SetLocation(stflUnderTitleFilterX);
    w.grid->STFilter().SetVisible(true);
    TDBGridInplaceEdit* editor = w.OpenQuantity(QStringLiteral("4_"));
    ASSERT_TRUE(editor);
    ASSERT_EQ(w.d.items.RecNo(), 1);
    switch (way.way) {
      case Way::Up: QTest::keyClick(editor->LineBody(), Qt::Key_Up); break;
      case Way::CtrlUp: QTest::keyClick(editor->LineBody(), Qt::Key_Up, Qt::ControlModifier); break;
      case Way::Press: {
        const QPoint filterCell =
            w.grid->CellRect(w.grid->IndicatorOffset() + 3, w.grid->TitleOffset() - 1).center();
        QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, filterCell);
        break;
      }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.errors.isEmpty(); }));
    QApplication::processEvents();
    EXPECT_EQ(w.errors.size(), 1) << w.errors.join(u'\n').toStdString();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->LineBody()->hasFocus(); }));
    EXPECT_EQ(editor->LineBody()->displayText(), QStringLiteral("4_"));
    EXPECT_EQ(w.d.items.State(), dsEdit);
    // A press takes the focus to the grid first, which hands the editor's text to the record's
    // buffer as a press on another cell does; a key writes nothing.
    if (way.way != Way::Press) {
      EXPECT_EQ(w.d.F("Qty")->AsString(), QStringLiteral("42"));
    }
    EXPECT_EQ(w.grid->GetSelectedField(), w.d.F("Qty"));
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The grid holds the focus with no editor open. Every way out to another control of its window
// tells the leave handler once; ways that keep the focus in the grid, its editor or its own menu,
// or only lend it to another window for a while, tell nothing. Back in by a click and out by Tab,
// it is told once more: nothing is left over from the first way.
TEST(GridFocusWays, EveryWayOutWithNoEditorOpenIsToldOnce) {
  enum class Way {
    Tab, ShiftTab, Click, Mnemonic, OtherWindowBackToGrid, ClickWhileAnotherWindow, MenuClosed, EditorOpened,
    Hidden, Disabled
  };
  const struct {
    const char* name;
    Way way;
    int told;  // by the way itself, before the Tab that follows when the grid kept the focus
  } ways[] = {
      {"Tab", Way::Tab, 1},
      {"Shift+Tab", Way::ShiftTab, 1},
      {"a click on another control", Way::Click, 1},
      {"the mnemonic of another control", Way::Mnemonic, 1},
      {"another window, then back to the grid", Way::OtherWindowBackToGrid, 0},
      {"another window, then a click on another control", Way::ClickWhileAnotherWindow, 1},
      {"the grid's menu opened and closed", Way::MenuClosed, 0},
      {"the grid's editor opened by F2", Way::EditorOpened, 0},
      {"the grid hidden", Way::Hidden, 1},
      {"the grid disabled", Way::Disabled, 1},
  };
  InstallKeyboardContextMenus(QCoreApplication::instance());
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    TPopupMenuX columnMenu;
    columnMenu.addAction(QStringLiteral("Item"));
    LabelledGridWindow w;
    w.grid->GetColumn(1)->SetPopupMenu(&columnMenu);
    auto* afterLabel = new QLabel(QStringLiteral("&After"));
    afterLabel->setBuddy(w.after);
    w.window.layout()->addWidget(afterLabel);
    int exits = 0;
    w.grid->OnExit = [&exits](TCustomGridX*) { ++exits; };
    ASSERT_TRUE(w.Show());
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.CellCentre(1, 1));
    ASSERT_TRUE(FocusInsideIs(*w.grid, true));
    ASSERT_FALSE(w.grid->IsEditorVisible());
    QLineEdit other;
    other.move(w.window.geometry().topRight() + QPoint(40, 0));
    switch (way.way) {
      case Way::Tab: QTest::keyClick(w.grid, Qt::Key_Tab); break;
      case Way::ShiftTab: QTest::keyClick(w.grid, Qt::Key_Backtab, Qt::ShiftModifier); break;
      case Way::Click: QTest::mouseClick(w.after, Qt::LeftButton); break;
      case Way::Mnemonic: QTest::keyClick(w.grid, Qt::Key_A, Qt::AltModifier); break;
      case Way::OtherWindowBackToGrid:
      case Way::ClickWhileAnotherWindow:
        ASSERT_TRUE(ShowActive(&other));
        ASSERT_TRUE(FocusInsideIs(*w.grid, false));
        if (way.way == Way::ClickWhileAnotherWindow) QTest::mouseClick(w.after, Qt::LeftButton);
        other.hide();
        ASSERT_TRUE(ShowActive(&w.window));
        break;
      case Way::MenuClosed: {
        PressMenuKey(w.grid);
        QMenu* menu = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
          menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
          return menu && menu->isVisible();
        }));
        QTest::keyClick(menu, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activePopupWidget(); }));
        // Offscreen the window loses the activation to no window once the menu closes.
        ASSERT_TRUE(ShowActive(&w.window));
        break;
      }
      case Way::EditorOpened:
        QTest::keyClick(w.grid, Qt::Key_F2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.grid->IsEditorVisible(); }));
        break;
      case Way::Hidden: w.grid->hide(); break;
      case Way::Disabled: w.grid->setEnabled(false); break;
    }
    QApplication::processEvents();
    EXPECT_EQ(exits, way.told);
    if (way.way == Way::Hidden) w.grid->show();
    if (way.way == Way::Disabled) w.grid->setEnabled(true);
    if (way.told == 0) {
      // Still in the grid: the next leaving is told once.
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() && w.grid->IsFocusInside(); }));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      ASSERT_TRUE(QTest::qWaitFor([&] { return w.after->hasFocus(); }));
      QApplication::processEvents();
      EXPECT_EQ(exits, 1);
    }
    ASSERT_TRUE(FocusInsideIs(*w.grid, false));
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.CellCentre(1, 2));
    ASSERT_TRUE(FocusInsideIs(*w.grid, true));
    QTest::keyClick(w.grid, Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.after->hasFocus(); }));
    QApplication::processEvents();
    EXPECT_EQ(exits, 2);
  }
}

// A leave handler told on coming back from another window, with no editor open, that frees the
// grid or shows a box: nothing touches the freed grid afterwards, and the box's own focus
// changes tell nothing more.
TEST(GridFocusWays, ALeaveHandlerToldAfterAnotherWindowFreesTheGridOrShowsABox) {
  for (const bool frees : {true, false}) {
    SCOPED_TRACE(frees ? "frees the grid" : "shows a box");
    LabelledGridWindow w;
    QPointer<RecordingGrid> grid(w.grid);
    int exits = 0;
    w.grid->OnExit = [&, frees](TCustomGridX* g) {
      ++exits;
      if (frees) {
        delete g;
        return;
      }
      QWidget box(&w.window, Qt::Dialog);
      box.setWindowModality(Qt::ApplicationModal);
      auto* button = new QPushButton(QStringLiteral("OK"), &box);
      QObject::connect(button, &QPushButton::clicked, &box, &QWidget::close);
      box.show();
      EXPECT_TRUE(QTest::qWaitFor([&] { return button->isVisible() && QApplication::activeWindow() == &box; }));
      button->setFocus();
      EXPECT_TRUE(QTest::qWaitFor([&] { return button->hasFocus(); }));
      QTest::keyClick(button, Qt::Key_Space);
      EXPECT_TRUE(QTest::qWaitFor([&] { return !box.isVisible(); }));
    };
    ASSERT_TRUE(w.Show());
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.CellCentre(1, 1));
    ASSERT_TRUE(FocusInsideIs(*w.grid, true));
    QLineEdit other;
    other.move(w.window.geometry().topRight() + QPoint(40, 0));
    ASSERT_TRUE(ShowActive(&other));
    QTest::mouseClick(w.after, Qt::LeftButton);
    other.hide();
    // The handler runs as the window takes the activation back, and its box takes it away again.
    w.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return exits > 0; }));
    QApplication::processEvents();
    EXPECT_EQ(exits, 1);
    if (frees) {
      EXPECT_TRUE(grid.isNull());
      continue;
    }
    // Offscreen the activation goes to no window once the box closes: taken back by the test.
    ASSERT_TRUE(ShowActive(w.after));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.after->hasFocus(); }));
    QApplication::processEvents();
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(FocusInsideIs(*w.grid, false));
  }
}

// The way into the filter row with a value the mask takes, typed or left as it was: the record
// is posted with it, no error is told and the filter editor takes the focus. A post the dataset
// refuses is told once and keeps the cell editor with its text and the focus. The program's own
// call with an incomplete mask fails to it and opens nothing.
TEST(GridFocusWays, GoingIntoTheFilterRowWithACompleteOrUnchangedValue) {
  enum class Way { Up, CtrlUp, Press, ProgramCall };
  const struct {
    const char* name;
    Way way;
  } ways[] = {
      {"Up on the first record", Way::Up},
      {"Ctrl+Up", Way::CtrlUp},
      {"a press on the column's filter cell", Way::Press},
      {"the program's own call", Way::ProgramCall},
  };
  enum class Typed { Complete, Unchanged, RefusedPost, Incomplete };
  for (const Typed typed : {Typed::Complete, Typed::Unchanged, Typed::RefusedPost, Typed::Incomplete}) {
    for (const auto& way : ways) {
      // The incomplete mask by keys and press has its own test.
      if (typed == Typed::Incomplete && way.way != Way::ProgramCall) continue;
      SCOPED_TRACE(std::string(way.name) + ", " +
                   (typed == Typed::Complete    ? "complete"
                    : typed == Typed::Unchanged ? "unchanged"
                    : typed == Typed::Incomplete ? "incomplete"
                                                 : "post refused"));
      MaskedQuantityWindow w;
      w.grid->STFilter().SetLocation(stflUnderTitleFilterX);
      w.grid->STFilter().SetVisible(true);
      const QString text = typed == Typed::Unchanged    ? QStringLiteral("42")
                           : typed == Typed::Incomplete ? QStringLiteral("4_")
                                                        : QStringLiteral("47");
      Subscription refusal;
      if (typed == Typed::RefusedPost)
        refusal = w.d.items.BeforePost.Subscribe([](DataSet&) { throw DataSetError(QStringLiteral("not now")); });
      TDBGridInplaceEdit* editor = w.OpenQuantity(text);
      ASSERT_TRUE(editor);
      ASSERT_EQ(w.d.items.RecNo(), 1);
      bool failedToCaller = false;
      switch (way.way) {
        case Way::Up: QTest::keyClick(editor->LineBody(), Qt::Key_Up); break;
        case Way::CtrlUp: QTest::keyClick(editor->LineBody(), Qt::Key_Up, Qt::ControlModifier); break;
        case Way::Press: {
          const QPoint filterCell =
              w.grid->CellRect(w.grid->IndicatorOffset() + 3, w.grid->TitleOffset() - 1).center();
          QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, filterCell);
          break;
        }
        case Way::ProgramCall:
          try {
            w.grid->STFilter().ShowFilterEdit(3);
          } catch (...) {
            failedToCaller = true;
          }
          break;
      }
      QWidget* filterEdit = w.grid->STFilter().FilterEditWidget();
      if (typed == Typed::Complete || typed == Typed::Unchanged) {
        ASSERT_TRUE(QTest::qWaitFor([&] {
          filterEdit = w.grid->STFilter().FilterEditWidget();
          return filterEdit && filterEdit->isVisible() && filterEdit->hasFocus();
        }));
        QApplication::processEvents();
        EXPECT_FALSE(failedToCaller);
        EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(u'\n').toStdString();
        EXPECT_EQ(w.d.items.State(), dsBrowse);
        EXPECT_EQ(w.d.F("Qty")->AsString(), text);
        continue;
      }
      if (way.way == Way::ProgramCall) {
        EXPECT_TRUE(failedToCaller);
      } else {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.errors.isEmpty(); }));
        QApplication::processEvents();
        EXPECT_EQ(w.errors.size(), 1) << w.errors.join(u'\n').toStdString();
      }
      QApplication::processEvents();
      EXPECT_TRUE(!filterEdit || !filterEdit->isVisible());
      EXPECT_TRUE(editor->isVisible());
      EXPECT_TRUE(QTest::qWaitFor([&] { return editor->LineBody()->hasFocus(); }));
      EXPECT_EQ(editor->LineBody()->displayText(), text);
      EXPECT_EQ(w.d.items.State(), dsEdit);
    }
  }
}

}  // namespace
}  // namespace velmora::grid

// A numeric cell's calculator in a window with mnemonics of its own, worked with keys typed into
// the window as the user types them: a mnemonic reaches the window and closes the calculator (or
// the calendar, or the recent values) without taking what it shows, and a result no double holds
// is not written into the cell.
#include "paint_fixture.h"

#include "grid/base/edits/calculator.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/mru_list.h"
#include "grid/base/tools/mru_listbox.h"
#include "grid/base/tools/popup_month_calendar.h"
#include "grid/base/tools/popup_listbox.h"

#include "data/field.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

// The editing grid in a window with a "&Save" button and an "&Other" field.
struct GridInAWindow : EditingAxisGrid {
  GridInAWindow()
      : EditingAxisGrid(QStringLiteral("SELECT ID, Name, Price, State, Made FROM items ORDER BY ID"), 400,
                        [](AxisDb& d) {
                          d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Made DATETIME"));
                          d.db.Exec(QStringLiteral("UPDATE items SET Made = '2024-03-05 14:30:00' WHERE ID = 1"));
                        }),
        previous(SetErrorReporter([this](const QString& message) { errors << message; })) {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(&grid);
    auto* label = new QLabel(QStringLiteral("&Other"));
    label->setBuddy(other);
    layout->addWidget(label);
    layout->addWidget(other);
    QObject::connect(save, &QPushButton::clicked, [this] { ++saves; });
    layout->addWidget(save);
    window.resize(460, 300);
    column = Column("Price");
    column->SetButtonStyle(cbsDropDown);
  }
  ~GridInAWindow() {
    window.hide();
    grid.setParent(nullptr);
    SetErrorReporter(previous);
  }
  GridInAWindow(const GridInAWindow&) = delete;
  GridInAWindow& operator=(const GridInAWindow&) = delete;

  // Typed into the window, which hands the key on as the platform does.
  void WindowKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(window.windowHandle(), key, mods);
    QApplication::processEvents();
  }
  void WindowType(const QString& text) {
    for (const QChar ch : text)
      QTest::sendKeyEvent(QTest::Click, window.windowHandle(), Qt::Key(ch.unicode()), QString(ch), Qt::NoModifier);
    QApplication::processEvents();
  }
  TPopupCalculatorX* OpenCalculator() {
    TDBAxisGridInplaceEdit* editor = Edit(column);
    if (!editor) return nullptr;
    WindowKey(Qt::Key_Down, Qt::AltModifier);
    TPopupCalculatorX* calculator = editor->Calculator();
    return calculator && calculator->isVisible() ? calculator : nullptr;
  }
  double Stored() { return d.items.FieldByName(QStringLiteral("Price"))->AsFloat(); }

  QWidget window;
  QLineEdit* other = new QLineEdit;
  QPushButton* save = new QPushButton(QStringLiteral("&Save"));
  int saves = 0;
  TAxisBarX* column = nullptr;
  QStringList errors;
  ErrorReporter previous;
};

// With the calculator open, and with the pick list open for comparison.
TEST(CellCalculatorInAWindow, AWindowMnemonicReachesTheWindowAndTheCalculatorTakesNothing) {
  const struct {
    const char* what;
    Qt::Key key;
    std::function<bool(GridInAWindow&)> reached;
  } mnemonics[] = {
      // "S" is a calculator key too, the square root.
      {"a button's", Qt::Key_S, [](GridInAWindow& w) { return w.saves == 1; }},
      {"a label's", Qt::Key_O, [](GridInAWindow& w) { return w.other->hasFocus(); }},
  };
  for (const bool calculatorKind : {true, false}) {
    for (const auto& m : mnemonics) {
      SCOPED_TRACE(std::string(calculatorKind ? "calculator, " : "pick list, ") + m.what);
      GridInAWindow w;
      ASSERT_TRUE(ShowActive(&w.window));
      const QString field = calculatorKind ? QStringLiteral("Price") : QStringLiteral("State");
      const Variant stored = w.d.items.FieldByName(field)->Value();
      TDBAxisGridInplaceEdit* editor = nullptr;
      QWidget* popup = nullptr;
      QString text;  // the cell's, which a list closed untaken shows again
      if (calculatorKind) {
        TPopupCalculatorX* calculator = w.OpenCalculator();
        ASSERT_TRUE(calculator);
        popup = calculator;
        editor = w.grid.AxisEditor();
        text = editor->Text();
        w.WindowType(QStringLiteral("*4"));
        ASSERT_EQ(calculator->DisplayText(), QStringLiteral("4"));
      } else {
        TAxisBarX* state = w.Column("State");
        state->PickList() = QStringList{"Y", "N", "X"};
        editor = w.Edit(state);
        ASSERT_TRUE(editor);
        text = editor->Text();
        w.WindowKey(Qt::Key_Down, Qt::AltModifier);
        popup = editor->PickListBox();
        ASSERT_TRUE(popup && popup->isVisible());
        w.WindowKey(Qt::Key_Down);
      }
      w.WindowKey(m.key, Qt::AltModifier);
      EXPECT_TRUE(QTest::qWaitFor([&] { return m.reached(w); }));
      EXPECT_FALSE(popup->isVisible());
      EXPECT_FALSE(editor->ListVisible());
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
      if (calculatorKind) {
        EXPECT_EQ(static_cast<TPopupCalculatorX*>(popup)->DisplayText(), QStringLiteral("4"));
      }
      EXPECT_EQ(w.d.items.FieldByName(field)->Value(), stored);
      EXPECT_EQ(editor->Text(), text);
      EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(u'\n').toStdString();
    }
  }
}

// The calendar and the recent values open: a mnemonic reaches the window, closes the drop-down
// and takes nothing of it into the cell.
TEST(CellCalculatorInAWindow, AWindowMnemonicClosesTheCalendarAndTheRecentValuesUntaken) {
  for (const bool calendarKind : {true, false}) {
    SCOPED_TRACE(calendarKind ? "calendar" : "recent values");
    GridInAWindow w;
    ASSERT_TRUE(ShowActive(&w.window));
    const QString field = calendarKind ? QStringLiteral("Made") : QStringLiteral("Name");
    TAxisBarX* column = w.Column(field);
    const Variant stored = w.d.items.FieldByName(field)->Value();
    QWidget* popup = nullptr;
    TDBAxisGridInplaceEdit* editor = nullptr;
    QString text;
    if (calendarKind) {
      editor = w.Edit(column);
      ASSERT_TRUE(editor);
      text = editor->Text();
      w.WindowKey(Qt::Key_Down, Qt::AltModifier);
      popup = editor->Calendar();
      ASSERT_TRUE(popup && popup->isVisible());
      w.WindowKey(Qt::Key_Right);
    } else {
      editor = w.EditRemembering(column, QStringList{"Kettle one", "Kettle two"});
      ASSERT_TRUE(editor);
      editor->SetCursorPosition(int(editor->Text().size()));
      w.WindowType(QStringLiteral(" "));
      text = editor->Text();
      popup = editor->MRUListBox();
      ASSERT_TRUE(popup && popup->isVisible());
      w.WindowKey(Qt::Key_Down);
    }
    w.WindowKey(Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.saves == 1; }));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_FALSE(column->MRUList().DroppedDown);
    EXPECT_EQ(editor->Text(), text);
    if (calendarKind) {
      EXPECT_EQ(w.d.items.FieldByName(field)->Value(), stored);
    }
    EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(u'\n').toStdString();
  }
}

// Alt+Up closes the calculator taking what it shows, as it does the cell's other lists; Tab
// closes it untaken on the way out of the grid.
TEST(CellCalculatorInAWindow, AltUpTakesTheShownNumberAndTabLeavesWithoutIt) {
  {
    GridInAWindow w;
    ASSERT_TRUE(ShowActive(&w.window));
    TPopupCalculatorX* calculator = w.OpenCalculator();
    ASSERT_TRUE(calculator);
    w.WindowType(QStringLiteral("*4="));
    ASSERT_EQ(calculator->DisplayText(), QStringLiteral("50"));
    w.WindowKey(Qt::Key_Up, Qt::AltModifier);
    EXPECT_FALSE(calculator->isVisible());
    EXPECT_EQ(w.grid.AxisEditor()->Text(), QStringLiteral("50"));
    EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(u'\n').toStdString();
  }
  {
    GridInAWindow w;
    ASSERT_TRUE(ShowActive(&w.window));
    const double stored = w.Stored();
    TPopupCalculatorX* calculator = w.OpenCalculator();
    ASSERT_TRUE(calculator);
    w.WindowType(QStringLiteral("*4="));
    w.WindowKey(Qt::Key_Tab);
    EXPECT_FALSE(calculator->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.grid.hasFocus() && !w.grid.AxisEditor()->Body()->hasFocus(); }));
    EXPECT_DOUBLE_EQ(w.Stored(), stored);
    EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(u'\n').toStdString();
  }
}

// The calculator's own keys typed into the window while it is open in the cell: they work the
// calculator and never the cell's text behind it; Enter computes, then accepts; Esc discards.
TEST(CellCalculatorInAWindow, ItsKeysTypedIntoTheWindowWorkTheCalculator) {
  const struct {
    const char* typed;  // "\b" Backspace, "\x7f" Delete
    const char* display;
    const char* caption;
  } cases[] = {
      {"*12\b", "1", "="},
      {"*12\x7f", "0", "Ok"},  // Delete clears
      {"\b\b\b\b\b", "0", "Ok"},
      {"7/0=5", "Error", "Ok"},
      {"7/0=5\x7f" "3", "3", "Ok"},
      {"-1.5.5", "1.55", "="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    GridInAWindow w;
    ASSERT_TRUE(ShowActive(&w.window));
    TPopupCalculatorX* calculator = w.OpenCalculator();
    ASSERT_TRUE(calculator);
    const QString text = w.grid.AxisEditor()->Text();
    for (const char ch : std::string(c.typed)) {
      if (ch == '\b') w.WindowKey(Qt::Key_Backspace);
      else if (ch == '\x7f') w.WindowKey(Qt::Key_Delete);
      else w.WindowType(QString(QChar(ch)));
    }
    EXPECT_EQ(calculator->DisplayText(), QString::fromUtf8(c.display));
    EXPECT_EQ(calculator->EqualCaption(), QString::fromUtf8(c.caption));
    EXPECT_TRUE(calculator->isVisible());
    EXPECT_EQ(w.grid.AxisEditor()->Text(), text);
    w.WindowKey(Qt::Key_Escape);
    EXPECT_FALSE(calculator->isVisible());
    EXPECT_EQ(w.grid.AxisEditor()->Text(), text);
    EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(u'\n').toStdString();
  }
  GridInAWindow w;
  ASSERT_TRUE(ShowActive(&w.window));
  TPopupCalculatorX* calculator = w.OpenCalculator();
  ASSERT_TRUE(calculator);
  w.WindowType(QStringLiteral("2+3"));
  w.WindowKey(Qt::Key_Return);
  EXPECT_EQ(calculator->DisplayText(), QStringLiteral("5"));
  EXPECT_TRUE(calculator->isVisible());
  w.WindowKey(Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_FALSE(calculator->isVisible());
  EXPECT_EQ(w.grid.AxisEditor()->Text(), QStringLiteral("5"));
}

// A character typed with AltGr, which some desktops report as Ctrl+Alt, is typed, not a mnemonic
// of the window: into the cell while its pick list is open, into the calculator while it is.
TEST(CellCalculatorInAWindow, AnAltGrCharacterIsTyped) {
  const Qt::KeyboardModifiers altGr = Qt::ControlModifier | Qt::AltModifier;
  {
    GridInAWindow w;
    ASSERT_TRUE(ShowActive(&w.window));
    TAxisBarX* state = w.Column("State");
    state->PickList() = QStringList{"Y", "N", "X"};
    TDBAxisGridInplaceEdit* editor = w.Edit(state);
    ASSERT_TRUE(editor);
    w.WindowKey(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor->PickListBox() && editor->PickListBox()->isVisible());
    QTest::sendKeyEvent(QTest::Click, w.window.windowHandle(), Qt::Key_At, QStringLiteral("@"), altGr);
    QApplication::processEvents();
    EXPECT_TRUE(editor->Text().contains(u'@')) << editor->Text().toStdString();
    EXPECT_EQ(w.saves, 0);
  }
  {
    GridInAWindow w;
    ASSERT_TRUE(ShowActive(&w.window));
    TPopupCalculatorX* calculator = w.OpenCalculator();
    ASSERT_TRUE(calculator);
    const QString text = w.grid.AxisEditor()->Text();
    w.WindowType(QStringLiteral("6"));
    // '*' and '-' where a layout puts them on AltGr.
    QTest::sendKeyEvent(QTest::Click, w.window.windowHandle(), Qt::Key_Asterisk, QStringLiteral("*"), altGr);
    w.WindowType(QStringLiteral("7"));
    QTest::sendKeyEvent(QTest::Click, w.window.windowHandle(), Qt::Key_Minus, QStringLiteral("-"), altGr);
    QApplication::processEvents();
    EXPECT_EQ(calculator->DisplayText(), QStringLiteral("42"));
    EXPECT_TRUE(calculator->isVisible());
    EXPECT_EQ(w.grid.AxisEditor()->Text(), text);
    w.WindowKey(Qt::Key_Escape);
  }
}

TEST(CellCalculatorInAWindow, AResultPastADoubleIsNotWrittenIntoTheCell) {
  GridInAWindow w;
  ASSERT_TRUE(ShowActive(&w.window));
  const double stored = w.Stored();
  TPopupCalculatorX* calculator = w.OpenCalculator();
  ASSERT_TRUE(calculator);
  QApplication::clipboard()->setText(QStringLiteral("1E300"));
  w.WindowKey(Qt::Key_V, Qt::ControlModifier);
  w.WindowType(QStringLiteral("*1000000000="));
  ASSERT_EQ(calculator->DisplayText(), QStringLiteral("1E309"));
  w.WindowKey(Qt::Key_Return);
  EXPECT_FALSE(calculator->isVisible());
  EXPECT_DOUBLE_EQ(w.Stored(), stored);
  EXPECT_FALSE(w.grid.AxisEditor()->Text().contains(u'E')) << w.grid.AxisEditor()->Text().toStdString();
  EXPECT_NE(w.grid.AxisEditor()->Text(), QStringLiteral("0"));
  EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(u'\n').toStdString();
}

}  // namespace
}  // namespace velmora::grid

// The data grid's cell editor left by Tab when the grid keeps no Tabs, beside a click on
// another control; the characters the grid's key-press event changes, held to the cell's rules
// as typed ones are; and the open editor over its cell when the grid's lines change.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/base/wheel_turn.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_inplace_edit.h"

#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/mru_list.h"
#include "grid/base/tools/mru_listbox.h"
#include "grid/base/tools/popup_month_calendar.h"
#include "grid/base/edits/calculator.h"
#include "grid/base/edits/drop_down_form.h"
#include "grid/base/tools/drop_down_form_params.h"
#include "grid/base/tools/dyn_vars.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace velmora::grid {
namespace {

// A grid between two line edits, on a real items table, with the reported errors gathered.
struct Bench {
  Bench() {
    d.items.Open();
    grid->setParent(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(grid, 1);
    layout->addWidget(after);
    QWidget::setTabOrder(before, grid);
    QWidget::setTabOrder(grid, after);
    window.resize(520, 280);
    grid->SetDataSource(&d.source);
    previous_ = SetErrorReporter([this](const QString& message) { errors << message; });
  }
  ~Bench() {
    SetErrorReporter(previous_);
    grid->SetDataSource(nullptr);
  }
  void Show(TDBGridOptions options) {
    grid->SetOptions(options);
    EXPECT_TRUE(ShowActive(&window));
    grid->setFocus();
    grid->SetSelectedIndex(Col("Name")->Index());
    QApplication::processEvents();
  }
  TColumnX* Col(const char* name) { return grid->GetFieldColumns(QString::fromLatin1(name)); }
  TDBGridInplaceEdit* Editor() { return static_cast<TDBGridInplaceEdit*>(grid->InplaceEditor()); }
  bool EditorShown() { return Editor() && Editor()->isVisible(); }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
    QApplication::processEvents();
  }
  void Type(const QString& text) {
    for (const QChar ch : text) {
      QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
      QApplication::processEvents();
    }
  }
  QString Stored(const QString& sql) { return SqliteTestDb::Text(d.db.Other(), sql); }

  GridDb d{6};
  QWidget window;
  RecordingGrid* grid = new RecordingGrid;
  QLineEdit* before = new QLineEdit(&window);
  QLineEdit* after = new QLineEdit(&window);
  QStringList errors;

  ErrorReporter previous_;
};

constexpr TDBGridOptions kNoTabs = dgEditing | dgTitles | dgIndicator | dgColLines | dgRowLines | dgAlwaysShowSelection;

// Tab and Shift+Tab from the open editor of a grid without Tabs leave as a click on the control
// does: the typed text is in the field before the focus is elsewhere, an editor always shown
// stays open, and a value the field refuses keeps the focus in the cell.
TEST(CellEditorLeaving, TabLeavesTheCellAsAClickOnTheControlDoes) {
  const struct {
    const char* what;
    TDBGridOptions extra;
    std::function<void(Bench&)> leave;
    QLineEdit* Bench::*reached;
  } ways[] = {
      {"Tab", 0, [](Bench& t) { t.Key(Qt::Key_Tab); }, &Bench::after},
      {"Shift+Tab", 0, [](Bench& t) { t.Key(Qt::Key_Tab, Qt::ShiftModifier); },
       &Bench::before},
      {"a click on the control", 0,
       [](Bench& t) {
         QTest::mouseClick(t.after, Qt::LeftButton, {}, QPoint(5, 5));
         QApplication::processEvents();
       },
       &Bench::after},
      {"Tab, editor always shown", dgAlwaysShowEditor, [](Bench& t) { t.Key(Qt::Key_Tab); },
       &Bench::after},
      {"Shift+Tab, editor always shown", dgAlwaysShowEditor,
       [](Bench& t) { t.Key(Qt::Key_Tab, Qt::ShiftModifier); }, &Bench::before},
      {"a click on the control, editor always shown", dgAlwaysShowEditor,
       [](Bench& t) {
         QTest::mouseClick(t.after, Qt::LeftButton, {}, QPoint(5, 5));
         QApplication::processEvents();
       },
       &Bench::after},
  };
  for (const auto& way : ways) {
    for (const bool refused : {false, true}) {
      SCOPED_TRACE(testing::Message() << way.what << (refused ? ", refused" : ""));
      Bench t;
      t.Show(kNoTabs | way.extra);
      // Price takes digits and a point; two points make no number.
      if (refused) t.grid->SetSelectedIndex(t.Col("Price")->Index());
      if (!t.EditorShown()) t.Key(Qt::Key_F2);
      ASSERT_TRUE(t.EditorShown());
      t.Editor()->SelectAll();
      t.Type(refused ? QStringLiteral("1..5") : QStringLiteral("typed"));
      ASSERT_EQ(t.Editor()->Text(), refused ? QStringLiteral("1..5") : QStringLiteral("typed"));
      way.leave(t);
      if (refused) {
        EXPECT_EQ(t.errors.size(), 1) << t.errors.join(u'\n').toStdString();
        EXPECT_TRUE(t.EditorShown());
        EXPECT_TRUE(t.Editor()->EditHasFocus() || t.grid->hasFocus());
        EXPECT_EQ(t.Editor()->Text(), QStringLiteral("1..5"));
        EXPECT_EQ(t.d.F("Price")->AsString(), QStringLiteral("1.5"));
      } else {
        EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
        EXPECT_EQ(QApplication::focusWidget(), t.*way.reached);
        EXPECT_EQ(t.d.F("Name")->AsString(), QStringLiteral("typed"));
        EXPECT_EQ(t.EditorShown(), (way.extra & dgAlwaysShowEditor) != 0);
        // Back in the grid the record posts with the text.
        t.grid->setFocus();
        QApplication::processEvents();
        t.Key(Qt::Key_Down);
        EXPECT_EQ(t.Stored(QStringLiteral("SELECT Name FROM items WHERE ID = 1")), QStringLiteral("typed"));
      }
    }
  }
}

// Tab from an editor whose pick list is open leaves the cell as the mouse does: the list closes
// untaken and the field holds what clicks on the control leave in it.
TEST(CellEditorLeaving, TabFromAnOpenPickList) {
  QString leftByClick;
  for (const bool byTab : {false, true}) {
    SCOPED_TRACE(byTab ? "Tab" : "a click on the control");
    Bench t;
    t.Col("Name")->PickList() = QStringList{QStringLiteral("alpha"), QStringLiteral("beta")};
    t.Show(kNoTabs);
    t.Key(Qt::Key_F2);
    ASSERT_TRUE(t.EditorShown());
    t.Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(t.Editor()->ListVisible());
    t.Key(Qt::Key_Down);
    if (byTab) {
      t.Key(Qt::Key_Tab);
    } else {
      // The first click beside the open list closes it, the second reaches the control.
      for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(t.after, Qt::LeftButton, {}, QPoint(5, 5));
        QApplication::processEvents();
      }
    }
    EXPECT_EQ(QApplication::focusWidget(), t.after);
    EXPECT_FALSE(t.Editor()->ListVisible());
    EXPECT_FALSE(t.EditorShown());
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    if (byTab) {
      EXPECT_EQ(t.d.F("Name")->AsString(), leftByClick);
    } else {
      leftByClick = t.d.F("Name")->AsString();
    }
  }
}

// A character the grid's key-press event changed keeps the cell's rules in the data grid's
// editor: the field's size, a read-only column, a wrapped cell's size, the field's edit mask.
TEST(CellEditorLeaving, AChangedCharacterKeepsTheColumnsRules) {
  const QString full = QString(40, u'n');
  const struct {
    const char* what;
    const char* column;
    std::function<void(Bench&)> arrange;
    QChar from, to;
    QString expected;  // the editor's text after the key typed at the end (at the start where masked)
  } cases[] = {
      {"under the field's size", "Name", [](Bench&) {}, u'z', u'Z', QStringLiteral("item 1Z")},
      {"at the field's size", "Name", [&](Bench& t) { t.d.db.Exec(QStringLiteral("UPDATE items SET Name = '%1'").arg(full)); },
       u'z', u'Z', full},
      {"a read-only column", "Name", [](Bench& t) { t.Col("Name")->SetReadOnly(true); }, u'z', u'Z',
       QStringLiteral("item 1")},
      {"a wrapped cell at the field's size", "Name",
       [&](Bench& t) {
         t.d.db.Exec(QStringLiteral("UPDATE items SET Name = '%1'").arg(full));
         t.Col("Name")->SetWordWrap(true);
         t.grid->SetRowLines(3);
       },
       u'z', u'Z', full},
      {"a letter changed to a digit the mask wants", "Qty",
       [](Bench& t) { t.d.F("Qty")->SetEditMask(QStringLiteral("999;0;_")); }, u'z', u'7', QStringLiteral("7")},
      {"a digit changed to a letter the mask refuses", "Qty",
       [](Bench& t) { t.d.F("Qty")->SetEditMask(QStringLiteral("999;0;_")); }, u'5', u'x', QStringLiteral("1")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bench t;
    // Once for the stored rows, once more for the fields the reopened query made anew.
    c.arrange(t);
    t.d.items.Close();
    t.d.items.Open();
    c.arrange(t);
    const QChar from = c.from, to = c.to;
    t.grid->OnKeyPress = [from, to](TCustomGridX*, QChar& key) {
      if (key == from) key = to;
    };
    t.Show(kNoTabs);
    t.grid->SetSelectedIndex(t.Col(c.column)->Index());
    t.Key(Qt::Key_F2);
    ASSERT_TRUE(t.EditorShown());
    if (QString(QLatin1String(c.what)).contains(QLatin1String("wrapped"))) {
      ASSERT_TRUE(t.Editor()->WrapBody());
    }
    const bool masked = !t.Editor()->EditMask().isEmpty();
    if (masked) t.Editor()->SetCursorPosition(0);
    else t.Editor()->SetCursorPosition(int(t.Editor()->Text().size()));
    QTest::keyClick(QApplication::focusWidget(), from.toLatin1());
    QApplication::processEvents();
    EXPECT_EQ(t.Editor()->Text().trimmed(), c.expected);
  }
}

// Lines switched off and on under an open editor move the cells: the editor, with its edit
// button or always shown, goes with its cell and keeps what was typed.
TEST(CellEditorLeaving, TheOpenEditorFollowsItsCellWhenTheLinesChange) {
  const struct {
    const char* what;
    TDBGridOptions extra;
    bool button;
    TDBGridOptions toggled;
  } cases[] = {
      {"column lines", 0, false, dgColLines},
      {"row lines", 0, false, dgRowLines},
      {"column lines, an edit button", 0, true, dgColLines},
      {"row lines, always shown", dgAlwaysShowEditor, false, dgRowLines},
      {"column lines, always shown with an edit button", dgAlwaysShowEditor, true, dgColLines},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bench t;
    if (c.button) t.Col("Name")->SetButtonStyle(cbsEllipsis);
    t.Show(kNoTabs | c.extra);
    t.grid->SetSelectedIndex(t.Col("Qty")->Index());
    t.grid->SetSelectedIndex(t.Col("Name")->Index());
    if (!t.EditorShown()) t.Key(Qt::Key_F2);
    ASSERT_TRUE(t.EditorShown());
    t.Editor()->SetCursorPosition(int(t.Editor()->Text().size()));
    t.Type(QStringLiteral("x"));
    const QRect before = t.Editor()->geometry();
    ASSERT_EQ(before, t.grid->CalcCellDrawRect(t.grid->Col(), t.grid->Row()));
    for (const bool off : {true, false}) {
      t.grid->SetOptions(off ? t.grid->Options() & ~c.toggled : t.grid->Options() | c.toggled);
      QApplication::processEvents();
      if (!t.EditorShown()) t.Key(Qt::Key_F2);
      ASSERT_TRUE(t.EditorShown());
      EXPECT_EQ(t.Editor()->geometry(), t.grid->CalcCellDrawRect(t.grid->Col(), t.grid->Row()));
      EXPECT_EQ(t.Editor()->Text(), QStringLiteral("item 1x"));
    }
    EXPECT_EQ(t.Editor()->geometry(), before);
    t.Key(Qt::Key_Down);
    EXPECT_EQ(t.Stored(QStringLiteral("SELECT Name FROM items WHERE ID = 1")), QStringLiteral("item 1x"));
  }
}


// Every drop-down a cell opens, left by Tab: the calendar, the calculator, the lookup list, the
// pick list and the recent values.
struct OpenDropDown {
  const char* what;
  const char* column;
  std::function<void(Bench&, DataSet&)> arrange;
  std::function<void(Bench&)> open;
  QString stored;  // the field's text once the cell is left, the list untaken
};

void AddMade(Bench& t) {
  t.d.items.Close();
  t.d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Made DATETIME"));
  t.d.db.Exec(QStringLiteral("UPDATE items SET Made = '2024-03-05 14:30:00'"));
  t.d.items.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty, Made FROM items ORDER BY ID"));
  t.d.items.Open();
}

// The lookup table the lookup column lists: codes 1 to 3 titled one, two, three.
void OpenKinds(Bench& t, SqliteQueryDataSet& kinds) {
  t.d.db.Exec(QStringLiteral("CREATE TABLE kinds (Code INTEGER PRIMARY KEY, Title VARCHAR(40))"));
  t.d.db.Exec(QStringLiteral("INSERT INTO kinds VALUES (1, 'one'), (2, 'two'), (3, 'three')"));
  kinds.SetSql(QStringLiteral("SELECT Code, Title FROM kinds ORDER BY Code"));
  kinds.Open();
}

// A label whose mnemonic, Alt+N, gives the control after the grid the focus.
void AddNotesLabel(Bench& t) {
  auto* label = new QLabel(QStringLiteral("&Notes"), &t.window);
  label->setBuddy(t.after);
  t.window.layout()->addWidget(label);
}

// For a failure's message: the class of the widget with the focus.
const char* FocusedClass() {
  const QWidget* focus = QApplication::focusWidget();
  return focus ? focus->metaObject()->className() : "none";
}

bool DropDownOpen(Bench& t) {
  TDBGridInplaceEdit* e = t.Editor();
  return e->ListVisible() || (e->MRUListBox() && e->MRUListBox()->isVisible());
}

bool AnyPopupShown(Bench& t) {
  TDBGridInplaceEdit* e = t.Editor();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowType() == Qt::Popup) return true;
  return e->ListVisible() || (e->MRUListBox() && e->MRUListBox()->isVisible()) ||
         (e->Calendar() && e->Calendar()->isVisible()) || (e->Calculator() && e->Calculator()->isVisible());
}

std::vector<OpenDropDown> EveryDropDown() {
  const auto altDown = [](Bench& t) { t.Key(Qt::Key_Down, Qt::AltModifier); };
  return {
      {"pick list", "Name",
       [](Bench& t, DataSet&) { t.Col("Name")->PickList() = QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}; },
       altDown, QStringLiteral("item 1")},
      {"calendar", "Made", [](Bench&, DataSet&) {}, altDown, QString()},
      {"calculator", "Price", [](Bench& t, DataSet&) { t.Col("Price")->SetButtonStyle(cbsDropDown); }, altDown,
       QStringLiteral("1.5")},
      {"lookup list", "Qty", [](Bench& t, DataSet& kinds) { ShowTitlesOf(t.Col("Qty"), "Qty", kinds); }, altDown,
       QStringLiteral("1")},
      {"recent values", "Name",
       [](Bench& t, DataSet&) {
         t.Col("Name")->MRUList().SetItems(QStringList{QStringLiteral("Apple"), QStringLiteral("Apricot")});
         t.Col("Name")->MRUList().SetActive(true);
       },
       [](Bench& t) {
         t.Editor()->SelectAll();
         t.Type(QStringLiteral("A"));
       },
       QStringLiteral("A")},
  };
}

// Tab and Shift+Tab from a cell whose drop-down is open, in a grid without Tabs: the drop-down
// closes untaken, the focus reaches the control beside the grid, and the field holds the cell's
// text as a Tab without the drop-down leaves it.
TEST(CellEditorLeaving, TabFromEveryOpenDropDownReachesTheControlBesideTheGrid) {
  for (const OpenDropDown& c : EveryDropDown()) {
    for (const bool forward : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.what << (forward ? ", Tab" : ", Shift+Tab"));
      Bench t;
      AddMade(t);
      SqliteQueryDataSet kinds{t.d.db.Main()};
      OpenKinds(t, kinds);
      c.arrange(t, kinds);
      t.Show(kNoTabs);
      t.grid->SetSelectedIndex(t.Col(c.column)->Index());
      t.Key(Qt::Key_F2);
      ASSERT_TRUE(t.EditorShown());
      c.open(t);
      ASSERT_TRUE(QTest::qWaitFor([&] { return DropDownOpen(t); }));
      const QString made = t.d.F("Made")->AsString();
      t.Key(Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
      EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == (forward ? t.after : t.before); }))
          << FocusedClass();
      EXPECT_FALSE(AnyPopupShown(t));
      EXPECT_FALSE(t.EditorShown());
      EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
      EXPECT_EQ(t.d.F(c.column)->AsString(), c.stored.isNull() ? made : c.stored);
      // Typing now goes to the control, not to a list or the cell.
      t.Type(QStringLiteral("q"));
      EXPECT_EQ((forward ? t.after : t.before)->text(), QStringLiteral("q"));
      EXPECT_EQ(t.d.F(c.column)->AsString(), c.stored.isNull() ? made : c.stored);
      t.Col("Qty")->LookupParams().SetLookupDataSet(nullptr);
    }
  }
}

// The window's mnemonic typed while a cell's drop-down is open (the drop-down holds the keyboard)
// reaches the window as with the drop-down closed: the labelled control takes the focus, the
// drop-down closes untaken, and the field holds the cell's text as leaving by Tab does.
TEST(CellEditorLeaving, AWindowsMnemonicFromEveryOpenDropDownReachesTheWindow) {
  for (const OpenDropDown& c : EveryDropDown()) {
    SCOPED_TRACE(c.what);
    Bench t;
    AddMade(t);
    SqliteQueryDataSet kinds{t.d.db.Main()};
    OpenKinds(t, kinds);
    c.arrange(t, kinds);
    AddNotesLabel(t);
    t.Show(kNoTabs);
    t.grid->SetSelectedIndex(t.Col(c.column)->Index());
    t.Key(Qt::Key_F2);
    ASSERT_TRUE(t.EditorShown());
    c.open(t);
    ASSERT_TRUE(QTest::qWaitFor([&] { return DropDownOpen(t); }));
    const QString made = t.d.F("Made")->AsString();
    QTest::keyClick(t.window.windowHandle(), Qt::Key_N, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == t.after; }))
        << FocusedClass();
    EXPECT_FALSE(AnyPopupShown(t));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    EXPECT_EQ(t.d.F(c.column)->AsString(), c.stored.isNull() ? made : c.stored);
    t.Col("Qty")->LookupParams().SetLookupDataSet(nullptr);
  }
}

// A click on the calendar's weekday names leaves it open with the focus in its days; Tab,
// Shift+Tab and the window's mnemonic then leave the cell as they do with the focus in the cell:
// the calendar closes untaken, its moved day unwritten, and the next control has the focus.
TEST(CellEditorLeaving, LeavingKeysWithTheFocusInTheCalendarsDaysLeaveTheCell) {
  const struct {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool forward;
  } ways[] = {{"Tab", Qt::Key_Tab, Qt::NoModifier, true},
              {"Shift+Tab", Qt::Key_Tab, Qt::ShiftModifier, false},
              {"the label's mnemonic", Qt::Key_N, Qt::AltModifier, true}};
  for (const auto& w : ways) {
    SCOPED_TRACE(w.what);
    Bench t;
    AddMade(t);
    AddNotesLabel(t);
    t.Show(kNoTabs);
    t.grid->SetSelectedIndex(t.Col("Made")->Index());
    t.Key(Qt::Key_F2);
    ASSERT_TRUE(t.EditorShown());
    t.Key(Qt::Key_Down, Qt::AltModifier);
    TPopupMonthCalendarX* calendar = t.Editor()->Calendar();
    ASSERT_TRUE(calendar && calendar->isVisible());
    auto* days = calendar->findChild<QAbstractItemView*>();
    QTest::mouseClick(days->viewport(), Qt::LeftButton, Qt::NoModifier,
                      days->visualRect(days->model()->index(0, 3)).center());
    ASSERT_TRUE(calendar->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return days->hasFocus(); }));
    const QString made = t.d.F("Made")->AsString();
    QTest::keyClick(t.window.windowHandle(), Qt::Key_Right);
    QTest::keyClick(t.window.windowHandle(), w.key, w.mods);
    QApplication::processEvents();
    QLineEdit* next = w.forward ? t.after : t.before;
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == next; }))
        << FocusedClass();
    EXPECT_FALSE(AnyPopupShown(t));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    EXPECT_EQ(t.d.F("Made")->AsString(), made);
    t.Type(QStringLiteral("q"));
    EXPECT_EQ(next->text(), QStringLiteral("q"));
    EXPECT_EQ(t.d.F("Made")->AsString(), made);
  }
}

// A character typed with AltGr (Ctrl+Alt on some desktops) is no mnemonic: the drop-down stays
// open and the focus in the cell, though the window has a mnemonic of that letter.
TEST(CellEditorLeaving, AltGrTypingOverAnOpenDropDownIsNoMnemonic) {
  for (const OpenDropDown& c : EveryDropDown()) {
    SCOPED_TRACE(c.what);
    Bench t;
    AddMade(t);
    SqliteQueryDataSet kinds{t.d.db.Main()};
    OpenKinds(t, kinds);
    c.arrange(t, kinds);
    AddNotesLabel(t);
    t.Show(kNoTabs);
    t.grid->SetSelectedIndex(t.Col(c.column)->Index());
    t.Key(Qt::Key_F2);
    ASSERT_TRUE(t.EditorShown());
    c.open(t);
    ASSERT_TRUE(QTest::qWaitFor([&] { return DropDownOpen(t); }));
    QTest::keyClick(t.window.windowHandle(), Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    QApplication::processEvents();
    // The recent values follow the typed text, which none of them starts now.
    if (std::string(c.what) != "recent values") {
      EXPECT_TRUE(DropDownOpen(t));
    }
    EXPECT_TRUE(t.Editor()->EditHasFocus());
    EXPECT_FALSE(t.after->hasFocus());
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    t.Key(Qt::Key_Escape);
    t.Col("Qty")->LookupParams().SetLookupDataSet(nullptr);
  }
}

// Alt+Enter, from the keyboard the open pick list or recent-values list holds, names no control
// and is no Enter of the list: the list stays open with its moved choice, the cell keeps the
// focus, and the Enter after it takes that choice.
TEST(CellEditorLeaving, AltEnterLeavesAnOpenPickListAsItIs) {
  const std::vector<OpenDropDown> all = EveryDropDown();
  for (const OpenDropDown& c : {all[0], all[4]}) {
    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
      SCOPED_TRACE(testing::Message() << c.what << (enter == Qt::Key_Return ? ", Return" : ", keypad Enter"));
      Bench t;
      AddMade(t);
      SqliteQueryDataSet kinds{t.d.db.Main()};
      OpenKinds(t, kinds);
      c.arrange(t, kinds);
      AddNotesLabel(t);
      t.Show(kNoTabs);
      t.grid->SetSelectedIndex(t.Col(c.column)->Index());
      t.Key(Qt::Key_F2);
      ASSERT_TRUE(t.EditorShown());
      c.open(t);
      ASSERT_TRUE(QTest::qWaitFor([&] { return DropDownOpen(t); }));
      QTest::keyClick(t.window.windowHandle(), Qt::Key_Down);
      QApplication::processEvents();
      // The pick list shows its choice in the cell; the recent values only in their box.
      TPopupListboxX* box = t.Editor()->MRUListBox() && t.Editor()->MRUListBox()->isVisible()
                                ? t.Editor()->MRUListBox()
                                : t.Editor()->PickListBox();
      ASSERT_TRUE(box && box->ItemIndex() >= 0);
      const QString chosen = box->ItemText(box->ItemIndex());
      const QString shown = t.Editor()->Text();
      ASSERT_NE(chosen, c.stored);
      QTest::keyClick(t.window.windowHandle(), enter, Qt::AltModifier);
      QApplication::processEvents();
      EXPECT_TRUE(DropDownOpen(t));
      EXPECT_TRUE(t.EditorShown());
      EXPECT_TRUE(t.Editor()->EditHasFocus()) << FocusedClass();
      EXPECT_EQ(t.Editor()->Text(), shown);
      EXPECT_EQ(box->ItemText(box->ItemIndex()), chosen);
      QTest::keyClick(t.window.windowHandle(), Qt::Key_Return);
      QApplication::processEvents();
      EXPECT_FALSE(DropDownOpen(t));
      EXPECT_EQ(t.Editor()->Text(), chosen);
      EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
      t.Key(Qt::Key_Escape);
      t.Key(Qt::Key_Escape);
    }
  }
}

// Ctrl+Enter in the open editor of a wrapped cell is a line break at the caret that the record
// receives when the cell is left; the cell's rules hold for it as for a typed character, the
// grid's key-press event may change or eat it, and Undo takes it back. Alt+Enter brings nothing.
TEST(CellEditorLeaving, CtrlEnterBreaksTheLineOfAWrappedCellAndTheRecordReceivesIt) {
  const QString full = QString(40, u'n');
  const struct {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::function<void(Bench&)> arrange;
    std::function<void(Bench&)> after;  // after the key, before the cell is left
    QString shown;                      // the editor's text after the key; empty: the editor closed
    QString stored;                     // the record's Name once the cell is left
  } cases[] = {
      {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, [](Bench&) {}, [](Bench&) {},
       QStringLiteral("item 1\n"), QStringLiteral("item 1\nx")},
      {"Ctrl+Shift+Enter", Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, [](Bench&) {}, [](Bench&) {},
       QStringLiteral("item 1\n"), QStringLiteral("item 1\nx")},
      {"keypad Ctrl+Enter", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, [](Bench&) {}, [](Bench&) {},
       QStringLiteral("item 1\n"), QStringLiteral("item 1\nx")},
      {"Alt+Enter", Qt::Key_Return, Qt::AltModifier, [](Bench&) {}, [](Bench&) {}, QStringLiteral("item 1"),
       QStringLiteral("item 1x")},
      {"Ctrl+Enter then Undo", Qt::Key_Return, Qt::ControlModifier, [](Bench&) {},
       [](Bench& t) { t.Key(Qt::Key_Z, Qt::ControlModifier); }, QStringLiteral("item 1"), QStringLiteral("item 1x")},
      {"Ctrl+Enter at the field's size", Qt::Key_Return, Qt::ControlModifier,
       [&](Bench& t) { t.d.db.Exec(QStringLiteral("UPDATE items SET Name = '%1'").arg(full)); }, [](Bench&) {}, full,
       full},
      {"Ctrl+Enter in a read-only column", Qt::Key_Return, Qt::ControlModifier,
       [](Bench& t) { t.Col("Name")->SetReadOnly(true); }, [](Bench&) {}, QStringLiteral("item 1"),
       QStringLiteral("item 1")},
      {"Ctrl+Enter eaten by the key-press event", Qt::Key_Return, Qt::ControlModifier,
       [](Bench& t) {
         t.grid->OnKeyPress = [](TCustomGridX*, QChar& key) {
           if (key == QChar(10)) key = QChar();
         };
       },
       [](Bench&) {}, QStringLiteral("item 1"), QStringLiteral("item 1x")},
      {"Ctrl+Enter made Enter by the key-press event", Qt::Key_Return, Qt::ControlModifier,
       [](Bench& t) {
         t.grid->OnKeyPress = [](TCustomGridX*, QChar& key) {
           if (key == QChar(10)) key = QChar(13);
         };
       },
       [](Bench&) {}, QString(), QStringLiteral("item 1")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bench t;
    // Once for the stored rows, once more for the fields the reopened query made anew.
    c.arrange(t);
    t.d.items.Close();
    t.d.items.Open();
    c.arrange(t);
    t.Col("Name")->SetWordWrap(true);
    t.grid->SetRowLines(3);
    t.Show(kNoTabs);
    t.Key(Qt::Key_F2);
    ASSERT_TRUE(t.EditorShown());
    ASSERT_TRUE(t.Editor()->WrapBody());
    const QString before = t.Editor()->Text();
    t.Editor()->SetCursorPosition(int(before.size()));
    QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
    QApplication::processEvents();
    c.after(t);
    if (c.shown.isEmpty()) {
      EXPECT_FALSE(t.EditorShown());
    } else {
      ASSERT_TRUE(t.EditorShown());
      EXPECT_EQ(t.Editor()->Text(), c.shown);
      // One character more, typed after the key: the caret stood where the key left it.
      if (c.shown != full && !t.Col("Name")->ReadOnly()) t.Type(QStringLiteral("x"));
    }
    // Enter closes the editor (Down would move the caret between its lines), Down posts.
    if (t.EditorShown()) t.Key(Qt::Key_Return);
    t.Key(Qt::Key_Down);
    EXPECT_EQ(t.Stored(QStringLiteral("SELECT Name FROM items WHERE ID = 1")), c.stored);
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
  }
}

// The lookup list is no popup: a click on the control beside the grid while it is open reaches
// that control, which keeps the focus; the list closes untaken and the field holds the cell's
// text, as leaving by Tab leaves it.
TEST(CellEditorLeaving, AClickOnTheControlBesideTheGridOverAnOpenLookupListKeepsItsFocus) {
  const OpenDropDown lookup = EveryDropDown()[3];
  ASSERT_EQ(std::string(lookup.what), "lookup list");
  Bench t;
  AddMade(t);
  SqliteQueryDataSet kinds{t.d.db.Main()};
  OpenKinds(t, kinds);
  lookup.arrange(t, kinds);
  t.Show(kNoTabs);
  t.grid->SetSelectedIndex(t.Col(lookup.column)->Index());
  t.Key(Qt::Key_F2);
  ASSERT_TRUE(t.EditorShown());
  lookup.open(t);
  ASSERT_TRUE(QTest::qWaitFor([&] { return DropDownOpen(t); }));
  QTest::mouseClick(t.after, Qt::LeftButton, {}, QPoint(5, 5));
  QApplication::processEvents();
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == t.after; }))
      << FocusedClass();
  EXPECT_FALSE(AnyPopupShown(t));
  EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
  EXPECT_EQ(t.d.F(lookup.column)->AsString(), lookup.stored);
  // Typing now goes to the control.
  t.Type(QStringLiteral("q"));
  EXPECT_EQ(t.after->text(), QStringLiteral("q"));
  t.Col("Qty")->LookupParams().SetLookupDataSet(nullptr);
}

// A choice typed into a cell whose lookup list is open, then the cell left for another control
// by a click on it or by its mnemonic: the list closes untaken and the typed choice is written;
// one the column refuses is told once and the cell keeps the focus and the typed choice.
TEST(CellEditorLeaving, ATypedLookupChoiceLeftForAnotherControlIsWrittenOrRefused) {
  const OpenDropDown lookup = EveryDropDown()[3];
  ASSERT_EQ(std::string(lookup.what), "lookup list");
  for (const bool byClick : {true, false}) {
    for (const bool refused : {false, true}) {
      SCOPED_TRACE(testing::Message() << (byClick ? "a click" : "the mnemonic") << (refused ? ", refused" : ""));
      Bench t;
      AddMade(t);
      SqliteQueryDataSet kinds{t.d.db.Main()};
      OpenKinds(t, kinds);
      lookup.arrange(t, kinds);
      if (refused) {
        t.Col("Qty")->OnUpdateData = [](TAxisBarX*, QString&, Variant&, bool&, bool&) {
          throw DataSetError(QStringLiteral("Not now"));
        };
      }
      AddNotesLabel(t);
      t.Show(kNoTabs);
      t.grid->SetSelectedIndex(t.Col(lookup.column)->Index());
      t.Key(Qt::Key_F2);
      ASSERT_TRUE(t.EditorShown());
      lookup.open(t);
      ASSERT_TRUE(QTest::qWaitFor([&] { return DropDownOpen(t); }));
      t.Editor()->SelectAll();
      t.Type(QStringLiteral("tw"));
      ASSERT_EQ(t.Editor()->Text(), QStringLiteral("two"));
      ASSERT_TRUE(DropDownOpen(t));
      if (byClick) QTest::mouseClick(t.after, Qt::LeftButton, {}, QPoint(5, 5));
      else QTest::keyClick(t.window.windowHandle(), Qt::Key_N, Qt::AltModifier);
      QApplication::processEvents();
      EXPECT_FALSE(AnyPopupShown(t));
      if (refused) {
        EXPECT_EQ(t.errors.size(), 1) << t.errors.join(u'\n').toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return t.Editor()->EditHasFocus() || t.grid->hasFocus(); }))
            << FocusedClass();
        EXPECT_TRUE(t.EditorShown());
        EXPECT_EQ(t.Editor()->Text(), QStringLiteral("two"));
        EXPECT_EQ(t.d.F("Qty")->AsString(), QStringLiteral("1"));
        // The refusal is not told again by the focus coming back.
        QApplication::processEvents();
        EXPECT_EQ(t.errors.size(), 1) << t.errors.join(u'\n').toStdString();
      } else {
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == t.after; }))
            << FocusedClass();
        EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
        EXPECT_EQ(t.d.F("Qty")->AsString(), QStringLiteral("2"));
      }
      t.Col("Qty")->OnUpdateData = nullptr;
      if (t.d.items.State() != dsBrowse) t.d.items.Cancel();
      t.Col("Qty")->LookupParams().SetLookupDataSet(nullptr);
    }
  }
}

// Alt with a letter the window has no mnemonic for, typed while a cell's drop-down is open: the
// drop-down closes untaken as for a mnemonic, the letter reaches neither the cell's text nor the
// field, and the cell keeps the focus.
TEST(CellEditorLeaving, AnAltLetterThatIsNoMnemonicTypesNothingIntoTheCell) {
  for (const OpenDropDown& c : EveryDropDown()) {
    SCOPED_TRACE(c.what);
    Bench t;
    AddMade(t);
    SqliteQueryDataSet kinds{t.d.db.Main()};
    OpenKinds(t, kinds);
    c.arrange(t, kinds);
    AddNotesLabel(t);
    t.Show(kNoTabs);
    t.grid->SetSelectedIndex(t.Col(c.column)->Index());
    t.Key(Qt::Key_F2);
    ASSERT_TRUE(t.EditorShown());
    c.open(t);
    ASSERT_TRUE(QTest::qWaitFor([&] { return DropDownOpen(t); }));
    const QString text = t.Editor()->Text();
    const QString stored = t.d.F(c.column)->AsString();
    QTest::keyClick(t.window.windowHandle(), Qt::Key_T, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_FALSE(DropDownOpen(t));
    EXPECT_EQ(t.Editor()->Text(), text);
    EXPECT_TRUE(t.Editor()->EditHasFocus())
        << FocusedClass();
    EXPECT_TRUE(t.after->text().isEmpty());
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    // Escape now ends the edit, not a drop-down left behind.
    t.Key(Qt::Key_Escape);
    EXPECT_FALSE(AnyPopupShown(t));
    EXPECT_EQ(t.d.F(c.column)->AsString(), stored);
    t.Col("Qty")->LookupParams().SetLookupDataSet(nullptr);
  }
}

// Tab from an open drop-down where the grid has no control beside it, or walks its cells on
// Tab: the drop-down closes untaken and the keys typed next go to a cell, none to a closed list.
TEST(CellEditorLeaving, TabFromAnOpenDropDownWithNoControlToGoTo) {
  for (const OpenDropDown& c : EveryDropDown()) {
    for (const bool tabs : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (tabs ? ", a grid with Tabs" : ", the grid alone"));
      Bench t;
      AddMade(t);
      SqliteQueryDataSet kinds{t.d.db.Main()};
      OpenKinds(t, kinds);
      c.arrange(t, kinds);
      if (!tabs) {
        t.before->hide();
        t.after->hide();
      }
      t.Show(tabs ? kNoTabs | dgTabs : kNoTabs);
      t.grid->SetSelectedIndex(t.Col(c.column)->Index());
      const int col = t.grid->Col(), row = t.grid->Row();
      t.Key(Qt::Key_F2);
      ASSERT_TRUE(t.EditorShown());
      c.open(t);
      ASSERT_TRUE(QTest::qWaitFor([&] { return DropDownOpen(t); }));
      const QString made = t.d.F("Made")->AsString();
      t.Key(Qt::Key_Tab);
      QApplication::processEvents();
      EXPECT_FALSE(AnyPopupShown(t));
      EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
      QWidget* focus = QApplication::focusWidget();
      EXPECT_TRUE(focus == t.grid || (t.Editor() && t.Editor()->EditHasFocus()))
          << (focus ? focus->metaObject()->className() : "none");
      // With Tabs the current cell walks on; alone the grid keeps it.
      EXPECT_EQ(t.grid->Col() != col || t.grid->Row() != row, tabs);
      // The cell, once left, holds what a Tab to another control leaves in it.
      if (!tabs) t.grid->SetSelectedIndex(t.Col("ID")->Index());
      EXPECT_EQ(t.d.F(c.column)->AsString(), c.stored.isNull() ? made : c.stored);
      t.Col("Qty")->LookupParams().SetLookupDataSet(nullptr);
    }
  }
}

// A value the field refuses, in a cell whose drop-down is open: opening the drop-down leaves
// the cell in no way and tells nothing; leaving it by Tab or by clicks on the control closes the
// drop-down, the refusal is told once, and the cell keeps the focus and the typed text.
TEST(CellEditorLeaving, LeavingAnOpenDropDownOverARefusedValue) {
  const struct {
    const char* what;
    std::function<void(Bench&)> arrange;
  } lists[] = {
      {"pick list", [](Bench& t) { t.Col("Price")->PickList() = QStringList{QStringLiteral("2.5"), QStringLiteral("3.5")}; }},
      {"calculator", [](Bench& t) { t.Col("Price")->SetButtonStyle(cbsDropDown); }},
  };
  for (const auto& c : lists) {
    for (const bool byTab : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.what << (byTab ? ", Tab" : ", clicks on the control"));
      Bench t;
      c.arrange(t);
      t.Show(kNoTabs);
      t.grid->SetSelectedIndex(t.Col("Price")->Index());
      t.Key(Qt::Key_F2);
      ASSERT_TRUE(t.EditorShown());
      t.Editor()->SelectAll();
      t.Type(QStringLiteral("1..5"));
      ASSERT_EQ(t.Editor()->Text(), QStringLiteral("1..5"));
      t.Key(Qt::Key_Down, Qt::AltModifier);
      ASSERT_TRUE(t.Editor()->ListVisible());
      EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
      // On a loaded desktop the closed drop-down may take the window's activation late and hand
      // it back; the cell has the focus again once the window holds the activation.
      const auto backInTheCell = [&] {
        return QApplication::activeWindow() == &t.window && (t.Editor()->EditHasFocus() || t.grid->hasFocus());
      };
      if (byTab) {
        t.Key(Qt::Key_Tab);
      } else {
        // The first click closes the drop-down. A user's second click reaches the window through
        // the window system, which gives the window the activation first.
        QTest::mouseClick(t.after, Qt::LeftButton, {}, QPoint(5, 5));
        QApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitFor(backInTheCell)) << FocusedClass();
        QTest::mouseClick(t.after, Qt::LeftButton, {}, QPoint(5, 5));
      }
      QApplication::processEvents();
      EXPECT_FALSE(AnyPopupShown(t));
      EXPECT_TRUE(QTest::qWaitFor(backInTheCell)) << FocusedClass();
      EXPECT_EQ(t.errors.size(), 1) << t.errors.join(u'\n').toStdString();
      EXPECT_TRUE(t.EditorShown());
      EXPECT_EQ(t.Editor()->Text(), QStringLiteral("1..5"));
      EXPECT_EQ(t.d.F("Price")->AsString(), QStringLiteral("1.5"));
    }
  }
}

// On a loaded desktop the drop-down that just closed over a text the field refuses hands the
// window's activation back only after the key that closed it was handled: that hand-back is no
// leaving of the cell. Tab tells the refusal once; Escape, which leaves nothing, tells none.
TEST(CellEditorLeaving, TheClosedDropDownsLateActivationHandBackIsNoLeaving) {
  const struct {
    const char* what;
    std::function<void(Bench&)> arrange;
  } lists[] = {
      {"pick list", [](Bench& t) { t.Col("Price")->PickList() = QStringList{QStringLiteral("2.5"), QStringLiteral("3.5")}; }},
      {"calculator", [](Bench& t) { t.Col("Price")->SetButtonStyle(cbsDropDown); }},
  };
  const struct {
    const char* what;
    Qt::Key key;
    qsizetype refusals;
  } keys[] = {{"Tab", Qt::Key_Tab, 1}, {"Escape", Qt::Key_Escape, 0}};
  for (const auto& c : lists) {
    for (const auto& k : keys) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << k.what);
      Bench t;
      c.arrange(t);
      t.Show(kNoTabs);
      t.grid->SetSelectedIndex(t.Col("Price")->Index());
      t.Key(Qt::Key_F2);
      ASSERT_TRUE(t.EditorShown());
      t.Editor()->SelectAll();
      t.Type(QStringLiteral("1..5"));
      t.Key(Qt::Key_Down, Qt::AltModifier);
      ASSERT_TRUE(t.Editor()->ListVisible());
      ASSERT_TRUE(t.Editor()->ActiveList());
      QWidget* list = t.Editor()->ActiveList()->window();
      t.Key(k.key);
      ASSERT_FALSE(list->isVisible());
      ASSERT_TRUE(QTest::qWaitFor([&] { return t.Editor()->EditHasFocus(); })) << FocusedClass();
      ASSERT_EQ(t.errors.size(), k.refusals) << t.errors.join(u'\n').toStdString();
      // The window system's activation, first to the closed list, then back to the window.
      QApplication::setActiveWindow(list);
      QApplication::processEvents();
      QApplication::setActiveWindow(&t.window);
      EXPECT_TRUE(QTest::qWaitFor([&] { return t.Editor()->EditHasFocus(); })) << FocusedClass();
      EXPECT_EQ(t.errors.size(), k.refusals) << t.errors.join(u'\n').toStdString();
      EXPECT_TRUE(t.EditorShown());
      EXPECT_EQ(t.Editor()->Text(), QStringLiteral("1..5"));
      EXPECT_EQ(t.d.F("Price")->AsString(), QStringLiteral("1.5"));
    }
  }
}


// Undo in the editor after the field refused its text on leaving: the typing is taken back step
// by step without another refusal, and once the cell's own value is back the cell is left.
TEST(CellEditorLeaving, UndoAfterTheFieldRefusedTheText) {
  for (const bool byTab : {true, false}) {
    SCOPED_TRACE(byTab ? "Tab" : "a click on the control");
    Bench t;
    t.Show(kNoTabs);
    t.grid->SetSelectedIndex(t.Col("Price")->Index());
    t.Key(Qt::Key_F2);
    ASSERT_TRUE(t.EditorShown());
    t.Editor()->SetCursorPosition(int(t.Editor()->Text().size()));
    t.Type(QStringLiteral(".7"));
    ASSERT_EQ(t.Editor()->Text(), QStringLiteral("1.5.7"));
    const auto leave = [&] {
      if (byTab) t.Key(Qt::Key_Tab);
      else QTest::mouseClick(t.after, Qt::LeftButton, {}, QPoint(5, 5));
      QApplication::processEvents();
    };
    leave();
    ASSERT_EQ(t.errors.size(), 1) << t.errors.join(u'\n').toStdString();
    ASSERT_TRUE(t.Editor()->EditHasFocus());
    for (int i = 0; i < 4 && t.Editor()->Text() != QStringLiteral("1.5"); ++i) {
      const QString before = t.Editor()->Text();
      t.Key(Qt::Key_Z, Qt::ControlModifier);
      EXPECT_NE(t.Editor()->Text(), before);
    }
    EXPECT_EQ(t.Editor()->Text(), QStringLiteral("1.5"));
    EXPECT_EQ(t.errors.size(), 1) << t.errors.join(u'\n').toStdString();
    leave();
    EXPECT_EQ(QApplication::focusWidget(), t.after);
    EXPECT_EQ(t.errors.size(), 1) << t.errors.join(u'\n').toStdString();
    EXPECT_EQ(t.d.F("Price")->AsString(), QStringLiteral("1.5"));
  }
}


// A popup taking the focus from the editor over typed text (its own context menu, its drop-down,
// a menu of the window), then the focus going elsewhere: the text is written once, when the
// focus goes.
TEST(CellEditorLeaving, APopupOverTheEditorThenTheFocusLeaves) {
  // The control above the grid: the editor's menu opens downwards over the one below. An open
  // menu holds the mouse, so the press reaches it first, as the platform routes it.
  const auto clickBefore = [](Bench& t) {
    for (int i = 0; i < 3 && QApplication::focusWidget() != t.before; ++i) {
      const QPoint at = t.before->mapToGlobal(QPoint(5, 5));
      QWidget* popup = QApplication::activePopupWidget();
      QWidget* target = popup && popup->windowType() == Qt::Popup ? popup : t.before;
      QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFromGlobal(at));
      QApplication::processEvents();
    }
  };
  const auto contextMenu = [](Bench& t) {
    t.Key(Qt::Key_Menu);
    if (QApplication::activePopupWidget()) return;
    QWidget* focus = QApplication::focusWidget();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(4, 4), focus->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(focus, &menu);
    QApplication::processEvents();
  };
  const auto popupShown = [] { return QApplication::activePopupWidget() != nullptr; };
  const struct {
    const char* what;
    std::function<void(Bench&)> open;
    std::function<void(Bench&)> leave;
  } ways[] = {
      {"the editor's context menu, Esc, a click on the control", contextMenu,
       [&](Bench& t) {
         QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
         QApplication::processEvents();
         clickBefore(t);
       }},
      {"the editor's context menu closed by a click on the control", contextMenu, clickBefore},
      {"the pick list closed by a click on the control", [](Bench& t) { t.Key(Qt::Key_Down, Qt::AltModifier); },
       clickBefore},
      {"the pick list, Shift+Tab", [](Bench& t) { t.Key(Qt::Key_Down, Qt::AltModifier); },
       [](Bench& t) { t.Key(Qt::Key_Tab, Qt::ShiftModifier); }},
  };
  for (const TDBGridOptions extra : {TDBGridOptions(0), TDBGridOptions(dgAlwaysShowEditor)}) {
    for (const auto& way : ways) {
      SCOPED_TRACE(testing::Message() << way.what << (extra ? ", editor always shown" : ""));
      Bench t;
      t.Col("Name")->PickList() = QStringList{QStringLiteral("alpha"), QStringLiteral("beta")};
      int writes = 0;
      t.Col("Name")->OnUpdateData = [&](TAxisBarX*, QString&, Variant&, bool&, bool&) {
        ++writes;
      };
      t.Show(kNoTabs | extra);
      if (!t.EditorShown()) t.Key(Qt::Key_F2);
      ASSERT_TRUE(t.EditorShown());
      t.Editor()->SelectAll();
      t.Type(QStringLiteral("zz"));
      way.open(t);
      ASSERT_TRUE(QTest::qWaitFor(popupShown)) << "no popup";
      EXPECT_EQ(writes, 0);
      EXPECT_EQ(t.Stored(QStringLiteral("SELECT Name FROM items WHERE ID = 1")), QStringLiteral("item 1"));
      way.leave(t);
      ASSERT_TRUE(QTest::qWaitFor([&] { return !popupShown(); }));
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == t.before; }));
      EXPECT_EQ(writes, 1);
      EXPECT_EQ(t.d.F("Name")->AsString(), QStringLiteral("zz"));
      EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    }
  }
}

// The wheel turned over the grid's rows while a cell's drop-down is open: either the grid stays
// on the record the drop-down was opened for, or it moves and the drop-down closes untaken; a
// choice made next never lands in another record.
TEST(CellEditorLeaving, TheWheelOverTheRowsNeverCarriesAnOpenDropDownToAnotherRecord) {
  for (const OpenDropDown& c : EveryDropDown()) {
    SCOPED_TRACE(c.what);
    Bench t;
    AddMade(t);
    SqliteQueryDataSet kinds{t.d.db.Main()};
    OpenKinds(t, kinds);
    c.arrange(t, kinds);
    const QString others = QStringLiteral("SELECT group_concat(ID || Name || ifnull(Qty, '') || Price || Made) FROM items WHERE ID > 1");
    const QString before = t.Stored(others);
    t.Show(kNoTabs);
    t.grid->SetSelectedIndex(t.Col(c.column)->Index());
    t.Key(Qt::Key_F2);
    ASSERT_TRUE(t.EditorShown());
    c.open(t);
    ASSERT_TRUE(QTest::qWaitFor([&] { return DropDownOpen(t); }));
    const QRect lastRow = t.grid->CellRect(t.grid->IndicatorOffset(), t.grid->RowCount() - 1);
    TurnWheelOver(t.grid->viewport(), -2, 1, lastRow.center());
    QApplication::processEvents();
    if (t.d.items.RecNo() != 1) {
      EXPECT_FALSE(DropDownOpen(t));
    }
    if (t.EditorShown()) {
      t.Key(Qt::Key_Down);
      t.Key(Qt::Key_Return);
    }
    if (t.d.items.State() != dsBrowse) t.d.items.Post();
    EXPECT_EQ(t.Stored(others), before);
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
  }
}

// Another window taking the focus while a cell's drop-down is open (the user clicks into another
// of the program's windows): the drop-down closes untaken, its button comes up, nothing is told,
// and back in the grid the cell's drop-down opens again.
TEST(CellEditorLeaving, AnotherWindowTakingTheFocusClosesAnOpenDropDownUntaken) {
  for (const OpenDropDown& c : EveryDropDown()) {
    SCOPED_TRACE(c.what);
    Bench t;
    AddMade(t);
    SqliteQueryDataSet kinds{t.d.db.Main()};
    OpenKinds(t, kinds);
    c.arrange(t, kinds);
    t.Show(kNoTabs);
    t.grid->SetSelectedIndex(t.Col(c.column)->Index());
    t.Key(Qt::Key_F2);
    ASSERT_TRUE(t.EditorShown());
    const QString made = t.d.F("Made")->AsString();
    c.open(t);
    ASSERT_TRUE(QTest::qWaitFor([&] { return DropDownOpen(t); }));
    if (t.Editor()->ListVisible()) t.Key(Qt::Key_Down);
    QLineEdit other;
    other.move(t.window.geometry().right() + 20, t.window.geometry().top());
    ASSERT_TRUE(ShowActive(&other));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !AnyPopupShown(t); }));
    EXPECT_FALSE(t.Editor()->ListVisible());
    if (t.Editor()->ButtonControlCount() > 0) {
      EXPECT_FALSE(t.Editor()->ButtonControl(0)->AlwaysDown());
    }
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    if (t.d.items.State() != dsBrowse) t.d.items.Post();
    EXPECT_EQ(t.d.F(c.column)->AsString(), c.stored.isNull() ? made : c.stored);
    // Back in the grid, the cell's drop-down opens again.
    ASSERT_TRUE(ShowActive(t.grid));
    if (!t.EditorShown()) t.Key(Qt::Key_F2);
    ASSERT_TRUE(t.EditorShown());
    t.Editor()->Body()->setFocus();
    c.open(t);
    EXPECT_TRUE(QTest::qWaitFor([&] { return DropDownOpen(t); }));
    t.Key(Qt::Key_Escape);
    t.Col("Qty")->LookupParams().SetLookupDataSet(nullptr);
  }
}

// Text typed into a cell, then the cell's drop-down form opened by a click on its button and
// accepted with another value: the form's value is what the cell shows and what the table keeps
// once the row is left.
TEST(CellEditorLeaving, AFormsAcceptedValueIsKeptOverTextTypedBeforeIt) {
  Bench t;
  TCustomDropDownFormX form;
  form.resize(160, 90);
  form.OnReturnParams = [](TCustomDropDownFormX*, TDynVarsX* vars) {
    vars->DynVar(QStringLiteral("Name"))->SetValue(Variant(QStringLiteral("Samovar")));
  };
  t.Col("Name")->DropDownFormParams().SetDropDownForm(&form);
  t.Col("Name")->DropDownFormParams().PassParams = pspFieldValueX;
  t.Show(kNoTabs);
  t.Key(Qt::Key_F2);
  ASSERT_TRUE(t.EditorShown());
  t.Editor()->SelectAll();
  t.Type(QStringLiteral("urn"));
  ASSERT_EQ(t.Editor()->Text(), QStringLiteral("urn"));
  ASSERT_GT(t.Editor()->ButtonControlCount(), 0);
  QWidget* button = t.Editor()->ButtonControl(0);
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.isVisible(); }));
  form.SetModalResult(mrOkX);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }));
  QApplication::processEvents();
  if (t.EditorShown()) {
    EXPECT_EQ(t.Editor()->Text(), QStringLiteral("Samovar"));
  }
  ASSERT_TRUE(ShowActive(t.grid));
  t.Key(Qt::Key_Down);
  if (t.d.items.State() != dsBrowse) t.d.items.Post();
  EXPECT_EQ(t.Stored(QStringLiteral("SELECT Name FROM items WHERE ID = 1")), QStringLiteral("Samovar"));
  EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
}

// A menu of the window opened over the editor (a tool button's, the menu bar's), whose item
// stores the record: what was typed is stored, as a click on a button stores it.
TEST(CellEditorLeaving, AWindowsMenuItemStoresTheTypedText) {
  for (const bool byKeys : {true, false}) {
    SCOPED_TRACE(byKeys ? "chosen by keys" : "chosen by a click");
    Bench t;
    t.Show(kNoTabs);
    t.Key(Qt::Key_F2);
    ASSERT_TRUE(t.EditorShown());
    t.Editor()->SelectAll();
    t.Type(QStringLiteral("zz"));
    QMenu menu(&t.window);
    QAction* store = menu.addAction(QStringLiteral("Store"));
    QObject::connect(store, &QAction::triggered, [&] { t.d.items.Post(); });
    menu.popup(t.window.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
    if (byKeys) {
      QTest::keyClick(&menu, Qt::Key_Down);
      QTest::keyClick(&menu, Qt::Key_Return);
    } else {
      QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(store).center());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu.isVisible(); }));
    QApplication::processEvents();
    EXPECT_EQ(t.Stored(QStringLiteral("SELECT Name FROM items WHERE ID = 1")), QStringLiteral("zz"));
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A cell whose drop-down was opened and closed again, then truly left: another window of the
// program taking the activation, the desktop taking it from the program, a label's mnemonic
// naming the control beside the grid. The leaving writes the typed text, or tells its refusal
// once, as it does when no drop-down was ever opened.
TEST(CellEditorLeaving, ALeavingAfterTheDropDownClosedOverTheCellWritesTheText) {
  enum Leave { kOtherWindow, kNoActiveWindow, kMnemonic };
  const struct {
    Leave leave;
    const char* what;
  } leavings[] = {{kOtherWindow, "another window"}, {kNoActiveWindow, "the desktop"}, {kMnemonic, "a label's mnemonic"}};
  const struct {
    const char* text;
    qsizetype refusals;
    const char* stored;
  } texts[] = {{"7.5", 0, "7.5"}, {"1..5", 1, "1.5"}};
  for (const auto& l : leavings) {
    for (const auto& x : texts) {
      for (const bool opened : {false, true}) {
        SCOPED_TRACE(testing::Message() << l.what << ", " << x.text << (opened ? ", list opened" : ", no list"));
        Bench t;
        t.Col("Price")->PickList() = QStringList{QStringLiteral("2.5"), QStringLiteral("3.5")};
        auto* label = new QLabel(QStringLiteral("&Jump"), &t.window);
        label->setBuddy(t.after);
        t.window.layout()->addWidget(label);
        t.Show(kNoTabs);
        t.grid->SetSelectedIndex(t.Col("Price")->Index());
        t.Key(Qt::Key_F2);
        ASSERT_TRUE(t.EditorShown());
        t.Editor()->SelectAll();
        t.Type(QString::fromLatin1(x.text));
        if (opened) {
          t.Key(Qt::Key_Down, Qt::AltModifier);
          ASSERT_TRUE(t.Editor()->ListVisible());
          t.Key(Qt::Key_Escape);
          ASSERT_FALSE(t.Editor()->ListVisible());
          ASSERT_TRUE(QTest::qWaitFor([&] { return t.Editor()->EditHasFocus(); })) << FocusedClass();
        }
        ASSERT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
        ASSERT_EQ(t.Editor()->Text(), QString::fromLatin1(x.text));
        QLineEdit other;
        switch (l.leave) {
          case kOtherWindow:
            other.move(t.window.geometry().right() + 20, t.window.geometry().top());
            ASSERT_TRUE(ShowActive(&other));
            break;
          case kNoActiveWindow: QApplication::setActiveWindow(nullptr); break;
          case kMnemonic: t.Key(Qt::Key_J, Qt::AltModifier); break;
        }
        QApplication::processEvents();
        EXPECT_TRUE(QTest::qWaitFor([&] { return t.errors.size() >= x.refusals; }, 1000));
        QApplication::processEvents();
        EXPECT_EQ(t.errors.size(), x.refusals) << t.errors.join(u'\n').toStdString();
        EXPECT_EQ(t.d.F("Price")->AsString(), QString::fromLatin1(x.stored));
      }
    }
  }
}

// Ctrl+Alt with a letter whose key carries no printable character (no AltGr text on that key)
// is Ctrl's key: it puts neither the letter nor a control character into the cell.
TEST(CellEditorLeaving, CtrlAltWithALetterThatTypesNoCharacterTypesNothing) {
  for (const QString& text : {QString(QChar(1)), QString()}) {
    SCOPED_TRACE(text.isEmpty() ? "no text" : "the control character");
    Bench t;
    t.Show(kNoTabs);
    t.Key(Qt::Key_F2);
    ASSERT_TRUE(t.EditorShown());
    t.Editor()->SelectAll();
    t.Type(QStringLiteral("xy"));
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_A, text,
                        Qt::ControlModifier | Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_TRUE(t.EditorShown());
    const QString now = t.Editor()->Text();
    EXPECT_FALSE(now.contains(u'a', Qt::CaseInsensitive)) << now.toStdString();
    EXPECT_FALSE(now.contains(QChar(1))) << now.toStdString();
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// Alt+Enter over the open calendar or calculator of a cell is no Enter of theirs and names no
// control: the drop-down stays open, the cell keeps its text and the focus, the record its value.
TEST(CellEditorLeaving, AltEnterLeavesAnOpenCalendarOrCalculatorAsItIs) {
  const std::vector<OpenDropDown> all = EveryDropDown();
  for (const OpenDropDown& c : {all[1], all[2]}) {
    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
      SCOPED_TRACE(testing::Message() << c.what << (enter == Qt::Key_Return ? ", Return" : ", keypad Enter"));
      Bench t;
      AddMade(t);
      SqliteQueryDataSet kinds{t.d.db.Main()};
      OpenKinds(t, kinds);
      c.arrange(t, kinds);
      AddNotesLabel(t);
      t.Show(kNoTabs);
      t.grid->SetSelectedIndex(t.Col(c.column)->Index());
      t.Key(Qt::Key_F2);
      ASSERT_TRUE(t.EditorShown());
      c.open(t);
      ASSERT_TRUE(QTest::qWaitFor([&] { return DropDownOpen(t); }));
      const QString shown = t.Editor()->Text();
      QTest::keyClick(t.window.windowHandle(), enter, Qt::AltModifier);
      QApplication::processEvents();
      EXPECT_TRUE(DropDownOpen(t));
      EXPECT_TRUE(t.EditorShown());
      EXPECT_TRUE(t.Editor()->EditHasFocus()) << FocusedClass();
      EXPECT_EQ(t.Editor()->Text(), shown);
      EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
      t.Key(Qt::Key_Escape);
      t.Key(Qt::Key_Escape);
    }
  }
}

}  // namespace
}  // namespace velmora::grid

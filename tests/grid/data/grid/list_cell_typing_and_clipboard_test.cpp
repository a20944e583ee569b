// Typing, input-method commits and the clipboard in the data grid's cells as the user works them:
// characters beyond the first plane and Chinese completed from a pick list or a lookup list, and a
// record that refuses to enter edit for every way the text changes.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_inplace_edit.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/extra_row.h"
#include "tests/grid/base/desktop_editing_ways.h"

#include "data/data_types.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QVBoxLayout>

#include <functional>
#include <string>

namespace velmora::grid {
namespace {

// How a column offers its values.
enum class CellKind { kPlain, kPickList, kLimitedPickList, kKeyPickList, kLookup, kLimitedLookup };

const char* NameOf(CellKind kind) {
  switch (kind) {
    case CellKind::kPlain: return "plain text";
    case CellKind::kPickList: return "pick list";
    case CellKind::kLimitedPickList: return "limited pick list";
    case CellKind::kKeyPickList: return "key pick list";
    case CellKind::kLookup: return "lookup";
    case CellKind::kLimitedLookup: return "limited lookup";
  }
  return "";
}

// Three items in a window; Name takes text (a pick list over it where asked), Qty a key pick list
// or the title of a kinds row.
class ListCellBench {
 public:
  explicit ListCellBench(CellKind kind) : d(3), kinds(d.db.Main()) {
    d.db.Exec(QStringLiteral("CREATE TABLE kinds (Code INTEGER, Title VARCHAR(20))"));
    d.db.Exec(QStringLiteral("INSERT INTO kinds VALUES (1, 'Small'), (2, 'Large'), (3, ?), (4, ?)"),
              {Variant(QStringLiteral("😀 Mugs")), Variant(QStringLiteral("乗务"))});
    kinds.SetSql(QStringLiteral("SELECT Code, Title FROM kinds ORDER BY Code"));
    kinds.Open();
    d.items.Open();
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    window.resize(520, 240);
    grid->SetOptions(dgEditing | dgTitles | dgIndicator | dgColLines | dgRowLines | dgAlwaysShowSelection | dgTabs);
    grid->DBColumns().AddColumn()->SetFieldName(QStringLiteral("ID"));
    const bool onQty = kind == CellKind::kKeyPickList || kind == CellKind::kLookup || kind == CellKind::kLimitedLookup;
    column = grid->DBColumns().AddColumn();
    column->SetFieldName(onQty ? QStringLiteral("Qty") : QStringLiteral("Name"));
    column->SetWidth(200);
    switch (kind) {
      case CellKind::kPlain: break;
      case CellKind::kPickList:
      case CellKind::kLimitedPickList:
        column->PickList() = QStringList{QStringLiteral("item 1"), QStringLiteral("Small"), QStringLiteral("😀 happy"),
                                         QStringLiteral("乗务")};
        column->SetLimitTextToListValues(kind == CellKind::kLimitedPickList);
        break;
      case CellKind::kKeyPickList:
        column->PickList() = QStringList{QStringLiteral("Small"), QStringLiteral("😀 happy"), QStringLiteral("乗务")};
        column->KeyList() = QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")};
        break;
      case CellKind::kLookup:
      case CellKind::kLimitedLookup:
        ShowTitlesOf(column, "Qty", kinds);
        column->SetLimitTextToListValues(kind == CellKind::kLimitedLookup);
        break;
    }
    grid->DBColumns().AddColumn()->SetFieldName(QStringLiteral("Price"));
    grid->SetDataSource(&d.source);
  }
  ~ListCellBench() {
    SetErrorReporter(previous);
    if (d.items.State() != dsBrowse) d.items.Cancel();
    grid->SetDataSource(nullptr);
  }
  ListCellBench(const ListCellBench&) = delete;
  ListCellBench& operator=(const ListCellBench&) = delete;

  // F2 on the first record's cell, its whole text selected; the editor's body has the focus.
  TDBGridInplaceEdit* Open() {
    if (!ShowActive(&window)) return nullptr;
    grid->setFocus();
    grid->SetSelectedIndex(column->Index());
    QApplication::processEvents();
    QTest::keyClick(grid, Qt::Key_F2);
    QApplication::processEvents();
    auto* editor = static_cast<TDBGridInplaceEdit*>(grid->InplaceEditor());
    if (!editor || !editor->isVisible() || QApplication::focusWidget() != editor->Body()) return nullptr;
    editor->SelectAll();
    return editor;
  }
  QWidget* Body() { return grid->InplaceEditor()->Body(); }
  void Commit(const QString& text) {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(Body(), &commit);
    QApplication::processEvents();
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(Body(), Qt::Key(key), mods);
    QApplication::processEvents();
  }
  QString Stored() {
    return SqliteTestDb::Text(d.db.Other(), QStringLiteral("SELECT ifnull(%1, '') FROM items WHERE ID = 1")
                                                .arg(column->FieldName()));
  }

  GridDb d;
  SqliteQueryDataSet kinds;
  QWidget window;
  TDBGridX* grid = new TDBGridX;
  TColumnX* column = nullptr;
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([this](const QString& message) { errors << message; });
};

// A commit of several characters types each whole: a character beyond the first plane is one
// character to the completion, never half of its pair, and Chinese whose double-byte form ends in
// a backslash or a brace is a character like any other.
TEST(ListCellTyping, CommittedCharactersAreCompletedWhole) {
  const struct {
    CellKind kind;
    QString commit;
    QString text;
    int selStart;
    int selLength;
    const char* stored;
  } cases[] = {
      {CellKind::kPickList, QStringLiteral("😀"), QStringLiteral("😀 happy"), 2, 6, "😀 happy"},
      {CellKind::kPickList, QStringLiteral("😀😀"), QStringLiteral("😀😀"), 4, 0, "😀😀"},
      {CellKind::kPickList, QStringLiteral("乗亇倉"), QStringLiteral("乗亇倉"), 3, 0, "乗亇倉"},
      {CellKind::kPickList, QStringLiteral("🙂"), QStringLiteral("🙂"), 2, 0, "🙂"},
      {CellKind::kLimitedPickList, QStringLiteral("😀"), QStringLiteral("😀 happy"), 2, 6, "😀 happy"},
      {CellKind::kLimitedPickList, QStringLiteral("乗务"), QStringLiteral("乗务"), 2, 0, "乗务"},
      {CellKind::kLimitedPickList, QStringLiteral("🙂"), QStringLiteral("item 1"), 0, 6, "item 1"},
      {CellKind::kKeyPickList, QStringLiteral("😀"), QStringLiteral("😀 happy"), 2, 6, "3"},
      {CellKind::kLookup, QStringLiteral("😀"), QStringLiteral("😀 Mugs"), 2, 5, "3"},
      {CellKind::kLookup, QStringLiteral("乗务"), QStringLiteral("乗务"), 2, 0, "4"},
      {CellKind::kLimitedLookup, QStringLiteral("😀"), QStringLiteral("😀 Mugs"), 2, 5, "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << NameOf(c.kind) << ", " << c.commit.toStdString());
    ListCellBench b(c.kind);
    TDBGridInplaceEdit* editor = b.Open();
    ASSERT_TRUE(editor);
    b.Commit(c.commit);
    EXPECT_EQ(editor->Text(), c.text);
    EXPECT_EQ(editor->SelStart(), c.selStart);
    EXPECT_EQ(editor->SelLength(), c.selLength);
    // Down goes on to the next record, posting this one.
    b.Key(Qt::Key_Down);
    EXPECT_EQ(b.d.items.State(), dsBrowse);
    EXPECT_EQ(b.Stored(), QString::fromUtf8(c.stored));
    EXPECT_TRUE(b.errors.isEmpty()) << b.errors.join(u'|').toStdString();
  }
}

// Backspace takes or steps over the character in front of the caret whole: a character beyond the
// first plane is never split, in a free lookup cell (it deletes) or a limited one (the caret moves).
TEST(ListCellTyping, BackspaceTakesACharacterBeyondTheFirstPlaneWhole) {
  const struct {
    CellKind kind;
    QString commit;
    QString text;
    int caret;
    const char* stored;
  } cases[] = {
      {CellKind::kLookup, QStringLiteral("🙂🙂"), QStringLiteral("🙂"), 2, ""},
      {CellKind::kLimitedPickList, QStringLiteral("😀"), QStringLiteral("😀 happy"), 0, "😀 happy"},
      {CellKind::kLimitedLookup, QStringLiteral("😀"), QStringLiteral("😀 Mugs"), 0, "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << NameOf(c.kind) << ", " << c.commit.toStdString());
    ListCellBench b(c.kind);
    TDBGridInplaceEdit* editor = b.Open();
    ASSERT_TRUE(editor);
    b.Commit(c.commit);
    // The caret after the typed characters, the completion dropped where there is one.
    editor->SetCursorPosition(int(c.commit.size()));
    b.Key(Qt::Key_Backspace);
    EXPECT_EQ(editor->Text(), c.text);
    EXPECT_EQ(editor->SelStart(), c.caret);
    EXPECT_EQ(editor->SelLength(), 0);
    b.Key(Qt::Key_Down);
    EXPECT_EQ(b.d.items.State(), dsBrowse);
    EXPECT_EQ(b.Stored(), QString::fromUtf8(c.stored));
    EXPECT_TRUE(b.errors.isEmpty()) << b.errors.join(u'|').toStdString();
  }
}

// The record refuses to enter edit: whatever way the text was to change, the refusal is told once,
// the cell keeps the text it showed, the record keeps its value, and leaving the cell tells
// nothing more.
TEST(ListCellTyping, ARecordThatRefusesEditIsToldOnceForEveryWayTheTextChanges) {
  using Way = std::function<void(ListCellBench&)>;
  const auto type = [](const char* text) { return Way([text](ListCellBench& b) { QTest::keyClicks(b.Body(), QString::fromUtf8(text)); }); };
  const auto commit = [](const char* text) { return Way([text](ListCellBench& b) { b.Commit(QString::fromUtf8(text)); }); };
  const auto key = [](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    return Way([k, mods](ListCellBench& b) { b.Key(k, mods); });
  };
  const auto caretAtEnd = [](Way then) {
    return Way([then](ListCellBench& b) {
      auto* editor = static_cast<TDBGridInplaceEdit*>(b.grid->InplaceEditor());
      editor->SetCursorPosition(int(editor->Text().size()));
      then(b);
    });
  };
  const struct {
    CellKind kind;
    const char* what;
    Way way;
  } cases[] = {
      {CellKind::kPlain, "a typed letter", type("x")},
      {CellKind::kPlain, "a commit", commit("乗")},
      {CellKind::kPlain, "Ctrl+V", key(Qt::Key_V, Qt::ControlModifier)},
      {CellKind::kPlain, "Shift+Insert", key(Qt::Key_Insert, Qt::ShiftModifier)},
      {CellKind::kPlain, "Ctrl+X", key(Qt::Key_X, Qt::ControlModifier)},
      {CellKind::kPlain, "Shift+Delete", key(Qt::Key_Delete, Qt::ShiftModifier)},
      {CellKind::kPlain, "Delete", key(Qt::Key_Delete)},
      {CellKind::kPlain, "Backspace", caretAtEnd(key(Qt::Key_Backspace))},
      {CellKind::kPickList, "a typed letter", type("S")},
      {CellKind::kPickList, "a commit", commit("😀")},
      {CellKind::kPickList, "Ctrl+V", key(Qt::Key_V, Qt::ControlModifier)},
      {CellKind::kLimitedPickList, "a typed letter", type("S")},
      {CellKind::kLimitedPickList, "Ctrl+V", key(Qt::Key_V, Qt::ControlModifier)},
      {CellKind::kKeyPickList, "a typed letter", type("S")},
      {CellKind::kKeyPickList, "Delete", key(Qt::Key_Delete)},
      {CellKind::kKeyPickList, "Ctrl+V", key(Qt::Key_V, Qt::ControlModifier)},
      {CellKind::kLookup, "a typed letter", type("L")},
      {CellKind::kLookup, "a commit", commit("乗")},
      {CellKind::kLookup, "Ctrl+V", key(Qt::Key_V, Qt::ControlModifier)},
      {CellKind::kLookup, "Delete", key(Qt::Key_Delete)},
      {CellKind::kLookup, "Backspace", caretAtEnd(key(Qt::Key_Backspace))},
      {CellKind::kLimitedLookup, "a typed letter", type("L")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << NameOf(c.kind) << ", " << c.what);
    ListCellBench b(c.kind);
    const Subscription refuse =
        b.d.items.BeforeEdit.Subscribe([](DataSet&) { throw DataSetError(QStringLiteral("Not now")); });
    QApplication::clipboard()->setText(QStringLiteral("Sm"));
    const QString stored = b.Stored();
    TDBGridInplaceEdit* editor = b.Open();
    ASSERT_TRUE(editor);
    const QString shown = editor->Text();
    c.way(b);
    EXPECT_EQ(b.errors, QStringList{QStringLiteral("Not now")});
    EXPECT_EQ(editor->Text(), shown);
    EXPECT_EQ(b.d.items.State(), dsBrowse);
    b.Key(Qt::Key_Tab);
    EXPECT_EQ(b.errors, QStringList{QStringLiteral("Not now")});
    EXPECT_EQ(b.Stored(), stored);
  }
}

// The desktop's own ways on X11: Ctrl+K, Ctrl+U and the middle button's selection paste meet the
// same refusal.
TEST(ListCellTyping, ARefusedEditIsToldOnceForTheDesktopsOwnWays) {
  if (!desktop_editing::HasDesktopEditingWays()) GTEST_SKIP() << desktop_editing::kNoDesktopEditingWays;
  for (const CellKind kind : {CellKind::kPlain, CellKind::kPickList}) {
    for (const auto& way : desktop_editing::DesktopEditingWays()) {
      SCOPED_TRACE(testing::Message() << NameOf(kind) << ", " << way.what);
      ListCellBench b(kind);
      const Subscription refuse =
          b.d.items.BeforeEdit.Subscribe([](DataSet&) { throw DataSetError(QStringLiteral("Not now")); });
      QApplication::clipboard()->setText(QStringLiteral("Lar"), QClipboard::Selection);
      const QString stored = b.Stored();
      TDBGridInplaceEdit* editor = b.Open();
      ASSERT_TRUE(editor);
      const QString shown = editor->Text();
      editor->SetCursorPosition(1);
      auto* line = qobject_cast<QLineEdit*>(b.Body());
      ASSERT_TRUE(line);
      way.use(line);
      QApplication::processEvents();
      EXPECT_EQ(b.errors, QStringList{QStringLiteral("Not now")});
      EXPECT_EQ(editor->Text(), shown);
      EXPECT_EQ(b.d.items.State(), dsBrowse);
      b.Key(Qt::Key_Tab);
      EXPECT_EQ(b.errors, QStringList{QStringLiteral("Not now")});
      EXPECT_EQ(b.Stored(), stored);
    }
  }
}

// On X11 Ctrl+K and Ctrl+U delete the text after or before the caret: in a cell held to its list's
// values, or one whose key follows its text, they are a part deleted as Delete on a part of the
// text is, swallowed: the cell keeps a text the list knows and the key that goes with it.
TEST(ListCellTyping, TheDesktopsDeletingKeysKeepAListCellToItsList) {
  if (!desktop_editing::HasDesktopEditingWays()) GTEST_SKIP() << desktop_editing::kNoDesktopEditingWays;
  const struct {
    CellKind kind;
    const char* stored;
  } cases[] = {{CellKind::kLimitedPickList, "item 1"}, {CellKind::kKeyPickList, "1"}, {CellKind::kLookup, "1"},
               {CellKind::kLimitedLookup, "1"}};
  for (const auto& c : cases) {
    for (const Qt::Key key : {Qt::Key_K, Qt::Key_U}) {
      SCOPED_TRACE(testing::Message() << NameOf(c.kind) << (key == Qt::Key_K ? ", Ctrl+K" : ", Ctrl+U"));
      ListCellBench b(c.kind);
      TDBGridInplaceEdit* editor = b.Open();
      ASSERT_TRUE(editor);
      const QString shown = editor->Text();
      editor->SetCursorPosition(2);
      b.Key(key, Qt::ControlModifier);
      EXPECT_EQ(editor->Text(), shown);
      b.Key(Qt::Key_Down);
      EXPECT_EQ(b.d.items.State(), dsBrowse);
      EXPECT_EQ(b.Stored(), QString::fromUtf8(c.stored));
      EXPECT_TRUE(b.errors.isEmpty()) << b.errors.join(u'|').toStdString();
    }
  }
  // A free pick list takes them as any text.
  ListCellBench b(CellKind::kPickList);
  TDBGridInplaceEdit* editor = b.Open();
  ASSERT_TRUE(editor);
  editor->SetCursorPosition(2);
  b.Key(Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(editor->Text(), QStringLiteral("it"));
}

// The platform's other keys that paste, cut and delete (on X11 Ctrl+Shift+Insert and F18, F20,
// Ctrl+D) against their usual keys in every kind of cell, from the same text, selection and
// clipboard, with the record willing or refusing its edit: the same text, record, reports and
// stored value. In a cell held to its list they go through the list's rules as Ctrl+V, Ctrl+X and
// Delete do.
TEST(ListCellTyping, ThePlatformsOtherClipboardAndDeleteKeysDoWhatTheirUsualKeysDo) {
  const struct {
    QKeySequence::StandardKey binding;
    const char* what;
    const char* clipboard;
    int selStart, selLength;
  } ways[] = {
      {QKeySequence::Paste, "a paste of an item's start over the text", "Sm", 0, -1},
      {QKeySequence::Paste, "a paste of no item at the caret", "xyz", 1, 0},
      {QKeySequence::Cut, "a cut of a part", "", 1, 2},
      {QKeySequence::Cut, "a cut of the whole text", "", 0, -1},
      {QKeySequence::Delete, "a delete at the caret", "", 1, 0},
      {QKeySequence::Delete, "a delete of the whole text", "", 0, -1},
  };
  bool anyKey = false;
  for (const CellKind kind : {CellKind::kPlain, CellKind::kPickList, CellKind::kLimitedPickList, CellKind::kKeyPickList,
                              CellKind::kLookup, CellKind::kLimitedLookup}) {
    for (const auto& way : ways) {
      for (const auto& platform : desktop_editing::PlatformEditingKeys({way.binding})) {
        anyKey = true;
        for (const bool refusing : {false, true}) {
          SCOPED_TRACE(testing::Message() << NameOf(kind) << ", " << way.what << ", " << platform.what
                                          << (refusing ? ", the record refuses its edit" : ""));
          const auto run = [&](QKeyCombination key) {
            ListCellBench b(kind);
            Subscription refusal;
            if (refusing)
              refusal = b.d.items.BeforeEdit.Subscribe([](DataSet&) { throw DataSetError(QStringLiteral("Not now")); });
            // Both clipboards: on X11 Ctrl+Shift+Insert pastes the selection, as the middle button does.
            QApplication::clipboard()->setText(QString::fromUtf8(way.clipboard));
            QApplication::clipboard()->setText(QString::fromUtf8(way.clipboard), QClipboard::Selection);
            TDBGridInplaceEdit* editor = b.Open();
            if (!editor) return std::string("no editor");
            editor->SetSelection(way.selStart, way.selLength < 0 ? int(editor->Text().size()) : way.selLength);
            b.Key(key.key(), key.keyboardModifiers());
            std::string seen = "text \"" + editor->Text().toStdString() + "\", " +
                               (b.d.items.State() == dsBrowse ? "browsed" : "in edit");
            b.Key(Qt::Key_Down);
            return seen + ", reports [" + b.errors.join(u'|').toStdString() + "], stored \"" + b.Stored().toStdString() + "\"";
          };
          EXPECT_EQ(run(platform.key), run(platform.usual));
        }
      }
    }
  }
  if (!anyKey) GTEST_SKIP() << "the platform binds no other keys to paste, cut or delete";
}

// On X11 Ctrl+Shift+Insert pastes the selection where Ctrl+V pastes the clipboard: into a plain
// cell as the line edit does, into a list cell through the list's rules.
TEST(ListCellTyping, CtrlShiftInsertPastesTheSelectionThroughTheCellsRules) {
  if (!desktop_editing::HasDesktopEditingWays()) GTEST_SKIP() << desktop_editing::kNoDesktopEditingWays;
  for (const CellKind kind : {CellKind::kPlain, CellKind::kLimitedPickList, CellKind::kKeyPickList, CellKind::kLimitedLookup}) {
    SCOPED_TRACE(NameOf(kind));
    const auto run = [&](QKeyCombination key, const char* clipboard) {
      ListCellBench b(kind);
      QApplication::clipboard()->setText(QString::fromUtf8(clipboard));
      QApplication::clipboard()->setText(QStringLiteral("La"), QClipboard::Selection);
      TDBGridInplaceEdit* editor = b.Open();
      if (!editor) return std::string("no editor");
      b.Key(key.key(), key.keyboardModifiers());
      const std::string seen = "text \"" + editor->Text().toStdString() + "\"";
      b.Key(Qt::Key_Down);
      return seen + ", reports [" + b.errors.join(u'|').toStdString() + "], stored \"" + b.Stored().toStdString() + "\"";
    };
    EXPECT_EQ(run(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Insert), "Sm"),
              run(QKeyCombination(Qt::ControlModifier, Qt::Key_V), "La"));
  }
}

// Ctrl+Z after each way the text of a list cell changed: what the cell then shows is what the
// record stores, and a limited cell shows one of its list's values.
TEST(ListCellTyping, UndoLeavesAListCellShowingWhatItStores) {
  using Way = std::function<void(ListCellBench&)>;
  const auto type = [](const char* text) { return Way([text](ListCellBench& b) { QTest::keyClicks(b.Body(), QString::fromUtf8(text)); }); };
  const auto key = [](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    return Way([k, mods](ListCellBench& b) { b.Key(k, mods); });
  };
  const struct {
    CellKind kind;
    const char* what;
    Way way;
  } cases[] = {
      {CellKind::kLimitedPickList, "a typed letter", type("S")},
      {CellKind::kLimitedPickList, "Ctrl+V", key(Qt::Key_V, Qt::ControlModifier)},
      {CellKind::kLimitedPickList, "Ctrl+X", key(Qt::Key_X, Qt::ControlModifier)},
      {CellKind::kLimitedPickList, "Delete", key(Qt::Key_Delete)},
      {CellKind::kKeyPickList, "a typed letter", type("L")},
      {CellKind::kKeyPickList, "Delete", key(Qt::Key_Delete)},
      {CellKind::kLookup, "a typed letter", type("L")},
      {CellKind::kLookup, "Ctrl+V", key(Qt::Key_V, Qt::ControlModifier)},
      {CellKind::kLookup, "Delete", key(Qt::Key_Delete)},
      {CellKind::kLimitedLookup, "a typed letter", type("L")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << NameOf(c.kind) << ", " << c.what);
    ListCellBench b(c.kind);
    QApplication::clipboard()->setText(QStringLiteral("Lar"));
    TDBGridInplaceEdit* editor = b.Open();
    ASSERT_TRUE(editor);
    c.way(b);
    b.Key(Qt::Key_Z, Qt::ControlModifier);
    const QString shown = editor->Text();
    b.Key(Qt::Key_Down);
    EXPECT_EQ(b.d.items.State(), dsBrowse);
    b.grid->setFocus();
    QApplication::processEvents();
    b.d.items.First();
    EXPECT_EQ(b.column->GetDisplayText(), shown) << "stored " << b.Stored().toStdString();
    if (c.kind == CellKind::kLimitedPickList) {
      EXPECT_TRUE(b.column->PickList().contains(shown)) << shown.toStdString();
    }
  }
}

// A key press carries a character beyond the first plane whole, as a desktop keyboard sends it: the
// list completes the character the user typed, and items that differ only in it are told apart.
// Half of a pair pressed alone is no character: no cell types it, as the line edit types none, and
// no list completes an item from it.
TEST(ListCellTyping, KeyPressesOfACharacterBeyondTheFirstPlaneAreCompletedWhole) {
  const auto press = [](ListCellBench& b, const QString& text) {
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(b.Body(), &key);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QApplication::sendEvent(b.Body(), &release);
    QApplication::processEvents();
  };
  const QString grin = QStringLiteral("😁");
  const QString smile = QStringLiteral("🙂");
  const struct {
    CellKind kind;
    const char* typed;
    QString character;
    bool halves;
    const char* text;
    const char* stored;
  } cases[] = {
      {CellKind::kLimitedPickList, "Tea ", grin, false, "Tea 😁", "Tea 😁"},
      {CellKind::kLimitedPickList, "", smile, false, "item 1", "item 1"},
      {CellKind::kPickList, "Tea ", grin, false, "Tea 😁", "Tea 😁"},
      {CellKind::kPickList, "", smile, false, "🙂", "🙂"},
      {CellKind::kKeyPickList, "", smile, false, "Small", "1"},
      {CellKind::kLookup, "", smile, false, "🙂", ""},
      {CellKind::kPlain, "", smile, false, "🙂", "🙂"},
      {CellKind::kLimitedPickList, "Tea ", grin, true, "Tea 😀", "Tea 😀"},
      {CellKind::kLimitedPickList, "", smile, true, "item 1", "item 1"},
      {CellKind::kPickList, "", smile, true, "item 1", "item 1"},
      {CellKind::kKeyPickList, "", smile, true, "Small", "1"},
      {CellKind::kLookup, "", smile, true, "Small", "1"},
      {CellKind::kLimitedLookup, "", smile, true, "Small", "1"},
      {CellKind::kPlain, "", smile, true, "item 1", "item 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << NameOf(c.kind) << ", " << c.typed << c.character.toStdString()
                                    << (c.halves ? " in halves" : ""));
    ListCellBench b(c.kind);
    if (c.kind == CellKind::kPickList || c.kind == CellKind::kLimitedPickList)
      b.column->PickList() << QStringLiteral("Tea 😀") << QStringLiteral("Tea 😁");
    TDBGridInplaceEdit* editor = b.Open();
    ASSERT_TRUE(editor);
    QTest::keyClicks(b.Body(), QString::fromUtf8(c.typed));
    const QString typed = editor->Text();
    if (c.halves) {
      press(b, c.character.left(1));
      // Nothing happened between the halves either.
      EXPECT_EQ(editor->Text(), typed);
      press(b, c.character.mid(1));
    } else {
      press(b, c.character);
    }
    EXPECT_EQ(editor->Text(), QString::fromUtf8(c.text));
    b.Key(Qt::Key_Down);
    EXPECT_EQ(b.d.items.State(), dsBrowse);
    EXPECT_EQ(b.Stored(), QString::fromUtf8(c.stored));
    EXPECT_TRUE(b.errors.isEmpty()) << b.errors.join(u'|').toStdString();
  }
}

// Ctrl+C copies the selected part in every kind of cell and changes nothing: not the text, not
// the record.
TEST(ListCellTyping, CtrlCCopiesTheSelectedPartOnly) {
  for (const CellKind kind : {CellKind::kPlain, CellKind::kPickList, CellKind::kLimitedPickList, CellKind::kKeyPickList,
                              CellKind::kLookup, CellKind::kLimitedLookup}) {
    SCOPED_TRACE(NameOf(kind));
    ListCellBench b(kind);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    TDBGridInplaceEdit* editor = b.Open();
    ASSERT_TRUE(editor);
    const QString shown = editor->Text();
    ASSERT_GE(shown.size(), 3);
    editor->SetSelection(1, 2);
    b.Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), shown.mid(1, 2));
    EXPECT_EQ(editor->Text(), shown);
    EXPECT_EQ(b.d.items.State(), dsBrowse);
    // With the list open as well.
    if (kind != CellKind::kPlain) {
      QApplication::clipboard()->setText(QStringLiteral("before"));
      b.Key(Qt::Key_Down, Qt::AltModifier);
      editor->SetSelection(0, 2);
      b.Key(Qt::Key_C, Qt::ControlModifier);
      EXPECT_EQ(QApplication::clipboard()->text(), shown.left(2));
      EXPECT_EQ(editor->Text(), shown);
      b.Key(Qt::Key_Escape);
      EXPECT_EQ(b.d.items.State(), dsBrowse);
    }
  }
}

// A letter typed over a selected middle part: the list cells complete what stands before the
// selection with the letter, as at the end of the text; a plain cell replaces the part.
TEST(ListCellTyping, TypingOverAMiddleSelection) {
  const struct {
    CellKind kind;
    const char* letter;
    const char* text;
    int selStart;
    int selLength;
    const char* stored;
  } cases[] = {
      {CellKind::kPlain, "x", "ixm 1", 2, 0, "ixm 1"},
      {CellKind::kPickList, "x", "ix", 2, 0, "ix"},
      {CellKind::kLimitedPickList, "x", "item 1", 1, 2, "item 1"},
      {CellKind::kKeyPickList, "x", "Small", 1, 2, "1"},
      {CellKind::kKeyPickList, "m", "Small", 2, 3, "1"},
      {CellKind::kLookup, "x", "Sx", 2, 0, ""},
      {CellKind::kLookup, "m", "Small", 2, 3, "1"},
      {CellKind::kLimitedLookup, "x", "Small", 1, 2, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << NameOf(c.kind) << ", " << c.letter);
    ListCellBench b(c.kind);
    TDBGridInplaceEdit* editor = b.Open();
    ASSERT_TRUE(editor);
    editor->SetSelection(1, 2);
    QTest::keyClicks(b.Body(), QString::fromUtf8(c.letter));
    QApplication::processEvents();
    EXPECT_EQ(editor->Text(), QString::fromUtf8(c.text));
    EXPECT_EQ(editor->SelStart(), c.selStart);
    EXPECT_EQ(editor->SelLength(), c.selLength);
    b.Key(Qt::Key_Down);
    EXPECT_EQ(b.d.items.State(), dsBrowse);
    EXPECT_EQ(b.Stored(), QString::fromUtf8(c.stored));
  }
}

// A lookup cell without a field of its own, its text typed over and taken back, left by each
// way out: a key the list holds stays as it was; Esc takes back the edit of a key the list
// lacks.
TEST(ListCellTyping, AFieldlessLookupCellTypedOverAndTakenBack) {
  enum Way { kEnterAndDown, kTab, kClickElsewhere, kEscape };
  const struct {
    Way way;
    const char* name;
    int qty;
    const char* stored;
  } cases[] = {
      {kEnterAndDown, "Enter, Down", 1, "1"},
      {kTab, "Tab", 1, "1"},
      {kClickElsewhere, "click elsewhere", 1, "1"},
      {kEscape, "Esc", 1, "1"},
      {kEscape, "Esc, key not listed", 9, "9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListCellBench b(CellKind::kLookup);
    b.d.db.Exec(QStringLiteral("UPDATE items SET Qty = ? WHERE ID = 1"), {Variant(c.qty)});
    b.d.items.Requery();
    b.column->SetFieldName(QString());
    ASSERT_EQ(b.column->GetField(), nullptr);
    ASSERT_TRUE(b.column->LookupParams().GetLookupActive());
    TSpecRowX& special = b.column->DropDownSpecRow();
    special.SetCellsText(QStringLiteral("(none)"));
    special.SetValue(Variant(0));
    special.SetShowIfNotInKeyList(true);
    special.SetVisible(true);
    ASSERT_TRUE(b.Open());
    b.Key(Qt::Key_End);
    b.Key(Qt::Key_X);
    b.Key(Qt::Key_Backspace);
    switch (c.way) {
      case kEnterAndDown:
        b.Key(Qt::Key_Return);
        QTest::keyClick(b.grid, Qt::Key_Down);
        break;
      case kTab: b.Key(Qt::Key_Tab); break;
      case kClickElsewhere: {
        const QRect id = b.grid->CellRect(b.grid->IndicatorOffset(), b.grid->TitleOffset());
        QTest::mouseClick(b.grid->viewport(), Qt::LeftButton, Qt::NoModifier, id.center());
        break;
      }
      case kEscape:
        b.Key(Qt::Key_Escape);
        if (b.d.items.State() != dsBrowse) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(b.d.items.State(), dsBrowse);
        break;
    }
    QApplication::processEvents();
    if (b.d.items.State() != dsBrowse) b.d.items.Post();
    EXPECT_EQ(SqliteTestDb::Text(b.d.db.Other(), QStringLiteral("SELECT ifnull(Qty, '') FROM items WHERE ID = 1")),
              QString::fromLatin1(c.stored));
    EXPECT_TRUE(b.errors.isEmpty()) << b.errors.join(QLatin1Char('\n')).toStdString();
  }
}

}  // namespace
}  // namespace velmora::grid

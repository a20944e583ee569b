// The platform's other keys that paste, cut, delete and undo (on X11: Ctrl+Shift+Insert, F18, F20,
// Ctrl+D, F14) in the edits of the option dialogs, bound to a real SQLite record: each does what
// its usual key does (Ctrl+V, Ctrl+X, Delete, Ctrl+Z) in a writable edit, in a read-only one and
// over a record that refuses its edit.
#include "grid/base/edits/combo_box.h"
#include "grid/base/edits/date_time_edit.h"
#include "grid/base/edits/db_edit.h"
#include "grid/base/edits/number_edit.h"
#include "grid/base/tools/error_reporter.h"

#include "data/data_source.h"
#include "data/data_types.h"
#include "data/sqlite_query_dataset.h"
#include "data/variant.h"
#include "tests/data/sqlite_test_db.h"
#include "tests/grid/base/desktop_editing_ways.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

using namespace velmora;
using namespace velmora::grid;

namespace {

enum class EditKind { kPlain, kNumber, kLimitedCombo, kDate };

const char* NameOf(EditKind kind) {
  switch (kind) {
    case EditKind::kPlain: return "text edit";
    case EditKind::kNumber: return "number edit";
    case EditKind::kLimitedCombo: return "list-limited combo";
    case EditKind::kDate: return "date edit";
  }
  return "";
}

enum class Lock { kNone, kReadOnly, kRefusingRecord };

const char* NameOf(Lock lock) {
  switch (lock) {
    case Lock::kNone: return "writable";
    case Lock::kReadOnly: return "read-only";
    case Lock::kRefusingRecord: return "the record refuses its edit";
  }
  return "";
}

// One item in a shown window with one edit of the kind, bound to a field (Name, Rank or Added) or
// unbound holding the same value as the option dialogs' edits do, and a line edit to leave to.
class KeyBench {
 public:
  KeyBench(EditKind kind, bool bound) : ds_(db_.Main()), source_(&ds_) {
    db_.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name varchar(20), Rank integer, "
                            "Added DATETIME)"));
    db_.Exec(QStringLiteral("INSERT INTO items (Name, Rank, Added) VALUES ('alpha', 35, '2026-03-04 13:05:09')"));
    ds_.SetSql(QStringLiteral("SELECT ID, Name, Rank, Added FROM items"));
    ds_.Open();
    auto* layout = new QVBoxLayout(&window_);
    switch (kind) {
      case EditKind::kPlain:
        edit_ = new TCustomDBEditX;
        field_ = "Name";
        break;
      case EditKind::kNumber:
        edit_ = new TDBNumberEditX;
        field_ = "Rank";
        break;
      case EditKind::kLimitedCombo: {
        auto* combo = new TDBComboBoxX;
        combo->SetItems({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")});
        combo->SetLimitTextToListValues(true);
        edit_ = combo;
        field_ = "Name";
        break;
      }
      case EditKind::kDate:
        edit_ = new TDBDateTimeEditX;
        field_ = "Added";
        break;
    }
    layout->addWidget(edit_);
    layout->addWidget(other_);
    if (bound) {
      edit_->SetDataSource(&source_);
      edit_->SetDataField(QString::fromLatin1(field_));
    } else {
      const QDateTime added(QDate(2026, 3, 4), QTime(13, 5, 9));
      edit_->SetValue(kind == EditKind::kNumber ? Variant(35)
                      : kind == EditKind::kDate ? Variant::FromDateTime(day_number::FromDateTime(added))
                                                : Variant("alpha"));
    }
    bound_ = bound;
    window_.resize(260, 100);
    window_.show();
    QApplication::setActiveWindow(&window_);
  }
  ~KeyBench() { SetErrorReporter(previous_); }
  KeyBench(const KeyBench&) = delete;
  KeyBench& operator=(const KeyBench&) = delete;

  bool Focus() {
    if (!QTest::qWaitForWindowActive(&window_)) return false;
    edit_->Body()->setFocus();
    return QTest::qWaitFor([this] { return edit_->Body()->hasFocus(); });
  }
  void Key(QKeyCombination key) {
    QTest::keyClick(edit_->Body(), key.key(), key.keyboardModifiers());
    QApplication::processEvents();
  }
  void LockIt(Lock lock) {
    if (lock == Lock::kReadOnly) edit_->SetReadOnly(true);
    if (lock == Lock::kRefusingRecord)
      refusal_ = ds_.BeforeEdit.Subscribe([](DataSet&) { throw DataSetError(QStringLiteral("Not now")); });
  }
  // What the user sees and what is kept: the text, the record's state, the reports and, after the
  // focus has gone and the record posted, what the table holds.
  std::string Outcome() {
    std::string seen = "text \"" + edit_->Text().toStdString() + "\", " + (ds_.State() == dsBrowse ? "browsed" : "in edit");
    const QString reports = errors_.join(u'|');
    other_->setFocus();
    QApplication::processEvents();
    if (ds_.State() != dsBrowse) {
      try {
        ds_.Post();
      } catch (const std::exception& e) {
        seen += std::string(", post failed: ") + e.what();
        ds_.Cancel();
      }
    }
    if (!bound_) return seen + ", reports [" + reports.toStdString() + "], value \"" + edit_->Value().ToString().toStdString() + "\"";
    return seen + ", reports [" + reports.toStdString() + "], stored \"" +
           db_.Text(QStringLiteral("SELECT ifnull(%1, '') FROM items WHERE ID = 1").arg(QLatin1String(field_))).toStdString() +
           "\"";
  }

  TCustomDBEditX* Edit() { return edit_; }

 private:
  QStringList errors_;
  const ErrorReporter previous_ = SetErrorReporter([this](const QString& message) { errors_ << message; });
  SqliteTestDb db_;
  SqliteQueryDataSet ds_;
  DataSource source_;
  QWidget window_;
  TCustomDBEditX* edit_ = nullptr;
  QLineEdit* other_ = new QLineEdit;
  const char* field_ = "";
  bool bound_ = true;
  Subscription refusal_;
};

struct KeyCase {
  EditKind kind;
  QKeySequence::StandardKey binding;
  const char* what;
  const char* clipboard;
  int selStart, selLength;
  const char* typedFirst;  // typed before the edit is locked, for undo
};

}  // namespace

// Each platform key against its usual key in the same edit, from the same text, selection and
// clipboard: the same text, the same reports, the same record and the same stored value.
TEST(PlatformEditingKeys, EachDoesWhatItsUsualKeyDoesInEveryEditKind) {
  const KeyCase cases[] = {
      {EditKind::kPlain, QKeySequence::Paste, "a paste at the caret", "zz", 1, 0, ""},
      {EditKind::kPlain, QKeySequence::Cut, "a cut of a part", "", 1, 2, ""},
      {EditKind::kPlain, QKeySequence::Delete, "a delete at the caret", "", 1, 0, ""},
      {EditKind::kPlain, QKeySequence::Undo, "an undo of a typed letter", "", 5, 0, "x"},
      {EditKind::kNumber, QKeySequence::Paste, "a paste of no number", "Eve", 0, 2, ""},
      {EditKind::kNumber, QKeySequence::Paste, "a paste of a number", "12", 0, 2, ""},
      {EditKind::kNumber, QKeySequence::Cut, "a cut of a digit", "", 0, 1, ""},
      {EditKind::kNumber, QKeySequence::Delete, "a delete at the caret", "", 0, 0, ""},
      {EditKind::kLimitedCombo, QKeySequence::Paste, "a paste of an item's start", "ga", 0, 5, ""},
      {EditKind::kLimitedCombo, QKeySequence::Paste, "a paste of no item", "xyz", 0, 5, ""},
      {EditKind::kLimitedCombo, QKeySequence::Cut, "a cut of a part", "", 1, 2, ""},
      {EditKind::kLimitedCombo, QKeySequence::Delete, "a delete at the caret", "", 1, 0, ""},
      {EditKind::kLimitedCombo, QKeySequence::Delete, "a delete of the whole text", "", 0, 5, ""},
      {EditKind::kDate, QKeySequence::Paste, "a paste of no date", "no date", 0, 10, ""},
      {EditKind::kDate, QKeySequence::Paste, "a paste of a date", "2026-05-06", 0, 10, ""},
      {EditKind::kDate, QKeySequence::Delete, "a delete at the caret", "", 9, 0, ""},
  };
  bool anyKey = false;
  for (const KeyCase& c : cases) {
    for (const auto& platform : desktop_editing::PlatformEditingKeys({c.binding})) {
      anyKey = true;
      for (const auto& [bound, lock] : {std::pair(true, Lock::kNone), std::pair(true, Lock::kReadOnly),
                                        std::pair(true, Lock::kRefusingRecord), std::pair(false, Lock::kNone),
                                        std::pair(false, Lock::kReadOnly)}) {
        SCOPED_TRACE(std::string(NameOf(c.kind)) + (bound ? ", bound, " : ", unbound, ") + c.what + ", " + platform.what +
                     ", " + NameOf(lock));
        const auto run = [&, bound = bound, lock = lock](QKeyCombination key) {
          KeyBench b(c.kind, bound);
          if (!b.Focus()) return std::string("no focus");
          // Both clipboards: on X11 Ctrl+Shift+Insert pastes the selection, as the middle button does.
          QApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
          QApplication::clipboard()->setText(QString::fromUtf8(c.clipboard), QClipboard::Selection);
          QTest::keyClicks(b.Edit()->Body(), QString::fromUtf8(c.typedFirst));
          b.LockIt(lock);
          b.Edit()->SetSelection(c.selStart, c.selLength);
          b.Key(key);
          return b.Outcome();
        };
        EXPECT_EQ(run(platform.key), run(platform.usual));
      }
    }
  }
  if (!anyKey) GTEST_SKIP() << "the platform binds no other keys to paste, cut, delete or undo";
}

// On X11 Ctrl+Shift+Insert pastes the selection where Ctrl+V pastes the clipboard, in the plain
// line edit as in every edit kind, each through its own paste rules.
TEST(PlatformEditingKeys, CtrlShiftInsertPastesTheSelectionInEveryEditKind) {
  if (!desktop_editing::HasDesktopEditingWays()) GTEST_SKIP() << desktop_editing::kNoDesktopEditingWays;
  const struct {
    EditKind kind;
    const char* selection;
  } cases[] = {{EditKind::kPlain, "zz"}, {EditKind::kNumber, "12"}, {EditKind::kNumber, "Eve"},
               {EditKind::kLimitedCombo, "ga"}, {EditKind::kDate, "2026-05-06"}};
  for (const auto& c : cases) {
    for (const bool bound : {true, false}) {
      SCOPED_TRACE(std::string(NameOf(c.kind)) + (bound ? ", bound, " : ", unbound, ") + c.selection);
      const auto run = [&, bound = bound](QKeyCombination key, const char* clipboard, const char* selection) {
        KeyBench b(c.kind, bound);
        if (!b.Focus()) return std::string("no focus");
        QApplication::clipboard()->setText(QString::fromUtf8(clipboard));
        QApplication::clipboard()->setText(QString::fromUtf8(selection), QClipboard::Selection);
        b.Edit()->SelectAll();
        b.Key(key);
        return b.Outcome();
      };
      EXPECT_EQ(run(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Insert), "beta", c.selection),
                run(QKeyCombination(Qt::ControlModifier, Qt::Key_V), c.selection, c.selection));
    }
  }
}

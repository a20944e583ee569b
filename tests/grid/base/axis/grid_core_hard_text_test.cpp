// The axis grid core with text that is hard to hold: characters outside the basic plane at the
// string field's limit, typed or committed by an input method, and the case rules of the column
// search by field name.
#include "paint_fixture.h"

#include "data/field.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QInputMethodEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace velmora::grid {
namespace {

class HardTextBench : public EditingAxisGrid {
 public:
  HardTextBench() : EditingAxisGrid(QStringLiteral("SELECT ID, Name, Price, Qty, State FROM items ORDER BY ID"), 800) {
    EXPECT_TRUE(ShowActive(&grid));
  }
};

bool HasLoneSurrogate(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i).isHighSurrogate()) {
      if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate()) return true;
      ++i;
    } else if (text.at(i).isLowSurrogate()) {
      return true;
    }
  }
  return false;
}

// Name holds 40 units: an emoji (two units) that would end one unit past the limit is not cut
// in half, whether committed or pasted, and what reaches the field is whole text.
TEST(GridCoreHardText, ACharacterPastTheStringLimitIsNotCutInHalf) {
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600
  const QString kettle = QString::fromUtf8("\xE5\xA3\xB6");     // 壶
  struct Case {
    const char* name;
    QString before;
    QString inserted;
  };
  const Case cases[] = {
      {"emoji after 39 units", QString(39, QLatin1Char('x')), emoji},
      {"two emoji after 37 units", QString(37, QLatin1Char('x')), emoji + emoji},
      {"Chinese and emoji after 38 units", QString(38, QLatin1Char('x')), kettle + emoji},
  };
  for (const bool wrapped : {false, true}) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SCOPED_TRACE(wrapped ? "word-wrapped editor" : "one-line editor");
    HardTextBench b;
    // A row three lines high with a wrapping column takes the multi-line editor.
    b.Column("Name")->SetWordWrap(wrapped);
    if (wrapped) b.grid.SetRowHeights(1, 3 * b.grid.fontMetrics().height() + 12);
    TDBAxisGridInplaceEdit* editor = b.Edit(b.Column("Name"));
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->WordWrap(), wrapped);
    editor->SelectAll();
    QTest::keyClicks(editor->Body(), c.before);
    QInputMethodEvent commit;
    commit.setCommitString(c.inserted);
    QApplication::sendEvent(editor->Body(), &commit);
    EXPECT_LE(editor->Text().size(), 40);
    EXPECT_FALSE(HasLoneSurrogate(editor->Text())) << editor->Text().toStdString();
    EXPECT_TRUE(editor->Text().startsWith(c.before));
    QTest::keyClick(editor->Body(), Qt::Key_Return);
    QApplication::processEvents();
    if (b.d.items.State() != dsBrowse) b.d.items.Post();
    const QString stored = b.d.items.FieldByName(QStringLiteral("Name"))->AsString();
    EXPECT_FALSE(HasLoneSurrogate(stored)) << stored.toStdString();
    EXPECT_TRUE(stored.startsWith(c.before));
  }
  }
}


// Half of a pair pressed alone on the grid with the editor closed is no character: the record is
// not put into edit and no editor opens for nothing. The whole pair opens it and is typed.
TEST(GridCoreHardText, HalfAPairPressedOnTheGridStartsNoEdit) {
  const QString grin = QString::fromUtf8("\xF0\x9F\x98\x81");  // U+1F601
  const struct {
    const char* name;
    QString text;
    bool typed;
  } cases[] = {
      {"high half", grin.left(1), false},
      {"low half", grin.mid(1), false},
      {"whole pair", grin, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HardTextBench b;
    TAxisBarX* name = b.Column("Name");
    b.grid.setFocus();
    b.grid.MoveCurrentCell(name->Index() + 1, 1, true, true, true);
    ASSERT_FALSE(b.grid.AxisEditor() && b.grid.AxisEditor()->isVisible());
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, c.text);
    QApplication::sendEvent(&b.grid, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, c.text);
    QApplication::sendEvent(&b.grid, &release);
    QApplication::processEvents();
    TDBAxisGridInplaceEdit* editor = b.grid.AxisEditor();
    EXPECT_EQ(b.d.items.State() != dsBrowse, c.typed);
    EXPECT_EQ(editor && editor->isVisible(), c.typed);
    if (c.typed) {
      ASSERT_TRUE(editor);
      EXPECT_TRUE(editor->Text().contains(grin)) << editor->Text().toStdString();
    }
  }
}

// The same through an input method: a commit of half a pair alone types nothing, so it starts no
// edit and opens no editor either; a whole pair does both.
TEST(GridCoreHardText, HalfAPairCommittedOnTheGridStartsNoEdit) {
  const QString grin = QString::fromUtf8("\xF0\x9F\x98\x81");  // U+1F601
  const struct {
    const char* name;
    QString text;
    bool typed;
  } cases[] = {
      {"high half", grin.left(1), false},
      {"low half", grin.mid(1), false},
      {"whole pair", grin, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HardTextBench b;
    TAxisBarX* name = b.Column("Name");
    b.grid.setFocus();
    b.grid.MoveCurrentCell(name->Index() + 1, 1, true, true, true);
    ASSERT_FALSE(b.grid.AxisEditor() && b.grid.AxisEditor()->isVisible());
    QInputMethodEvent commit;
    commit.setCommitString(c.text);
    QApplication::sendEvent(&b.grid, &commit);
    QApplication::processEvents();
    TDBAxisGridInplaceEdit* editor = b.grid.AxisEditor();
    EXPECT_EQ(b.d.items.State() != dsBrowse, c.typed);
    EXPECT_EQ(editor && editor->isVisible(), c.typed);
    if (c.typed) {
      ASSERT_TRUE(editor);
      EXPECT_TRUE(editor->Text().contains(grin)) << editor->Text().toStdString();
    }
  }
}

// items with a one-unit Mark and a State (10 units) stored one emoji longer than its size, as
// data written by another program can be.
class NarrowTextBench : public EditingAxisGrid {
 public:
  NarrowTextBench()
      : EditingAxisGrid(QStringLiteral("SELECT ID, Name, State, Mark FROM items ORDER BY ID"), 800, [](AxisDb& d) {
          d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Mark VARCHAR(1)"));
          d.db.Exec(QStringLiteral("UPDATE items SET State = ? WHERE ID = 1"),
                    {Variant(QString(9, QLatin1Char('s')) + QString::fromUtf8("\xF0\x9F\x98\x80"))});
        }) {
    EXPECT_TRUE(ShowActive(&grid));
  }
  // A row three lines high with a wrapping column takes the multi-line editor.
  TDBAxisGridInplaceEdit* EditWrapped(const char* field, bool wrapped) {
    Column(field)->SetWordWrap(wrapped);
    if (wrapped) grid.SetRowHeights(1, 3 * grid.fontMetrics().height() + 12);
    TDBAxisGridInplaceEdit* editor = Edit(Column(field));
    if (editor) {
      EXPECT_EQ(editor->WordWrap(), wrapped);
    }
    return editor;
  }
  QString Stored(const char* field) {
    if (d.items.State() != dsBrowse) d.items.Post();
    return SqliteTestDb::Text(d.db.Other(), QStringLiteral("SELECT %1 FROM items WHERE ID = 1").arg(QLatin1String(field)));
  }
};

// A field one unit long: an emoji goes in by no way of entering it, as a key's text, an input
// method's commit or a paste, and the field keeps no half of it.
TEST(GridCoreHardText, AnEmojiIntoAOneUnitFieldLeavesNoHalf) {
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  struct Way {
    const char* name;
    std::function<void(QWidget*)> enter;
  };
  const Way ways[] = {
      {"a key's text",
       [&](QWidget* w) {
         QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, emoji);
         QApplication::sendEvent(w, &press);
         QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, emoji);
         QApplication::sendEvent(w, &release);
       }},
      {"an input method's commit",
       [&](QWidget* w) {
         QInputMethodEvent commit;
         commit.setCommitString(emoji);
         QApplication::sendEvent(w, &commit);
       }},
      {"Ctrl+V",
       [&](QWidget* w) {
         QApplication::clipboard()->setText(emoji);
         QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
       }},
  };
  for (const bool wrapped : {false, true}) {
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    SCOPED_TRACE(wrapped ? "word-wrapped editor" : "one-line editor");
    NarrowTextBench b;
    TDBAxisGridInplaceEdit* editor = b.EditWrapped("Mark", wrapped);
    ASSERT_TRUE(editor);
    way.enter(editor->Body());
    EXPECT_FALSE(HasLoneSurrogate(editor->Text())) << editor->Text().toStdString();
    QTest::keyClick(editor->Body(), Qt::Key_Return);
    QApplication::processEvents();
    const QString stored = b.Stored("Mark");
    EXPECT_FALSE(HasLoneSurrogate(stored)) << stored.toStdString();
  }
  }
}

// A stored text longer than its field ends in an emoji the limit cuts: the editor shows no half
// of it, and an edit of the text's start writes none.
TEST(GridCoreHardText, AStoredTextPastTheLimitIsNotCutInHalfByTheEditor) {
  for (const bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "word-wrapped editor" : "one-line editor");
    NarrowTextBench b;
    TDBAxisGridInplaceEdit* editor = b.EditWrapped("State", wrapped);
    ASSERT_TRUE(editor);
    EXPECT_FALSE(HasLoneSurrogate(editor->Text())) << editor->Text().toStdString();
    QTest::keyClick(editor->Body(), Qt::Key_Home, wrapped ? Qt::ControlModifier : Qt::NoModifier);
    QTest::keyClick(editor->Body(), Qt::Key_Delete);
    QTest::keyClick(editor->Body(), Qt::Key_T);
    EXPECT_FALSE(HasLoneSurrogate(editor->Text())) << editor->Text().toStdString();
    EXPECT_TRUE(editor->Text().startsWith(QStringLiteral("tssssssss")));
    QTest::keyClick(editor->Body(), Qt::Key_Return);
    QApplication::processEvents();
    const QString stored = b.Stored("State");
    EXPECT_FALSE(HasLoneSurrogate(stored)) << stored.toStdString();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("tssssssss")));
  }
}

// The limit counts characters of one unit each, whatever bytes a legacy code page would give
// them (a Chinese character whose second byte there is a backslash or a brace, a trade mark
// sign it lacks): ten of them fill State, the eleventh is refused, by key or by paste.
TEST(GridCoreHardText, CharactersOfOneUnitFillTheLimitExactly) {
  const QString ten = QString::fromUtf8("\xE4\xB9\x97\xE4\xBA\x84\xE4\xBA\x87\xE2\x84\xA2\xE4\xBF\x93\xE5\x80\x87"
                                        "\xE5\x80\x89\\{}");  // 乗亄亇™俓倇倉\{}
  ASSERT_EQ(ten.size(), 10);
  for (const bool paste : {false, true}) {
    SCOPED_TRACE(paste ? "pasted" : "typed");
    NarrowTextBench b;
    TDBAxisGridInplaceEdit* editor = b.EditWrapped("State", false);
    ASSERT_TRUE(editor);
    editor->SelectAll();
    QTest::keyClick(editor->Body(), Qt::Key_Delete);
    const QString text = ten + QString::fromUtf8("\xE4\xB9\x97");
    if (paste) {
      QApplication::clipboard()->setText(text);
      QTest::keyClick(editor->Body(), Qt::Key_V, Qt::ControlModifier);
    } else {
      for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor->Body(), &press);
      }
    }
    EXPECT_EQ(editor->Text(), ten);
    QTest::keyClick(editor->Body(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(b.Stored("State"), ten);
  }
}

// The editor goes from the one-unit Mark to Name: Name's text shows whole, not cut to the limit
// of the cell before.
TEST(GridCoreHardText, AShortLimitOfTheCellBeforeCutsNoText) {
  for (const bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "word-wrapped editor" : "one-line editor");
    NarrowTextBench b;
    ASSERT_TRUE(b.EditWrapped("Mark", false));
    TDBAxisGridInplaceEdit* editor = b.EditWrapped("Name", wrapped);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->Text(), QStringLiteral("Kettle"));
    QTest::keyClick(editor->Body(), Qt::Key_End, wrapped ? Qt::ControlModifier : Qt::NoModifier);
    QTest::keyClick(editor->Body(), Qt::Key_S);
    QTest::keyClick(editor->Body(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(b.Stored("Name"), QStringLiteral("Kettles"));
  }
}

// The limit lowered under text already typed, the caret at its start or its end: the cut takes
// a two-unit character whole.
TEST(GridCoreHardText, ALimitLoweredUnderTypedTextCutsWholeCharacters) {
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  for (const bool wrapped : {false, true}) {
  for (const bool caretAtStart : {false, true}) {
    SCOPED_TRACE(wrapped ? "word-wrapped editor" : "one-line editor");
    SCOPED_TRACE(caretAtStart ? "caret at the start" : "caret at the end");
    NarrowTextBench b;
    TDBAxisGridInplaceEdit* editor = b.EditWrapped("Name", wrapped);
    ASSERT_TRUE(editor);
    editor->SelectAll();
    QTest::keyClicks(editor->Body(), QStringLiteral("ab"));
    QInputMethodEvent commit;
    commit.setCommitString(emoji);
    QApplication::sendEvent(editor->Body(), &commit);
    ASSERT_EQ(editor->Text(), QStringLiteral("ab") + emoji);
    if (caretAtStart) editor->SetSelection(0, 0);
    editor->SetMaxLength(3);
    EXPECT_EQ(editor->Text(), QStringLiteral("ab"));
  }
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A cell showing a list's title for a short text key takes titles longer than the key: the
// key's size bounds the key written, not the title typed, in the one-line editor and in the
// multi-line one alike (which of them a row gets depends on the font's line height).
TEST(GridCoreHardText, ALookupCellTakesTitlesLongerThanItsKey) {
  const QString title = QString::fromUtf8("\xE4\xB8\x80\xE5\x91\xA8\xE5\x86\x85\xE5\x8F\x91\xE8\xB4\xA7") +
                        QStringLiteral(" (ships in a week)");  // 一周内发货 (ships in a week)
  for (const bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "word-wrapped editor" : "one-line editor");
    EditingAxisGrid b(QStringLiteral("SELECT ID, Name, State FROM items ORDER BY ID"), 800, [&](AxisDb& d) {
      d.db.Exec(QStringLiteral("CREATE TABLE states (Code VARCHAR(2), Title VARCHAR(60))"));
      d.db.Exec(QStringLiteral("INSERT INTO states VALUES ('Y', ?), ('N', 'No')"), {Variant(title)});
    });
    SqliteQueryDataSet states(b.d.db.Main());
    states.SetSql(QStringLiteral("SELECT Code, Title FROM states ORDER BY Code"));
    states.Open();
    TAxisBarX* state = b.Column("State");
    TDBLookupDataX& lookup = state->LookupParams();
    lookup.SetKeyFieldNames(QStringLiteral("State"));
    lookup.SetLookupDataSet(&states);
    lookup.SetLookupKeyFieldNames(QStringLiteral("Code"));
    lookup.SetLookupDisplayFieldName(QStringLiteral("Title"));
    // A column that does not wrap takes the one-line editor; a wrapping one in a row three lines
    // high the multi-line one, whatever the font.
    state->SetWordWrap(wrapped);
    if (wrapped) b.grid.SetRowHeights(1, 3 * b.grid.fontMetrics().height() + 12);
    ASSERT_TRUE(ShowActive(&b.grid));
    // Record 2 holds the key "0", which names no title.
    b.grid.MoveCurrentCell(state->Index() + 1, 1, true, true, true);
    b.d.items.Next();
    QApplication::processEvents();
    ASSERT_EQ(b.d.items.FieldByName(QStringLiteral("State"))->AsString(), QStringLiteral("0"));
    TDBAxisGridInplaceEdit* editor = b.Edit(state);
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->WordWrap(), wrapped);
    ASSERT_EQ(b.d.items.RecNo(), 2);
    editor->SelectAll();
    QTest::keyClick(editor->Body(), Qt::Key_Delete);
    QInputMethodEvent commit;
    commit.setCommitString(title);
    QApplication::sendEvent(editor->Body(), &commit);
    EXPECT_EQ(editor->Text(), title);
    QTest::keyClick(editor->Body(), Qt::Key_Return);
    QApplication::processEvents();
    if (b.d.items.State() != dsBrowse) b.d.items.Post();
    EXPECT_EQ(b.d.items.FieldByName(QStringLiteral("State"))->AsString(), QStringLiteral("Y"));
  }
}

}  // namespace
}  // namespace velmora::grid

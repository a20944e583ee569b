// The axis grid core with text that is hard to hold: characters outside the basic plane at the
// string field's limit, typed or committed by an input method, and the case rules of the column
// search by field name.
#include "paint_fixture.h"

#include "data/field.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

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

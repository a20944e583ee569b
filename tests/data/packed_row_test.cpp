// Packed rows give back every value exactly as it went in: type, sign, the edges of the integer
// range, text with the hard characters (and a QString that is no valid UTF-16), bytes with
// zeros; a column past the end reads Null.
#include "data/data_types.h"
#include "data/packed_row.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

TEST(PackedRowTest, ValuesComeBackAsTheyWentIn) {
  const QString hard = QStringLiteral("誠藍聖獅調複倉箋™🎁\r\n\"tab\t\"");
  const QString loneSurrogate = QString(QChar(0xD800)) + u'x';
  const std::vector<Variant> values = {
      Variant::Null(),
      Variant(),
      Variant(true),
      Variant(false),
      Variant(qint64(0)),
      Variant(qint64(-1)),
      Variant(std::numeric_limits<qint64>::min()),
      Variant(std::numeric_limits<qint64>::max()),
      Variant(1.5),
      Variant(-0.0),
      Variant(Currency::FromRaw(-123456789)),
      Variant::FromDateTime(45000.75),
      Variant(QString()),
      Variant(hard),
      Variant(loneSurrogate),
      Variant(QByteArray("a\0b", 3)),
      Variant(QByteArray()),
  };
  PackedRowWriter writer;
  for (const Variant& v : values) writer.Add(v);
  const PackedRow row = writer.Finish();
  ASSERT_TRUE(row);
  ASSERT_EQ(row.ColumnCount(), int(values.size()));
  const std::vector<Variant> all = row.Values();
  ASSERT_EQ(all.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(i);
    const Variant one = row.Value(int(i));
    EXPECT_EQ(one.type(), values[i].type());
    EXPECT_EQ(all[i].type(), values[i].type());
    EXPECT_EQ(one.DebugText(), values[i].DebugText());
    EXPECT_EQ(one, values[i]);
    EXPECT_EQ(all[i], values[i]);
  }
  EXPECT_TRUE(std::signbit(row.Value(9).AsDouble()));
  EXPECT_EQ(row.Value(14).AsStringRef(), loneSurrogate);
  EXPECT_TRUE(row.Value(int(values.size())).IsNull());
  EXPECT_TRUE(row.Value(-1).IsNull());
  EXPECT_FALSE(PackedRow());
  EXPECT_TRUE(PackedRow().Value(0).IsNull());
}

// Text as the store gives it reads as QString::fromUtf8 would, broken sequences included; the
// writer starts afresh after each row, and an array is refused.
TEST(PackedRowTest, StoredTextRowsAfterRowsAndArrays) {
  const QByteArray texts[] = {"", "plain", QStringLiteral("誠藍聖獅 🎁").toUtf8(), QByteArray("bad \xff\xfe tail"),
                              QByteArray(300, 'x')};
  PackedRowWriter writer;
  for (const QByteArray& utf8 : texts) {
    writer.AddInt(42);
    writer.AddText(utf8);
    writer.AddDouble(2.25);
    const PackedRow row = writer.Finish();
    ASSERT_EQ(row.ColumnCount(), 3);
    EXPECT_EQ(row.Value(0), Variant(qint64(42)));
    EXPECT_EQ(row.Value(1).AsStringRef(), QString::fromUtf8(utf8));
    EXPECT_EQ(row.Value(2), Variant(2.25));
  }
  EXPECT_EQ(writer.Finish().ColumnCount(), 0);
  EXPECT_THROW(writer.Add(Variant(std::vector<Variant>{Variant(1)})), DataSetError);
}

// A text the row holds already is kept once and still reads back in its own column, whichever
// way the row is read, including after other values and next to a text that only starts alike.
TEST(PackedRowTest, RepeatedTextInARowReadsBackInEveryColumn) {
  const QByteArray link = QByteArray("https://www.example.com/dp/B0") + QStringLiteral("乗俓亄倇亇倉™🎁").toUtf8();
  const QByteArray broken("bad \xff\xfe tail");
  PackedRowWriter writer;
  writer.AddInt(7);
  writer.AddText(link);
  writer.AddText(link.left(link.size() - 1));
  writer.AddNull();
  writer.AddText(link);
  writer.AddText(broken);
  writer.AddText(broken);
  writer.AddText("ab");
  writer.AddText("ab");
  const PackedRow row = writer.Finish();
  const std::vector<Variant> expected = {Variant(qint64(7)),
                                         Variant(QString::fromUtf8(link)),
                                         Variant(QString::fromUtf8(link.left(link.size() - 1))),
                                         Variant::Null(),
                                         Variant(QString::fromUtf8(link)),
                                         Variant(QString::fromUtf8(broken)),
                                         Variant(QString::fromUtf8(broken)),
                                         Variant(QStringLiteral("ab")),
                                         Variant(QStringLiteral("ab"))};
  ASSERT_EQ(row.ColumnCount(), int(expected.size()));
  const std::vector<Variant> all = row.Values();
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(row.Value(int(i)).type(), expected[i].type());
    EXPECT_EQ(row.Value(int(i)), expected[i]);
    EXPECT_EQ(all[i], expected[i]);
  }
  // The next row starts afresh: its text is its own, not a reference into the row before.
  writer.AddText(link);
  const PackedRow next = writer.Finish();
  EXPECT_EQ(next.Value(0), Variant(QString::fromUtf8(link)));
}

// Rows share the writer's blocks: each keeps its own bytes whatever is written after it, after the
// writer is gone and after the rows written beside it are freed, across block edges (the large
// blocks of a result of some megabytes too) and for a row larger than any block, small or large;
// a moved-from row is empty.
TEST(PackedRowTest, RowsOutliveTheirWriterAndNeighbours) {
  constexpr int kRows = 15000;
  const auto text = [](int i) {
    if (i == 701) return QByteArray(200000, 'L');
    if (i == 12001) return QByteArray(3 * 1024 * 1024, 'H');
    return QByteArray::number(i).repeated(1 + i % 97);
  };
  std::vector<PackedRow> rows;
  {
    PackedRowWriter writer;
    for (int i = 0; i < kRows; ++i) {
      writer.AddInt(i);
      writer.AddText(text(i));
      rows.push_back(writer.Finish());
    }
  }
  for (size_t i = 0; i < rows.size(); i += 2) rows[i] = PackedRow();
  for (int i = 1; i < kRows; i += 2) {
    SCOPED_TRACE(i);
    const PackedRow& row = rows[size_t(i)];
    ASSERT_EQ(row.ColumnCount(), 2);
    EXPECT_EQ(row.Value(0), Variant(qint64(i)));
    ASSERT_EQ(row.Value(1).AsStringRef(), QString::fromLatin1(text(i)));
  }
  PackedRow moved = std::move(rows[1]);
  EXPECT_FALSE(rows[1]);
  EXPECT_EQ(moved.Value(0), Variant(qint64(1)));
}

}  // namespace
}  // namespace velmora

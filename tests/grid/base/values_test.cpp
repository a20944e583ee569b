// Colour arithmetic, Variant helpers, field value texts, list and array helpers, the cell-text
// splitter, check-box geometry and the memory stream: the grid library's widget-free helpers.
#include "grid/base/tools/button_faces.h"
#include "grid/base/tools/color.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/memory_stream.h"
#include "grid/base/tools/value_helpers.h"
#include "grid/base/tools/wheel_notches.h"

#include "data/sqlite_query_dataset.h"
#include "tests/data/sqlite_test_db.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace velmora;
using namespace velmora::grid;

namespace {

// Each case's colour is computed as the table is built, so a failure is named by its label. Mixing
// black with white at 127 of 255 gives 255*127/255 = 127 per channel; 30 percent gives 76.5, kept
// at 76. The grey of red uses red's luminance, 76, in every channel, the same number
// ColorLuminanceX answers below.
TEST(Colors, ArithmeticOfTheLibrary) {
  struct Case {
    const char* what;
    TColor got;
    TColor want;
  };
  const Case cases[] = {
      {"mix 127 of 255", MixColorsX(clBlack, clWhite, 127), TColor::Rgb(127, 127, 127)},
      {"mix 0", MixColorsX(clRed, clWhite, 0), clRed},
      {"mix 255", MixColorsX(clRed, clWhite, 255), clWhite},
      // 76.5 rounds to the even neighbour.
      {"percent 30", MixColorsPercentX(clBlack, clWhite, 30), TColor::Rgb(76, 76, 76)},
      {"percent 100", MixColorsPercentX(TColor::Rgb(10, 20, 30), clWhite, 100), clWhite},
      {"grey of red", GrayColorX(clRed), TColor::Rgb(76, 76, 76)},
      {"darker", DarkerColorX(clWhite, clRed), clRed},
      {"darker tie keeps first", DarkerColorX(TColor::Rgb(0, 0, 255), TColor::Rgb(0, 0, 255)), TColor::Rgb(0, 0, 255)},
  };
  // Colours are compared by Value(), the stored number of each colour.
  for (const Case& c : cases) EXPECT_EQ(c.got.Value(), c.want.Value()) << c.what;
  EXPECT_EQ(ColorLuminanceX(clWhite), 255);
  EXPECT_EQ(ColorLuminanceX(clRed), 76);
  // clNone and clDefault map to the image list's own markers; an ordinary colour is packed with
  // red in the lowest byte, so Rgb(1, 2, 3) becomes 0x030201.
  EXPECT_EQ(ColorToImageListColorX(clNone), CLR_NONE);
  EXPECT_EQ(ColorToImageListColorX(clDefault), CLR_DEFAULT);
  EXPECT_EQ(ColorToImageListColorX(TColor::Rgb(1, 2, 3)), 0x030201u);
}

TEST(Colors, SystemColoursFollowThePalette) {
  QPalette palette;
  palette.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(9, 9, 9));
  // System colours resolve through the palette passed in: clBtnFace reads the active Button role,
  // clGrayText the disabled Text role.
  EXPECT_EQ(ColorToRGB(clBtnFace, &palette), TColor::Rgb(1, 2, 3));
  EXPECT_EQ(ColorToRGB(clGrayText, &palette), TColor::Rgb(9, 9, 9));
  // A mix of system colours works on what they resolve to now.
  EXPECT_EQ(MixColorsPercentX(TColor::Rgb(200, 0, 0), clBlack, 50), TColor::Rgb(100, 0, 0));
}

// Each row is {a, b, c, expected} for a*b/c. 5*1/2 = 2.5 gives 3 and -2.5 gives -3; 7/3 gives 2. A
// zero divisor answers -1, as does a quotient beyond int. 0x7FFFFFFF*2/2 gives back 0x7FFFFFFF, so
// the product is formed without overflowing an int.
TEST(Geometry, MulDivRoundsHalfAwayFromZero) {
  const int cases[][4] = {{100, 120, 96, 125}, {5, 1, 2, 3}, {-5, 1, 2, -3}, {5, -1, 2, -3}, {7, 1, 3, 2},
                          {1, 1, 0, -1}, {0x7FFFFFFF, 2, 1, -1}, {0x7FFFFFFF, 2, 2, 0x7FFFFFFF}};
  for (const auto& c : cases) EXPECT_EQ(MulDivX(c[0], c[1], c[2]), c[3]) << c[0] << "*" << c[1] << "/" << c[2];
}

// Going by these cases, RectX takes left, top, right and bottom, and the right and bottom edges
// count as inside: (20, 20) is in, (21, 15) is out. A rect whose left equals its right is empty.
TEST(Geometry, EdgesCountAsInside) {
  const QRect r = RectX(10, 10, 20, 20);
  EXPECT_TRUE(IsPointInRectX(QPoint(20, 20), r));
  EXPECT_TRUE(IsPointInRectX(QPoint(10, 10), r));
  EXPECT_FALSE(IsPointInRectX(QPoint(21, 15), r));
  EXPECT_TRUE(IsRectEmptyX(RectX(5, 5, 5, 9)));
  EXPECT_FALSE(IsRectEmptyX(RectX(5, 5, 6, 6)));
}

// Data beginning "BM" is a bitmap; anything else has no format unless a provider answers; a
// provider registered later is asked first, and registering it twice keeps one entry.
TEST(GraphicProviders, AnsweredFrontToBack) {
  EXPECT_EQ(GetGraphicClassForDataX(QByteArray("BM\x36\x00", 4)), QByteArray("BMP"));
  EXPECT_TRUE(GetGraphicClassForDataX(QByteArray("\x89PNG", 4)).isEmpty());
  EXPECT_TRUE(GetGraphicClassForDataX(QByteArray()).isEmpty());
  // Claims "BMX..." data, which the bitmap provider would take too.
  class MarkedBitmaps : public TGraphicProviderX {
   public:
    QByteArray GetImageClassForStream(const QByteArray& data) const override {
      return data.startsWith("BMX") ? QByteArray("XBM") : QByteArray();
    }
  };
  // Registrations last as long as the process: each run registers a provider of its own.
  static std::vector<std::unique_ptr<MarkedBitmaps>> kept;
  kept.push_back(std::make_unique<MarkedBitmaps>());
  const int before = GraphicProvidersCountX();
  RegisterGraphicProviderX(kept.back().get());
  RegisterGraphicProviderX(kept.back().get());
  EXPECT_EQ(GraphicProvidersCountX(), before + 1);
  // The newly registered provider is asked first, so "BMX1" answers "XBM" although it also starts
  // with "BM".
  EXPECT_EQ(GetGraphicClassForDataX(QByteArray("BMX1")), QByteArray("XBM"));
  // The new provider answers empty for data without "BMX", and the lookup goes on to the bitmap
  // provider.
  EXPECT_EQ(GetGraphicClassForDataX(QByteArray("BM\x36\x00", 4)), QByteArray("BMP"));
  EXPECT_TRUE(GetGraphicClassForDataX(QByteArray("\x89PNG", 4)).isEmpty());
}

// VarCompareX answers 0 when equal, 1 where the first sorts before the second (Null before 5, "a"
// before "b", {1,2} before {1,3}), 2 where it sorts after, and 3 where the two cannot be ordered:
// an array against a scalar, arrays of different lengths, or two empty arrays. An unassigned
// Variant sorts after Null, and 3 equals 3.0. VarEqualsX is true only where the compare answers 0.
TEST(Variants, CompareEqualsAndCommaText) {
  const Variant null = Variant::Null();
  const Variant arr12 = Variant(std::vector<Variant>{1, 2});
  const Variant arr13 = Variant(std::vector<Variant>{1, 3});
  const Variant empty = Variant(std::vector<Variant>{});
  struct Case {
    Variant a, b;
    int compare;
    bool equals;
  };
  const Case cases[] = {
      {null, Variant(5), 1, false},
      {Variant(5), null, 2, false},
      {null, null, 0, true},
      {Variant(), null, 2, false},
      {Variant(), Variant(), 0, true},
      {Variant(3), Variant(3.0), 0, true},
      {Variant("a"), Variant("b"), 1, false},
      {arr12, arr12, 0, true},
      {arr12, arr13, 1, false},
      {arr12, Variant(1), 3, false},
      {empty, empty, 3, false},
      {arr12, Variant(std::vector<Variant>{1}), 3, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(VarCompareX(cases[i].a, cases[i].b), cases[i].compare) << "case " << i;
    EXPECT_EQ(VarEqualsX(cases[i].a, cases[i].b), cases[i].equals) << "case " << i;
  }
  const Variant nested(std::vector<Variant>{1, "a", Variant(std::vector<Variant>{2, 3})});
  // Nested arrays are flattened into one list, items joined by a comma and a blank.
  EXPECT_EQ(VarToCommaTextX(nested), QStringLiteral("1, a, 2, 3"));
}

// itoPartialX matches an item that starts with the text, not the reverse, so "apricots" finds
// nothing. Without itoIgnoreCaseX, "ap" passes over "Apple" to reach "ap" at 1; with it, the first
// item matches.
TEST(ListHelpers, IndexOfTextInStrings) {
  const QStringList items{QStringLiteral("Apple"), QStringLiteral("ap"), QStringLiteral("apricot")};
  struct Case {
    const char* text;
    int options;
    int want;
  };
  const Case cases[] = {
      {"ap", itoIgnoreCaseX | itoPartialX, 0},
      {"ap", itoPartialX, 1},
      {"AP", itoIgnoreCaseX, 1},
      {"apple", 0, -1},
      {"apple", itoIgnoreCaseX, 0},
      {"apricots", itoPartialX, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IndexOfTextInStringsX(items, QString::fromUtf8(c.text), c.options), c.want) << c.text;
  }
}

// Cells split at ';' or a tab; a quoted cell loses its quotes, and a doubled quote inside it
// stands for one quote.
TEST(ListHelpers, SplitCellsText) {
  struct Case {
    QString text;
    QStringList want;
  };
  const Case cases[] = {
      {QStringLiteral("\"(none)\";x"), {QStringLiteral("(none)"), QStringLiteral("x")}},
      // Only the blanks at the very start are skipped.
      {QStringLiteral(" a; b"), {QStringLiteral("a"), QStringLiteral(" b")}},
      {QStringLiteral("\"say \"\"hi\"\"\";2"), {QStringLiteral("say \"hi\""), QStringLiteral("2")}},
      {QStringLiteral("a\tb"), {QStringLiteral("a"), QStringLiteral("b")}},
      {QString(), {}},
      // A NUL ends the text instead of stopping the split from advancing.
      {QStringLiteral("a;b") + QChar(0) + QStringLiteral(";c"), {QStringLiteral("a"), QStringLiteral("b")}},
      {QString(QChar(0)) + QStringLiteral("x"), {}},
  };
  for (const Case& c : cases) {
    // Seeded with a stale entry that must be gone afterwards: the splitter replaces the list
    // rather than appending to it.
    QStringList got{QStringLiteral("stale")};
    SplitCellsTextX(got, c.text);
    EXPECT_EQ(got, c.want) << c.text.toStdString();
  }
}

// Inserting at the length appends: {1,2,3} grows to five with unassigned items at 3 and 4.
// Deleting zero items changes nothing; deleting two from 0 leaves {3, unassigned, unassigned}.
TEST(ArrayRanges, InsertDeleteAndTheirErrors) {
  std::vector<Variant> a{1, 2, 3};
  ArrayInsertRange(a, 3, 2);
  ASSERT_EQ(a.size(), 5u);
  EXPECT_TRUE(a[3].IsUnassigned());
  ArrayDeleteRange(a, 1, 0);
  EXPECT_EQ(a.size(), 5u);
  ArrayDeleteRange(a, 0, 2);
  EXPECT_EQ(a[0], Variant(3));
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {[&] { ArrayInsertRange(a, 0, -1); }, "ArrayInsertRange: (Amount < 0)"},
      {[&] { ArrayInsertRange(a, 4, 1); }, "ArrayInsertRange: StartIndex > Length(Extents)"},
      {[&] { ArrayDeleteRange(a, 0, -1); }, "ArrayDeleteRange: (Amount < 0)"},
      {[&] { ArrayDeleteRange(a, 2, 2); }, "ArrayDeleteRange: StartIndex + Amount > Length(Extents)"},
  };
  // Each bad call throws GridLibraryError with the message shown. StartIndex may equal the length
  // (3) but not exceed it, and 2 + 2 runs past it.
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const GridLibraryError& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
    }
  }
  // None of the failing calls touched the array, which is still three long.
  EXPECT_EQ(a.size(), 3u);
}

// Going by the cases, alignment 0, 1 and 2 place the box left, right and centred, and layout 0, 1
// and 2 top, middle and bottom. Centred in the 100-by-40 cell at (10, 20), the box's top-left is
// (60 - w/2, 40 - h/2).
TEST(ButtonGeometry, CheckBoxRectAndFlatWidth) {
  const QSize box = CheckBoxSizeX();
  const QRect cell(10, 20, 100, 40);
  struct Case {
    int alignment, layout;
    QPoint topLeft;
  };
  const Case cases[] = {
      {0, 0, QPoint(10, 20)},
      {1, 0, QPoint(110 - box.width(), 20)},
      {2, 1, QPoint(10 + 50 - box.width() / 2, 20 + 20 - box.height() / 2)},
      {0, 2, QPoint(10, 60 - box.height())},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckBoxRectX(cell, c.alignment, c.layout), QRect(c.topLeft, box)) << c.alignment << c.layout;
  }
  // A cell smaller than the box clips the box to the cell.
  EXPECT_EQ(CheckBoxRectX(QRect(0, 0, 5, 4), 2, 1), QRect(0, 0, std::min(5, box.width()), std::min(4, box.height())));
  // FlatButtonWidthX adds width only when its flag is set: 16 gives 21 and 17 gives 23.
  EXPECT_EQ(FlatButtonWidthX(16, true), 21);
  EXPECT_EQ(FlatButtonWidthX(16, false), 16);
  EXPECT_EQ(FlatButtonWidthX(17, true), 23);
}

// A notch is 120 units, and Add keeps the remainder: 100, 100, 100 answers 0, then 1 with 80 left,
// then 1 with 60 left. Eight parts of 15 reach 120 on the eighth. A delta against the remainder's
// direction drops it: after 60, the first -60 starts afresh and answers 0, and the next makes
// -120, one notch down. A zero delta answers 0.
TEST(WheelNotches, DeltasAddUpToWholeNotchesAndATurnBackDropsTheRest) {
  const struct {
    const char* name;
    std::vector<int> deltas;
    std::vector<int> notches;  // answered per delta
  } cases[] = {
      {"classic notches", {120, -120, 240}, {1, -1, 2}},
      {"a notch in eight parts", {15, 15, 15, 15, 15, 15, 15, 15}, {0, 0, 0, 0, 0, 0, 0, 1}},
      {"downward parts", {-40, -40, -40, -40}, {0, 0, -1, 0}},
      {"the rest carries on", {100, 100, 100}, {0, 1, 1}},
      {"a turn back starts afresh", {60, -60, -60}, {0, 0, -1}},
      {"no vertical turn", {0, 120}, {0, 1}},
  };
  for (const auto& c : cases) {
    WheelNotchesX wheel;
    std::vector<int> answered;
    for (const int delta : c.deltas) answered.push_back(wheel.Add(delta));
    EXPECT_EQ(answered, c.notches) << c.name;
  }
  // Turn steps once per notch in the turn's direction.
  WheelNotchesX wheel;
  std::vector<bool> steps;
  // -250 is two notches down with 10 left, so two steps with up false; the 130 turns back, drops
  // those 10 and steps once up.
  wheel.Turn(-250, [&](bool up) { steps.push_back(up); });
  wheel.Turn(130, [&](bool up) { steps.push_back(up); });
  EXPECT_EQ(steps, (std::vector<bool>{false, false, true}));
}

// Capacity grows in whole steps: 10 bytes take a first step of 8192, and 8200 bytes take two,
// 16384. SetSize(0) drops the capacity to 0. With a half step of 65536, one byte takes 131072,
// twice the half step.
TEST(MemoryStream, GrowsInWholeSteps) {
  TMemoryStreamX stream;
  stream.Write("0123456789", 10);
  EXPECT_EQ(stream.Capacity(), 8192);
  EXPECT_EQ(stream.Size(), 10);
  std::string big(8190, 'x');
  stream.Write(big.data(), qint64(big.size()));
  EXPECT_EQ(stream.Capacity(), 16384);
  stream.SetPosition(0);
  char head[4] = {};
  EXPECT_EQ(stream.Read(head, 4), 4);
  EXPECT_EQ(std::string(head, 4), "0123");
  stream.SetSize(0);
  EXPECT_EQ(stream.Capacity(), 0);
  TMemoryStreamX wide;
  wide.SetHalfStep(65536);
  wide.Write("a", 1);
  EXPECT_EQ(wide.Capacity(), 131072);
}

// Before each test, builds one row with a column of each declared SQLite type and opens a dataset
// on it; Text formats a field's current value, with the format passed or none.
class FieldTexts : public ::testing::Test {
 protected:
  FieldTexts() : ds_(db_.Main()) {
    db_.Exec(QStringLiteral(
        "CREATE TABLE t (ID INTEGER PRIMARY KEY, I integer, F float, M money, D date, T time, "
        "DT datetime, S varchar(20))"));
    db_.Exec(QStringLiteral("INSERT INTO t VALUES (1, 1234, 2.5, 3.25, '2024-02-03', '04:05:06', "
                            "'2024-02-03 04:05:06', 'abc')"));
    ds_.SetSql(QStringLiteral("SELECT * FROM t"));
    ds_.Open();
  }
  QString Text(const char* field, const QString& format = QString()) {
    const Field* f = ds_.FieldByName(QString::fromUtf8(field));
    return FormatFieldValueTextX(f->Value(), *f, format);
  }
  SqliteTestDb db_;
  SqliteQueryDataSet ds_;
};

// The '/' in a date format shows as '-' here: "dd/mm/yyyy" gives 03-02-2024, mm being the month. A
// money field's display format 0.0 turns 3.25 into 3.3; Null and unassigned both give empty text.
TEST_F(FieldTexts, EachFieldTypeInTheFormatProfile) {
  EXPECT_EQ(Text("I"), QStringLiteral("1234"));
  EXPECT_EQ(Text("I", QStringLiteral("#,##0.00")), QStringLiteral("1,234.00"));
  EXPECT_EQ(Text("F"), QStringLiteral("2.5"));
  EXPECT_EQ(Text("F", QStringLiteral("0.000")), QStringLiteral("2.500"));
  EXPECT_EQ(Text("D"), QStringLiteral("2024-02-03"));
  EXPECT_EQ(Text("T"), QStringLiteral("04:05:06"));
  EXPECT_EQ(Text("DT"), QStringLiteral("2024-02-03 04:05:06"));
  EXPECT_EQ(Text("DT", QStringLiteral("dd/mm/yyyy")), QStringLiteral("03-02-2024"));
  // At midnight a date and time shows its date alone; a format still shows what it asks for.
  const Field* dt = ds_.FieldByName(QStringLiteral("DT"));
  const Variant midnight = Variant::FromDateTime(day_number::FromDate(QDate(2024, 2, 3)));
  EXPECT_EQ(FormatFieldValueTextX(midnight, *dt, QString()), QStringLiteral("2024-02-03"));
  EXPECT_EQ(FormatFieldValueTextX(midnight, *dt, QStringLiteral("hh:nn")), QStringLiteral("00:00"));
  EXPECT_EQ(Text("S"), QStringLiteral("abc"));
  Field* m = ds_.FieldByName(QStringLiteral("M"));
  m->SetCurrency(true);
  EXPECT_EQ(FormatFieldValueTextX(m->Value(), *m, QString()), QStringLiteral("3.25"));
  m->SetDisplayFormat(QStringLiteral("0.0"));
  EXPECT_EQ(FormatFieldValueTextX(m->Value(), *m, QString()), QStringLiteral("3.3"));
  EXPECT_EQ(FormatFieldValueTextX(Variant::Null(), *m, QString()), QString());
  EXPECT_EQ(FormatFieldValueTextX(Variant(), *m, QString()), QString());
}

// A money field's own display format rounds the amount itself, never a double near it; a date
// and time whose time of day is below a second shows as at midnight, its date alone.
TEST_F(FieldTexts, MoneyRoundsItsAmountAndMillisecondsAloneShowNoTime) {
  Field* m = ds_.FieldByName(QStringLiteral("M"));
  struct Case {
    const char* amount;
    const char* format;
    const char* shown;
  } const cases[] = {
      {"2.675", "0.00", "2.68"},
      {"-2.675", "0.00", "-2.68"},
      {"1.005", "#,##0.00", "1.01"},
      {"123456789012.345", "#,##0.00", "123,456,789,012.35"},
      {"0.125", "0.00;(0.00);zero", "0.13"},
      {"-0.125", "0.00;(0.00);zero", "(0.13)"},
      {"0.0049", "0.00;(0.00);zero", "0.00"},
      {"0", "0.00;(0.00);zero", "zero"},
      {"7.5", "0", "8"},
      {"3.25", "0.0000#", "3.2500"},
  };
  for (const Case& c : cases) {
    m->SetDisplayFormat(QString::fromLatin1(c.format));
    Currency amount;
    ASSERT_TRUE(Currency::FromText(QString::fromLatin1(c.amount), amount)) << c.amount;
    EXPECT_EQ(FormatFieldValueTextX(Variant(amount), *m, QString()), QString::fromLatin1(c.shown))
        << c.amount << " " << c.format;
  }
  // Under a second past midnight (250 or 999 ms) counts as midnight and shows the date alone,
  // though a format with zzz still shows the milliseconds; one full second shows the time.
  const Field* dt = ds_.FieldByName(QStringLiteral("DT"));
  const auto at = [](int msec) {
    return Variant::FromDateTime(day_number::FromDateTime(QDateTime(QDate(2024, 2, 3), QTime(0, 0, 0, msec))));
  };
  EXPECT_EQ(FormatFieldValueTextX(at(250), *dt, QString()), QStringLiteral("2024-02-03"));
  EXPECT_EQ(FormatFieldValueTextX(at(999), *dt, QString()), QStringLiteral("2024-02-03"));
  EXPECT_EQ(FormatFieldValueTextX(at(250), *dt, QStringLiteral("hh:nn:ss.zzz")), QStringLiteral("00:00:00.250"));
  const Variant second = Variant::FromDateTime(day_number::FromDateTime(QDateTime(QDate(2024, 2, 3), QTime(0, 0, 1))));
  EXPECT_EQ(FormatFieldValueTextX(second, *dt, QString()), QStringLiteral("2024-02-03 00:00:01"));
}

// Names are trimmed, so "S; I" finds S and I, and GetFieldsArrayValueX returns their values in
// list order.
TEST_F(FieldTexts, FieldListsByName) {
  const auto fields = GetFieldsArrayX(ds_, QString(), QStringLiteral("S; I"));
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(GetFieldsArrayValueX(fields), Variant(std::vector<Variant>{"abc", 1234}));
  std::vector<Field*> partial;
  try {
    // With a component name the message is prefixed "Grid1: "; fields found before the failing
    // name stay in the list, here only S.
    GetFieldsListX(&partial, ds_, QStringLiteral("Grid1"), QStringLiteral("S;Nope;I"));
    ADD_FAILURE();
  } catch (const DataSetError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Grid1: Field 'Nope' not found"));
  }
  EXPECT_EQ(partial.size(), 1u);
  // An empty name is not found either; a list may end with its separator.
  const struct {
    const char* names;
    size_t found;  // fields found before the failure, or all of them
    bool fails;
  } lists[] = {{"S;;I", 1, true}, {";S", 0, true}, {"S; ;I", 1, true}, {"S;I;", 2, false}, {"", 0, false}};
  for (const auto& c : lists) {
    std::vector<Field*> got;
    bool failed = false;
    try {
      GetFieldsListX(&got, ds_, QString(), QString::fromUtf8(c.names));
    } catch (const DataSetError& e) {
      failed = true;
      EXPECT_EQ(e.Message(), QStringLiteral("Field '' not found")) << c.names;
    }
    EXPECT_EQ(failed, c.fails) << c.names;
    EXPECT_EQ(got.size(), c.found) << c.names;
  }
  // BCD counts as numeric, a large integer does not.
  EXPECT_TRUE(IsNumericFieldTypeX(ftBCD));
  EXPECT_FALSE(IsNumericFieldTypeX(ftLargeint));
  // The row is put in edit mode before its fields are set to Null; Cancel then drops the change.
  ds_.Edit();
  SetDataSetFieldsValueX(ds_, QStringLiteral("S;I"), Variant::Null());
  EXPECT_TRUE(ds_.FieldByName(QStringLiteral("S"))->IsNull());
  EXPECT_TRUE(ds_.FieldByName(QStringLiteral("I"))->IsNull());
  ds_.Cancel();
}

}  // namespace

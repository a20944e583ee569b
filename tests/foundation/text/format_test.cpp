// The number and date format profile, Currency, file sizes and money texts.
#include <gtest/gtest.h>

#include "foundation/text/currency.h"
#include "foundation/text/format.h"

#include <cmath>
#include <limits>

namespace velmora {

namespace {

TEST(FloatToText, Cases) {
  struct Case {
    double value;
    const char* expected;
  } cases[] = {
      {8.0, "8"},       {0.5, "0.5"},    {-1.25, "-1.25"}, {1e20, "1E20"},
      {1e-5, "1E-5"},   {0.0001, "0.0001"}, {123456789012345678.0, "1.23456789012346E17"},
      {0.1 + 0.2, "0.3"}, {std::nan(""), "NAN"}, {INFINITY, "INF"}, {-INFINITY, "-INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToText(c.value), QLatin1String(c.expected)) << c.expected;
  // FormatFixed pads to the asked number of decimals, so 1.5 with two places gives "1.50" where
  // FloatToText would give "1.5".
  EXPECT_EQ(FormatFixed(1.5, 2), u"1.50"_qs);
}

// TextToFloat reports success through its return value. It accepts surrounding spaces, an exponent
// and a leading point. It rejects a comma decimal separator, empty text, non-numeric text and the
// words inf and nan.
TEST(TextToFloat, Cases) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1.5", true, 1.5}, {" -2 ", true, -2}, {"1e3", true, 1000}, {".5", true, 0.5},
      {"1,5", false, 0},  {"", false, 0},     {"inf", false, 0},   {"nan", false, 0},
      {"abc", false, 0},
  };
  for (const auto& c : cases) {
    double v = 0;
    EXPECT_EQ(TextToFloat(QString::fromLatin1(c.text), v), c.ok) << c.text;
    // The output is compared only on success, because a failed parse promises nothing about v.
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
}

TEST(DateFormats, FixedForms) {
  // The 45 milliseconds appear only where a pattern asks for "zzz"; the three fixed forms drop
  // them.
  const QDateTime t(QDate(2012, 5, 6), QTime(7, 8, 9, 45));
  EXPECT_EQ(DateTimeText(t), u"2012-05-06 07:08:09"_qs);
  EXPECT_EQ(DateText(t.date()), u"2012-05-06"_qs);
  EXPECT_EQ(TimeText(t.time()), u"07:08:09"_qs);
  // In these patterns "mm" before the hour is the month and "mm" after "hh" is minutes, as the
  // first row shows. "n" is also minutes, single letters drop leading zeros, and upper case works
  // like lower case. "/" comes out as "-" while "." and ":" stay. Text in single or double quotes
  // is copied as written, so "'mm' mm" gives "mm 05".
  struct Case {
    const char* format;
    const char* expected;
  } patterns[] = {
      {"yyyy-mm-dd hh:mm:ss", "2012-05-06 07:08:09"},
      {"YYYYMMDDHHnnsszzz", "20120506070809045"},
      {"yy/m/d h:n", "12-5-6 7:8"},
      {"hh.mm.ss", "07.08.09"},
      {"'mm' mm", "mm 05"},
      {"dd \"at\" hh", "06 at 07"},
  };
  for (const auto& c : patterns)
    EXPECT_EQ(FormatDateTimePattern(QString::fromLatin1(c.format), t), QLatin1String(c.expected)) << c.format;
  // For these two patterns FormatDateTimeKeepSep gives the same text as FormatDateTimePattern.
  EXPECT_EQ(FormatDateTimeKeepSep(u"yyyy-mm-dd hh:mm:ss"_qs, t), u"2012-05-06 07:08:09"_qs);
  EXPECT_EQ(FormatDateTimeKeepSep(u"hh.mm.ss"_qs, t), u"07.08.09"_qs);
}

// A date without leading zeros parses, with or without a time. Fractional seconds ".5" become 500
// ms, and "PM" adds twelve hours (7:08 PM is 19:08). A two-digit year 12 becomes 2012, and a time
// alone lands on 1899-12-30. Month 13, 30 February, hour 25, empty text and words fail.
TEST(ParseDateTime, ProfileForms) {
  struct Case {
    const char* text;
    bool ok;
    QDateTime expected;
  } cases[] = {
      {"2012-05-06 07:08:09", true, QDateTime(QDate(2012, 5, 6), QTime(7, 8, 9))},
      {"2012-5-6", true, QDateTime(QDate(2012, 5, 6), QTime(0, 0))},
      {"2012-5-6 7:08", true, QDateTime(QDate(2012, 5, 6), QTime(7, 8))},
      {"2012-5-6 7:08:09.5", true, QDateTime(QDate(2012, 5, 6), QTime(7, 8, 9, 500))},
      {"2012-5-6 7:08 PM", true, QDateTime(QDate(2012, 5, 6), QTime(19, 8))},
      {"12-5-6", true, QDateTime(QDate(2012, 5, 6), QTime(0, 0))},
      {"07:08:09", true, QDateTime(QDate(1899, 12, 30), QTime(7, 8, 9))},
      {"2012-13-01", false, {}},
      {"2012-02-30", false, {}},
      {"25:00", false, {}},
      {"", false, {}},
      {"yesterday", false, {}},
  };
  for (const auto& c : cases) {
    QDateTime v;
    EXPECT_EQ(ParseDateTimeText(QString::fromLatin1(c.text), v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.expected) << c.text;
    }
  }
}

// ParseDateTimeDef returns the fallback instead of a flag when the text does not parse. It first
// accepts "/" and "." in the date and "." in the time.
TEST(ParseDateTimeDef, ForeignSeparatorsAreNormalised) {
  const QDateTime fallback(QDate(2000, 1, 1), QTime(0, 0));
  struct Case {
    const char* text;
    QDateTime expected;
  } cases[] = {
      {"2012/05/06 07.08.09", QDateTime(QDate(2012, 5, 6), QTime(7, 8, 9))},
      {"2012.5.6", QDateTime(QDate(2012, 5, 6), QTime(0, 0))},
      {"2012-05-06 07.08.09", QDateTime(QDate(2012, 5, 6), QTime(7, 8, 9))},
      {"not a date", fallback},
      {"", fallback},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDateTimeDef(QString::fromLatin1(c.text), fallback), c.expected) << c.text;
  // NormalizeDateTimeText turns date separators into "-" and time separators into ":". In the
  // second call, each "年" after a number becomes "-".
  EXPECT_EQ(NormalizeDateTimeText(u"2012/05/06 07.08"_qs), u"2012-05-06 07:08"_qs);
  EXPECT_EQ(NormalizeDateTimeText(u"2012年5年6"_qs), u"2012-5-6"_qs);
}

// FormatFileSize steps by 1024 and keeps two decimals, so 1536 / 1024 = 1.5 gives "1.50KB". Below
// 1024, including zero and negative counts, the raw byte count is written with the "Byte(s) "
// suffix and its trailing space.
TEST(FormatFileSize, Cases) {
  struct Case {
    qint64 bytes;
    const char* expected;
  } cases[] = {
      {1536, "1.50KB"},      {1023, "1023Byte(s) "}, {1073741824, "1.00GB"},
      {1048576 * 3, "3.00MB"}, {0, "0Byte(s) "},    {-1, "-1Byte(s) "},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFileSize(c.bytes), QLatin1String(c.expected)) << c.bytes;
}

// Raw holds the value times 10000, so 123.45 gives 1234500. Text is rounded to four decimals, half
// to even: 1.23456 is 12345.6 raw and gives 12346, and 0.00015 is 1.5 raw and gives 2. ToText
// drops trailing zeros. Twenty nines overflow qint64 and fail, while 922337203685477.5807 is
// exactly the largest raw value.
TEST(Currency, TextRoundTrip) {
  struct Case {
    const char* text;
    bool ok;
    qint64 raw;
    const char* shortest;
  } cases[] = {
      {"123.45", true, 1234500, "123.45"},
      {"100", true, 1000000, "100"},
      {" -0.5 ", true, -5000, "-0.5"},
      {"0", true, 0, "0"},
      {"0.00000", true, 0, "0"},
      {"1.23456", true, 12346, "1.2346"},
      {"0.00005", true, 0, "0"},       // half to even
      {"0.00015", true, 2, "0.0002"},  // half to even
      {"1e2", true, 1000000, "100"},
      {".5", true, 5000, "0.5"},
      {"5.", true, 50000, "5"},
      {"1,5", false, 0, ""},
      {"abc", false, 0, ""},
      {"", false, 0, ""},
      {".", false, 0, ""},
      {"99999999999999999999", false, 0, ""},
      {"922337203685477.5807", true, std::numeric_limits<qint64>::max(), "922337203685477.5807"},
  };
  for (const auto& c : cases) {
    Currency v;
    EXPECT_EQ(Currency::FromText(QString::fromLatin1(c.text), v), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(v.Raw(), c.raw) << c.text;
    EXPECT_EQ(v.ToText(), QLatin1String(c.shortest)) << c.text;
  }
  // FromTextDef returns the given default (7) when the text does not parse.
  EXPECT_EQ(Currency::FromTextDef(u"x"_qs, Currency::FromWhole(7)).ToText(), u"7"_qs);
}

// A cent is 100 raw units, and rounding to cents is half away from zero, not half to even. For
// example, 12250 is 122.5 cents and gives 12300, and -12350 gives -12400. ToFixedText(2) shows the
// same rounded figure.
TEST(Currency, RoundingRules) {
  struct Case {
    qint64 raw;
    qint64 cents;     // RoundedToCents
    const char* two;  // ToFixedText(2)
  } cases[] = {
      {12350, 12400, "1.24"},   {12349, 12300, "1.23"}, {-12350, -12400, "-1.24"},
      {12250, 12300, "1.23"},   {50, 100, "0.01"},      {49, 0, "0.00"},
      {-50, -100, "-0.01"},     {0, 0, "0.00"},
  };
  for (const auto& c : cases) {
    const Currency v = Currency::FromRaw(c.raw);
    EXPECT_EQ(v.RoundedToCents().Raw(), c.cents) << c.raw;
    EXPECT_EQ(v.ToFixedText(2), QLatin1String(c.two)) << c.raw;
  }
  // DividedBy rounds half to even: 15 / 10 is 1.5 and gives 2, and 25 / 10 is 2.5 and also gives
  // 2. Dividing by zero leaves the raw value 7 unchanged.
  EXPECT_EQ(Currency::FromRaw(15).DividedBy(10).Raw(), 2) << "1.5 -> 2 (even)";
  EXPECT_EQ(Currency::FromRaw(25).DividedBy(10).Raw(), 2) << "2.5 -> 2 (even)";
  EXPECT_EQ(Currency::FromRaw(-25).DividedBy(-10).Raw(), 2);
  EXPECT_EQ(Currency::FromRaw(7).DividedBy(0).Raw(), 7);
  Currency d;
  // FromDouble scales 19.99 to 199900 raw. It refuses NaN, infinity and magnitudes beyond the
  // qint64 raw range.
  EXPECT_TRUE(Currency::FromDouble(19.99, d));
  EXPECT_EQ(d.Raw(), 199900);
  EXPECT_FALSE(Currency::FromDouble(std::nan(""), d));
  EXPECT_FALSE(Currency::FromDouble(INFINITY, d));
  EXPECT_FALSE(Currency::FromDouble(1e300, d));
  // Comparison and subtraction work on raw units: 20000 beats 19999, and 20000 - 5000 = 15000,
  // which prints as "1.5".
  EXPECT_TRUE(Currency::FromWhole(2) > Currency::FromRaw(19999));
  EXPECT_EQ((Currency::FromWhole(2) - Currency::FromRaw(5000)).ToText(), u"1.5"_qs);
}

// CentsToPriceText divides the number in the text by 100 and prints the shortest form. Text that
// is no number gives "0". Fractional cents keep four decimals: 12345.678 becomes 123.45678, shown
// as 123.4568.
TEST(CentsToPriceText, Cases) {
  struct Case {
    const char* cents;
    const char* expected;
  } cases[] = {
      {"12345", "123.45"}, {"100", "1"}, {"abc", "0"}, {"0", "0"},
      {"1", "0.01"},       {"-250", "-2.5"}, {"12345.678", "123.4568"},
  };
  for (const auto& c : cases) EXPECT_EQ(CentsToPriceText(QString::fromLatin1(c.cents)), QLatin1String(c.expected)) << c.cents;
}

}  // namespace

}  // namespace velmora

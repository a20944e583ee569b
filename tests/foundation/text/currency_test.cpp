// The money reader's answers that callers branch on: no number against out of range, the
// exponent rule, a caller's limit checked after rounding, and huge exponents that must neither
// overflow nor loop.
#include "foundation/text/currency.h"

#include <gtest/gtest.h>

namespace velmora {

namespace {

TEST(CurrencyParse, StatusAndRulesTable) {
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  const struct {
    const char* text;
    bool exponent;
    qint64 maxRaw;
    CurrencyParse parse;
    qint64 raw;
  } cases[] = {
      {"\t 12.5 \n", true, kMax, CurrencyParse::Ok, 125000},
      {"1 2", true, kMax, CurrencyParse::NotANumber, 0},  // blanks only around the number
      {"1e3", false, kMax, CurrencyParse::NotANumber, 0},
      {"1e3", true, kMax, CurrencyParse::Ok, 10000000},
      {"1e", true, kMax, CurrencyParse::NotANumber, 0},
      {"1e+", true, kMax, CurrencyParse::NotANumber, 0},
      {"12.5e-1", true, kMax, CurrencyParse::Ok, 12500},
      {"0e999999999999", true, kMax, CurrencyParse::Ok, 0},
      {"1e999999999999", true, kMax, CurrencyParse::OutOfRange, 0},
      {"-1e999999999999", true, kMax, CurrencyParse::OutOfRange, 0},
      {"1e-999999999999", true, kMax, CurrencyParse::Ok, 0},
      {"922337203685477.58075", true, kMax, CurrencyParse::OutOfRange, 0},  // rounds past the end
      {"-922337203685477.5807", true, kMax, CurrencyParse::Ok, -kMax},
      {"0.99994", true, 9999, CurrencyParse::Ok, 9999},
      {"0.99995", true, 9999, CurrencyParse::OutOfRange, 0},  // the limit holds after rounding
      {"0000000000000000000000000000000000000000001.5", true, kMax, CurrencyParse::Ok, 15000},
      {"1.000000000000000000000000000000000000000000050001", true, kMax, CurrencyParse::Ok, 10000},
      {"0.000050000000000000000000000000000000000000001", true, kMax, CurrencyParse::Ok, 1},
      {"１２", true, kMax, CurrencyParse::NotANumber, 0},  // full-width digits are no number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CurrencyTextRules rules;
    rules.exponent = c.exponent;
    rules.maxRaw = c.maxRaw;
    Currency value = Currency::FromRaw(-7);
    EXPECT_EQ(Currency::Parse(QString::fromUtf8(c.text), value, rules), c.parse);
    if (c.parse == CurrencyParse::Ok) {
      EXPECT_EQ(value.Raw(), c.raw);
    } else {
      EXPECT_EQ(value.Raw(), -7) << "a refused text leaves the value alone";
    }
  }
}

TEST(CurrencyParse, CentHelpersRoundHalfAwayFromZero) {
  EXPECT_EQ(Currency::FromRaw(1250).ToCents(), 13);
  EXPECT_EQ(Currency::FromRaw(-1250).ToCents(), -13);
  EXPECT_EQ(Currency::FromRaw(1249).ToCents(), 12);
  EXPECT_EQ(Currency::FromCents(-1250).ToText(), QStringLiteral("-12.5"));
  EXPECT_EQ(Currency::FromRaw(std::numeric_limits<qint64>::max()).ToCents(), 92233720368547758);
}

// Amounts past the range: the checked forms refuse them, the plain ones stop at the range's
// nearest end instead of wrapping round to the other sign.
TEST(CurrencyArithmetic, CheckedFormsRefuseAndPlainFormsStopAtTheEnd) {
  constexpr qint64 kMax = Currency::kMaxRaw;
  constexpr qint64 kMaxWhole = kMax / Currency::kScale;
  constexpr qint64 kMaxCents = kMax / 100;
  constexpr qint64 kInt64Max = std::numeric_limits<qint64>::max();
  const Currency top = Currency::FromRaw(kMax);
  const Currency bottom = Currency::FromRaw(-kMax);
  const Currency one = Currency::FromRaw(10000);
  const struct {
    const char* what;
    std::optional<Currency> checked;
    Currency plain;
    qint64 raw;  // the result in range; past it, the end the plain form stops at
    bool fits;
  } cases[] = {
      {"whole at the end", Currency::CheckedWhole(kMaxWhole), Currency::FromWhole(kMaxWhole), kMaxWhole * 10000, true},
      {"whole past the end", Currency::CheckedWhole(kMaxWhole + 1), Currency::FromWhole(kMaxWhole + 1), kMax, false},
      {"whole far below", Currency::CheckedWhole(-kInt64Max), Currency::FromWhole(-kInt64Max), -kMax, false},
      {"cents at the end", Currency::CheckedCents(kMaxCents), Currency::FromCents(kMaxCents), kMaxCents * 100, true},
      {"cents past the end", Currency::CheckedCents(kMaxCents + 1), Currency::FromCents(kMaxCents + 1), kMax, false},
      {"cents far past the end", Currency::CheckedCents(kInt64Max), Currency::FromCents(kInt64Max), kMax, false},
      {"sum at the end", Currency::CheckedSum(top - one, one), (top - one) + one, kMax, true},
      {"sum past the end", Currency::CheckedSum(top, one), top + one, kMax, false},
      {"difference past the end", Currency::CheckedDifference(bottom, one), bottom - one, -kMax, false},
      {"difference of the ends", Currency::CheckedDifference(top, bottom), top - bottom, kMax, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.checked.has_value(), c.fits);
    if (c.checked) {
      EXPECT_EQ(c.checked->Raw(), c.raw);
    }
    EXPECT_EQ(c.plain.Raw(), c.raw);
  }
  EXPECT_EQ(top.CheckedTimes(2), std::nullopt);
  EXPECT_EQ(top.CheckedTimes(-1), bottom);
  EXPECT_EQ(Currency::CheckedCents(__int128(1) << 100), std::nullopt);  // past even the 128-bit product
}

}  // namespace

}  // namespace velmora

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

}  // namespace

}  // namespace velmora

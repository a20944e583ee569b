// An aggregate's settings and the fixed-point arithmetic of the running totals.
#include "grid/data/grid/db_sum.h"

#include "grid/data/grid/db_sum_collection.h"

#include <cmath>

namespace velmora::grid {

void TDBSum::SetFieldName(const QString& value) {
  if (value == fieldName_) return;
  fieldName_ = value;
  Retargeted();
}

void TDBSum::SetGroupOperation(TGroupOperation value) {
  if (value == groupOperation_) return;
  groupOperation_ = value;
  Retargeted();
}

void TDBSum::Retargeted() {
  if (!collection_) return;
  // The old totals are of something else; a recalculation may wait (a record is edited), and
  // footers read the first item of their kind: an equal item's totals are right at once.
  TakeTotalsOf(collection_->FindEqual(*this));
  collection_->Changed();
}

void TDBSum::TakeTotalsOf(const TDBSum* other) {
  static const TDBSum kNone(nullptr);
  const TDBSum& from = other ? *other : kNone;
  SumValue = from.SumValue;
  SumValueAsSum = from.SumValueAsSum;
  NotNullRecordCount = from.NotNullRecordCount;
  OldValue = from.OldValue;
  OldVarValue = from.OldVarValue;
  DeletedValue = from.DeletedValue;
  DeletedNotNull = from.DeletedNotNull;
  ExactSum = from.ExactSum;
  ExactOld = from.ExactOld;
  ExactDeleted = from.ExactDeleted;
  TotalClamped = from.TotalClamped;
}

void TDBSum::Assign(const TDBSum& source) {
  groupOperation_ = source.groupOperation_;
  fieldName_ = source.fieldName_;
  OldValue = source.OldValue;
  SumValue = source.SumValue;
  if (collection_) collection_->Changed();
}

Currency AddToCurrencyX(Currency total, long double amount) {
  // The raw total is exact in extended precision; llrintl rounds ties to even. Past the
  // money range llrintl would give the most negative value, so a total stops at the range's
  // nearest end, as the money type's running totals do, and an amount that is no number adds
  // nothing.
  const long double raw = static_cast<long double>(total.Raw()) + amount * Currency::kScale;
  if (std::isnan(raw)) return total;
  constexpr long double kEnd = Currency::kMaxRaw;
  if (raw >= kEnd) return Currency::FromRaw(Currency::kMaxRaw);
  if (raw <= -kEnd) return Currency::FromRaw(-Currency::kMaxRaw);
  return Currency::FromRaw(std::llrintl(raw));
}

Currency AverageCurrencyX(Currency total, int count) {
  if (count == 0) return Currency();
  return Currency::FromRaw(std::llrintl(static_cast<long double>(total.Raw()) / count));
}

namespace {
constexpr __int128 kExactEnd = __int128(1'000'000'000'000'000'000) * 1'000'000'000'000'000'000;
}  // namespace

__int128 ExactAmountX(long double amount) {
  const long double raw = amount * Currency::kScale;
  if (std::isnan(raw)) return 0;
  if (raw >= static_cast<long double>(kExactEnd)) return kExactEnd;
  if (raw <= -static_cast<long double>(kExactEnd)) return -kExactEnd;
  // Ties to even, as the running totals round. Inside 64 bits llrintl does it in one step (the
  // 128-bit conversion is a library call, and sums add one amount per record).
  if (raw > -9.0e18L && raw < 9.0e18L) return std::llrintl(raw);
  return static_cast<__int128>(std::nearbyintl(raw));
}

Currency ShownTotalX(__int128 total) {
  if (total > Currency::kMaxRaw) return Currency::FromRaw(Currency::kMaxRaw);
  if (total < -Currency::kMaxRaw) return Currency::FromRaw(-Currency::kMaxRaw);
  return Currency::FromRaw(qint64(total));
}

Currency ShownAverageX(__int128 total, int count) {
  if (count == 0) return Currency();
  const bool negative = (total < 0) != (count < 0);
  const __int128 n = total < 0 ? -total : total;
  const __int128 d = count < 0 ? -__int128(count) : __int128(count);
  __int128 q = n / d;
  const __int128 twice = (n % d) * 2;
  if (twice > d || (twice == d && (q & 1))) ++q;
  return ShownTotalX(negative ? -q : q);
}

}  // namespace velmora::grid

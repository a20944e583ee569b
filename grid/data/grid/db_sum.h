// One footer aggregate: a sum, an average or a count of a dataset field, kept as a running
// fixed-point total. The values of the record being edited or deleted are held here until the
// dataset says the change went through.
#pragma once

#include "grid/data/grid/db_grid_types.h"

#include "data/variant.h"

#include <QString>

namespace velmora::grid {

class TDBSumCollection;

class TDBSum {
 public:
  explicit TDBSum(TDBSumCollection* collection) : collection_(collection) {}
  TDBSum(const TDBSum&) = delete;
  TDBSum& operator=(const TDBSum&) = delete;

  TDBSumCollection* Collection() const { return collection_; }
  const QString& FieldName() const { return fieldName_; }
  void SetFieldName(const QString& value);
  TGroupOperation GroupOperation() const { return groupOperation_; }
  void SetGroupOperation(TGroupOperation value);
  // Copies the operation, field name, old value and sum.
  void Assign(const TDBSum& source);
  // The running values of another item (none: cleared), for an item that totals something new.
  void TakeTotalsOf(const TDBSum* other);

  Currency SumValue;
  Currency SumValueAsSum;
  int NotNullRecordCount = 0;
  Currency OldValue;
  Variant OldVarValue;
  // Taken at BeforeDelete, subtracted once the delete is done.
  Currency DeletedValue;
  bool DeletedNotNull = false;

  // The running totals behind SumValue (goSum) and SumValueAsSum (goAvg), and the record's
  // parts behind OldValue and DeletedValue, in ten-thousandths: never clamped, so a total that
  // went past the money range and came back shows the right value.
  __int128 ExactSum = 0;
  __int128 ExactOld = 0;
  __int128 ExactDeleted = 0;
  // The in-memory table answered a total clamped at the range's end: the exact total is not
  // known here, so a change recounts instead of adjusting it.
  bool TotalClamped = false;

 private:
  void Retargeted();

  TDBSumCollection* collection_;
  QString fieldName_;
  TGroupOperation groupOperation_ = goSum;
};

// Adds an amount computed in extended precision and rounded to the nearest ten-thousandth,
// ties to even. Past the money range the total stops at the range's end; an amount that is
// no number (NaN) leaves the total as it was.
Currency AddToCurrencyX(Currency total, long double amount);
// The average of a total over a count (0 for no count), rounded the same way.
Currency AverageCurrencyX(Currency total, int count);
// An amount in ten-thousandths, rounded the same way (NaN is 0; an amount past any money total
// stops at 10^36).
__int128 ExactAmountX(long double amount);
// A total as shown: clamped to the money range.
Currency ShownTotalX(__int128 total);
// The average of an exact total over a count (0 for no count), rounded ties to even, clamped.
Currency ShownAverageX(__int128 total, int count);

}  // namespace velmora::grid

// The item filters: the range test, the rejection every filter shares (message, reason, no
// retry, optional row delete), the shop-nick, title-keyword, sold-count, free-shipping and fee
// filters, and MarkItemDone, which takes a finished or deleted item out of the item table.
#pragma once

#include <QtGlobal>

class QString;

namespace velmora {
class TDetailVar;

// Filter reasons (the worker's FailReason).
enum FilterReason : quint8 {
  kReasonFreeShipping = 1,
  kReasonTitleKeyword = 2,
  kReasonPrice = 3,
  kReasonStock = 4,
  kReasonSoldCount = 5,
  kReasonExpressFee = 6,
  kReasonEmsFee = 7,
  kReasonNotInShop = 11,
  kReasonInShop = 12,
};

// True when value lies in the range the user marked as rejected. Value and bounds are amounts
// with four decimals (the number times 10000).
bool RangeFilterMatch(int op1, int op2, int join, qint64 value, qint64 num1, qint64 num2);

// A filter's rejection: ErrorText := message, RetryAllowed off, FailReason := reason, and with
// remove the row is deleted at once. Always false, for the step to return.
bool RejectItem(TDetailVar& record, const QString& message, quint8 reason, bool remove);

// The item is finished (written, or deleted by a filter): OutputLine and PageText cleared and
// its row deleted; the grid is refreshed when the run shows rows in real time.
void MarkItemDone(TDetailVar& record);

// Reasons 11 and 12: the seller nick against DownNickList and NotDownNickList.
bool FilterShopNick(TDetailVar& record);
// Reason 2: the worker's RowItemName against NotDownTitleList. A keyword pattern that does not
// compile raises its error.
bool FilterTitleKeywords(TDetailVar& record);
bool FilterSoldCount(TDetailVar& record);
bool FilterFreeShipping(TDetailVar& record);
bool FilterExpressFee(TDetailVar& record);
bool FilterEmsFee(TDetailVar& record);

}  // namespace velmora

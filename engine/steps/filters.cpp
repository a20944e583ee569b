// The item filters and the item-done step. A filter never retries: its hit is the user's choice,
// so the item run files the address under the filter's reason instead of trying again.
#include "engine/steps/filters.h"

#include "runtime/record/detail_var.h"
#include "engine/steps/item_text.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/sync_calls.h"
#include "foundation/settings/settings_state.h"
#include "foundation/site.h"
#include "foundation/text/format.h"
#include "foundation/text/search.h"

#include <mutex>

namespace velmora {

namespace {

// The range filters' select option: 0 off, 1 skip, 2 skip and delete.
bool RangeFilterRejects(TDetailVar& record, int select, int op1, int op2, int join, qint64 value,
                        qint64 num1, qint64 num2, const QString& subject, quint8 reason) {
  // A select of 0 or below turns the filter off, and a value outside the marked range passes.
  // Either way the step returns true and the chain goes on.
  if (select <= 0 || !RangeFilterMatch(op1, op2, join, value, num1, num2)) return true;
  // Option 2 deletes the row at once. Option 1 (or any other positive value) only skips the item.
  const bool remove = select == 2;
  return RejectItem(record, RangeFilterMessage(subject, remove), reason, remove);
}

QString ShopSubject(const QString& nick, const char* relation) {
  const QString contact = ContactToolWord(false);
  return ItemWord() + QStringLiteral("所在的店铺") + contact + QStringLiteral("：") + nick +
         QString::fromUtf8(relation) + contact;
}

}  // namespace

// With op1 0 or 1 the first test is a lower bound and the second an upper bound; with op1 2 or 3
// it is the reverse. Example: op1 1, op2 1, join 1, num1 10000, num2 50000 matches 30000 (1 to 5)
// but not 60000.
bool RangeFilterMatch(int op1, int op2, int join, qint64 value, qint64 num1, qint64 num2) {
  bool first = false;
  bool second = false;
  switch (op1) {
    case 0: first = value > num1; break;
    case 1: first = value >= num1; break;
    case 2: first = value < num1; break;
    case 3: first = value <= num1; break;
    // An op1 outside 0 to 3 never matches, so the filter lets every item through.
    default: return false;
  }
  if (op1 <= 1)
    second = op2 == 0 ? value < num2 : value <= num2;
  else
    second = op2 == 0 ? value > num2 : value >= num2;
  // Join 1 asks for both bounds, which gives a band. Join 2 accepts either bound.
  if (join == 1) return first && second;
  if (join == 2) return first || second;
  // Join 0, or any other value, uses only the first test, and num2 is ignored.
  return first;
}

bool RejectItem(TDetailVar& record, const QString& message, quint8 reason, bool remove) {
  TMyThread& worker = record.OwnerWorker;
  worker.ErrorText = message;
  record.RetryAllowed = false;
  worker.FailReason = reason;
  // The row is deleted only after ErrorText, RetryAllowed and FailReason are set on the worker and
  // the record.
  if (remove) MarkItemDone(record);
  return false;
}

void MarkItemDone(TDetailVar& record) {
  TMyThread& worker = record.OwnerWorker;
  {
    // The two buffers are cleared while the run's WorkerLock is held. The lock is released before
    // the row delete and the grid refresh.
    std::lock_guard lock(worker.Run().WorkerLock);
    record.OutputLine.clear();
    record.PageText.clear();
  }
  // Every worker has its own connection, so the delete needs no run lock.
  const auto& remove = worker.Run().Procedures().DeleteItemRow;
  // When no DeleteItemRow procedure is set, only the buffers are cleared.
  if (remove) remove(worker);
  if (worker.Run().Settings().RealTimeDisplay) SyncRefreshGrid(worker);
}

bool FilterShopNick(TDetailVar& record) {
  const QString& nick = record.OwnerWorker.SellerNick;
  // An item without a seller nick passes both nick lists.
  if (nick.isEmpty()) return true;
  const SettingsState& s = record.Options();
  // A nick in the download list still meets the blocked list.
  if (!s.DownNickList.isEmpty() && !TextContainsAnyOf(nick, s.DownNickList)) {
    const bool remove = s.DownNick.DownNick_Delete;
    return RejectItem(record, ListFilterMessage(ShopSubject(nick, " 不在指定的"), remove),
                      kReasonNotInShop, remove);
  }
  // This test is reached only when the nick is in DownNickList or that list is empty.
  if (!s.NotDownNickList.isEmpty() && TextContainsAnyOf(nick, s.NotDownNickList)) {
    const bool remove = s.NotDownNick.NotDownNick_Delete;
    return RejectItem(record, ListFilterMessage(ShopSubject(nick, " 在过滤的"), remove),
                      kReasonInShop, remove);
  }
  return true;
}

bool FilterTitleKeywords(TDetailVar& record) {
  const QString& title = record.OwnerWorker.RowItemName;
  const SettingsState& s = record.Options();
  // An empty row name or an empty keyword list skips the search entirely.
  if (title.isEmpty() || s.NotDownTitleList.isEmpty()) return true;
  QString line;
  const auto& o = s.NotDownTitle;
  // FindKeywordLine writes the keyword line that hit into line, and the message quotes it. The
  // four NotDownTitle options are passed through unchanged.
  if (!FindKeywordLine(title, s.NotDownTitleList, line, o.NotDownTitle_DXX, o.NotDownTitle_QBJ,
                       o.NotDownTitle_KG, o.NotDownTitle_ZZ))
    return true;
  const QString subject = ItemWord() + QStringLiteral("标题中包含特定关键词：“") + line +
                          QStringLiteral("”在过滤");
  const bool remove = o.NotDownTitle_Delete;
  return RejectItem(record, ListFilterMessage(subject, remove), kReasonTitleKeyword, remove);
}

bool FilterSoldCount(TDetailVar& record) {
  const auto& f = record.Options().FilterINFO;
  // The count and both bounds are scaled by Currency::kScale so they share the fee filters' units.
  // Example: 120 sold against num1 100 compares 1,200,000 with 1,000,000.
  return RangeFilterRejects(record, f.SellOutFilterSelect, f.SellOut_op1, f.SellOut_op2,
                            f.SellOut_join, qint64(record.SoldCount) * Currency::kScale,
                            qint64(f.SellOut_num1) * Currency::kScale,
                            qint64(f.SellOut_num2) * Currency::kScale,
                            ItemWord() + QStringLiteral("已售出数量：") +
                                QString::number(record.SoldCount),
                            kReasonSoldCount);
}

bool FilterFreeShipping(TDetailVar& record) {
  const auto& f = record.Options().FilterINFO;
  // The item is rejected only when the filter is on, UDFreightFree is 0 and the item is
  // free-shipping.
  if (f.FreightFreeFilterSelect <= 0 || f.UDFreightFree != 0 || !record.FreeShipping) return true;
  const bool remove = f.FreightFreeFilterSelect == 2;
  return RejectItem(record, RangeFilterMessage(ItemWord() + QStringLiteral("包邮"), remove),
                    kReasonFreeShipping, remove);
}

bool FilterExpressFee(TDetailVar& record) {
  const auto& f = record.Options().FilterINFO;
  if (f.ExpressFilterSelect <= 0) return true;
  // Read as a decimal number, then compared as an amount; unreadable or out of range is 0.
  double fee = 0;
  Currency amount;
  // When either conversion fails, the amount is reset to its default. The message still shows the
  // raw express_fee text.
  if (!TextToFloat(record.express_fee, fee) || !Currency::FromDouble(fee, amount)) amount = {};
  return RangeFilterRejects(record, f.ExpressFilterSelect, f.Express_op1, f.Express_op2,
                            f.Express_join, amount.Raw(), qint64(f.Express_num1) * Currency::kScale,
                            qint64(f.Express_num2) * Currency::kScale,
                            ItemWord() + QStringLiteral("快递费：") + record.express_fee,
                            kReasonExpressFee);
}

bool FilterEmsFee(TDetailVar& record) {
  const auto& f = record.Options().FilterINFO;
  if (f.EmsFilterSelect <= 0) return true;
  // The EMS fee goes straight from text to an amount through FromTextDef, with no double in
  // between.
  const Currency amount = Currency::FromTextDef(record.ems_fee);
  return RangeFilterRejects(record, f.EmsFilterSelect, f.Ems_op1, f.Ems_op2, f.Ems_join,
                            amount.Raw(), qint64(f.Ems_num1) * Currency::kScale,
                            qint64(f.Ems_num2) * Currency::kScale,
                            ItemWord() + QStringLiteral("EMS费用：") + record.ems_fee,
                            kReasonEmsFee);
}

}  // namespace velmora

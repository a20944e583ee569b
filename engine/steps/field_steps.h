// The item field steps: the field chain every package kind shares (ids, nick, title, category,
// properties, sold count, shipping and their filters) and the column steps the package-kind
// chains call (condition, location, type, quantity, price, dates, flags, codes, 1688 markers).
// Every step takes the record and returns false to end the chain.
#pragma once

#include <QtGlobal>

class QString;

namespace velmora {
class TDetailVar;

// The shared field chain, in its fixed order.
bool GetBabyFields(TDetailVar& record);

// Site title, title keyword filter, title clean-up and shuffle; logs the item line again when
// the list row had no name.
// The site's SKU lines with UPDATAINFO.IsSalePros, its subtitle with USERDEFINE.UDSubTitle 0;
// true on a site without the member.
bool GetSkuLinesStep(TDetailVar& record);
bool GetSubtitleStep(TDetailVar& record);
bool GetBabyTitle(TDetailVar& record);
// USERDEFINE.UserCategory 1 clears the worker's CategoryId; otherwise the site's member.
bool GetCategoryId(TDetailVar& record);
// modified := ListTime as date and time.
bool SetModifiedTime(TDetailVar& record);
// The site's sold count when a filter or column needs it.
bool GetSoldCount(TDetailVar& record);
// Every item counts as free-shipping from here on.
bool SetShippingFees(TDetailVar& record);

// The condition words 全新, 二手 and 闲置 as the code of the package kind; kind 3 (and any kind
// outside 0 to 3) leaves code unchanged.
void ConditionCode(const QString& text, int kind, QString& code);
// Option 1: thirteen zeros; anything else empty.
void DefaultBarcode(int option, QString& text);

// Column steps of the package-kind chains.
bool SetStuffStatus(TDetailVar& record);
bool SetLocation(TDetailVar& record);
bool SetItemType(TDetailVar& record);
// Quantity, stock filter (reason 4) and stock edit.
bool SetQuantity(TDetailVar& record);
// A validity of kinds 0 to 2 that is no whole number raises a conversion error.
bool SetValidThru(TDetailVar& record);
bool SetFreightPayer(TDetailVar& record);
bool SetInvoiceWarranty(TDetailVar& record);
bool SetAutoRepost(TDetailVar& record);
bool SetApproveStatus(TDetailVar& record);
bool SetListTime(TDetailVar& record);
bool SetPostageId(TDetailVar& record);
bool SetDiscount(TDetailVar& record);
bool SetBarcode(TDetailVar& record);
bool SetOuterId(TDetailVar& record);
bool SetSellPromise(TDetailVar& record);
bool SetSevenDayReturn(TDetailVar& record);
bool SetCompensation(TDetailVar& record);
bool SetShowcase(TDetailVar& record);
bool SetBuyArea(TDetailVar& record);
bool SetStockType(TDetailVar& record);
bool SetStockCountry(TDetailVar& record);
// Price, sale price, price filter (reason 3) and price edit.
bool SetPrice(TDetailVar& record);

// 1688 only; other sites leave the columns unchanged.
bool SetUnitWeight_Ali(TDetailVar& record);
bool SetOnlineTrade_Ali(TDetailVar& record);
bool SetMixFlag_Ali(TDetailVar& record);
bool SetSkuOfferFlag_Ali(TDetailVar& record);
// A page without both markers (or with values that are no Boolean) raises a conversion error.
bool SetSkuTradeFlag_Ali(TDetailVar& record);
bool SetPicAuthFlag_Ali(TDetailVar& record);
bool SetPriceAuthFlag_Ali(TDetailVar& record);

}  // namespace velmora

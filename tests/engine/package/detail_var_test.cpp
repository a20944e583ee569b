// The item record's reset and clear: column defaults (the Paipai payment column included), the
// reset time in `modified`, what the worker and the lent objects lose, and what the clear keeps
// for the append that follows it.
#include "package_fixture.h"

#include "foundation/text/format.h"

namespace velmora {

namespace {

using DetailVarTest = RecordTest;

// Reset overwrites each listed column whatever it held, so the old description and increment give
// way. auction_point comes from the settings' UDAuctionPoint, 5 here.
TEST_F(DetailVarTest, ResetGivesEveryColumnItsDefault) {
  SettingsState state = KindState(PackageTaobaoV5);
  state.USERDEFINE.UDAuctionPoint = 5;
  auto record = NewRecord(state);
  record->description = QStringLiteral("old");
  record->auction_increment = QStringLiteral("9");
  ASSERT_TRUE(ResetDetailVar(*record));

  // Member pointers let one loop check every column against its expected text.
  const struct {
    QString TDetailVar::*column;
    const char16_t* value;
  } expected[] = {
      {&TDetailVar::description, u""},
      {&TDetailVar::auction_increment, u"0"},
      {&TDetailVar::valid_thru, u"7"},
      {&TDetailVar::postage_id, u"0"},
      {&TDetailVar::upload_fail_msg, u"200"},
      {&TDetailVar::auction_point, u"5"},
      {&TDetailVar::navigation_type, u"2"},
      {&TDetailVar::syncStatus, u"1"},
      {&TDetailVar::global_stock_type, u"-1"},
      {&TDetailVar::item_size, u"bulk:0.000000"},
      {&TDetailVar::tenpay, u"1"},
      {&TDetailVar::assistant_version, u"拍拍助理 [132]"},
      {&TDetailVar::freightTemplateId, u"1"},
      {&TDetailVar::productUnitWeight, u"1"},
      {&TDetailVar::isSupportOnlineTrade, u"1"},
      {&TDetailVar::isPriceAuthOffer, u"0"},
      {&TDetailVar::pay_method, u""},
      {&TDetailVar::picture, u""},
  };
  for (const auto& e : expected) {
    // The streamed text labels a failure with the expected value, since a member pointer cannot be
    // printed.
    EXPECT_EQ((*record).*e.column, QString::fromUtf16(e.value)) << QString::fromUtf16(e.value).toStdString();
  }
  // modified is the reset time in the program's date-time form.
  EXPECT_EQ(record->modified, DateTimeText(record->ListTime));
  // ListTime and CreatedTime receive one and the same reset time, which must be a valid date-time.
  EXPECT_EQ(record->ListTime, record->CreatedTime);
  EXPECT_TRUE(record->ListTime.isValid());
}

// Kinds 0 to 3 are tried in turn. Only PackagePaipai sets the payment column to "0", and every
// other kind leaves it empty.
TEST_F(DetailVarTest, PaipaiKindStartsWithPaymentZero) {
  for (int kind = 0; kind <= 3; ++kind) {
    auto record = NewRecord(KindState(kind));
    ASSERT_TRUE(ResetDetailVar(*record));
    EXPECT_EQ(record->pay_method, kind == PackagePaipai ? QStringLiteral("0") : QString()) << kind;
  }
}

// Reset empties the worker's item texts and zeroes ApiErrorCode but leaves CurrentUrl. Of the lent
// objects it empties WorkList, WorkList2, PropMap2 and SaleAllowList.
TEST_F(DetailVarTest, ResetClearsTheWorkersItemTextsAndTheLentObjects) {
  auto record = NewRecord(KindState(PackageTaobaoV5));
  worker->RowItemName = QStringLiteral("n");
  worker->CategoryId = QStringLiteral("c");
  worker->SellerNick = QStringLiteral("s");
  worker->ItemId = QStringLiteral("i");
  worker->ItemText1 = QStringLiteral("1");
  worker->ItemText2 = QStringLiteral("2");
  worker->ErrorText = QStringLiteral("e");
  worker->ApiErrorCode = 7;
  worker->CurrentUrl = QStringLiteral("http://item/1");
  objects.WorkList << QStringLiteral("a");
  objects.WorkList2 << QStringLiteral("b");
  objects.WorkList3 << QStringLiteral("c");
  objects.PropMap2.Add(QStringLiteral("k"), QStringLiteral("v"));
  objects.SaleAllowList.push_back({QStringLiteral("x")});
  record->PageText = QStringLiteral("page");
  record->OnSaleFlag = true;
  record->FreeShipping = true;
  ASSERT_TRUE(ResetDetailVar(*record));

  for (const QString* text : {&worker->RowItemName, &worker->CategoryId, &worker->SellerNick,
                              &worker->ItemId, &worker->ItemText1, &worker->ItemText2,
                              &worker->ErrorText}) {
    EXPECT_TRUE(text->isEmpty());
  }
  EXPECT_EQ(worker->ApiErrorCode, 0);
  EXPECT_EQ(worker->CurrentUrl, QStringLiteral("http://item/1"));
  EXPECT_TRUE(objects.WorkList.isEmpty());
  EXPECT_TRUE(objects.WorkList2.isEmpty());
  EXPECT_EQ(objects.WorkList3.size(), 1);  // not the reset's
  EXPECT_EQ(objects.PropMap2.Count(), 0);
  EXPECT_TRUE(objects.SaleAllowList.empty());
  // PageText survives the reset, while both flags drop to false and RetryAllowed ends true.
  EXPECT_EQ(record->PageText, QStringLiteral("page"));
  EXPECT_FALSE(record->OnSaleFlag);
  EXPECT_FALSE(record->FreeShipping);
  EXPECT_TRUE(record->RetryAllowed);
}

// Clear runs between BuildOutputLine and the append, so it must keep OutputLine along with
// DescUrl, DescImageFolder and PageText.
TEST_F(DetailVarTest, ClearKeepsTheLineForTheAppend) {
  SettingsState state = KindState(PackageTaobaoV5);
  auto record = SampleRecord(state);
  record->DescUrl = QStringLiteral("http://desc");
  record->DescImageFolder = QStringLiteral("/img");
  record->PageText = QStringLiteral("page");
  record->WorkText = QStringLiteral("w");
  record->PropText5 = QStringLiteral("p");
  record->skuArray = QStringLiteral("s");
  worker->ErrorText = QStringLiteral("e");
  ASSERT_TRUE(BuildOutputLine(*record));
  const QString line = record->OutputLine;
  ASSERT_TRUE(ClearDetailVar(*record));

  EXPECT_EQ(record->OutputLine, line);
  EXPECT_EQ(record->DescUrl, QStringLiteral("http://desc"));
  EXPECT_EQ(record->DescImageFolder, QStringLiteral("/img"));
  EXPECT_EQ(record->PageText, QStringLiteral("page"));
  // postage_id stays "0" through the clear, but valid_thru ends empty rather than at the "7" a
  // reset gives, so a clear is not a reset.
  EXPECT_EQ(record->postage_id, QStringLiteral("0"));
  EXPECT_TRUE(record->WorkText.isEmpty());
  EXPECT_TRUE(record->PropText5.isEmpty());
  EXPECT_TRUE(record->skuArray.isEmpty());
  EXPECT_TRUE(record->seller_cids.isEmpty());
  EXPECT_TRUE(record->valid_thru.isEmpty());
  // Clear also empties the worker's item name, item ID and error text.
  EXPECT_TRUE(worker->RowItemName.isEmpty());
  EXPECT_TRUE(worker->ItemId.isEmpty());
  EXPECT_TRUE(worker->ErrorText.isEmpty());
}

}  // namespace

}  // namespace velmora

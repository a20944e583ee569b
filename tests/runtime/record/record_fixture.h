// Shared pieces of the record and package tests: a run with one item worker to own records, a
// sample item whose every column holds its own name, and price edits checked as a table.
#pragma once

#include "tests/runtime/worker/worker_fixture.h"

#include "runtime/record/detail_var.h"
#include "runtime/record/edits.h"
#include "foundation/core/app_home.h"
#include "foundation/settings/settings_state.h"
#include "tests/support/test_files.h"

#include <QDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace velmora {

// The settings and one item worker that records of a test belong to.
class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run = NewRun(gui, counter, RunSettings{}, WorkerProcedures{});
    worker = run->AddWorker(kItemTask, 1, nullptr, QStringLiteral("save.csv"));
  }

  std::unique_ptr<TDetailVar> NewRecord(const SettingsState& state) {
    return std::make_unique<TDetailVar>(*worker, objects,
                                        std::make_shared<const SettingsState>(state));
  }

  // The sample item of the expected packages: every column text holds its own name, apart from
  // the texts that show a form (quotes to double, the picture value of the kind).
  std::unique_ptr<TDetailVar> SampleRecord(const SettingsState& state) {
    auto record = NewRecord(state);
#define VELMORA_SAMPLE_COLUMN(name) record->name = QStringLiteral(#name);
    VELMORA_DETAIL_COLUMNS(VELMORA_SAMPLE_COLUMN)
#undef VELMORA_SAMPLE_COLUMN
    record->subtitle = QStringLiteral("sub \"q\"");
    static const char16_t* const kPictures[] = {u"A:1:0:|;B:1:1:|;", u"A:0:0:|;",
                                                u"\"A.jpg\"\t\"B.jpg\"", u"A:1:0:|;"};
    record->picture = QString::fromUtf16(kPictures[state.OtherINFO.SaveDataType]);
    record->StockProp = QStringLiteral("StockProp");
    record->priceRanges = QStringLiteral("priceRanges");
    record->skuArray = QStringLiteral("sku \"a\"");
    record->skuPics = QStringLiteral("pic \"p\"");
    worker->RowItemName = QStringLiteral("T \"x\"");  // the writer doubles the quotes
    worker->CategoryId = QStringLiteral("50010850");
    worker->ItemId = QStringLiteral("987654321");
    worker->FirstItemUrl = QStringLiteral("https://www.amazon.cn/dp/B01");
    worker->CurrentUrl = QStringLiteral("https://www.amazon.cn/dp/B02");
    worker->SellerNick = QStringLiteral("shop");
    record->SoldCount = 42;
    record->SecondPrice = Currency::FromRaw(125000);
    return record;
  }

  static SettingsState KindState(int kind) {
    SettingsState state;
    state.OtherINFO.SaveDataType = quint8(kind);
    return state;
  }

  static void EnableAllExtras(SettingsState& state) {
    state.AddDEFINE.BabyLink_Add = 2;
    state.AddDEFINE.SellOut_Add = 1;
    state.AddDEFINE.BabyPrice_Add = 1;
    state.AddDEFINE.WangWang_Add = 1;
    state.USERDEFINE.UDPrice = 0;
  }

  MessageCounter counter;
  RecordingView* gui = nullptr;
  std::shared_ptr<DownloadState> run;
  std::shared_ptr<TMyThread> worker;
  DetailWorkObjects objects;
};

// A price edit (operation, rounding and cut with their operand) applied to a value, and the
// result to the cent.
struct PriceEditCase {
  int operation, rounding;
  bool truncate;
  float operand;
  const char* value;
  const char* expected;
};
inline void ExpectPriceEdits(std::initializer_list<PriceEditCase> cases) {
  for (const PriceEditCase& c : cases) {
    Currency value;
    ASSERT_TRUE(Currency::FromText(QString::fromLatin1(c.value), value)) << c.value;
    EXPECT_EQ(EditPriceValue(c.operation, c.rounding, c.truncate, c.operand, value).ToText(),
              QString::fromLatin1(c.expected))
        << c.operation << "/" << c.rounding << " " << c.operand << " on " << c.value;
  }
}

}  // namespace velmora

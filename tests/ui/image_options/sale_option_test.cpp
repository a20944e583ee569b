// The sale-property options dialog and its list dialogs: the enabling rules, the number edits'
// fallbacks, the three site layouts, the sub-dialogs each opened once with their captions and
// variants, and the list dialogs' missing and emptied files.
#include "tests/ui/image_options/image_dialog_fixture.h"

#include "foundation/settings/settings_state.h"
#include "tests/support/test_files.h"
#include "ui/controls/list_memo.h"
#include "ui/image_options/sale_list_form.h"
#include "ui/image_options/sale_option_form.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>

namespace velmora::ui {
namespace {

class SaleOptionTest : public ImageDialogTest {};

TEST_F(SaleOptionTest, OnlyDownloadingEveryColourImageOffersItsSubDialogs) {
  SiteScope site(SiteAmazon);
  TSaleOptionFrm d;
  ShowDialog(d);
  // The table is indexed by the combo index, not the loop position, so only index 0 enables both
  // buttons. Visiting 1 and 2 before 0 shows the buttons turned off and then on again by a choice,
  // rather than left as they were loaded.
  const bool enabled[] = {true, false, false};
  for (int i : {1, 2, 0}) {
    ChooseIndex(d.SaleImageModeCbb, i);
    EXPECT_EQ(d.SaleFailOptionBtn->isEnabled(), enabled[i]) << i;
    EXPECT_EQ(d.RenameImageBtn->isEnabled(), enabled[i]) << i;
  }
}

TEST_F(SaleOptionTest, TheListChoicesEnableTheirButtonsAndNotes) {
  SiteScope site(SiteAmazon);
  // All three choices are stored as 0, so the sale-type button and the zero-stock note start
  // disabled and the clicks below are seen turning them on.
  WriteSettings(QStringLiteral("[SaleOption]\r\nDeleteAliasSelect=0\r\nDeleteSaleTypeSelect=0\r\nDeleteSaleNumZero=0\r\n"));
  TSaleOptionFrm d;
  ShowDialog(d);
  const struct {
    int index;
    bool button, note;
  } alias[] = {{1, false, true}, {2, true, true}, {0, false, false}};
  for (const auto& a : alias) {
    ChooseIndex(d.cbbDeleteAliasSelect, a.index);
    EXPECT_EQ(d.AliasListBtn->isEnabled(), a.button) << a.index;
    EXPECT_EQ(d.AliasNote->isEnabled(), a.note) << a.index;
  }
  EXPECT_FALSE(d.SaleTypeListBtn->isEnabled());
  ChooseIndex(d.cbbDeleteSaleTypeSelect, 1);
  EXPECT_TRUE(d.SaleTypeListBtn->isEnabled());
  EXPECT_TRUE(d.SaleTypeNote->isEnabled());
  EXPECT_FALSE(d.ZeroStockNote->isEnabled());
  // The box starts unchecked from the stored 0; one click checks it, enables the note and makes
  // the save write 1.
  Click(d.Chk_DeleteSaleNumZero);
  EXPECT_TRUE(d.ZeroStockNote->isEnabled());
  EXPECT_FALSE(d.edt_KeepSale->isEnabled());
  // No UDIsKeepSale is written, yet the edit starts disabled and one click saves 1, so the option
  // loads as off.
  Click(d.chk_KeepSale);
  EXPECT_TRUE(d.edt_KeepSale->isEnabled());
  // The four keys checked after the save hold the last choice made for each control, not the
  // values written to the settings at the start.
  SaveOk(d);
  EXPECT_EQ(Stored("SaleOption", "DeleteAliasSelect"), QStringLiteral("0"));
  EXPECT_EQ(Stored("SaleOption", "DeleteSaleTypeSelect"), QStringLiteral("1"));
  EXPECT_EQ(Stored("SaleOption", "DeleteSaleNumZero"), QStringLiteral("1"));
  EXPECT_EQ(Stored("SaleOption", "UDIsKeepSale"), QStringLiteral("1"));
}

TEST_F(SaleOptionTest, EmptiedKeepEditsTakeTheirFallbacksAndAreSaved) {
  SiteScope site(SiteAmazon);
  // Both keep options are switched on so their edits are enabled and accept typing; the stored 8
  // is shown before it is emptied.
  WriteSettings(QStringLiteral("[SaleOption]\r\nUDIsKeepSale=1\r\nUDKeepSale=8\r\nUDIsKeepColorSale=1\r\nUDKeepColorSale=3\r\n"));
  TSaleOptionFrm d;
  ShowDialog(d);
  EXPECT_EQ(d.edt_KeepSale->Text(), QStringLiteral("8"));
  // Emptying the edit replaces its text at once with its own fallback: 20 here and 5 for the
  // colour edit below. The save then stores those fallbacks, not empty values.
  TypeInto(d.edt_KeepSale, QString());
  EXPECT_EQ(d.edt_KeepSale->Text(), QStringLiteral("20"));
  TypeInto(d.edt_KeepColorSale, QString());
  EXPECT_EQ(d.edt_KeepColorSale->Text(), QStringLiteral("5"));
  SaveOk(d);
  EXPECT_EQ(Stored("SaleOption", "UDKeepSale"), QStringLiteral("20"));
  EXPECT_EQ(Stored("SaleOption", "UDKeepColorSale"), QStringLiteral("5"));
}

// What each site layout shows: colour-image items, the price-edit row, the zero-stock box, the
// lower rows, the fill button, and whether the form is the short one.
struct Layout {
  // Site constant handed to SiteScope for this row.
  int site;
  // Expected number of entries in SaleImageModeCbb.
  int imageModes;
  // lowerRows covers the zero-stock note and the six lower-row controls checked together.
  // shortForm means the height equals kShortHeight exactly.
  bool modifyPrice, zeroStock, lowerRows, supply, shortForm;
};

// Taobao alone has two image modes and the fill button. Taobao and Paipai hide the price-edit row,
// Alibaba alone hides the zero-stock box, Paipai and Alibaba are short with no lower rows, and Jd
// and Amazon show everything but the fill button.
const Layout kLayouts[] = {{SiteTaobao, 2, false, true, true, true, false},
                           {SitePaipai, 3, false, true, false, false, true},
                           {SiteAlibaba, 3, true, false, false, false, true},
                           {SiteJd, 3, true, true, true, false, false},
                           {SiteAmazon, 3, true, true, true, false, false}};

TEST_F(SaleOptionTest, TheSiteChoosesTheLayout) {
  for (const Layout& l : kLayouts) {
    // The trace labels any failure with the site number, since one body runs five times; the scope
    // and dialog are built fresh inside each iteration.
    SCOPED_TRACE(l.site);
    SiteScope site(l.site);
    TSaleOptionFrm d;
    ShowDialog(d);
    // The expected title is composed from SalePropWord() rather than compared to a fixed literal.
    EXPECT_EQ(d.windowTitle(), QStringLiteral("下载") + SalePropWord() + QStringLiteral(" 选项"));
    EXPECT_EQ(d.SaleImageModeCbb->count(), l.imageModes);
    EXPECT_EQ(d.ModifySalePriceSelectCbb->isVisible(), l.modifyPrice);
    EXPECT_EQ(d.Chk_DeleteSaleNumZero->isVisible(), l.zeroStock);
    EXPECT_EQ(d.ZeroStockNote->isVisible(), l.lowerRows);
    for (QWidget* w : std::initializer_list<QWidget*>{d.SpecialCharBtn, d.cbbDeleteAliasSelect, d.AliasNote,
                                                      d.cbbDeleteSaleTypeSelect, d.edt_KeepSale, d.edt_KeepColorSale})
      EXPECT_EQ(w->isVisible(), l.lowerRows) << w->objectName().toStdString();
    EXPECT_EQ(d.btnSuppleSaleImage->isVisible(), l.supply);
    // The custom-name length is never offered.
    EXPECT_FALSE(d.chk_KeepSaleAlias->isVisible());
    EXPECT_FALSE(d.lbl_KeepSaleAliasTips->isVisible());
    // The short form must match kShortHeight exactly, while the long form only has to be taller,
    // so its exact height can change.
    if (l.shortForm) {
      EXPECT_EQ(d.height(), TSaleOptionFrm::kShortHeight);
    } else {
      EXPECT_GT(d.height(), TSaleOptionFrm::kShortHeight);
    }
  }
}

TEST_F(SaleOptionTest, EachButtonOpensItsOwnDialogOnceWithItsCaptionAndVariant) {
  SiteScope site(SiteTaobao);
  // These stored choices enable the fail, rename, sale-type and alias buttons under the rules
  // tested above. Taobao is the only layout that shows the fill button, so all six buttons in the
  // table can be clicked.
  WriteSettings(QStringLiteral("[SaleOption]\r\nSaleImageMode=0\r\nDeleteAliasSelect=2\r\nDeleteSaleTypeSelect=1\r\n"));
  TSaleOptionFrm d;
  ShowDialog(d);
  const struct {
    QPushButton* button;
    TSaleOptionFrm::SubDialog which;
    const char* objectName;
    QString caption;
    // Expected "tag" property of the opened dialog: 1 for every sub-dialog except the fill dialog,
    // which has 0.
    int tag;
  } opens[] = {
      {d.SaleFailOptionBtn, TSaleOptionFrm::ImageFail, "LogoImageFailFrm", QStringLiteral("销售属性图片 下载选项"), 1},
      {d.RenameImageBtn, TSaleOptionFrm::Rename, "RenameTbiFrm", SalePropWord() + QStringLiteral("图片 命名选项"), 1},
      {d.SaleTypeListBtn, TSaleOptionFrm::SaleTypeList, "DeleteSaleTypeFrm", QStringLiteral("删除销售属性类型"), 1},
      {d.SpecialCharBtn, TSaleOptionFrm::SpecialCharList, "DeleteSpecialCharFrm",
       QStringLiteral("删除销售属性自定义名称特殊字符"), 1},
      {d.AliasListBtn, TSaleOptionFrm::AliasList, "DeleteAliasFrm", QStringLiteral("删除销售属性自定义名称"), 1},
      {d.btnSuppleSaleImage, TSaleOptionFrm::SupplyImage, "SupplySaleImageFrm", QStringLiteral("颜色图片自动填充功能"), 0},
  };
  // A second click after close must return the same pointer and show it again, so the form keeps
  // one instance per SubDialog and reopens it instead of building another.
  for (const auto& o : opens) {
    SCOPED_TRACE(o.objectName);
    QTest::mouseClick(o.button, Qt::LeftButton);
    QDialog* first = d.Opened(o.which);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), QLatin1String(o.objectName));
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), o.caption);
    EXPECT_EQ(first->property("tag").toInt(), o.tag);
    first->close();
    QTest::mouseClick(o.button, Qt::LeftButton);
    EXPECT_EQ(d.Opened(o.which), first);
    EXPECT_TRUE(first->isVisible());
    first->close();
  }
  // Another sale-property dialog keeps its own list window.
  TSaleOptionFrm other;
  ShowDialog(other);
  QTest::mouseClick(other.AliasListBtn, Qt::LeftButton);
  EXPECT_NE(other.Opened(TSaleOptionFrm::AliasList), d.Opened(TSaleOptionFrm::AliasList));
  other.Opened(TSaleOptionFrm::AliasList)->close();
}

// name gives the instantiated test its suffix, list is passed to TSaleListFrm, file is the list
// file in the settings folder, and anchor is the ending the help address must have.
struct ListCase {
  const char* name;
  SaleList list;
  const char* file;
  const char* anchor;
};

const ListCase kLists[] = {{"aliases", SaleList::DeleteAlias, "DeleteAlias.txt", "#DeleteAlias"},
                           {"special_chars", SaleList::DeleteSpecialChar, "DeleteSpecialChar.txt", "#DeleteSpecialChar"},
                           {"sale_types", SaleList::DeleteSaleType, "DeleteSaleType.txt", "#DeleteSaleType"}};

// Parameterised over kLists, so the one test body runs once for each of the three list dialogs.
class SaleListTest : public ImageDialogTest, public ::testing::WithParamInterface<ListCase> {
 protected:
  QString ListPath() const { return SettingsFolder(true) + u'/' + QLatin1String(GetParam().file); }
};

TEST_P(SaleListTest, AMissingFileShowsAnEmptyListAndAnEmptiedListIsWritten) {
  // No list file is written before this point, so the first show covers the missing-file case.
  TSaleListFrm d(GetParam().list);
  ShowDialog(d);
  EXPECT_TRUE(d.DeleteMemo->Memo->toPlainText().isEmpty());
  EXPECT_EQ(d.windowTitle(), TSaleListFrm::CaptionOf(GetParam().list));
  // Hiding and showing again makes the dialog read the file written in between, so it loads on
  // show and not only at construction.
  d.hide();

  // GBK bytes with CRLF line ends, as the list files are kept; they come back as exactly two lines
  // with no trailing empty entry.
  WriteBytes(ListPath(), TextToGbk(QStringLiteral("颜色\r\n尺码\r\n")));
  ShowDialog(d);
  EXPECT_EQ(d.DeleteMemo->Lines(), QStringList({QStringLiteral("颜色"), QStringLiteral("尺码")}));
  // Clearing the memo and saving must still write the file as empty, not delete it or skip the
  // write.
  QTest::mouseClick(d.DeleteMemo->ClearBtn, Qt::LeftButton);
  SaveOk(d);
  EXPECT_TRUE(QFile::exists(ListPath()));
  EXPECT_TRUE(ReadBytes(ListPath()).trimmed().isEmpty());
  d.HelpBtn->click();
  ASSERT_EQ(prompts_.OpenedAddresses().size(), 1);
  EXPECT_TRUE(prompts_.OpenedAddresses()[0].toString().endsWith(QLatin1String(GetParam().anchor)));
}

// Each case's name field becomes the test-name suffix, for example
// Lists/SaleListTest.AMissingFileShowsAnEmptyListAndAnEmptiedListIsWritten/aliases.
INSTANTIATE_TEST_SUITE_P(Lists, SaleListTest, ::testing::ValuesIn(kLists),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::ui

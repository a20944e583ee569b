// The declarative key table: every key round-trips through the file with a value that is not
// its default; defaults per site and package kind; the value maps and clamps; the stored forms.
#include "foundation/settings/desc_templates.h"
#include "foundation/settings/ini_file.h"
#include "foundation/settings/key_table.h"
#include "foundation/settings/list_files.h"
#include "foundation/settings/setting_values.h"
#include "foundation/settings/settings_store.h"
#include "foundation/settings/value_maps.h"
#include "settings_test_util.h"

#include <map>
#include <set>

namespace velmora {

namespace {
// A value of the key's kind that differs from the current one and survives the file.
void SetNonDefault(const KeyDef& key, SettingsState& s) {
  // Each kind is changed so the value differs from before and reads back exactly. Money adds
  // 1.2345 and Single adds 0.25, which binary floats hold exactly. Text gets blanks, quotes,
  // Chinese and the key's own name, and LoginCookie gets a text of 3000 characters.
  switch (key.type) {
    case KeyType::Int: key.Ref<qint32>(s) += 7; break;
    case KeyType::Short: key.Ref<qint16>(s) += 3; break;
    case KeyType::Bool: key.Ref<bool>(s) = !key.Ref<bool>(s); break;
    case KeyType::Text:
      key.Ref<QString>(s) = QLatin1String(key.field) == QLatin1String("LoginCookie")
                                ? QString(3000, u'c')
                                : QStringLiteral(" 值\"%1' ").arg(key.Name());
      break;
    case KeyType::Money: key.Ref<qint64>(s) += 12345; break;
    case KeyType::Single: key.Ref<float>(s) += 0.25f; break;
    case KeyType::Date: key.Ref<QDate>(s) = QDate(2016, 3, 7); break;
    case KeyType::Time: key.Ref<QTime>(s) = QTime(13, 5, 9); break;
    // Mapped byte keys step within their valid values. A package kind cycles 0..3, since 4 is the
    // invalid kind. An image mode cycles 0..7. The operations swap replace and add, and the others
    // swap two rounding modes.
    case KeyType::Byte: {
      quint8& v = key.Ref<quint8>(s);
      switch (key.map) {
        case KeyMap::PkgKind: v = quint8((v + 1) % 4); break;
        case KeyMap::ImgMode: v = quint8((v + 1) % 8); break;
        case KeyMap::PriceOp:
        case KeyMap::NumOp: v = v == EditReplace ? EditAdd : EditReplace; break;
        default: v = v == RoundUp ? RoundNearest : RoundUp; break;
      }
      break;
    }
  }
}

// With no file present, reading selector 0 gives the defaults for the current site. EXPECT is used
// here because ASSERT needs a function that returns void.
SettingsState FreshDefaults() {
  SettingsStore store;
  EXPECT_TRUE(store.ReadParam(0));
  return *store.Snapshot();
}
}  // namespace

TEST_F(SettingsTest, EveryKeyRoundTripsWithANonDefaultValue) {
  for (int site : {SiteTaobao, SiteAmazon}) {
    SCOPED_TRACE(site);
    SetUp();
    OverrideSiteCodeForTests(site);
    SettingsState written = FreshDefaults();
    const SettingsState defaults = written;
    // Only writable keys are changed. The others must read back as defaults.
    for (const KeyDef& key : SettingsKeys())
      if (key.Writable()) SetNonDefault(key, written);
    // Each option list gets three entries: a padded Chinese entry and the list's own file name
    // make each list differ from the rest.
    for (const OptionListDef& list : OptionLists())
      written.*(list.list) = QStringList{QStringLiteral("first"), QStringLiteral(" 中文 "),
                                         QString::fromLatin1(list.file)};
    // the template names are the template list's, whatever the key held
    for (int mode : {DescEditMarkerReplace, DescEditRegexReplace}) {
      TEditDescInfo& t = NewDescEditTemplate(written.DescEditTemplates);
      t.DescEditMode = mode;
      t.Tips = TemplateModeLabel(mode, t.OrderID);
      t.QSTZYM = t.JSTZHH = true;
      for (int i = 0; i < kTemplateListCount; ++i)
        TemplateList(t, i) = QStringList{QStringLiteral("<p>行%1</p>").arg(i), QStringLiteral("$1")};
    }
    written.DESCBATCHEDIT.DescEditTemID = DescEditTemplateNames(written.DescEditTemplates);

    SettingsStore writer;
    // Selector 0 saves every section at once.
    ASSERT_TRUE(writer.SaveParam(0, written)) << writer.LastError().toStdString();

    // every writable key is in the file under the writer's spelling
    IniFile file;
    ASSERT_TRUE(file.Load(SettingsIniPath(false), nullptr));
    // A key must be found under its write section and key exactly when it is writable.
    for (const KeyDef& key : SettingsKeys()) {
      const auto stored = file.Doc().Value(QLatin1String(key.writeSection), QLatin1String(key.writeKey));
      EXPECT_EQ(stored.has_value(), key.Writable()) << key.Name().toStdString();
    }

    SettingsStore reader;
    ASSERT_TRUE(reader.ReadParam(0));
    const SettingsState& back = *reader.Snapshot();
    for (const KeyDef& key : SettingsKeys()) {
      const SettingsState& expected = key.Writable() ? written : defaults;
      // secrets are compared without printing them
      EXPECT_TRUE(SettingKeyEquals(key, back, expected))
          << key.Name().toStdString()
          << (key.IsSecret() ? std::string() : " read " + SettingStoredText(key, back).toStdString());
      // The value must also differ from its default, which proves SetNonDefault changed it.
      if (key.Writable()) {
        EXPECT_FALSE(SettingKeyEquals(key, back, defaults)) << key.Name().toStdString();
      }
    }
    for (const OptionListDef& list : OptionLists())
      EXPECT_EQ(back.*(list.list), written.*(list.list)) << list.file;
    ASSERT_EQ(back.DescEditTemplates.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      TEditDescInfo expected = written.DescEditTemplates[i];
      expected.ChangeState = TemplateLoaded;  // a template read back is unchanged
      EXPECT_EQ(back.DescEditTemplates[i], expected) << i;
    }
  }
}

// Selectors 2 to 60 each save an empty state into a file with nothing in it, and the test records
// which selectors wrote each key. A key that no selector writes expects {-1}, so it fails.
// UDValiDate must be written by exactly selectors 5 and 38.
TEST_F(SettingsTest, EachKeyBelongsToItsSelectors) {
  // Saving one selector writes exactly its keys: every key has one selector, except the
  // UPDATAINFO keys (only with every section) and the two that OtherINFO's writer adds.
  std::map<QString, std::vector<int>> selectorsOf;
  for (int selector = 2; selector <= 60; ++selector) {
    // Removing the file first means each save holds only what its own selector writes.
    QFile::remove(SettingsIniPath(false));
    SettingsStore store;
    ASSERT_TRUE(store.SaveParam(selector, SettingsState{}));
    IniFile file;
    ASSERT_TRUE(file.Load(SettingsIniPath(false), nullptr));
    for (const KeyDef& key : SettingsKeys())
      if (file.Doc().Value(QLatin1String(key.writeSection), QLatin1String(key.writeKey)))
        selectorsOf[key.Name()].push_back(selector);
  }
  for (const KeyDef& key : SettingsKeys()) {
    const QString name = key.Name();
    std::vector<int> expected;
    if (name == QLatin1String("USERDEFINE.UDValiDate")) expected = {5, 38};
    else if (QLatin1String(key.section) == QLatin1String("UPDATAINFO")) expected = {};
    else expected = {selectorsOf[name].empty() ? -1 : selectorsOf[name].front()};
    EXPECT_EQ(selectorsOf[name], expected) << name.toStdString();
  }
  // the sections that several selectors share
  struct Spot {
    const char* key;
    int selector;
  } spots[] = {{"RENAMETITLE.Titlechar_DXX", 52},         {"RENAMETITLE.Titlechar_Wap_KG", 53},
               {"RENAMETITLE_Wap.TitlecharReplace_Wap", 53}, {"RENAMETITLE.BabyTitlechar_QBJ", 54},
               {"RENAMEBABYTITLE.BabyTitlecharReplace", 54}, {"RENAMETBI.TbiNominate1", 41},
               {"RENAMETBI.tbichar2_KG", 42},               {"DownLoadImageType_Wap.none", 10},
               {"DeleteImageProperty.src", 11},            {"CLOSEINFO.MinWhenClose", 2},
               {"DESCBATCHEDIT.DescEditTemID", 30},        {"ProxyOption.PPassW", 60}};
  for (const Spot& spot : spots)
    EXPECT_EQ(selectorsOf[QLatin1String(spot.key)], std::vector<int>{spot.selector}) << spot.key;
}

// Read and write spellings must fold to the same name. Folded read names must be unique, and so
// must the write names of writable keys, such as "SaleNumber " read and "SaleNumber" written.
// Exactly three keys are secret.
TEST(SettingsKeyTable, NamesAreUniqueAndSpellingsDifferOnlyInCaseAndBlanks) {
  std::set<QString> readNames, writeNames;
  for (const KeyDef& key : SettingsKeys()) {
    const QString read = FoldIniName(QLatin1String(key.section)) + u'/' +
                         FoldIniName(QLatin1String(key.readKey));
    const QString write = FoldIniName(QLatin1String(key.writeSection)) + u'/' +
                          FoldIniName(QLatin1String(key.writeKey));
    EXPECT_TRUE(readNames.insert(read).second) << read.toStdString();
    if (key.Writable()) {
      EXPECT_TRUE(writeNames.insert(write).second) << write.toStdString();
    }
    EXPECT_EQ(read, write) << key.Name().toStdString();
  }
  int secrets = 0;
  for (const KeyDef& key : SettingsKeys()) secrets += key.IsSecret();
  EXPECT_EQ(secrets, 3);
  for (const char* name : {"ProxyOption.PPassW", "TOPAPP.App_Secret", "SockMonitor.LoginCookie"})
    EXPECT_TRUE(FindSettingKey(QLatin1String(name))->IsSecret()) << name;
}

TEST_F(SettingsTest, FreshDefaultsPerSite) {
  struct Row {
    const char* key;
    // The array index is the site code, which the loop below sets from 0.
    int perSite[5];  // Taobao, Paipai, 1688, JD, Amazon
  } rows[] = {
      {"UPDATAINFO.DownLoadImage", {1, 0, 0, 0, 0}},
      {"UPDATAINFO.DownLoadImage_Wap", {1, 0, 0, 0, 0}},
      {"RENAMEIMAGE.ImageNominate", {0, 3, 0, 0, 0}},
      {"LOGOIMAGEFAI.LMyImageSize1", {320, 300, 300, 300, 300}},
      {"LOGOIMAGEFAI.LMyImageSize2", {320, 300, 300, 300, 300}},
      {"SALEIMAGEFAI.SMyImageSize1", {320, 300, 300, 300, 300}},
      {"SALEIMAGEFAI.SMyImageSize2", {320, 300, 300, 300, 300}},
      {"SaleOption.SaleImageMode", {0, 2, 2, 2, 2}},
      {"OtherINFO.SaveDataType", {0, 2, 3, 0, 0}},
      {"USERDEFINE.UDPrice", {1, 0, 0, 0, 0}},
      {"PropFileOption.CatFileRetryCount1", {3, 1, 3, 1, 1}},
      {"PropFileOption.CatFileRetryCount2", {1, 1, 1, 1, 1}},
      {"PropFileOption.CatFileRetryCount3", {1, 1, 1, 1, 1}},
      {"RENAMEIMAGE_Wap.ImageNominate_Wap", {0, 0, 0, 0, 0}},
      {"RENAMETBI.TbiNominate1", {3, 3, 3, 3, 3}},
  };
  for (int site = 0; site < kSiteCount; ++site) {
    OverrideSiteCodeForTests(site);
    const SettingsState s = FreshDefaults();
    for (const Row& row : rows) {
      const KeyDef* key = FindSettingKey(QLatin1String(row.key));
      ASSERT_TRUE(key) << row.key;
      EXPECT_EQ(SettingStoredText(*key, s), QString::number(row.perSite[site]))
          << row.key << " on site " << site;
    }
    // the sites with a value for the open-platform switch and the category sources
    if (site == SiteTaobao || site == SitePaipai) {
      EXPECT_EQ(s.UPDATAINFO.IsTbInterface, site == SitePaipai);
    }
    if (site == SiteTaobao || site == SiteAlibaba) {
      EXPECT_TRUE(s.PropFileOption.IsDownItemCat1 && s.PropFileOption.IsDownItemCat3);
    }
    if (site == SiteTaobao) {
      EXPECT_EQ(s.PropFile2Option.CatFileRetryCount23, 3);
      EXPECT_TRUE(s.PropFile2Option.IsDownItemCat22);
    }
  }
}

// USERDEFINE is read while the package kind is still 0, so UDValiDate gets the default for kind 0
// even though this site's SaveDataType becomes 3. A second read sees kind 3, and
// DefaultValiDate(3) gives 5.
TEST_F(SettingsTest, ValiDateDefaultFollowsThePackageKindHeldBeforeTheRead) {
  OverrideSiteCodeForTests(SiteAlibaba);
  SettingsStore store;
  ASSERT_TRUE(store.ReadParam(0));  // USERDEFINE is read while the kind is still the initial 0
  EXPECT_EQ(store.Snapshot()->OtherINFO.SaveDataType, 3);
  EXPECT_EQ(store.Snapshot()->USERDEFINE.UDValiDate, 0);
  ASSERT_TRUE(store.ReadParam(5));
  EXPECT_EQ(store.Snapshot()->USERDEFINE.UDValiDate, 5);
  EXPECT_EQ(DefaultValiDate(0), 0);
  EXPECT_EQ(DefaultValiDate(2), 0);
  EXPECT_EQ(DefaultValiDate(3), 5);
}

// Out-of-range indices clamp: package kind and image mode go to their top values, 4 and 7. Price
// operation indices 0..4 map to themselves, 5 maps to 8, and the rest map to 0. Price rounding
// 1..3 maps to 5..7. Each ToIndex map sends a value it does not know to 0.
TEST(SettingsValueMaps, ReaderMapsWriterMapsAndRoundTrips) {
  struct Row {
    int (*fn)(int);
    int in, out;
  } rows[] = {
      {PackageKindFromIndex, 0, 0}, {PackageKindFromIndex, 3, 3}, {PackageKindFromIndex, 4, 4},
      {PackageKindFromIndex, 9, 4}, {PackageKindFromIndex, -1, 4},
      {PriceOpFromIndex, 0, 0},     {PriceOpFromIndex, 1, 1},     {PriceOpFromIndex, 4, 4},
      {PriceOpFromIndex, 5, 8},     {PriceOpFromIndex, 6, 0},     {PriceOpFromIndex, 9, 0},
      {PriceOpToIndex, 8, 5},       {PriceOpToIndex, 3, 3},       {PriceOpToIndex, 5, 0},
      {PriceOpToIndex, 7, 0},       {PriceRoundFromIndex, 0, 0},  {PriceRoundFromIndex, 1, 5},
      {PriceRoundFromIndex, 2, 6},  {PriceRoundFromIndex, 3, 7},  {PriceRoundFromIndex, 4, 0},
      {PriceRoundToIndex, 5, 1},    {PriceRoundToIndex, 7, 3},    {PriceRoundToIndex, 8, 0},
      {NumberOpFromIndex, 5, 8},    {NumberOpToIndex, 8, 5},      {NumberRoundFromIndex, 2, 6},
      {NumberRoundToIndex, 6, 2},   {ImageModeFromIndex, 0, 0},   {ImageModeFromIndex, 6, 6},
      {ImageModeFromIndex, 7, 7},   {ImageModeFromIndex, 12, 7},  {ImageModeFromIndex, -1, 7},
  };
  for (const Row& r : rows) EXPECT_EQ(r.fn(r.in), r.out) << r.in;

  // a round trip keeps every position of the dialog's range and turns the rest into 0
  for (int i = -2; i < 10; ++i) {
    EXPECT_EQ(PriceOpToIndex(PriceOpFromIndex(i)), (i >= 0 && i <= 5) ? i : 0) << i;
    EXPECT_EQ(NumberRoundToIndex(NumberRoundFromIndex(i)), (i >= 0 && i <= 3) ? i : 0) << i;
  }
}

// Kinds 0..3 pass, and the invalid kind is refused with a message.
TEST(SettingsValueMaps, PackageKindOutsideTheFourKindsIsRefusedForARun) {
  for (int kind = 0; kind <= 3; ++kind) EXPECT_TRUE(CheckPackageKindForRun(kind, nullptr));
  QString message;
  EXPECT_FALSE(CheckPackageKindForRun(kInvalidPackageKind, &message));
  EXPECT_TRUE(message.contains(QStringLiteral("数据格式")));
}

// Each row reads one stored text into a blank state. A non-zero number is true, hex is read, and
// text that is no number gives the default. An overflow gives the default 60, and too large a mode
// clamps to 7. Money rounds to four decimals and takes no comma as decimal mark. Dates and times
// accept other separators. DLImageBNum is raised to at least 1.
TEST_F(SettingsTest, StoredTextsReadAsThePartsSay) {
  struct Row {
    const char* section;
    const char* key;
    const char* stored;  // nullptr: the key is missing
    const char* readAs;  // SettingStoredText of the value read
  } rows[] = {
      {"UPDATAINFO", "IsSalePros", "2", "1"},            // non-zero is true
      {"UPDATAINFO", "IsSalePros", "0x0", "0"},
      {"UPDATAINFO", "IsSalePros", "yes", "1"},          // no number: the default
      {"UPDATAINFO", "PageTimeout", "0x1F", "31"},
      {"UPDATAINFO", "PageTimeout", "99999999999", "60"},
      {"UPDATAINFO", "DownLoadImageMode", "7", "7"},
      {"UPDATAINFO", "DownLoadImageMode", "12", "7"},
      {"OtherINFO", "SaveDataType", "9", ""},            // kind 4: never written
      {"PRICE", "PriceOperate", "5", "5"},
      {"PRICE", "PriceOperate", "9", "0"},
      {"PRICE", "PriceOperate1", "2", "2"},
      {"NUMBER", "NormalNumber", "30", "30"},
      {"NUMBER", "NormalNumber", "30.5", "0"},
      {"SALENUMBER", "SaleNumber", "30", "30"},          // written "SaleNumber", read "SaleNumber "
      {"USERDEFINE", "PostalCost", "12.5", "12.5"},
      {"USERDEFINE", "PostalCost", "12.34567", "12.3457"},
      {"USERDEFINE", "PostalCost", "12,5", "10"},
      {"USERDEFINE", "PostalCost", nullptr, "10"},
      {"USERDEFINE", "UDapproveDate", "2015-9-19", "2015/9/19"},
      {"USERDEFINE", "UDapproveDate", "2015.09.19", "2015/9/19"},
      {"USERDEFINE", "approvestatus_Time", "8.05.09", "8:05:09"},
      {"DownLoadImageRange", "DLImageBNum", "0", "1"},
      {"DownLoadImageRange", "DLImageBNum", "-3", "1"},
      {"DownLoadImageRange", "DLImageBNum", "4", "4"},
      {"DESCIMAGEOPTION", "ImageScale", "2.5", "2.5"},
      {"DESCIMAGEOPTION", "ImageScale", "x", "8"},
      {"PropFile2Option", "CatFileRetryCount23", "5", "5"},
  };
  for (const Row& r : rows) {
    IniDocument doc;
    // A row with no stored text sets nothing, so the key is missing.
    if (r.stored) doc.SetValue(QLatin1String(r.section), QLatin1String(r.key), QLatin1String(r.stored));
    const KeyDef* key = FindSettingKey(QLatin1String(r.section) + u'.' + QLatin1String(r.key));
    ASSERT_TRUE(key) << r.key;
    SettingsState s;
    // Only this one key is read into the default-constructed state.
    ReadSettingKey(*key, doc, s);
    EXPECT_EQ(SettingStoredText(*key, s), QLatin1String(r.readAs))
        << r.section << "." << r.key << "=" << (r.stored ? r.stored : "(missing)");
  }
}

// An empty date, one with no digits, an impossible day, and the year-month-day format with
// characters all give the fallback, and so does an hour of 25. Currency text drops trailing zeros
// and keeps the sign below one unit. 1536 prints with no exponent.
TEST(SettingValues, DatesWithoutDigitsOrEmptyGiveTheFallback) {
  const QDate fallback(2020, 1, 2);
  EXPECT_EQ(ReadDateText(QString(), fallback), fallback);
  EXPECT_EQ(ReadDateText(QStringLiteral("yesterday"), fallback), fallback);
  EXPECT_EQ(ReadDateText(QStringLiteral("2015/2/30"), fallback), fallback);
  EXPECT_EQ(ReadDateText(QStringLiteral("2015年9月19日"), fallback), fallback);
  EXPECT_EQ(ReadTimeText(QStringLiteral("25:00"), QTime(1, 2, 3)), QTime(1, 2, 3));
  EXPECT_EQ(Currency::FromRaw(-5).ToText(), QStringLiteral("-0.0005"));
  EXPECT_EQ(Currency::FromRaw(100000).ToText(), QStringLiteral("10"));
  EXPECT_EQ(FormatSingle(1536.0f), QStringLiteral("1536"));
}

// Texts are all checked before any is applied. The bad DBThreadNum keeps the valid PostalCost from
// being set, and the message names the failing key.
TEST(SettingsKeyTable, DialogTextsApplyAllOrNothing) {
  SettingsState s;
  s.USERDEFINE.PostalCost = Currency::FromWhole(5);
  const std::pair<QString, QString> bad[] = {
      {QStringLiteral("USERDEFINE.PostalCost"), QStringLiteral("7.5")},
      {QStringLiteral("UPDATAINFO.DBThreadNum"), QStringLiteral("five")},
  };
  QString message;
  EXPECT_FALSE(ApplySettingTexts(s, bad, &message));
  EXPECT_EQ(s.USERDEFINE.PostalCost, Currency::FromWhole(5));
  EXPECT_TRUE(message.contains(QStringLiteral("UPDATAINFO.DBThreadNum")));

  const std::pair<QString, QString> secret[] = {
      {QStringLiteral("OtherINFO.SaveDataType"), QStringLiteral("4")}};
  EXPECT_FALSE(ApplySettingTexts(s, secret, &message));  // no fifth package kind

  // Key names match without case. Texts are read in the form the file stores, so 7.5 becomes raw
  // 75000 and index 5 becomes EditReplace.
  const std::pair<QString, QString> good[] = {
      {QStringLiteral("USERDEFINE.PostalCost"), QStringLiteral("7.5")},
      {QStringLiteral("updatainfo.dbthreadnum"), QStringLiteral("8")},
      {QStringLiteral("PRICE.PriceOperate"), QStringLiteral("5")},
  };
  EXPECT_TRUE(ApplySettingTexts(s, good, &message));
  EXPECT_EQ(s.USERDEFINE.PostalCost, Currency::FromRaw(75000));
  EXPECT_EQ(s.UPDATAINFO.DBThreadNum, 8);
  EXPECT_EQ(s.PRICE.PriceOperate, EditReplace);
}

}  // namespace velmora

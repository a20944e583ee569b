// The data package byte for byte: each kind's header and the line of a sample item against the
// expected files, the extra columns, the forms of empty and quoted values, the Paipai picture
// columns, values that hold TABs or line breaks, and the refusal of a kind outside 0 to 3.
#include "package_fixture.h"

#include "foundation/settings/hosts.h"
#include "foundation/settings/value_maps.h"
#include "foundation/site.h"
#include "foundation/text/codec.h"

namespace velmora {

namespace {

// Fixture for the package format tests: each test gets a fresh hosts file and an empty save path
// under the app home, and PackageOf builds a package exactly as a run would.
class PackageFormatTest : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    ClearSiteCodeOverride();
    // The 1688 identification line carries the configured assistant login id.
    ASSERT_NO_FATAL_FAILURE(WriteBytes(HostsIniPath(), QByteArray("[ali]\r\nAssistantLoginId=seller01\r\n")));
    // The folder is made and any file from an earlier test removed, so every header is written to
    // a file that starts absent.
    path = AppHomeDir() + QStringLiteral("/out/save.csv");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
  }
  // Removing the hosts file keeps the assistant login from reaching tests that run after this
  // fixture.
  void TearDown() override { QFile::remove(HostsIniPath()); }

  // The header written by WritePackageHeader followed by the sample item's line.
  QByteArray PackageOf(const SettingsState& state) {
    QString message;
    EXPECT_TRUE(WritePackageHeader(state, state.OtherINFO.SaveDataType, path, message))
        << message.toStdString();
    auto record = SampleRecord(state);
    EXPECT_TRUE(BuildOutputLine(*record));
    // The header comes from the file, but the item line is appended in memory as UTF-16LE, the
    // same encoding as the header, so the result can be compared byte for byte with a fixture
    // file.
    QByteArray bytes = ReadBytes(path);
    AppendUtf16Le(bytes, record->OutputLine);
    return bytes;
  }

  // The first two bytes are the byte order mark FF FE, so they are skipped and the rest is read as
  // UTF-16 code units; for example, a 10-byte package gives (10 - 2) / 2 = 4 characters.
  static QString Text(const QByteArray& package) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(package.constData() + 2),
                              (package.size() - 2) / 2);
  }

  QString path;
};

TEST_F(PackageFormatTest, EachKindMatchesItsExpectedPackage) {
  struct Case {
    int kind;
    bool extras;
    const char* file;
  };
  // Kinds 1 and 3 appear twice, once plain and once with every extra column enabled, because each
  // has its own expected file for both forms.
  const Case cases[] = {
      {PackageTaobaoV5, false, "package_kind0.csv"}, {PackageTaobaoV4, false, "package_kind1.csv"},
      {PackagePaipai, false, "package_kind2.csv"},   {Package1688, false, "package_kind3.csv"},
      {PackageTaobaoV4, true, "package_kind1_extras.csv"},
      {Package1688, true, "package_kind3_extras.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SettingsState state = KindState(c.kind);
    if (c.extras) EnableAllExtras(state);
    const QByteArray expected = ReadBytes(PackageFixturePath(QString::fromLatin1(c.file)));
    // An unreadable fixture would give an empty expectation, so the test stops here instead of
    // comparing against nothing.
    ASSERT_FALSE(expected.isEmpty());
    const QByteArray actual = PackageOf(state);
    // On a mismatch, both packages are printed as text, which is easier to read than raw UTF-16
    // bytes.
    EXPECT_EQ(actual, expected) << Text(actual).toStdString() << "\n---\n"
                                << Text(expected).toStdString();
  }
}

TEST_F(PackageFormatTest, LineHasTheKindsColumnCount) {
  // With no extra and no TAB in a value: V5 62 TABs, V4 71 (the closing TAB included), Paipai
  // 46 (four inside the picture value), 1688 24.
  const int tabs[] = {62, 71, 46, 24};
  for (int kind = 0; kind <= 3; ++kind) {
    SCOPED_TRACE(kind);
    auto record = NewRecord(KindState(kind));
    // ResetDetailVar gives the record its empty values, so no value holds a TAB and the count
    // shows only the separators.
    ASSERT_TRUE(ResetDetailVar(*record));
    ASSERT_TRUE(BuildOutputLine(*record));
    EXPECT_EQ(record->OutputLine.count(u'\t'), tabs[kind]);
    EXPECT_TRUE(record->OutputLine.endsWith(QStringLiteral("\r\n")));
    // Together with the check above, this means the single line break is the closing CRLF.
    EXPECT_EQ(record->OutputLine.count(u'\n'), 1);
  }
}

TEST_F(PackageFormatTest, EmptyValuesAndQuoting) {
  auto record = NewRecord(KindState(PackageTaobaoV5));
  record->subtitle = QStringLiteral("a\"b");
  worker->RowItemName = QStringLiteral("x\"y");
  ASSERT_TRUE(BuildOutputLine(*record));
  const QStringList fields = record->OutputLine.chopped(2).split(u'\t');
  // Chopping the CRLF leaves 62 TABs, which split into 63 fields.
  ASSERT_EQ(fields.size(), 63);
  // The title comes from the worker's row name, not from the record.
  EXPECT_EQ(fields[0], QStringLiteral("\"x\"\"y\""));   // title: doubled by the writer
  EXPECT_EQ(fields[1], QString());                      // raw and empty
  EXPECT_EQ(fields[2], QStringLiteral("\"\""));         // quoted and empty
  EXPECT_EQ(fields[57], QStringLiteral("\"a\"\"b\""));  // subtitle: doubled
}

TEST_F(PackageFormatTest, TabsAndLineBreaksInsideValuesKeepTheColumns) {
  for (int kind = 0; kind <= 3; ++kind) {
    SCOPED_TRACE(kind);
    SettingsState state = KindState(kind);
    EnableAllExtras(state);
    auto clean = SampleRecord(state);
    ASSERT_TRUE(BuildOutputLine(*clean));
    auto dirty = SampleRecord(state);
    // Each CR, LF and TAB inside a value becomes one space: "\r\n" becomes two spaces and "\n"
    // becomes one, which gives the text checked below.
    dirty->description = QStringLiteral("<p>a</p>\r\n<p>\tb</p>\n");
    dirty->price = QStringLiteral("12\t.5");
    worker->RowItemName = QStringLiteral("T\r\n2");
    worker->SellerNick = QStringLiteral("sh\top");
    ASSERT_TRUE(BuildOutputLine(*dirty));
    EXPECT_EQ(dirty->OutputLine.count(u'\t'), clean->OutputLine.count(u'\t'));
    EXPECT_EQ(dirty->OutputLine.count(u'\n'), 1);
    // The only CR left is the one in the closing CRLF.
    EXPECT_EQ(dirty->OutputLine.count(u'\r'), 1);
    EXPECT_TRUE(dirty->OutputLine.contains(QStringLiteral("<p>a</p>  <p> b</p> ")));
    EXPECT_TRUE(dirty->OutputLine.contains(QStringLiteral("\"sh op\"")));
  }
}

TEST_F(PackageFormatTest, PaipaiPictureValueFillsExactlyFiveColumns) {
  struct Case {
    const char16_t* picture;
    const char16_t* columns;
  };
  // An empty picture value becomes five empty quoted columns, two pictures get three empty ones
  // added, and seven are cut to the first five.
  const Case cases[] = {
      {u"", u"\"\"\t\"\"\t\"\"\t\"\"\t\"\""},
      {u"\"a.jpg\"\t\"b.jpg\"", u"\"a.jpg\"\t\"b.jpg\"\t\"\"\t\"\"\t\"\""},
      {u"\"1.jpg\"\t\"2.jpg\"\t\"3.jpg\"\t\"4.jpg\"\t\"5.jpg\"\t\"6.jpg\"\t\"7.jpg\"",
       u"\"1.jpg\"\t\"2.jpg\"\t\"3.jpg\"\t\"4.jpg\"\t\"5.jpg\""},
  };
  for (const Case& c : cases) {
    auto record = NewRecord(KindState(PackagePaipai));
    record->picture = QString::fromUtf16(c.picture);
    record->description = QStringLiteral("D");
    ASSERT_TRUE(BuildOutputLine(*record));
    // Padding or cutting keeps the Paipai line at 46 TABs whatever the number of pictures.
    EXPECT_EQ(record->OutputLine.count(u'\t'), 46);
    // The description must come right after the fifth picture column, which shows that nothing
    // extra leaked in between.
    EXPECT_TRUE(record->OutputLine.contains(QString::fromUtf16(c.columns) +
                                            QStringLiteral("\t\"D\"")))
        << record->OutputLine.toStdString();
  }
}

TEST_F(PackageFormatTest, ExtraColumnsInOrderAndTheirHeaderWords) {
  SettingsState state = KindState(PackageTaobaoV5);
  // With no extra enabled, there is not even a leading TAB.
  EXPECT_EQ(PackageExtraColumns(state), QString());
  EnableAllExtras(state);
  EXPECT_EQ(PackageExtraColumns(state),
            QStringLiteral("\t商品链接\t月销量\t促销价\t店铺电话"));
  // With UDPrice 1 the second price column is headed 市场价 instead of 促销价.
  state.USERDEFINE.UDPrice = 1;  // the main price is the promotion price: the extra is the other
  EXPECT_EQ(PackageExtraColumns(state),
            QStringLiteral("\t商品链接\t月销量\t市场价\t店铺电话"));

  // Link 1 is the address of the first attempt, 2 the current one, others an empty pair.
  const struct {
    int link;
    const char16_t* value;
  } links[] = {{1, u"\t\"https://www.amazon.cn/dp/B01\""},
               {2, u"\t\"https://www.amazon.cn/dp/B02\""},
               {3, u"\t\"\""}};
  for (const auto& l : links) {
    SettingsState only = KindState(PackageTaobaoV5);
    only.AddDEFINE.BabyLink_Add = l.link;
    // Only the link extra is enabled here, so the whole extra value is that one column with its
    // leading TAB.
    EXPECT_EQ(PackageExtraValues(*SampleRecord(only)), QString::fromUtf16(l.value));
  }
  // An item without a sold count shows 0; a second price in its shortest form.
  SettingsState counts = KindState(PackageTaobaoV5);
  counts.AddDEFINE.SellOut_Add = 1;
  counts.AddDEFINE.BabyPrice_Add = 1;
  auto record = NewRecord(counts);
  record->SecondPrice = Currency::FromRaw(1000000);
  // A raw currency value of 1000000 is written as 100, with no decimal part.
  EXPECT_EQ(PackageExtraValues(*record), QStringLiteral("\t0\t100"));
}

TEST_F(PackageFormatTest, KindOutsideTheFourIsRefusedAndNothingWritten) {
  // The existing content "keep" shows whether the refused header touched the file.
  ASSERT_NO_FATAL_FAILURE(WriteBytes(path, QByteArray("keep")));
  QString message;
  EXPECT_FALSE(WritePackageHeader(KindState(kInvalidPackageKind), kInvalidPackageKind, path,
                                  message));
  QString expected;
  // The refusal message must be the same text that the run check gives for that kind.
  CheckPackageKindForRun(kInvalidPackageKind, &expected);
  EXPECT_EQ(message, expected);
  EXPECT_EQ(ReadBytes(path), QByteArray("keep"));
  // Kind 7 is also outside 0 to 3, so its header text is empty.
  EXPECT_EQ(PackageHeaderText(KindState(0), 7), QString());
}

TEST_F(PackageFormatTest, HeaderReplacesTheFileAndReportsAFailure) {
  // 5000 bytes of old content must be replaced, not appended to: afterwards the file holds only
  // the BOM and the header.
  ASSERT_NO_FATAL_FAILURE(WriteBytes(path, QByteArray(5000, 'x')));
  QString message;
  ASSERT_TRUE(WritePackageHeader(KindState(PackageTaobaoV4), PackageTaobaoV4, path, message));
  QByteArray expected("\xFF\xFE", 2);
  AppendUtf16Le(expected, PackageHeaderText(KindState(PackageTaobaoV4), PackageTaobaoV4));
  EXPECT_EQ(ReadBytes(path), expected);

  // A folder that does not exist makes the write fail, and the failure must come with a message.
  const QString missing = AppHomeDir() + QStringLiteral("/no/such/folder/save.csv");
  EXPECT_FALSE(WritePackageHeader(KindState(PackageTaobaoV4), PackageTaobaoV4, missing, message));
  EXPECT_FALSE(message.isEmpty());
}

TEST_F(PackageFormatTest, ImageExtensionByKind) {
  // Kind 4 is outside the four package kinds, so it has no picture extension.
  const char* const expected[] = {".tbi", ".tbi", ".jpg", ".ali", ""};
  for (int kind = 0; kind <= 4; ++kind) {
    EXPECT_EQ(PackageImageExt(kind), QString::fromLatin1(expected[kind])) << kind;
  }
}

}  // namespace

}  // namespace velmora

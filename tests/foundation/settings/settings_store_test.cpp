// The settings store on real files: the GBK fixture read as written and saved byte for byte
// outside the keys written, the selectors, list files, failing sections, saves that stop at a failing file,
// the private file mode and the snapshot the workers read.
#include "foundation/settings/catalog_files.h"
#include "foundation/settings/ini_file.h"
#include "foundation/settings/key_table.h"
#include "foundation/settings/settings_store.h"
#include "foundation/settings/value_maps.h"
#include "foundation/text/codec.h"
#include "settings_test_util.h"

#include <QDateTime>
#include <QTextStream>

#include <atomic>
#include <set>
#include <thread>
#include <sys/stat.h>
#include <utime.h>

namespace velmora {

namespace {
QString IniPath() { return SettingsIniPath(false); }
QString ListPath(const char* name) { return SettingsFolder(false) + u'/' + QLatin1String(name); }

void InstallFixture() {
  const QByteArray bytes = ReadBytes(FixturePath(QStringLiteral("settings_gbk.ini")));
  ASSERT_FALSE(bytes.isEmpty());
  ASSERT_NO_FATAL_FAILURE(WriteBytes(IniPath(), bytes));
}

// The file's lines with their line ends.
QList<QByteArray> Lines(const QByteArray& bytes) {
  QList<QByteArray> lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      lines.append(bytes.mid(start, i + 1 - start));
      start = i + 1;
    }
  }
  if (start < bytes.size()) lines.append(bytes.mid(start));
  return lines;
}

// section/key names (folded) of every key a selector-0 save writes.
std::set<QString> WrittenNames() {
  std::set<QString> names;
  for (const KeyDef& k : SettingsKeys())
    if (k.Writable())
      names.insert(FoldIniName(QLatin1String(k.writeSection)) + u'/' +
                   FoldIniName(QLatin1String(k.writeKey)));
  return names;
}

// Drops the lines of written keys and the section heads the save added.
std::vector<std::string> Untouched(const QByteArray& bytes, const std::set<QString>& written,
                                   const std::set<QString>& keepHeads) {
  std::vector<std::string> out;
  QString section;
  for (const QByteArray& raw : Lines(bytes)) {
    const QString line = GbkToText(raw).trimmed();
    if (line.startsWith(u'[') && line.contains(u']')) {
      section = FoldIniName(line.mid(1, line.indexOf(u']') - 1));
      if (!keepHeads.count(section)) continue;
    } else if (line.contains(u'=') && !line.startsWith(u';') &&
               written.count(section + u'/' + FoldIniName(line.left(line.indexOf(u'='))))) {
      continue;
    }
    out.push_back(raw.toStdString());
  }
  return out;
}

std::set<QString> SectionHeads(const QByteArray& bytes) {
  std::set<QString> heads;
  for (const QByteArray& raw : Lines(bytes)) {
    const QString line = GbkToText(raw).trimmed();
    if (line.startsWith(u'[') && line.contains(u']'))
      heads.insert(FoldIniName(line.mid(1, line.indexOf(u']') - 1)));
  }
  return heads;
}
}  // namespace

TEST_F(SettingsTest, GbkFixtureReadsAsThePartsSay) {
  OverrideSiteCodeForTests(SiteAmazon);
  ASSERT_NO_FATAL_FAILURE(InstallFixture());
  SettingsStore store;
  ASSERT_TRUE(store.ReadParam(0)) << store.LastError().toStdString();
  const SettingsState& s = *store.Snapshot();
  EXPECT_EQ(s.UPDATAINFO.PageTimeout, 30);           // padded, lower-case section and key
  EXPECT_EQ(s.UPDATAINFO.ImageTimeout, 32);          // 0x20
  EXPECT_EQ(s.UPDATAINFO.DownMessage, 1);            // read although never written
  EXPECT_FALSE(s.UPDATAINFO.MessAll);
  EXPECT_EQ(s.UPDATAINFO.DBThreadNum, 7);            // the first of two wins
  EXPECT_EQ(s.UPDATAINFO.DownLoadImageMode, 7);      // 12 means no main image
  EXPECT_TRUE(s.UPDATAINFO.IsSalePros);              // 2 is true
  EXPECT_TRUE(s.UPDATAINFO.Isproperty);              // a word gives the default
  EXPECT_EQ(s.SAVEFILE.SaveFilePath, QStringLiteral("  D:\\数据\\商品 "));
  EXPECT_EQ(s.SAVEFILE.UDKeyWord, QStringLiteral("连衣裙"));
  EXPECT_EQ(s.RENAMEIMAGE.ImageMulSeparate, 2);     // the writer's "RENAMEimage/imageMulSeparate"
  EXPECT_FALSE(s.RENAMEIMAGE.ImageFirstOrgin);
  EXPECT_EQ(s.SALENUMBER.SaleNumber, 30);            // the reader asks for "SaleNumber "
  EXPECT_EQ(s.SALENUMBER.SaleNumberOperate, EditReplace);
  EXPECT_TRUE(s.RENAMEBABYTITLE.BabyTitlecharReplace);
  EXPECT_TRUE(s.SALEIMAGEFAI.SImage3Sel);            // written "Simage3Sel"
  EXPECT_EQ(s.SockMonitor.LoginCookie.size(), 3000); // no 2,047-character cut
  EXPECT_TRUE(s.SockMonitor.LoginCookie.endsWith(QStringLiteral("c0374=x;")));
  EXPECT_EQ(s.OtherINFO.SaveDataType, kInvalidPackageKind);
  EXPECT_EQ(s.USERDEFINE.PostalCost, Currency::FromRaw(125000));
  EXPECT_EQ(s.USERDEFINE.UDapproveDate, QDate(2015, 9, 19));
  EXPECT_EQ(s.DownLoadImageRange.DLImageBNum, 1);
  EXPECT_EQ(s.DownLoadImageRange.DLImageENum, 4);
  // keys the fixture lacks take their defaults
  EXPECT_EQ(s.UPDATAINFO.EndPage, 100000);
  EXPECT_EQ(s.LOGOIMAGEFAI.LMyImageSize1, 300);
  EXPECT_TRUE(s.DownLoadImageType.none && s.DeleteImageProperty_Wap.background);
}

TEST_F(SettingsTest, GbkFixtureSurvivesASaveByteForByteOutsideTheKeysWritten) {
  OverrideSiteCodeForTests(SiteAmazon);
  ASSERT_NO_FATAL_FAILURE(InstallFixture());
  const QByteArray before = ReadBytes(IniPath());
  SettingsStore store;
  ASSERT_TRUE(store.ReadParam(0));

  // one section: only its changed line differs
  ASSERT_TRUE(store.SaveParam(3));
  QByteArray expected = before;
  expected.replace(TextToGbk(QStringLiteral("UDKeyWord='连衣裙'")),
                   TextToGbk(QStringLiteral("UDKeyWord=连衣裙")));
  EXPECT_EQ(ReadBytes(IniPath()), expected);

  // every section: the lines of unknown keys, comments, duplicates and undecodable bytes stay
  ASSERT_TRUE(store.SaveParam(0));
  const QByteArray after = ReadBytes(IniPath());
  const std::set<QString> written = WrittenNames();
  const std::set<QString> heads = SectionHeads(before);
  std::vector<std::string> kept = Untouched(before, written, heads);
  kept.back() += "\r\n";  // the last line gets its line end when sections are added after it
  EXPECT_EQ(Untouched(after, written, heads), kept);
  EXPECT_TRUE(after.contains("raw=\x81\x20\xff end\r\n"));
  EXPECT_TRUE(after.contains("SaveDataType=9\r\n"));  // kind 4 is not written back
  EXPECT_TRUE(after.contains("DBThreadNum=9\r\n"));   // the second duplicate is untouched
  EXPECT_FALSE(after.contains("\r\nDownMessage=0"));

  // and it reads back the same values
  SettingsStore again;
  ASSERT_TRUE(again.ReadParam(0));
  EXPECT_EQ(*again.Snapshot(), *store.Snapshot());

  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(IniPath()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SettingsTest, NoFileReadsDefaultsAndCreatesNothing) {
  SettingsStore store;
  EXPECT_TRUE(store.ReadParam(0));
  EXPECT_FALSE(QFileInfo::exists(SettingsFolder(false)));
  EXPECT_EQ(store.Snapshot()->UPDATAINFO.PageTimeout, 60);
  EXPECT_EQ(store.Snapshot()->PLAYSOUND.SoundPath, QStringLiteral("C:\\Windows\\Media\\Tada.wav"));
  EXPECT_EQ(store.Snapshot()->SAVEFILE.SaveFilePath, QDir::currentPath());
}

TEST_F(SettingsTest, EmptySelectorsDoNothing) {
  ASSERT_NO_FATAL_FAILURE(InstallFixture());
  const QByteArray before = ReadBytes(IniPath());
  SettingsStore store;
  const SettingsState initial = *store.Snapshot();
  for (int selector : {1, 31, 61, 255}) {
    EXPECT_TRUE(store.ReadParam(selector)) << selector;
    EXPECT_TRUE(store.SaveParam(selector)) << selector;
  }
  EXPECT_EQ(*store.Snapshot(), initial);
  EXPECT_EQ(ReadBytes(IniPath()), before);
}

TEST_F(SettingsTest, SingleSelectorsWriteTheirOwnKeys) {
  SettingsStore store;
  ASSERT_TRUE(store.ReadParam(0));
  SettingsState edited = *store.Snapshot();
  edited.OtherINFO.SaveDataType = 3;
  edited.USERDEFINE.UDValiDate = 4;
  edited.CLOSEINFO.MinWhenClose = true;
  edited.UPDATAINFO.PageTimeout = 33;
  ASSERT_TRUE(store.SaveParam(38, edited));
  IniFile file;
  ASSERT_TRUE(file.Load(IniPath(), nullptr));
  EXPECT_EQ(file.Doc().Value(QStringLiteral("OtherINFO"), QStringLiteral("SaveDataType")),
            QStringLiteral("3"));
  EXPECT_EQ(file.Doc().Value(QStringLiteral("USERDEFINE"), QStringLiteral("UDValiDate")),
            QStringLiteral("4"));
  EXPECT_FALSE(file.Doc().Value(QStringLiteral("CLOSEINFO"), QStringLiteral("MinWhenClose")));
  EXPECT_FALSE(file.Doc().Value(QStringLiteral("UPDATAINFO"), QStringLiteral("PageTimeout")));
  // only the selector's values became current
  EXPECT_EQ(store.Snapshot()->OtherINFO.SaveDataType, 3);
  EXPECT_EQ(store.Snapshot()->USERDEFINE.UDValiDate, 4);
  EXPECT_FALSE(store.Snapshot()->CLOSEINFO.MinWhenClose);
  EXPECT_EQ(store.Snapshot()->UPDATAINFO.PageTimeout, 60);

  // UPDATAINFO is written only with every section
  ASSERT_TRUE(store.SaveParam(0, edited));
  ASSERT_TRUE(file.Load(IniPath(), nullptr));
  EXPECT_EQ(file.Doc().Value(QStringLiteral("UPDATAINFO"), QStringLiteral("PageTimeout")),
            QStringLiteral("33"));
  EXPECT_FALSE(file.Doc().Value(QStringLiteral("UPDATAINFO"), QStringLiteral("DownMessage")));
  EXPECT_EQ(file.Doc().Value(QStringLiteral("CLOSEINFO"), QStringLiteral("MinWhenClose")),
            QStringLiteral("1"));
}

TEST_F(SettingsTest, ListFilesOfASection) {
  SettingsStore store;
  SettingsState edited = *store.Snapshot();
  // an empty list creates no file
  ASSERT_TRUE(store.SaveParam(13, edited));
  EXPECT_FALSE(QFileInfo::exists(ListPath("PriceFilterList.txt")));

  edited.PriceFilterList = QStringList{QStringLiteral("item.htm?id=1"), QStringLiteral("店铺")};
  ASSERT_TRUE(store.SaveParam(13, edited));
  EXPECT_EQ(ReadBytes(ListPath("PriceFilterList.txt")),
            TextToGbk(QStringLiteral("item.htm?id=1\r\n店铺\r\n")));

  ASSERT_NO_FATAL_FAILURE(WriteBytes(ListPath("PriceFilterList.txt"), TextToGbk(QStringLiteral("a\r\nb\nc"))));
  ASSERT_TRUE(store.ReadParam(13));
  EXPECT_EQ(store.Snapshot()->PriceFilterList,
            (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));

  // an empty list empties an existing file
  edited.PriceFilterList.clear();
  ASSERT_TRUE(store.SaveParam(13, edited));
  EXPECT_TRUE(QFileInfo::exists(ListPath("PriceFilterList.txt")));
  EXPECT_EQ(ReadBytes(ListPath("PriceFilterList.txt")), QByteArray());

  // a list-only selector touches no key
  edited.AddressList = QStringList{QStringLiteral("https://shop.example/dp/B0")};
  ASSERT_TRUE(store.SaveParam(18, edited));
  EXPECT_EQ(store.Snapshot()->AddressList, edited.AddressList);
}

TEST_F(SettingsTest, AFailingSectionStopsTheReadOfTheLaterSections) {
  // selector 13 (PRICE) is read before 39 (RENAMEIMAGE); its list file cannot be read
  IniDocument doc;
  doc.SetValue(QStringLiteral("PRICE"), QStringLiteral("PriceRange"), QStringLiteral("1"));
  doc.SetValue(QStringLiteral("SAVEFILE"), QStringLiteral("UDKeyWord"), QStringLiteral("kw"));
  doc.SetValue(QStringLiteral("RENAMEIMAGE"), QStringLiteral("ImageNominate"), QStringLiteral("4"));
  ASSERT_NO_FATAL_FAILURE(WriteBytes(IniPath(), doc.Serialize()));
  QDir().mkpath(ListPath("PriceFilterList.txt"));

  SettingsStore store;
  EXPECT_FALSE(store.ReadParam(0));
  EXPECT_FALSE(store.LastError().isEmpty());
  const SettingsState& s = *store.Snapshot();
  EXPECT_EQ(s.SAVEFILE.UDKeyWord, QStringLiteral("kw"));  // read before the failure
  EXPECT_EQ(s.PRICE.PriceRange, 1);                      // the failing section's keys stay
  EXPECT_EQ(s.RENAMEIMAGE.ImageNominate, 0);             // never read: still the initial zero
  EXPECT_EQ(s.PROPSOPT.AttrVersion, 0);
  EXPECT_TRUE(s.DESCIMAGEOPTION.ImageScale == 0.0f);
}

// A list file that cannot be replaced stops the save there: the sections written before it keep
// what they wrote (its own section's keys too, which come before its lists), the later ones are
// not written; the values the dialog saved are the ones the program goes on with.
TEST_F(SettingsTest, AFailingListFileStopsTheSaveAfterTheSectionsBeforeIt) {
  SettingsStore store;
  ASSERT_TRUE(store.ReadParam(0));
  ASSERT_TRUE(store.SaveParam(0));
  const SettingsState current = *store.Snapshot();

  SettingsState edited = current;
  edited.UPDATAINFO.PageTimeout = 99;                           // written first
  edited.PRICE.PriceRange = 1;                                  // the failing section's key
  edited.PriceFilterList = QStringList{QStringLiteral("x")};    // cannot be replaced
  edited.AddressList = QStringList{QStringLiteral("https://shop.example/dp/B1")};  // written later
  edited.RENAMEIMAGE.ImageNominate = 4;                         // written later
  QDir().mkpath(ListPath("PriceFilterList.txt"));
  EXPECT_FALSE(store.SaveParam(0, edited));
  EXPECT_FALSE(store.LastError().isEmpty());
  EXPECT_EQ(*store.Snapshot(), edited);

  QDir(ListPath("PriceFilterList.txt")).removeRecursively();
  SettingsStore reader;
  ASSERT_TRUE(reader.ReadParam(0));
  const SettingsState& s = *reader.Snapshot();
  EXPECT_EQ(s.UPDATAINFO.PageTimeout, 99);
  EXPECT_EQ(s.PRICE.PriceRange, 1);
  EXPECT_TRUE(s.PriceFilterList.isEmpty());
  EXPECT_EQ(s.RENAMEIMAGE.ImageNominate, current.RENAMEIMAGE.ImageNominate);
  EXPECT_FALSE(QFileInfo::exists(ListPath("AddressList.txt")));

  // an unreadable settings file is never overwritten with defaults
  ASSERT_TRUE(QFile::remove(IniPath()));
  QDir().mkpath(IniPath());
  EXPECT_FALSE(store.ReadParam(0));
  EXPECT_FALSE(store.SaveParam(3));
  EXPECT_TRUE(QFileInfo(IniPath()).isDir());
}

// The list-only selectors (the shop address history, the alias, character and sale-type lists)
// keep their lists whatever the settings file is: they neither read nor write it.
const struct ListOnlySelector {
  int selector;
  const char* file;
  QStringList SettingsState::*list;
} kListOnlySelectors[] = {
    {18, "AddressList.txt", &SettingsState::AddressList},
    {19, "DeleteAlias.txt", &SettingsState::DeleteAliasList},
    {20, "DeleteSpecialChar.txt", &SettingsState::DeleteSpecialCharList},
    {21, "DeleteSaleType.txt", &SettingsState::DeleteSaleTypeList},
};

TEST_F(SettingsTest, ListOnlySelectorsTouchOnlyTheirListFile) {
  const auto& lists = kListOnlySelectors;
  ASSERT_NO_FATAL_FAILURE(InstallFixture());
  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(IniPath()).constData(), &before), 0);
  for (const bool unreadable : {false, true}) {
    if (unreadable) {
      // A settings file that cannot be read or replaced.
      ASSERT_TRUE(QFile::remove(IniPath()));
      ASSERT_TRUE(QDir().mkpath(IniPath()));
    }
    for (const auto& l : lists) {
      SCOPED_TRACE(testing::Message() << l.file << (unreadable ? ", settings file unreadable" : ""));
      SettingsStore store;
      SettingsState edited = *store.Snapshot();
      edited.*l.list = QStringList{QStringLiteral("https://shop.example/癨/") + QString::number(l.selector)};
      EXPECT_TRUE(store.SaveParam(l.selector, edited)) << store.LastError().toStdString();
      EXPECT_EQ(ReadBytes(ListPath(l.file)), TextToGbk((edited.*l.list).first() + QStringLiteral("\r\n")));

      SettingsStore reader;
      EXPECT_TRUE(reader.ReadParam(l.selector)) << reader.LastError().toStdString();
      EXPECT_EQ((*reader.Snapshot()).*l.list, edited.*l.list);
    }
    if (!unreadable) {
      // Not even rewritten with the same bytes.
      struct stat after {};
      ASSERT_EQ(::stat(QFile::encodeName(IniPath()).constData(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
  }
  EXPECT_TRUE(QFileInfo(IniPath()).isDir());
}

// A list-only read or save is its list file and nothing else: no settings folder or file made by
// a read, a missing list read as empty, an empty list never creating a file but emptying one,
// hard text kept line by line, the other values of the store as they were.
TEST_F(SettingsTest, ListOnlySelectorsReadAndSaveTheirListAlone) {
  const QStringList hard{QStringLiteral("癨瞺鏱 {店}"), QStringLiteral("Acme™ 😀"), QStringLiteral("https://shop.example/a?b=1")};
  for (const auto& l : kListOnlySelectors) {
    SCOPED_TRACE(l.file);
    QDir(SettingsFolder(false)).removeRecursively();
    SettingsStore store;
    SettingsState stale = *store.Snapshot();
    stale.*l.list = QStringList{QStringLiteral("旧")};
    stale.UPDATAINFO.Isproperty = !stale.UPDATAINFO.Isproperty;
    store.Publish(stale);

    EXPECT_TRUE(store.ReadParam(l.selector)) << store.LastError().toStdString();
    EXPECT_TRUE(((*store.Snapshot()).*l.list).isEmpty()) << "a missing list file reads as an empty list";
    EXPECT_EQ(store.Snapshot()->UPDATAINFO.Isproperty, stale.UPDATAINFO.Isproperty);
    EXPECT_FALSE(QFileInfo::exists(SettingsFolder(false))) << "reading creates nothing";

    SettingsState edited = *store.Snapshot();
    edited.UPDATAINFO.Isproperty = !edited.UPDATAINFO.Isproperty;
    EXPECT_TRUE(store.SaveParam(l.selector, edited)) << store.LastError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(ListPath(l.file))) << "an empty list creates no file";
    EXPECT_FALSE(QFileInfo::exists(IniPath()));
    EXPECT_EQ(store.Snapshot()->UPDATAINFO.Isproperty, stale.UPDATAINFO.Isproperty) << "only the list is saved";

    edited.*l.list = hard;
    EXPECT_TRUE(store.SaveParam(l.selector, edited)) << store.LastError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(IniPath()));
    SettingsStore reader;
    EXPECT_TRUE(reader.ReadParam(l.selector)) << reader.LastError().toStdString();
    EXPECT_EQ((*reader.Snapshot()).*l.list, hard);

    edited.*l.list = QStringList();
    EXPECT_TRUE(store.SaveParam(l.selector, edited)) << store.LastError().toStdString();
    EXPECT_TRUE(QFileInfo(ListPath(l.file)).isFile());
    EXPECT_EQ(QFileInfo(ListPath(l.file)).size(), 0) << "an empty list empties the file";

    // A list file that cannot be read or written fails its selector alone.
    ASSERT_TRUE(QFile::remove(ListPath(l.file)));
    ASSERT_TRUE(QDir().mkpath(ListPath(l.file)));
    edited.*l.list = hard;
    EXPECT_FALSE(store.SaveParam(l.selector, edited));
    EXPECT_FALSE(store.ReadParam(l.selector));
    EXPECT_FALSE(QFileInfo::exists(IniPath()));
  }
}

// In the full save and read the list-only sections stand in their places: a list file of theirs
// that fails stops the sections after it and keeps the ones before.
TEST_F(SettingsTest, AFailingListOnlySectionStopsTheFullSaveAndReadInItsPlace) {
  SettingsStore store;
  ASSERT_TRUE(store.ReadParam(0));
  ASSERT_TRUE(store.SaveParam(0));
  const SettingsState current = *store.Snapshot();

  SettingsState edited = current;
  edited.PROPSOPT.AttrVersion = current.PROPSOPT.AttrVersion + 7;              // written before
  edited.DeleteAliasList = QStringList{QStringLiteral("别名癨")};               // cannot be replaced
  edited.DeleteSpecialCharList = QStringList{QStringLiteral("™")};              // written after
  edited.LOGOORDEROPTION.LogoOrderSelect = current.LOGOORDEROPTION.LogoOrderSelect + 1;  // after
  ASSERT_TRUE(QDir().mkpath(ListPath("DeleteAlias.txt")));
  EXPECT_FALSE(store.SaveParam(0, edited));

  SettingsStore reader;
  SettingsState before = *reader.Snapshot();
  before.DeleteSpecialCharList = QStringList{QStringLiteral("kept")};
  before.LOGOORDEROPTION.LogoOrderSelect = 42;
  reader.Publish(before);
  EXPECT_FALSE(reader.ReadParam(0));
  const SettingsState& s = *reader.Snapshot();
  EXPECT_EQ(s.PROPSOPT.AttrVersion, edited.PROPSOPT.AttrVersion);
  EXPECT_EQ(s.DeleteSpecialCharList, QStringList{QStringLiteral("kept")}) << "read after the failing list";
  EXPECT_EQ(s.LOGOORDEROPTION.LogoOrderSelect, 42);
  EXPECT_FALSE(QFileInfo::exists(ListPath("DeleteSpecialChar.txt")));

  QDir(ListPath("DeleteAlias.txt")).removeRecursively();
  SettingsStore fresh;
  ASSERT_TRUE(fresh.ReadParam(0));
  EXPECT_EQ(fresh.Snapshot()->LOGOORDEROPTION.LogoOrderSelect, current.LOGOORDEROPTION.LogoOrderSelect);
  EXPECT_TRUE(fresh.Snapshot()->DeleteSpecialCharList.isEmpty());
}

TEST_F(SettingsTest, WorkersKeepTheirSnapshotAcrossASave) {
  SettingsStore store;
  ASSERT_TRUE(store.ReadParam(0));
  const std::shared_ptr<const SettingsState> worker = store.Snapshot();
  SettingsState edited = *worker;
  edited.UPDATAINFO.DBThreadNum = 12;
  edited.SockMonitor.LoginCookie = QStringLiteral("a=1");
  ASSERT_TRUE(store.SaveParam(0, edited));
  EXPECT_EQ(worker->UPDATAINFO.DBThreadNum, 5);
  EXPECT_TRUE(worker->SockMonitor.LoginCookie.isEmpty());
  EXPECT_EQ(store.Snapshot()->UPDATAINFO.DBThreadNum, 12);
}

TEST_F(SettingsTest, SnapshotsAreSafeToTakeWhileTheGuiPublishes) {
  SettingsStore store;
  SettingsState next;
  next.SAVEFILE.UDKeyWord = QStringLiteral("0");
  store.Publish(next);
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i)
    workers.emplace_back([&] {
      while (!done.load()) {
        const std::shared_ptr<const SettingsState> s = store.Snapshot();
        // each published state keeps the two values in step
        if (s->UPDATAINFO.DBThreadNum != s->UPDATAINFO.DBListThreadNum ||
            s->SAVEFILE.UDKeyWord != QString::number(s->UPDATAINFO.DBThreadNum))
          ++torn;
      }
    });
  for (int n = 1; n <= 300; ++n) {
    next.UPDATAINFO.DBThreadNum = next.UPDATAINFO.DBListThreadNum = n;
    next.SAVEFILE.UDKeyWord = QString::number(n);
    store.Publish(next);
  }
  done = true;
  for (std::thread& t : workers) t.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(store.Snapshot()->UPDATAINFO.DBThreadNum, 300);
}

TEST_F(SettingsTest, CatalogFiles) {
  const QString path = CatalogFilePath(QStringLiteral("50010850"));
  EXPECT_TRUE(QFileInfo(AppHomeDir() + QStringLiteral("/ItemCatalog")).isDir());
  EXPECT_EQ(path, AppHomeDir() + QStringLiteral("/ItemCatalog/50010850.htm"));
  for (const char* bad : {"", "../x", "12/3", "1a", "１２"})
    EXPECT_TRUE(CatalogFilePath(QString::fromUtf8(bad)).isEmpty()) << bad;

  QString error;
  QByteArray data("stale");
  EXPECT_FALSE(ReadCatalogFile(path, error, data));
  EXPECT_TRUE(data.isEmpty());
  EXPECT_TRUE(error.startsWith(QStringLiteral("读取") + ItemWord() + QStringLiteral("属性文件失败: ")));

  ASSERT_NO_FATAL_FAILURE(WriteBytes(path, QByteArray("props={\x81\x82};")));
  error.clear();
  ASSERT_TRUE(ReadCatalogFile(path, error, data));
  EXPECT_EQ(data, QByteArray("props={\x81\x82};"));
  EXPECT_TRUE(error.isEmpty());

  EXPECT_TRUE(FileOlderThanDay(AppHomeDir() + QStringLiteral("/ItemCatalog/none.htm")));
  auto age = [&](int hours) {
    struct utimbuf times {};
    times.actime = times.modtime = time_t(QDateTime::currentSecsSinceEpoch() - hours * 3600);
    ::utime(QFile::encodeName(path).constData(), &times);
    return FileOlderThanDay(path);
  };
  EXPECT_FALSE(age(23));
  EXPECT_TRUE(age(24));
}

TEST_F(SettingsTest, ReadListenersHearEveryReadThatReplacedValues) {
  SettingsStore store;
  int heard = 0;
  const int id = store.AddReadListener([&] {
    ++heard;
    EXPECT_EQ(store.Snapshot()->SAVEFILE.UDKeyWord, QStringLiteral("k")) << "after the values are in";
  });
  ASSERT_NO_FATAL_FAILURE(WriteBytes(IniPath(), "[SAVEFILE]\r\nUDKeyWord=k\r\n"));
  ASSERT_TRUE(store.ReadParam(0));
  ASSERT_TRUE(store.ReadParam(3));
  EXPECT_EQ(heard, 2);
  store.RemoveReadListener(id);
  ASSERT_TRUE(store.ReadParam(0));
  EXPECT_EQ(heard, 2);
}

}  // namespace velmora

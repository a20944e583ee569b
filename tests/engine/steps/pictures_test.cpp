// The picture step: size suffixes and sized addresses of every site, the user's picture order,
// and Amazon items whose pictures come from the fixture server: names, sizes tried in order with
// retries, re-encoding, failing pictures, Paipai padding, the copy for the description and the
// item folder that the image table decides about.
#include "desc_image_fixture.h"

#include "runtime/record/detail_var.h"
#include "engine/steps/pictures.h"
#include "engine/package/package_writer.h"
#include "foundation/settings/settings_store.h"
#include "tests/support/fixture_server.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>

namespace velmora {

namespace {

TEST(PictureAddresses, StripAndSizeBySite) {
  struct Case {
    int site;
    const char* found;
    const char* stripped;
    const char* number;
    const char* sized;
  } cases[] = {
      {SiteTaobao, "http://i/a.jpg_400x400q90.jpg", "http://i/a.jpg", "720x720",
       "http://i/a.jpg_720x720.jpg"},
      {SitePaipai, "http://i/a.200x200.jpg", "http://i/a.jpg", "300x300",
       "http://i/a.300x300.jpg"},
      {SiteAlibaba, "http://i/a.310x310.jpg", "http://i/a.jpg", "", "http://i/a.jpg"},
      {SiteJd, "http://img.jd.com/n5/a.jpg", "http://img.jd.com/n0/a.jpg", "11",
       "http://img.jd.com/n11/a.jpg"},
      {SiteAmazon, "http://i/I/a._AC_SX300_.jpg", "http://i/I/a.jpg", "720",
       "http://i/I/a._SX720_.jpg"},
  };
  for (const Case& c : cases) {
    OverrideSiteCodeForTests(c.site);
    EXPECT_EQ(StripImageSizeSuffix(QString::fromUtf8(c.found)), QString::fromUtf8(c.stripped))
        << c.site;
    EXPECT_EQ(SizedImageUrl(QString::fromUtf8(c.stripped), QString::fromUtf8(c.number)),
              QString::fromUtf8(c.sized))
        << c.site;
  }
  ClearSiteCodeOverride();
}

TEST(ReorderMainImages, FixedAndRandomOrders) {
  SettingsState s;
  for (const KeyDef& key : SettingsKeys()) SetSettingDefault(key, s);
  s.LOGOORDEROPTION.LogoOrderSelect = 1;
  struct Case {
    const char* in;
    const char* out;
  } fixed[] = {{"ab", "ba"}, {"abc", "bac"}, {"abcd", "bdac"}, {"abcdefgh", "fbdaecgh"}};
  for (const Case& c : fixed) {
    QStringList list = QString::fromUtf8(c.in).split(QString(), Qt::SkipEmptyParts);
    ReorderMainImages(list, s);
    EXPECT_EQ(list.join(QString()), QString::fromUtf8(c.out)) << c.in;
  }
  // An order that does not hold each of 1 to 6 falls back to 6, 2, 4, 1, 5, 3.
  s.LOGOORDEROPTION.LogoOrderFixOne = 2;
  s.LOGOORDEROPTION.LogoOrderFixTwo = 2;
  QStringList list{"a", "b", "c", "d"};
  ReorderMainImages(list, s);
  EXPECT_EQ(list.join(QString()), QStringLiteral("bdac"));

  s.LOGOORDEROPTION.LogoOrderSelect = 2;
  QRandomGenerator rng(7);
  for (int i = 0; i < 20; ++i) {
    QStringList two{"a", "b"};
    ReorderMainImages(two, s, &rng);
    EXPECT_EQ(two.join(QString()), QStringLiteral("ba"));
    QStringList five{"a", "b", "c", "d", "e"};
    ReorderMainImages(five, s, &rng);
    EXPECT_NE(five.first(), QStringLiteral("a"));
    QStringList sorted = five;
    sorted.sort();
    EXPECT_EQ(sorted.join(QString()), QStringLiteral("abcde"));
  }
  s.LOGOORDEROPTION.LogoOrderSelect = 0;
  list = {"a", "b", "c"};
  ReorderMainImages(list, s);
  EXPECT_EQ(list.join(QString()), QStringLiteral("abc"));
}

TEST(CopyFileEnsureDir, MakesFoldersAndNeverOverwrites) {
  const QString dir = AppHomeDir() + QStringLiteral("/copy-") + QUuid::createUuid().toString(QUuid::Id128);
  ASSERT_TRUE(QDir().mkpath(dir));
  QFile src(dir + QStringLiteral("/a.jpg"));
  ASSERT_TRUE(src.open(QIODevice::WriteOnly));
  src.write("new");
  src.close();
  const QString target = dir + QStringLiteral("/x/y/a.jpg");
  EXPECT_TRUE(CopyFileEnsureDir(src.fileName(), target));
  QFile t(target);
  ASSERT_TRUE(t.open(QIODevice::ReadWrite));
  t.write("old");
  t.close();
  EXPECT_TRUE(CopyFileEnsureDir(src.fileName(), target));
  ASSERT_TRUE(t.open(QIODevice::ReadOnly));
  EXPECT_EQ(t.readAll(), QByteArray("old"));
  EXPECT_FALSE(CopyFileEnsureDir(dir + QStringLiteral("/missing.jpg"), dir + QStringLiteral("/b.jpg")));
}

class PicturesTest : public DescTest {
 protected:
  void SetUp() override {
    DescTest::SetUp();
    saved = *Settings().Snapshot();
    worker->ImageFolder = home + QStringLiteral("/pics");
    ASSERT_TRUE(QDir().mkpath(worker->ImageFolder));
    state.OtherINFO.SaveDataType = PackageTaobaoV5;
    state.UPDATAINFO.DownLoadImageMode = 0;
    state.UPDATAINFO.IsSalePros = false;
    state.LOGOORDEROPTION.LogoOrderSelect = 0;
    // Item-id names with digit suffixes: B0001_1, B0001_2, ...
    state.RENAMETBI.TbiNominate1 = 2;
    state.RENAMETBI.tbiFirstOrgin1 = false;
    state.RENAMETBI.tbiMulCount1 = 1;
    state.RENAMETBI.tbiMulPosition1 = 1;
    state.RENAMETBI.tbiMulSeparate1 = 0;
  }
  void TearDown() override {
    Settings().Publish(saved);
    DescTest::TearDown();
  }

  // An Amazon item page whose colour block lists the given picture paths on the server.
  QString Page(const QStringList& paths) const {
    QString entries;
    for (const QString& p : paths) {
      if (!entries.isEmpty()) entries += u',';
      entries += QStringLiteral("{\"large\":\"") + server.Url(p) + QStringLiteral("\"}");
    }
    return QStringLiteral("<html><script>var data = {'colorImages': { 'initial': [") + entries +
           QStringLiteral("]}};</script></html>");
  }
  std::unique_ptr<TDetailVar> Record(const QStringList& paths) {
    Settings().Publish(state);
    auto record = std::make_unique<TDetailVar>(*worker, objects,
                                               std::make_shared<const SettingsState>(state));
    record->PageText = Page(paths);
    return record;
  }
  std::vector<int> States() const {
    std::vector<int> out;
    for (const auto& line : gui->log) out.push_back(line.state);
    return out;
  }
  void Serve(const QString& path, const QByteArray& body) {
    server.On(path, FixtureServer::Reply::Text(body, "image/jpeg"));
  }

  FixtureServer server;
  DetailWorkObjects objects;
  SettingsState saved;
};

TEST_F(PicturesTest, MainPicturesNamedSizedReencodedAndCopied) {
  const QByteArray jpeg = ImageBytes("JPG", 60, 40);
  Serve(QStringLiteral("/I/a1.jpg"), jpeg);
  Serve(QStringLiteral("/I/a2.jpg"), jpeg);
  server.On(QStringLiteral("/I/a3.jpg"), [](const FixtureServer::Request&) {
    FixtureServer::Reply r;
    r.Status = 404;
    return r;
  });
  Serve(QStringLiteral("/I/a3._SX720_.jpg"), jpeg);
  state.LOGOIMAGEFAI.LImageQuality = 30;
  state.UPDATAINFO.DownLoadImage = true;
  state.DESCIMAGEOPTION.CopyTitleImage = true;
  state.DESCIMAGEOPTION.CopyTitleImageRange = 1;
  state.SAVEIMAGE.ImageSubfolder = 1;

  auto record = Record({QStringLiteral("/I/a1._AC_SL1500_.jpg"), QStringLiteral("/I/a2.jpg"),
                        QStringLiteral("/I/a3.jpg")});
  record->HasFirstImagePlaceholder = true;
  record->description = QStringLiteral("<p>【第一张图片】</p>");
  ASSERT_TRUE(DownloadItemPictures(*record)) << worker->ErrorText.toStdString();

  EXPECT_EQ(record->picture, QStringLiteral("B0001_1:1:0:|;B0001_2:1:1:|;B0001_3:1:2:|;"));
  // The thumbnail's size suffix is stripped before it is fetched as found.
  EXPECT_EQ(server.Hits(QStringLiteral("/I/a1.jpg")), 1);
  // The third picture: as found once plus one retry, then the 720 size.
  EXPECT_EQ(server.Hits(QStringLiteral("/I/a3.jpg")), 2);
  EXPECT_EQ(server.Hits(QStringLiteral("/I/a3._SX720_.jpg")), 1);
  EXPECT_EQ(States(), (std::vector<int>{25, 52, 25, 52, 25, 50, 54, 62, 52, 26}));

  for (const char* name : {"B0001_1.tbi", "B0001_2.tbi", "B0001_3.tbi"}) {
    const QString path = worker->ImageFolder + u'/' + QString::fromLatin1(name);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    const QByteArray bytes = f.readAll();
    // Re-encoded at the chosen quality: still a JPEG of the same size, not the served bytes.
    EXPECT_NE(bytes, jpeg) << name;
    const QImage image = QImage::fromData(bytes, "JPG");
    EXPECT_EQ(image.size(), QSize(60, 40)) << name;
  }

  // Only the first picture is copied, into the item's folder, and fills the placeholder.
  const QString itemFolder = run->DescImageRunFolder + QStringLiteral("/B0001");
  EXPECT_EQ(record->DescImageFolder, itemFolder);
  EXPECT_EQ(record->old_picture, itemFolder + QStringLiteral("/B0001_1.jpg"));
  EXPECT_EQ(QDir(itemFolder).entryList(QDir::Files), QStringList{QStringLiteral("B0001_1.jpg")});
  EXPECT_EQ(record->description, QStringLiteral("<p>") + record->old_picture + QStringLiteral("</p>"));
  EXPECT_TRUE(record->FirstDescImage.isEmpty());
  EXPECT_TRUE(record->MainImageNotice);
}

TEST_F(PicturesTest, FailingPictureFailsOrIsSkipped) {
  const QByteArray jpeg = ImageBytes("JPG");
  Serve(QStringLiteral("/I/a1.jpg"), jpeg);
  Serve(QStringLiteral("/I/a3.jpg"), jpeg);
  // Only the size as found, with two retries.
  state.LOGOIMAGEFAI.LImage2Sel = false;
  state.LOGOIMAGEFAI.LImage1RT = 2;
  const QStringList paths{QStringLiteral("/I/a1.jpg"), QStringLiteral("/I/bad.jpg"),
                          QStringLiteral("/I/a3.jpg")};

  struct Case {
    int failSel;
    int kind;
    bool ok;
    QString picture;
  } cases[] = {
      {0, PackageTaobaoV5, false, QString()},
      {1, PackageTaobaoV5, true, QStringLiteral("B0001_1:1:0:|;B0001_2:1:1:|;")},
      {1, PackageTaobaoV4, true, QStringLiteral("B0001_1:0:0:|;B0001_2:0:1:|;")},
      {1, PackagePaipai, true,
       QStringLiteral("\"B0001_1.jpg\"\t\"B0001_2.jpg\"\t\"\"\t\"\"\t\"\"")},
  };
  for (const Case& c : cases) {
    QDir(worker->ImageFolder).removeRecursively();
    QDir().mkpath(worker->ImageFolder);
    gui->log.clear();
    const int badHits = server.Hits(QStringLiteral("/I/bad.jpg"));
    state.LOGOIMAGEFAI.LImageFailSel = c.failSel;
    state.OtherINFO.SaveDataType = c.kind;
    auto record = Record(paths);
    EXPECT_EQ(DownloadItemPictures(*record), c.ok) << c.failSel << c.kind;
    EXPECT_EQ(record->picture, c.picture) << c.kind;
    EXPECT_EQ(server.Hits(QStringLiteral("/I/bad.jpg")) - badHits, 3);
    const std::vector<int> states = States();
    const std::vector<int> badStates(states.begin() + 2, states.begin() + 6);
    EXPECT_EQ(badStates, (std::vector<int>{25, 50, 50, 54}));
    if (c.ok) {
      EXPECT_EQ(states.at(6), 24);
      const QString line = gui->log.at(6).lines.tab + gui->log.at(6).lines.main;
      EXPECT_TRUE(line.contains(QStringLiteral("图片无法下载，失败链接：") +
                                server.Url(QStringLiteral("/I/bad.jpg"))))
          << line.toStdString();
    } else {
      EXPECT_TRUE(record->MainImagesFailed);
      EXPECT_EQ(worker->ErrorText, QStringLiteral("下载") + ItemWord() +
                                       QStringLiteral("图片失败，原因: ") + ItemWord() +
                                       QStringLiteral("图片无法下载，失败链接：") +
                                       server.Url(QStringLiteral("/I/bad.jpg")));
      EXPECT_EQ(states.size(), 6u);  // the third picture is never tried
    }
    record->Files.Release();  // the attempt ends: its names are free for the next case
  }
}

TEST_F(PicturesTest, PaipaiRowHoldsFivePicturesAndNoneGivesEmptyValues) {
  state.OtherINFO.SaveDataType = PackagePaipai;
  QStringList paths;
  for (int i = 1; i <= 7; ++i) {
    const QString path = QStringLiteral("/I/p%1.jpg").arg(i);
    Serve(path, ImageBytes("JPG"));
    paths << path;
  }
  state.UPDATAINFO.DownLoadImageMode = 5;  // all but the first: six pictures pass
  auto record = Record(paths);
  ASSERT_TRUE(DownloadItemPictures(*record));
  EXPECT_EQ(record->picture.split(u'\t').size(), 5);
  EXPECT_EQ(server.Hits(QStringLiteral("/I/p7.jpg")), 0);

  state.UPDATAINFO.DownLoadImageMode = 7;  // none
  record = Record(paths);
  ASSERT_TRUE(DownloadItemPictures(*record));
  EXPECT_EQ(record->picture, QStringLiteral("\"\"\t\"\"\t\"\"\t\"\"\t\"\""));
}

TEST_F(PicturesTest, PicturesOfOneRunNeverShareANameNorDeleteEachOther) {
  Serve(QStringLiteral("/x/a.jpg"), ImageBytes("JPG", 10, 10));
  Serve(QStringLiteral("/y/a.jpg"), ImageBytes("JPG", 20, 20));
  struct Case {
    const char* name;
    int mode;  // 0 the source name: both pictures are "a"; 4 the time stamp, often one millisecond
  } cases[] = {{"source name", 0}, {"time stamp", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state.RENAMETBI.TbiNominate1 = c.mode;
    // Two items of the run, their attempts still open: neither has written its line yet.
    auto first = Record({QStringLiteral("/x/a.jpg")});
    ASSERT_TRUE(DownloadItemPictures(*first)) << worker->ErrorText.toStdString();
    auto second = Record({QStringLiteral("/y/a.jpg")});
    ASSERT_TRUE(DownloadItemPictures(*second)) << worker->ErrorText.toStdString();
    const QString a = worker->ImageFolder + u'/' + first->picture.section(u':', 0, 0) + ".tbi";
    const QString b = worker->ImageFolder + u'/' + second->picture.section(u':', 0, 0) + ".tbi";
    EXPECT_NE(a, b);
    EXPECT_EQ(QImage(a, "JPG").size(), QSize(10, 10));
    EXPECT_EQ(QImage(b, "JPG").size(), QSize(20, 20));
    // The second attempt writes no line: its picture goes, the first item's stays.
    second->Files.Release();
    first->Files.Keep();
    EXPECT_FALSE(QFileInfo::exists(b));
    EXPECT_TRUE(QFileInfo::exists(a));
  }
}

// A file left from before the run at a picture's path goes; one at a name the naming passed over
// stays, and so does one at a name another attempt of the run holds.
TEST_F(PicturesTest, PicturePathDeletesOnlyALeftoverAtTheChosenName) {
  struct Case {
    const char* name;
    int mode;                  // 0 the source name, 2 the item id with digit suffixes
    const char* claimedByRun;  // a name another attempt of the run holds, or null
    QStringList leftovers;     // files in the folder before the run
    const char* chosen;        // the picture's name
    QStringList kept;          // the leftovers still there afterwards
  } cases[] = {
      {"source name over a leftover", 0, nullptr, {"a.tbi"}, "a", {}},
      {"item id passes a leftover", 2, nullptr, {"B0001_1.tbi"}, "B0001_2", {"B0001_1.tbi"}},
      {"item id taken by the run, counter over a leftover", 2, "B0001_2.tbi",
       {"B0001_1.tbi", "B0001_2_1.tbi"}, "B0001_2_1", {"B0001_1.tbi"}},
  };
  const QString folder = worker->ImageFolder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& name : QDir(folder).entryList(QDir::Files)) QFile::remove(folder + u'/' + name);
    for (const QString& name : c.leftovers) {
      QFile f(folder + u'/' + name);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("old");
    }
    state.RENAMETBI.TbiNominate1 = c.mode;
    AttemptFiles other(&run->Files), mine(&run->Files);
    if (c.claimedByRun) {
      ASSERT_TRUE(other.TryClaim(folder + u'/' + QString::fromLatin1(c.claimedByRun)));
    }
    QString baseName, path;
    PicturePath(state, folder, server.Url(QStringLiteral("/x/a.jpg")), QStringLiteral("title"),
                QStringLiteral("B0001"), 1, PackageTaobaoV5, baseName, path, &mine);
    EXPECT_EQ(baseName, QString::fromLatin1(c.chosen));
    EXPECT_EQ(path, folder + u'/' + baseName + QStringLiteral(".tbi"));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), c.kept);
    mine.Release();
    other.Release();
  }
}

// Two workers name a picture of one title at once, before either has written it: the second
// gets the run's counter, and a file a crashed earlier run left at that counter name goes, while
// one at the title's own name is passed over and kept. Chinese, emoji and a title past the
// length limit alike.
TEST_F(PicturesTest, TwoWorkersOfOneTitleShareNoNameAndOnlyLeftoversAtTheirNamesGo) {
  const QString folder = worker->ImageFolder;
  const QString ext = QStringLiteral(".tbi");
  const QString address = server.Url(QStringLiteral("/x/a.jpg"));
  const auto name = [&](const QString& title, AttemptFiles& files) {
    QString baseName, path;
    PicturePath(state, folder, address, title, QStringLiteral("B0001"), 1, PackageTaobaoV5,
                baseName, path, &files);
    EXPECT_EQ(path, folder + u'/' + baseName + ext);
    return baseName;
  };
  const auto write = [&](const QString& baseName) {
    QFile f(folder + u'/' + baseName + ext);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  };
  state.RENAMETBI.TbiNominate1 = 1;
  // The last title's path passes the length limit: its pictures get new unique names.
  for (const QString& title : {QStringLiteral("夏季新款连衣裙"), QStringLiteral("裙子😀Dress"),
                               QStringLiteral("Dress dress"), QString(300, u'a')}) {
    SCOPED_TRACE(title.left(20).toStdString());
    const bool cut = title.size() == 300;
    for (const bool leftoverAtTitleName : {false, true}) {
      SCOPED_TRACE(leftoverAtTitleName ? "leftover at the title's name" : "empty folder");
      for (const QString& f : QDir(folder).entryList(QDir::Files)) QFile::remove(folder + u'/' + f);
      QString titleName;
      {
        AttemptFiles probe(&run->Files);
        titleName = name(title, probe);
        probe.Release();
      }
      if (leftoverAtTitleName) write(titleName);
      QStringList kept = QDir(folder).entryList(QDir::Files);
      // The name the naming picks now, and the counter name a second claim of it gets.
      AttemptFiles probe(&run->Files);
      const QString free = name(title, probe);
      probe.Release();
      if (!cut) write(free + QStringLiteral("_1"));

      AttemptFiles one(&run->Files), two(&run->Files);
      const QString first = name(title, one);
      const QString second = name(title, two);
      EXPECT_NE(first, second);
      EXPECT_FALSE(QFileInfo::exists(folder + u'/' + first + ext));
      EXPECT_FALSE(QFileInfo::exists(folder + u'/' + second + ext));
      if (!cut) {
        EXPECT_EQ(first, free);
        EXPECT_EQ(second, free + QStringLiteral("_1"));
      }
      EXPECT_EQ(QDir(folder).entryList(QDir::Files), kept);
      one.Release();
      two.Release();
    }
  }
}

TEST_F(PicturesTest, NoPictureFolderFailsTheItemAndWritesNothing) {
  Serve(QStringLiteral("/I/a1.jpg"), ImageBytes("JPG"));
  worker->ImageFolder.clear();
  auto record = Record({QStringLiteral("/I/a1.jpg")});
  EXPECT_FALSE(DownloadItemPictures(*record));
  EXPECT_EQ(worker->ErrorText, QStringLiteral("下载") + ItemWord() +
                                   QStringLiteral("图片失败，原因: no folder for the file"));
  EXPECT_EQ(server.Hits(QStringLiteral("/I/a1.jpg")), 0);
}

TEST_F(PicturesTest, ItemFolderStaysOnlyWhileTheImageTableUsesIt) {
  state.LOGOIMAGEFAI.LImage1Sel = false;
  state.LOGOIMAGEFAI.LImage2Sel = false;  // no main pictures
  const QString used = run->DescImageRunFolder + QStringLiteral("/used");
  const QString unused = run->DescImageRunFolder + QStringLiteral("/unused");
  ASSERT_TRUE(QDir().mkpath(used));
  ASSERT_TRUE(QDir().mkpath(unused));
  QString error;
  bool ready = false, deleteWH = false;
  QString replaceUrl, localName;
  ASSERT_EQ(velmora::LookupImageUrl(*db, QStringLiteral("http://i/d.jpg"), ready, error, false, true,
                             replaceUrl, localName, deleteWH),
            1);
  ASSERT_TRUE(velmora::MarkImageDone(*db, QStringLiteral("http://i/d.jpg"), used + QStringLiteral("/d.jpg"),
                              error, false, false, QStringLiteral("file:///d.jpg")))
      << error.toStdString();

  for (const QString& folder : {used, unused}) {
    auto record = Record({});
    record->DescImageFolder = folder;
    ASSERT_TRUE(DownloadItemPictures(*record));
    EXPECT_EQ(QFileInfo::exists(folder), folder == used) << folder.toStdString();
  }
}

}  // namespace

}  // namespace velmora

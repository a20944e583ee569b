// Mobile description pictures against real JPEG and PNG files on the fixture server and the real
// image table: one table over the delete, range, failure, folder and link options, then the
// reuse of a picture another item fetched.
#include "desc_image_fixture.h"

#include "engine/steps/wap_desc_images.h"
#include "tests/support/fixture_server.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>
#include <map>

namespace velmora {
namespace {

// Builds on DescTest, which provides home, run, state, worker, db and gui; this fixture adds the
// mobile run folder, the folder word, options that download and rewrite every picture, and the
// server's replies.
class WapImagesTest : public DescTest {
 protected:
  void SetUp() override {
    DescTest::SetUp();
    run->WapDescImageRunFolder = home + QStringLiteral("/wap");
    run->WapDescImageFolderWord = QStringLiteral("m");
    state.UPDATAINFO.DownLoadImage_Wap = true;
    state.UPDATAINFO.ReplaceImage_Wap = true;
    // The small test pictures stay as they are.
    state.DESCIMAGEOPTION_Wap.UDImageSize_Wap = false;
    state.DESCIMAGEOPTION_Wap.IsLimitSize_Wap = false;
    state.ReplaceOption_Wap.ReplaceType_Wap = 1;
    state.ReplaceOption_Wap.ReplaceAddr_Wap = QStringLiteral("http://cdn.fix/");
    state.SAVEIMAGE_Wap.ImageSubfolder_Wap = 1;  // the item id
    const QByteArray jpeg = ImageBytes("JPEG"), png = ImageBytes("PNG");
    // These five paths all answer with the same JPEG bytes; only their names differ.
    for (const char* path : {"/a.jpg", "/b.jpg", "/noext", "/shared.jpg", "/ad_1.jpg"})
      server.On(QString::fromLatin1(path), FixtureServer::Reply::Text(jpeg, "image/jpeg"));
    server.On(QStringLiteral("/c.png"), FixtureServer::Reply::Text(png, "image/png"));
    // A 404 reply for the failure cases.
    FixtureServer::Reply dead;
    dead.Status = 404;
    server.On(QStringLiteral("/dead.jpg"), dead);
  }
  // "{S}" stands for the server, "{L}" for the item's link prefix.
  QString Fill(const char* text, const QString& prefix = {}) const {
    QString out = QString::fromUtf8(text);
    out.replace(QStringLiteral("{S}"), server.BaseUrl());
    out.replace(QStringLiteral("{L}"), prefix);
    return out;
  }
  FixtureServer server;
};

TEST_F(WapImagesTest, OptionsTable) {
  using Setup = std::function<void(SettingsState&)>;
  // The hits map gives how many new fetches each path must receive, and the states map gives how
  // many log lines with each state code the case must add, where 0 means none.
  struct Case {
    const char* name;
    Setup setup;
    const char* in;
    const char* out;  // {L}: http://cdn.fix/m/<item id>
    std::map<const char*, int> hits;
    std::map<int, int> states;
    const char* file = nullptr;  // a file the item's folder must hold
  } cases[] = {
      {"no picture: nothing changes, nothing logged", [](SettingsState&) {},
       "<wapDesc><txt>hi</txt></wapDesc>", "<wapDesc><txt>hi</txt></wapDesc>", {}, {}},
      {"range 1 from the front to 1 from the back: every picture", [](SettingsState&) {},
       "<img>{S}/a.jpg</img><img>{S}/c.png</img>", "<img>{L}/a.jpg</img><img>{L}/c.png</img>",
       {{"/a.jpg", 1}, {"/c.png", 1}}, {{92, 2}, {52, 2}, {93, 1}}},
      {"download range reversed: nothing fetched",
       [](SettingsState& s) {
         // With two pictures, 2 from the front is the second picture and 2 from the back (the
         // end's default counting here) is the first, so the range runs backwards and nothing is
         // fetched.
         s.DownLoadImageRange_Wap.DLImageBNum_Wap = 2;
         s.DownLoadImageRange_Wap.DLImageENum_Wap = 2;
       },
       "<img>{S}/a.jpg</img><img>{S}/b.jpg</img>", "<img>{S}/a.jpg</img><img>{S}/b.jpg</img>",
       {{"/a.jpg", 0}, {"/b.jpg", 0}}, {{92, 0}, {93, 0}}},
      {"download range of the second picture only",
       [](SettingsState& s) {
         // An end select of 0 counts the end from the front, so the range 2 to 2 covers only the
         // second picture.
         s.DownLoadImageRange_Wap.DLImageBNum_Wap = 2;
         s.DownLoadImageRange_Wap.DLImageESelect_Wap = 0;
         s.DownLoadImageRange_Wap.DLImageENum_Wap = 2;
       },
       "<img>{S}/a.jpg</img><img>{S}/b.jpg</img>", "<img>{S}/a.jpg</img><img>{L}/b.jpg</img>",
       {{"/a.jpg", 0}, {"/b.jpg", 1}}, {{52, 1}}},
      {"one address twice: fetched once, both rewritten", [](SettingsState&) {},
       "<img>{S}/b.jpg</img><txt>x</txt><img>{S}/b.jpg</img>",
       "<img>{L}/b.jpg</img><txt>x</txt><img>{L}/b.jpg</img>", {{"/b.jpg", 1}}, {{52, 1}}},
      {"no extension: saved as .jpg", [](SettingsState&) {}, "<img>{S}/noext</img>",
       "<img>{L}/noext.jpg</img>", {{"/noext", 1}}, {{52, 1}}, "noext.jpg"},
      {"retry twice, give up, element removed",
       [](SettingsState& s) {
         // Three hits in all, one try plus two retries; the dead element is then removed while
         // a.jpg is still fetched.
         s.DESCIMAGEFAIL_Wap.FailDownLoad_Wap = 3;
         s.DESCIMAGEFAIL_Wap.TryRepeatTimes_Wap = 2;
         s.DESCIMAGEFAIL_Wap.TryDeleteHtml_Wap = true;
       },
       "<img>{S}/dead.jpg</img><img>{S}/a.jpg</img>", "<img>{L}/a.jpg</img>",
       {{"/dead.jpg", 3}}, {{50, 2}, {54, 1}, {60, 1}, {52, 1}}},
      {"failure mode 1: one try, element stays",
       [](SettingsState& s) { s.DESCIMAGEFAIL_Wap.FailDownLoad_Wap = 1; },
       "<img>{S}/dead.jpg</img>", "<img>{S}/dead.jpg</img>", {{"/dead.jpg", 1}},
       {{53, 1}, {24, 1}, {50, 0}}},
      {"delete range reversed: every picture removed, one delete line",
       [](SettingsState& s) {
         // The same reversed 2-to-2 range as in the download case, but for deletion it removes
         // every picture, and a.jpg is never fetched.
         s.DeleteImageRange_Wap.DeleteImageNumOpen_Wap = true;
         s.DeleteImageRange_Wap.DelImageBNum_Wap = 2;
         s.DeleteImageRange_Wap.DelImageESelect_Wap = 1;
         s.DeleteImageRange_Wap.DelImageENum_Wap = 2;
       },
       "<wapDesc><img>{S}/a.jpg</img><img>{S}/b.jpg</img></wapDesc>", "<wapDesc></wapDesc>",
       {{"/a.jpg", 0}}, {{63, 1}, {64, 1}}},
      {"delete range 1 front to 1 back: off",
       [](SettingsState& s) {
         // Downloading is turned off so the case shows the deletion alone: the range 1 from the
         // front to 1 from the back deletes nothing.
         s.DeleteImageRange_Wap.DeleteImageNumOpen_Wap = true;
         s.DeleteImageRange_Wap.DelImageESelect_Wap = 1;
         s.UPDATAINFO.DownLoadImage_Wap = false;
       },
       "<img>{S}/a.jpg</img>", "<img>{S}/a.jpg</img>", {}, {{63, 0}}},
      {"delete by keyword, then the rest downloaded",
       [](SettingsState& s) {
         // The list holds "/AD_" while the address has "/ad_1.jpg", so the expected removal shows
         // the keyword match ignores case.
         s.DeleteImageRange_Wap.DeleteImageOpen_Wap = true;
         s.DeleteImageRange_Wap.DelImageKeyWord_Wap = 1;
         s.ImageDeleteListWap = QStringList{QStringLiteral("/AD_")};
       },
       "<img>{S}/ad_1.jpg</img><img>{S}/c.png</img>", "<img>{L}/c.png</img>",
       {{"/ad_1.jpg", 0}, {"/c.png", 1}}, {{63, 1}, {64, 1}, {52, 1}}},
      {"addresses kept when not replacing",
       [](SettingsState& s) { s.UPDATAINFO.ReplaceImage_Wap = false; },
       "<img>{S}/a.jpg</img>", "<img>{S}/a.jpg</img>", {{"/a.jpg", 1}}, {{52, 1}}},
  };
  int item = 0;
  // The items are numbered from 1, so their ids are W1, W2 and so on.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case is another item, so the image table has seen none of its pictures.
    QDir(home + QStringLiteral("/wap")).removeRecursively();
    {
      QString error;
      // Clearing the table stops a picture fetched by an earlier case from being reused and
      // skipping a fetch.
      ASSERT_TRUE(ClearImageTable(*db, true, error)) << error.toStdString();
    }
    worker->ItemSeqNo = ++item;
    worker->ItemId = QStringLiteral("W%1").arg(item);
    // Each case works on its own copy of state, so one case's setup never carries over into the
    // next.
    SettingsState s = state;
    c.setup(s);
    std::map<QString, int> before;
    // The server counts hits across all cases, so each case checks the difference from the count
    // taken here.
    for (const auto& [path, n] : c.hits) before[QString::fromLatin1(path)] = server.Hits(QString::fromLatin1(path));
    // Only the log lines this case adds are counted.
    const size_t lines = gui->log.size();
    QString d = Fill(c.in);
    QString folder;
    QStringList list;
    // Deletion runs first, on the same text and list that the download then works on.
    DeleteWapDescImages(*worker, s, d, list);
    DownloadWapDescImages(*worker, s, d, folder, list);
    EXPECT_EQ(d, Fill(c.out, QStringLiteral("http://cdn.fix/m/") + worker->ItemId));
    for (const auto& [path, n] : c.hits)
      EXPECT_EQ(server.Hits(QString::fromLatin1(path)) - before[QString::fromLatin1(path)], n) << path;
    std::map<int, int> counts;
    for (size_t i = lines; i < gui->log.size(); ++i) ++counts[gui->log[i].state];
    for (const auto& [code, n] : c.states) EXPECT_EQ(counts[code], n) << "state " << code;
    if (c.file) {
      EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/wap/") + worker->ItemId + u'/' +
                                    QString::fromLatin1(c.file)));
    }
    // A case with no expected state codes must log nothing at all.
    if (c.states.empty()) {
      EXPECT_EQ(gui->log.size(), lines);
    }
  }
}

// The subfolder choice decides the folder below the run folder: the item title for 0, the item id
// for 1, 32 hex digits for 2, 17 digits for 3, and none for 9.
TEST_F(WapImagesTest, FoldersAndLinkPrefixes) {
  struct Case {
    int mode;
    const char* word;
    const char* addr;
    const char* folderPattern;  // below the run folder
    const char* linkPattern;
  } cases[] = {
      {0, "m", "http://cdn.fix/", "^连衣裙$", "^http://cdn\\.fix/m/连衣裙/a\\.jpg$"},
      {1, "m", "http://cdn.fix/", "^B0001$", "^http://cdn\\.fix/m/B0001/a\\.jpg$"},
      {2, "m", "http://cdn.fix/", "^[0-9a-fA-F]{32}$", "^http://cdn\\.fix/m/[0-9a-fA-F]{32}/a\\.jpg$"},
      {3, "m", "http://cdn.fix/", "^\\d{17}$", "^http://cdn\\.fix/m/\\d{17}/a\\.jpg$"},
      {9, "m", "http://cdn.fix/", "^$", "^http://cdn\\.fix/m/a\\.jpg$"},
      // without a folder word: the address and the name; without either, the address's "/" goes
      {1, "", "http://cdn.fix/", "^B0001$", "^http://cdn\\.fix/B0001/a\\.jpg$"},
      {9, "", "http://cdn.fix/", "^$", "^http://cdn\\.fix/a\\.jpg$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    QDir(home + QStringLiteral("/wap")).removeRecursively();
    QString error;
    ASSERT_TRUE(ClearImageTable(*db, true, error)) << error.toStdString();
    worker->ItemId = QStringLiteral("B0001");
    run->WapDescImageFolderWord = QString::fromLatin1(c.word);
    SettingsState s = state;
    s.SAVEIMAGE_Wap.ImageSubfolder_Wap = c.mode;
    s.ReplaceOption_Wap.ReplaceAddr_Wap = QString::fromLatin1(c.addr);
    QString d = Fill("<img>{S}/a.jpg</img>");
    QString folder;
    QStringList list;
    DownloadWapDescImages(*worker, s, d, folder, list);
    const QString root = home + QStringLiteral("/wap");
    ASSERT_TRUE(folder.startsWith(root)) << folder.toStdString();
    // Drops the run folder and, when the folder lies deeper, the "/" after it; for choice 9 the
    // folder is the run folder itself and the result is empty, which "^$" matches.
    const QString below = folder.mid(root.size()).remove(0, folder.size() > root.size() ? 1 : 0);
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.folderPattern)).match(below).hasMatch())
        << below.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/a.jpg")));
    // Skips the 5 characters of "<img>" and the 6 of "</img>", which leaves only the link.
    const QString link = d.mid(5, d.size() - 11);
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.linkPattern)).match(link).hasMatch())
        << link.toStdString();
  }
}

TEST_F(WapImagesTest, APictureAnotherItemFetchedIsReused) {
  QString d = Fill("<img>{S}/shared.jpg</img>");
  QString folder;
  QStringList list;
  DownloadWapDescImages(*worker, state, d, folder, list);
  // The first item fetches the shared picture once.
  ASSERT_EQ(server.Hits(QStringLiteral("/shared.jpg")), 1);
  const QString first = d;

  worker->ItemSeqNo = 2;
  worker->ItemId = QStringLiteral("B0002");
  QString d2 = Fill("<txt>again</txt><img>{S}/shared.jpg</img>");
  QString folder2;
  DownloadWapDescImages(*worker, state, d2, folder2, list);
  EXPECT_EQ(server.Hits(QStringLiteral("/shared.jpg")), 1);
  // The second item fetches nothing and gets the same link as the first, pointing at the first
  // item's file, and logs one line with state 61.
  EXPECT_EQ(d2, QStringLiteral("<txt>again</txt>") + first);
  EXPECT_EQ(gui->CountState(61), 1);

  // With reuse off it is fetched again.
  SettingsState s = state;
  // With NoRepeatImage_Wap off, the table entry is not reused and the picture is fetched a second
  // time.
  s.DESCIMAGEOPTION_Wap.NoRepeatImage_Wap = false;
  QString d3 = Fill("<img>{S}/shared.jpg</img>");
  DownloadWapDescImages(*worker, s, d3, folder2, list);
  EXPECT_EQ(server.Hits(QStringLiteral("/shared.jpg")), 2);
}

}  // namespace
}  // namespace velmora

// Description images: which tags are collected, the delete rules, and downloads from the fixture
// server with their names, repaired extensions, size checks, failures and reuse through the
// image table.
#include "desc_image_fixture.h"

#include "engine/steps/desc_images.h"
#include "runtime/worker/run_files.h"
#include "tests/support/fixture_server.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace velmora {

namespace {

TEST(CollectDescImageUrls, Kinds) {
  // The text mixes a link around one image, a link around two, plain images, an empty src, a
  // table-cell background and a style background.
  const QString d = QStringLiteral(
      "<a href=\"x\"><img src=\"http://i/1.jpg\"></a>"
      "<a href=\"y\"><img src=\"http://i/2.jpg\"><IMG src=\"http://i/3.gif\"></a>"
      "<img src=\"http://i/4.png\"><img src=\"\">"
      "<td background=\"http://i/5.jpg\">"
      "<div style=\"background-image: url('http://i/6.jpg')\">");
  QStringList list;
  CollectDescImageUrls(list, d, 1, true, true, true);
  // Six entries: the image with an empty src gives none.
  ASSERT_EQ(list.size(), 6) << list.join(u'|').toStdString();
  // A link around a single image is taken whole, anchor included.
  EXPECT_EQ(list.at(0), QStringLiteral("<a href=\"x\"><img src=\"http://i/1.jpg\"></a>"));
  // A link around two images gives each image tag on its own, each in its original case.
  EXPECT_EQ(list.at(1), QStringLiteral("<img src=\"http://i/2.jpg\">"));
  EXPECT_EQ(list.at(2), QStringLiteral("<IMG src=\"http://i/3.gif\">"));
  EXPECT_EQ(list.at(3), QStringLiteral("<img src=\"http://i/4.png\">"));
  // The background attribute and the background-image style are taken as their attribute text
  // only.
  EXPECT_EQ(list.at(4), QStringLiteral("background=\"http://i/5.jpg\""));
  EXPECT_EQ(list.at(5), QStringLiteral("background-image: url('http://i/6.jpg')"));
  // Images inside a link are never collected on their own.
  CollectDescImageUrls(list, d, 1, false, true, false);
  // With the first and last switches off, only the plain image outside any link is left; the list
  // is replaced, not appended to.
  EXPECT_EQ(list, QStringList{QStringLiteral("<img src=\"http://i/4.png\">")});
  // Unclosed elements end the scan instead of running past the text.
  CollectDescImageUrls(list, QStringLiteral("<a href=1><img src=\"a.jpg\">"), 1, true, true, true);
  EXPECT_TRUE(list.isEmpty());
  CollectDescImageUrls(list, QStringLiteral("<img src=\"a.jpg\""), 1, true, true, true);
  EXPECT_TRUE(list.isEmpty());
}

TEST(CollectDescImageUrls, TensOfThousandsOfTagsInOnePassThatStopEnds) {
  QString d;
  // 80000 plain tags and one linked image; 80001 entries show that each tag is taken once and that
  // the scan still reaches the end.
  for (int i = 0; i < 80000; ++i) d += QStringLiteral("<img src=\"i.jpg\">");
  d += QStringLiteral("<a href=\"x\"><img src=\"l.jpg\"></a>");
  QStringList list;
  CollectDescImageUrls(list, d, 1, true, true, true);
  ASSERT_EQ(list.size(), 80001);
  EXPECT_EQ(list.last(), QStringLiteral("<a href=\"x\"><img src=\"l.jpg\"></a>"));

  // A stop ends the scan at its next look at the run.
  std::mutex lock;
  // The control uses a local mutex and is stopped before the call, so the scan's first check
  // already sees the stop.
  RunControl control(lock);
  control.Stop();
  // The scan throws RunStopped instead of returning a partial list.
  EXPECT_THROW(CollectDescImageUrls(list, d, 1, true, true, true, StepCheck(control)), RunStopped);
}

TEST(KeepByPosition, Table) {
  // b and e are positions counted from the front, or from the end when their flag is set; del
  // deletes that range instead of keeping it.
  struct Case {
    bool bFromEnd;
    int b;
    bool del;
    int e;
    bool eFromEnd;
    const char* out;
  } cases[] = {
      {false, 1, false, 1, true, "abcde"}, {false, 2, true, 1, true, "a"},
      {false, 2, false, 3, false, "bc"},   {true, 2, false, 1, true, "de"},
      {false, 4, false, 2, false, ""},     {false, 4, true, 2, false, "abcde"},
  };
  for (const Case& c : cases) {
    QStringList list{"a", "b", "c", "d", "e"};
    KeepByPosition(list, c.bFromEnd, c.b, c.del, c.e, c.eFromEnd);
    EXPECT_EQ(list.join(QString()), QString::fromLatin1(c.out)) << c.b << c.e << c.del;
  }
}

TEST(DescImageText, SizeCheckAndWidthHeight) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.jpg"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(1024, 'x'));
  f.close();
  QString error;
  // The file is 1024 bytes; the fourth argument is an upper and the fifth a lower limit in KB, and
  // with the flag false the lower limit of 2 KB (2048 bytes) is not enforced, so the call passes.
  EXPECT_TRUE(CheckImageFileSize(path, false, error, 1536, 2));
  // With the flag on, 1024 bytes fall below 2 KB and the call fails with the "too small" message.
  EXPECT_FALSE(CheckImageFileSize(path, true, error, 1536, 2));
  EXPECT_EQ(error, QStringLiteral("该图片文件大小不足2KB"));
  // With the flag on, 1024 bytes exceed 0.5 KB, that is 512 bytes, and the call fails with the
  // "too large" message.
  EXPECT_FALSE(CheckImageFileSize(path, true, error, 0.5f, 0));
  EXPECT_EQ(error, QStringLiteral("该图片文件大小超过0.5KB"));
  QString tag = QStringLiteral("<img width=\"790\" height=300 src=\"a.jpg\" width=50%>");
  RemoveWidthHeight(tag);
  // Every width and height goes, whether quoted, unquoted or a percent, while the spaces around
  // them remain.
  EXPECT_EQ(tag, QStringLiteral("<img   src=\"a.jpg\" >"));
}

TEST_F(DescTest, DeleteRules) {
  QStringList list;
  // Keyword deletion with a single keyword, "ad", matched against image addresses.
  state.DeleteImageRange.DeleteImageOpen = true;
  state.DeleteImageRange.DelImageKeyWord = 1;
  state.ImageDeleteList = {QStringLiteral("ad")};
  QString d = QStringLiteral(
      "<p><img src=\"http://i/ad1.jpg\"><img src=\"about:blank\"><img src=\"http://i/ad.png\">"
      "<img src=\"http://i/k.jpg\"></p>");
  DeleteDescImages(*worker, state, d, list);
  // The two addresses holding "ad" are removed; about:blank and k.jpg hold no "ad" and stay.
  EXPECT_EQ(d, QStringLiteral("<p><img src=\"about:blank\"><img src=\"http://i/k.jpg\"></p>"));
  EXPECT_EQ(gui->CountState(55), 1);
  EXPECT_EQ(gui->CountState(56), 1);
  // Count rules keeping the 2nd from the front to the 1st from the end delete only the first.
  state.DeleteImageRange.DeleteImageOpen = false;
  state.DeleteImageRange.DeleteImageNumOpen = true;
  // With three images, keeping the 2nd from the front through the last one means the 1st is
  // deleted.
  state.DeleteImageRange.DelImageBNum = 2;
  state.DeleteImageRange.DelImageESelect = 1;
  d = QStringLiteral("<img src=\"http://i/1.jpg\"><img src=\"http://i/2.jpg\"><img src=\"http://i/3.jpg\">");
  DeleteDescImages(*worker, state, d, list);
  EXPECT_EQ(d, QStringLiteral("<img src=\"http://i/2.jpg\"><img src=\"http://i/3.jpg\">"));
}

TEST_F(DescTest, DownloadsNamesRepairsAndFiles) {
  FixtureServer server;
  server.On(QStringLiteral("/d/a.jpg"), FixtureServer::Reply::Text(ImageBytes("JPEG"), "image/jpeg"));
  // A PNG that carries .jpg.
  server.On(QStringLiteral("/d/p.jpg"), FixtureServer::Reply::Text(ImageBytes("PNG"), "image/jpeg"));
  // A reply that only sets status 404.
  FixtureServer::Reply dead;
  dead.Status = 404;
  server.On(QStringLiteral("/d/dead.jpg"), dead);
  const QString a = server.Url(QStringLiteral("/d/a.jpg"));
  const QString p = server.Url(QStringLiteral("/d/p.jpg"));
  const QString x = server.Url(QStringLiteral("/d/dead.jpg"));
  // The first image sits inside a link; the dead image carries a width.
  QString d = QStringLiteral("<p><a href=\"http://shop\"><img src=\"%1\"></a><img src=\"%2\">"
                             "<img src=\"%3\" width=\"10\"></p>")
                  .arg(a, p, x);
  state.UPDATAINFO.DownLoadImage = true;
  state.SAVEIMAGE.ImageSubfolder = 1;  // the item id
  QString itemFolder;
  QStringList list, paths;
  bool flag = false;
  DownloadDescImages(*worker, state, d, itemFolder, list, paths, flag);

  // ImageSubfolder 1 puts the item's files in a folder below the run folder named after the item
  // id B0001.
  const QString folder = run->DescImageRunFolder + QStringLiteral("/B0001");
  EXPECT_TRUE(flag);
  EXPECT_EQ(itemFolder, folder);
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/a.jpg")));
  // The PNG served as .jpg is saved as p.png, and no p.jpg is left behind.
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/p.png")));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/p.jpg")));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/dead.jpg")));
  const QString linkA = QStringLiteral("file://") + folder + QStringLiteral("/a.jpg");
  const QString linkP = QStringLiteral("file://") + folder + QStringLiteral("/p.png");
  // The linked image keeps its link; the dead image's tag is gone (FailDownLoad 3, TryDeleteHtml).
  EXPECT_EQ(d, QStringLiteral("<p><a href=\"http://shop\"><img src=\"%1\"></a><img src=\"%2\"></p>")
                   .arg(linkA, linkP));
  // The dead image: the first try and two retries; logged 50, 50, 54 and 60; filed as failed.
  EXPECT_EQ(server.Hits(QStringLiteral("/d/dead.jpg")), 3);
  EXPECT_EQ(gui->CountState(50), 2);
  EXPECT_EQ(gui->CountState(54), 1);
  EXPECT_EQ(gui->CountState(60), 1);
  EXPECT_EQ(gui->CountState(52), 2);
  // The failure list starts with the item's heading, followed by the failed address.
  EXPECT_EQ(FailedImages(), (QStringList{Heading(), x}));

  // A second item with the same picture reuses the table's result without a download.
  QString d2 = QStringLiteral("<img src=\"%1\">").arg(a);
  QString folder2;
  DownloadDescImages(*worker, state, d2, folder2, list, paths, flag);
  // The hit count stays at 1, so no second download took place.
  EXPECT_EQ(server.Hits(QStringLiteral("/d/a.jpg")), 1);
  EXPECT_EQ(d2, QStringLiteral("<img src=\"%1\">").arg(linkA));
  EXPECT_EQ(gui->CountState(61), 1);
}

TEST_F(DescTest, AnImageStaysWhileAnAttemptUsesItAndGoesWithTheLastOne) {
  FixtureServer server;
  server.On(QStringLiteral("/banner.jpg"), FixtureServer::Reply::Text(ImageBytes("JPEG"), "image/jpeg"));
  server.On(QStringLiteral("/own.jpg"), FixtureServer::Reply::Text(ImageBytes("JPEG"), "image/jpeg"));
  state.UPDATAINFO.DownLoadImage = true;
  state.SAVEIMAGE.ImageSubfolder = 4;  // every item in the run folder
  const QString banner = run->DescImageRunFolder + QStringLiteral("/banner.jpg");
  const QString own = run->DescImageRunFolder + QStringLiteral("/own.jpg");
  // Runs a description holding one image and ties the image's file to the given attempt.
  auto fetch = [&](AttemptFiles& files, const char* path) {
    QString d = QStringLiteral("<img src=\"%1\">").arg(server.Url(QString::fromLatin1(path)));
    QString folder;
    QStringList list, paths;
    bool flag = false;
    DownloadDescImages(*worker, state, d, folder, list, paths, flag, &files);
  };

  // Two items share a banner: the first attempt fails, the second one's line is written.
  AttemptFiles first(&run->Files), second(&run->Files);
  fetch(first, "/banner.jpg");
  fetch(second, "/banner.jpg");
  // The second attempt reuses the banner without a new download.
  EXPECT_EQ(server.Hits(QStringLiteral("/banner.jpg")), 1);
  // Releasing the first attempt leaves the file, because the second attempt still uses it.
  first.Release();
  EXPECT_TRUE(QFileInfo::exists(banner));
  second.Keep();
  EXPECT_TRUE(QFileInfo::exists(banner));

  // An image only a failed attempt used goes with it; the next item finds the table's file
  // gone and fetches the image again under the same name.
  AttemptFiles lone(&run->Files), next(&run->Files);
  fetch(lone, "/own.jpg");
  EXPECT_TRUE(QFileInfo::exists(own));
  lone.Release();
  // Released with no other user, the file is deleted.
  EXPECT_FALSE(QFileInfo::exists(own));
  fetch(next, "/own.jpg");
  // The table's entry points at a file that is gone, so the image is fetched a second time and
  // saved under the same name.
  EXPECT_EQ(server.Hits(QStringLiteral("/own.jpg")), 2);
  EXPECT_TRUE(QFileInfo::exists(own));
}

TEST_F(DescTest, SmallFileIsDeletedAndItsTagRemoved) {
  FixtureServer server;
  // A 4x4 JPEG falls below the 2 KB minimum that applies once IsLimitSize is on.
  server.On(QStringLiteral("/s.jpg"), FixtureServer::Reply::Text(ImageBytes("JPEG", 4, 4), "image/jpeg"));
  const QString s = server.Url(QStringLiteral("/s.jpg"));
  QString d = QStringLiteral("x<img src=\"%1\">y").arg(s);
  state.UPDATAINFO.DownLoadImage = true;
  state.DESCIMAGEOPTION.IsLimitSize = true;
  QString folder;
  QStringList list, paths;
  bool flag = false;
  DownloadDescImages(*worker, state, d, folder, list, paths, flag);
  // The image's tag is removed from the description along with the file.
  EXPECT_EQ(d, QStringLiteral("xy"));
  EXPECT_EQ(worker->ErrorText, QStringLiteral("该图片文件大小不足2KB"));
  EXPECT_EQ(gui->CountState(95), 1);
  // The deleted file leaves no files in the folder.
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(FailedImages(), (QStringList{Heading(), s}));
}

}  // namespace

namespace {

TEST(DescImageLinks, JumpAndCdnRewrites) {
  SettingsState s;
  s.IMAGEJUMPOPTION.ImageJumpSite = QStringLiteral("jump.example");
  s.IMAGEJUMPOPTION.ImageJumpFile = QStringLiteral("r.aspx");
  EXPECT_EQ(ImageJumpAddress(s), QStringLiteral("http://jump.example/r.aspx"));
  s.IMAGEJUMPOPTION.ImageJumpSite = QStringLiteral("HTTP://j.example");
  // A site that already starts with a scheme keeps it as written, upper case included.
  EXPECT_EQ(ImageJumpAddress(s), QStringLiteral("HTTP://j.example/r.aspx"));
  s.IMAGEJUMPOPTION.ImageJumpSite = QStringLiteral("jump.example");

  // Two CDN images: one address with %41 and a Chinese character, one with a query string.
  QString d = QStringLiteral(
      "<img src=\"https://img.alicdn.com/bao/%41中.jpg\"><img src=\"https://img.taobaocdn.com/x%41.jpg?k=1\">");
  QStringList list;
  QString error;
  ASSERT_TRUE(RewriteImageLinksForJump(s, d, list, error)) << error.toStdString();
  // Each src becomes the jump address with ?u= and the image address on new host names; the first
  // has %41 decoded to A and the Chinese character percent-encoded as UTF-8, while the second
  // keeps %41 and its query string.
  EXPECT_EQ(d, QStringLiteral("<img src=\"http://jump.example/r.aspx?u=https://img.ty2/bao/A%E4%B8%AD.jpg\">"
                              "<img src=\"http://jump.example/r.aspx?u=https://img.ty1/x%41.jpg?k=1\">"));

  d = QStringLiteral("<img src=\"http://img01.taobaocdn.com/bao/uploaded/i1/a.jpg\"><img src=\"http://x.TAOBAOCDN.com/b.jpg\">");
  ASSERT_TRUE(NormalizeCdnHost(d, error));
  EXPECT_EQ(d, QStringLiteral("<img src=\"https://img.alicdn.com/imgextra/i1/a.jpg\"><img src=\"http://x.alicdn.com/b.jpg\">"));
}

TEST(DescImageLinks, GuardedPictureBecomesBackground) {
  struct {
    const char* tag;
    const char* attr;
    int number;
    bool style;
    bool out;
  } attrs[] = {{"<img src=a>", "width", 400, false, true},
               {"<img width=\"400\">", "width", 400, false, true},
               {"<img width=100%>", "width", 400, false, true},
               {"<img width=\"300\">", "width", 400, false, false},
               {"<img style=\"width: 300px\">", "width", 400, true, false},
               {"<img style=\"max-width:300px\">", "width", 400, true, true},
               {"<img style=\"height:200px\">", "height", 200, true, true}};
  // A tag matches when the attribute is missing, equals the number or is a percent; another pixel
  // value fails, and in a style max-width is not taken for width.
  for (const auto& c : attrs)
    EXPECT_EQ(SizeAttrMatches(QString::fromLatin1(c.tag), QString::fromLatin1(c.attr), c.number, c.style),
              c.out)
        << c.tag;

  QTemporaryDir dir;
  const QString wide = dir.filePath(QStringLiteral("w.png"));
  const QString narrow = dir.filePath(QStringLiteral("n.png"));
  {
    QFile f(wide);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ImageBytes("PNG", 400, 200));
    QFile g(narrow);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(ImageBytes("PNG", 200, 200));
  }
  // A 400x200 image with width 400 is wrapped in a table of the image's size, the src set as
  // background and a spaceball.gif of the same size on top.
  QString tag = QStringLiteral("<img src=\"L\" width=\"400\">");
  FixDescImageSize(tag, wide);
  EXPECT_TRUE(tag.startsWith(QStringLiteral("<table height=\"200\" width=\"400\" align=\"center\">")));
  EXPECT_TRUE(tag.contains(QStringLiteral("background=\"L\"><img src=\"http://")));
  EXPECT_TRUE(tag.endsWith(QStringLiteral("spaceball.gif\" width=\"400\" height=\"200\"></td></tr></tbody></table>")));
  // The 200-wide image without a width and the 400-wide image marked width 300 are left as they
  // were.
  for (const QString& path : {narrow, wide}) {
    QString other = path == wide ? QStringLiteral("<img src=\"L\" width=\"300\">") : QStringLiteral("<img src=\"L\">");
    const QString before = other;
    FixDescImageSize(other, path);
    EXPECT_EQ(other, before);
  }
}

}  // namespace

namespace {

TEST_F(DescTest, NoRunFolderNoDownload) {
  FixtureServer server;
  server.On(QStringLiteral("/n.jpg"), FixtureServer::Reply::Text(ImageBytes("JPEG"), "image/jpeg"));
  // An empty run folder.
  run->DescImageRunFolder.clear();
  state.UPDATAINFO.DownLoadImage = true;
  const QString before = QStringLiteral("<img src=\"%1\">").arg(server.Url(QStringLiteral("/n.jpg")));
  QString d = before, folder;
  QStringList list, paths;
  bool flag = false;
  DownloadDescImages(*worker, state, d, folder, list, paths, flag);
  // The description stays as it was, no folder is given back and no request is sent.
  EXPECT_EQ(d, before);
  EXPECT_TRUE(folder.isEmpty());
  EXPECT_EQ(server.Hits(QStringLiteral("/n.jpg")), 0);
}

}  // namespace

namespace {

TEST_F(DescTest, FailureModes) {
  FixtureServer server;
  int calls = 0;
  const QByteArray jpeg = ImageBytes("JPEG");
  server.On(QStringLiteral("/flaky.jpg"), [&](const FixtureServer::Request&) {
    FixtureServer::Reply reply = FixtureServer::Reply::Text(jpeg, "image/jpeg");
    // The first request gets status 503 and every later one the JPEG.
    if (++calls == 1) reply.Status = 503;
    return reply;
  });
  FixtureServer::Reply dead;
  dead.Status = 404;
  server.On(QStringLiteral("/dead.jpg"), dead);
  state.UPDATAINFO.DownLoadImage = true;
  // ImageSubfolder 4 puts the files straight into the run folder.
  state.SAVEIMAGE.ImageSubfolder = 4;
  QStringList list, paths;
  bool flag = false;

  // Download again (0): the retry delivers; logged 50 then 51.
  state.DESCIMAGEFAIL.FailDownLoad = 0;
  // RepeatTimes 1 allows one more try, and that try receives the JPEG.
  state.DESCIMAGEFAIL.RepeatTimes = 1;
  QString d = QStringLiteral("<img src=\"%1\">").arg(server.Url(QStringLiteral("/flaky.jpg")));
  QString folder;
  DownloadDescImages(*worker, state, d, folder, list, paths, flag);
  EXPECT_EQ(gui->CountState(50), 1);
  EXPECT_EQ(gui->CountState(51), 1);
  EXPECT_EQ(d, QStringLiteral("<img src=\"file://%1/flaky.jpg\">").arg(run->DescImageRunFolder));

  // Leave (1): one try, the tag stays, the address is filed.
  state.DESCIMAGEFAIL.FailDownLoad = 1;
  const QString deadUrl = server.Url(QStringLiteral("/dead.jpg"));
  const QString kept = QStringLiteral("<img src=\"%1\">").arg(deadUrl);
  d = kept;
  DownloadDescImages(*worker, state, d, folder, list, paths, flag);
  EXPECT_EQ(d, kept);
  // A single hit: FailDownLoad 1 makes no retries, despite the fixture's TryRepeatTimes of 2.
  EXPECT_EQ(server.Hits(QStringLiteral("/dead.jpg")), 1);
  EXPECT_EQ(gui->CountState(24), 1);
  const QString firstHeading = Heading();
  EXPECT_EQ(FailedImages(), (QStringList{firstHeading, deadUrl}));
  // A second attempt of the same item files nothing twice.
  d = kept;
  // Same ItemSeqNo and CurrentUrl as before, so the same item is tried again.
  DownloadDescImages(*worker, state, d, folder, list, paths, flag);
  EXPECT_EQ(FailedImages(), (QStringList{firstHeading, deadUrl}));

  // Delete (2) with DeleteHtml: the next item with the same dead address asks
  // the table, which knows it failed: no download, and its tag goes; its image is filed
  // under its own address.
  worker->ItemSeqNo = 2;
  worker->CurrentUrl = QStringLiteral("http://www.amazon.cn/dp/B0002");
  state.DESCIMAGEFAIL.FailDownLoad = 2;
  state.DESCIMAGEFAIL.DeleteHtml = true;
  d = QStringLiteral("a") + kept + QStringLiteral("b");
  DownloadDescImages(*worker, state, d, folder, list, paths, flag);
  // The hit count stays at 1: the table's failure answers without a request.
  EXPECT_EQ(server.Hits(QStringLiteral("/dead.jpg")), 1);
  EXPECT_EQ(d, QStringLiteral("ab"));
  // The second item's heading and the same address follow the first pair.
  EXPECT_EQ(FailedImages(), (QStringList{firstHeading, deadUrl, Heading(), deadUrl}));
}

}  // namespace

}  // namespace velmora

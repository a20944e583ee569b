// Naming rules of pictures, description images, their folders and links, and the side files:
// suffix tables, collisions against real files, unsafe names kept inside their folder.
#include "runtime/record/image_naming.h"

#include "foundation/settings/settings_state.h"
#include "foundation/text/codec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {

namespace {

// Creates an empty file so a later name must step past it. The ASSERT inside a void helper only
// ends this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test.
void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Builds suffix options. By default the first name gets a suffix too, and position 1 puts the
// suffix after the name ("T_01"); position 0 puts it before ("01_U").
NamingOptions Opts(int kind, int width, bool sale, bool firstKeeps = false, int position = 1) {
  NamingOptions o;
  o.suffixKind = kind;
  o.width = width;
  o.sale = sale;
  o.firstKeepsName = firstKeeps;
  o.position = position;
  return o;
}

// Kind 0 gives digits padded to width, kind 1 upper-case letters, kind 2 lower-case letters. With
// sale on, the first suffix is one place wider: "1" becomes "10", "001" becomes "0010", "A"
// becomes "AA".
TEST(ImageNaming, SuffixTable) {
  struct Case {
    int kind, width;
    bool sale;
    const char* first;
    const char* second;
    const char* third;
  } cases[] = {
      {0, 1, false, "1", "2", "3"},   {0, 1, true, "10", "11", "12"},
      {0, 2, false, "01", "02", "03"}, {1, 1, false, "A", "B", "C"},
      {1, 1, true, "AA", "AB", "AC"}, {2, 2, false, "aa", "ab", "ac"},
      {0, 3, true, "0010", "0011", "0012"},
  };
  // Each row chains NameSuffixNext twice from the first suffix, so the step rule is checked and
  // not only the start.
  for (const Case& c : cases) {
    const NamingOptions o = Opts(c.kind, c.width, c.sale);
    const QString a = NameSuffixFirst(o);
    const QString b = NameSuffixNext(a, o);
    EXPECT_EQ(a, QString::fromLatin1(c.first)) << c.kind << c.width << c.sale;
    EXPECT_EQ(b, QString::fromLatin1(c.second));
    EXPECT_EQ(NameSuffixNext(b, o), QString::fromLatin1(c.third));
  }
  // Carries: "Z" grows to "AA" even at width 1, "AZ" carries to "BA", and "09" carries to "10".
  EXPECT_EQ(NameSuffixNext(QStringLiteral("Z"), Opts(1, 1, false)), QStringLiteral("AA"));
  EXPECT_EQ(NameSuffixNext(QStringLiteral("AZ"), Opts(1, 2, false)), QStringLiteral("BA"));
  EXPECT_EQ(NameSuffixNext(QStringLiteral("09"), Opts(0, 2, false)), QStringLiteral("10"));
}

// Collisions are checked against files on disk that end in the given extension, not against names
// handed out earlier.
TEST(ImageNaming, UniqueImagePathAgainstFiles) {
  QTemporaryDir dir;
  const QString folder = dir.path();
  NamingOptions o = Opts(0, 2, false);
  o.mode = 1;
  // First-keeps-name off: T_01, T_02.
  QString name = ImageBaseName(folder, {}, QStringLiteral("T"), {}, o, QStringLiteral(".tbi"));
  EXPECT_EQ(name, QStringLiteral("T_01"));
  // Once T_01.tbi exists, the same call has to move on to T_02.
  ASSERT_NO_FATAL_FAILURE(Touch(folder + "/T_01.tbi"));
  EXPECT_EQ(ImageBaseName(folder, {}, QStringLiteral("T"), {}, o, QStringLiteral(".tbi")),
            QStringLiteral("T_02"));
  // First-keeps-name on: T, then T_01 (exists) so T_02; position before: 01_U.
  o.firstKeepsName = true;
  EXPECT_EQ(UniqueImagePath(QStringLiteral("U"), o, folder, QStringLiteral(".tbi")), QStringLiteral("U"));
  ASSERT_NO_FATAL_FAILURE(Touch(folder + "/T.tbi"));
  EXPECT_EQ(UniqueImagePath(QStringLiteral("T"), o, folder, QStringLiteral(".tbi")), QStringLiteral("T_02"));
  o.firstKeepsName = false;
  o.position = 0;
  EXPECT_EQ(UniqueImagePath(QStringLiteral("U"), o, folder, QStringLiteral(".tbi")), QStringLiteral("01_U"));
}

// The find/replace step runs on the title before the name is built. A replacement that brings in a
// separator or ".." must still leave a plain name inside the folder.
TEST(ImageNaming, NamesStayInsideTheirFolder) {
  QTemporaryDir dir;
  NamingOptions o;
  o.mode = 1;
  o.replaceOn = true;
  o.findList = {QStringLiteral("红")};
  o.replaceList = {QStringLiteral("../x")};  // a replacement that would climb out
  const QString title = QStringLiteral("红");
  const QString base = ImageBaseName(dir.path(), {}, title, {}, o, QStringLiteral(".jpg"));
  EXPECT_FALSE(base.contains(u'/'));
  EXPECT_NE(base, QStringLiteral(".."));
  // A title that becomes empty gives a 32-character random name.
  o.replaceList = {QString()};
  o.firstKeepsName = true;
  EXPECT_EQ(ImageBaseName(dir.path(), {}, title, {}, o, QStringLiteral(".jpg")).size(), 32);
  // Source-name mode with an escaped separator in the address.
  QString path, link;
  NamingOptions d;
  // A default NamingOptions takes the name from the source address. "%2F" is a percent-escaped
  // '/', so the decoded name would climb two folders up; the path must still sit directly in dir.
  DescImageBaseName(path, link, dir.path(), {}, {}, QStringLiteral(".jpg"),
                    QStringLiteral("..%2F..%2Fevil"), {}, d, false);
  EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(dir.path()).absolutePath());
  // A bare ".." as the source name must also end up inside dir.
  DescImageBaseName(path, link, dir.path(), {}, {}, QStringLiteral(".jpg"), QStringLiteral(".."), {},
                    d, false);
  EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(dir.path()).absolutePath());
  // Item id and folder names from pages are made legal too.
  QString prefix;
  // With ImageSubfolder 1, the item id "../../up" names a subfolder. Its parent must be dir
  // itself, so the separators are made legal rather than followed.
  SettingsState s;
  s.SAVEIMAGE.ImageSubfolder = 1;
  const QString folder = ItemImageFolder(s, dir.path(), {}, QStringLiteral("../../up"), prefix);
  EXPECT_EQ(QFileInfo(folder).absolutePath(), QDir(dir.path()).absolutePath());
}

TEST(ImageNaming, DescImageNamesAndLinks) {
  QTemporaryDir dir;
  const QString folder = dir.path();
  NamingOptions o;  // source name
  QString path, link;
  DescImageBaseName(path, link, folder, {}, {}, QStringLiteral(".jpg"), QStringLiteral("a.jpg"),
                    QStringLiteral("http://w.example/f/i"), o, false);
  EXPECT_EQ(path, folder + QStringLiteral("/a.jpg"));
  EXPECT_EQ(link, QStringLiteral("file://") + folder + QStringLiteral("/a.jpg"));
  ASSERT_NO_FATAL_FAILURE(Touch(path));
  // a.jpg now exists, so the name takes "_1" before the extension. With the last argument true,
  // the link is the bare path.
  DescImageBaseName(path, link, folder, {}, {}, QStringLiteral(".jpg"), QStringLiteral("a.jpg"), {}, o,
                    true);
  EXPECT_EQ(path, folder + QStringLiteral("/a_1.jpg"));
  EXPECT_EQ(link, path);  // the mobile link is the path
  // With replaceType 1, the link is the address plus "/" plus the file name. Percent-escapes in
  // the source name are decoded first, so "b%41.jpg" gives "bA.jpg".
  o.replaceType = 1;
  DescImageBaseName(path, link, folder, {}, {}, QStringLiteral(".jpg"), QStringLiteral("b%41.jpg"),
                    QStringLiteral("http://w.example/f/i"), o, false);
  EXPECT_EQ(link, QStringLiteral("http://w.example/f/i/bA.jpg"));
  // A name from a page is cut so that it and its suffixes fit the 255 bytes of a file name...
  const QString longName = QString(250, u'x') + QStringLiteral(".jpg");
  DescImageBaseName(path, link, folder, {}, {}, QStringLiteral(".jpg"), longName, {}, o, false);
  EXPECT_EQ(QFileInfo(path).completeBaseName(), QString(215, u'x'));
  // ...and a path over 258 characters gets a random base name.
  const QString deep = folder + u'/' + QString(60, u'd');
  DescImageBaseName(path, link, deep, {}, {}, QStringLiteral(".jpg"), longName, {}, o, false);
  EXPECT_EQ(QFileInfo(path).completeBaseName().size(), 32);
}

// DescImageFolderName keeps state between calls, so the order of these checks matters. With the
// last argument true, a new random folder is made; false reuses the last one. DescImageFolderWord
// reports the word last chosen.
TEST(ImageNaming, FolderNamesAndPrefixes) {
  QTemporaryDir dir;
  const QString base = dir.path() + QStringLiteral("/");
  const QString a = DescImageFolderName(base, 0, {}, {}, true);
  const QString b = DescImageFolderName(base, 0, {}, {}, true);
  EXPECT_NE(a, b);
  EXPECT_EQ(DescImageFolderName(base, 0, {}, {}, false), b);
  // The base ends in '/', and the joined folder still has no doubled separator.
  EXPECT_FALSE(b.contains(QStringLiteral("//")));
  EXPECT_EQ(DescImageFolderWord(false).size(), 32);
  EXPECT_EQ(DescImageFolderName(base, 3, QStringLiteral("csv1"), {}, true),
            dir.path() + QStringLiteral("/csv1_描述图片"));
  EXPECT_EQ(WapDescImageFolderName(base, 3, QStringLiteral("csv1"), {}, true),
            dir.path() + QStringLiteral("/csv1_手机端详情图片"));
  EXPECT_EQ(DescImageFolderWord(true), QStringLiteral("csv1_手机端详情图片"));
  // Mode 4 with a blank name and mode 5 both give the base folder without its trailing slash.
  // After that, the remembered word is empty.
  EXPECT_EQ(DescImageFolderName(base, 4, {}, QStringLiteral("  "), true), dir.path());
  EXPECT_EQ(DescImageFolderName(base, 5, {}, {}, true), dir.path());
  EXPECT_EQ(DescImageFolderWord(false), QString());

  // ImageLinkPrefix joins address, folder word and name with single slashes. Empty or blank parts
  // are skipped, and a trailing slash is dropped when nothing follows it.
  struct {
    const char* name;
    const char* addr;
    const char* word;
    const char* out;
  } prefixes[] = {{"n", "http://a/", "F", "http://a/F/n"},
                  {"n", "http://a/", "", "http://a/n"},
                  {"", "http://a/", "F", "http://a/F"},
                  {"", "http://a/", "", "http://a"},
                  {" ", "http://a", "", "http://a"}};
  for (const auto& c : prefixes)
    EXPECT_EQ(ImageLinkPrefix(QString::fromLatin1(c.name), QString::fromLatin1(c.addr),
                              QString::fromLatin1(c.word)),
              QString::fromLatin1(c.out))
        << c.name << c.addr << c.word;
}

TEST(ImageNaming, SaveTextFileUnique) {
  QTemporaryDir dir;
  QString error;
  // With the flag false, the text is written in the GBK code page under a brace-wrapped unique
  // name with the given extension. With the flag true, it is written as UTF-8. Two calls never
  // share a name.
  const QString a = SaveTextFileUnique(QStringLiteral("描述"), dir.path(), QStringLiteral(".htm"), false, error);
  const QString b = SaveTextFileUnique(QStringLiteral("x"), dir.path(), QStringLiteral(".xml"), true, error);
  ASSERT_FALSE(a.isEmpty()) << error.toStdString();
  EXPECT_NE(a, b);
  EXPECT_TRUE(a.startsWith(u'{') && a.endsWith(QStringLiteral("}.htm")));
  QFile f(dir.filePath(a));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), TextToGbk(QStringLiteral("描述")));
  // A folder that cannot be written reports the failure, not a name.
  EXPECT_TRUE(SaveTextFileUnique(QStringLiteral("x"), dir.path() + "/missing", QStringLiteral(".htm"),
                                 false, error)
                  .isEmpty());
  EXPECT_FALSE(error.isEmpty());
  // Despite the name, trailing forward slashes are removed here too.
  EXPECT_EQ(StripTrailingBackslashes(QStringLiteral("/a/b//")), QStringLiteral("/a/b"));

  // A character code page 936 cannot hold goes into the page as a character reference, so a
  // link names the folder as the folder is named; the UTF-8 file keeps it as it is.
  const QString html = QStringLiteral("<img src=\"file:///p/降噪 ™ 版/a.jpg\">😀");
  // Characters GBK cannot hold become decimal character references, so the link text in the page
  // matches the folder name as written.
  const QString htm = SaveTextFileUnique(html, dir.path(), QStringLiteral(".htm"), false, error);
  QFile g(dir.filePath(htm));
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  EXPECT_EQ(g.readAll(), TextToGbk(QStringLiteral("<img src=\"file:///p/降噪 &#8482; 版/a.jpg\">&#128512;")));
  // The UTF-8 side file keeps the same text byte for byte.
  const QString xml = SaveTextFileUnique(html, dir.path(), QStringLiteral(".xml"), true, error);
  QFile u(dir.filePath(xml));
  ASSERT_TRUE(u.open(QIODevice::ReadOnly));
  EXPECT_EQ(u.readAll(), html.toUtf8());
}

TEST(ImageNaming, LongTitlesFitTheFileSystem) {
  // 90 Chinese characters are 270 bytes: more than a name may hold on disk.
  QTemporaryDir dir;
  const QString title = QString(90, QChar(u'电'));
  SettingsState s;
  s.SAVEIMAGE.ImageSubfolder = 0;
  QString prefix;
  // The item folder is named from the 90-character title. mkpath must succeed, so the folder name
  // also fits the file system.
  const QString folder = ItemImageFolder(s, dir.path(), title, QStringLiteral("B0001"), prefix);
  ASSERT_TRUE(QDir().mkpath(folder));
  // Width 10 with sale gives an 11-digit suffix, which also has to fit beside the cut title.
  NamingOptions o = Opts(0, 10, true);
  o.mode = 1;
  // The second pass meets the first file on disk and must choose a new suffix that still fits in
  // 255 bytes.
  for (int i = 0; i < 2; ++i) {
    const QString name = ImageBaseName(folder, {}, title, {}, o, QStringLiteral(".tbi"));
    EXPECT_LE((name + QStringLiteral(".tbi")).toUtf8().size(), 255);
    ASSERT_NO_FATAL_FAILURE(Touch(folder + u'/' + name + QStringLiteral(".tbi")));
    EXPECT_TRUE(QFileInfo::exists(folder + u'/' + name + QStringLiteral(".tbi")));
  }
  QString path, link;
  NamingOptions d;
  d.mode = 1;
  // A description image named from the same long title with a 5-byte extension must also be
  // creatable.
  DescImageBaseName(path, link, folder, {}, title, QStringLiteral(".jpeg"), {}, {}, d, false);
  ASSERT_NO_FATAL_FAILURE(Touch(path));
  EXPECT_TRUE(QFileInfo::exists(path));
}

}  // namespace

}  // namespace velmora

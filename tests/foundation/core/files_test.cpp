// File, folder and name helpers on real files in a temporary folder.
#include <gtest/gtest.h>

#include "foundation/core/files.h"
#include "foundation/text/codec.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <random>

#include <fcntl.h>
#include <unistd.h>

namespace velmora {

namespace {

// Fixture giving each test a fresh QTemporaryDir, which removes itself with everything in it when
// the fixture is destroyed; the helpers below resolve plain names inside that folder.
class FilesTest : public ::testing::Test {
 protected:
  // A name holding slashes gives a nested path whose folders may not exist, which the failure
  // cases rely on.
  QString PathOf(const QString& name) const { return dir_.filePath(name); }
  // Callers wrap this in ASSERT_NO_FATAL_FAILURE so that a failed write stops the test instead of
  // letting later checks read a missing file.
  void Write(const QString& name, const QByteArray& bytes) const { WriteBytes(PathOf(name), bytes); }
  QByteArray Read(const QString& name) const { return ReadBytes(PathOf(name)); }
  QTemporaryDir dir_;
};

// Round trip of line lists: a missing file loads as an empty list, an empty list writes no file
// but empties an existing one, and every line, the last included, ends in CR LF in code page 936
// bytes.
TEST_F(FilesTest, ListFilesRoundTripInCodePage936) {
  // The list starts non-empty so the next check proves a missing file clears it rather than
  // leaving it as it was.
  QStringList list{u"old"_qs};
  EXPECT_TRUE(LoadLinesFromFile(PathOf(u"missing.txt"_qs), list));
  EXPECT_TRUE(list.isEmpty());

  EXPECT_TRUE(SaveLinesToFile(PathOf(u"empty.txt"_qs), {}));
  EXPECT_FALSE(QFile::exists(PathOf(u"empty.txt"_qs))) << "nothing written for an empty list";

  EXPECT_TRUE(SaveLinesToFile(PathOf(u"l.txt"_qs), {u"中文"_qs, u"b"_qs}));
  // Two lines give "中文\r\nb\r\n": the break follows every line, so reading back yields no empty
  // third line.
  EXPECT_EQ(Read(u"l.txt"_qs), TextToGbk(u"中文\r\nb\r\n"_qs));
  EXPECT_TRUE(LoadLinesFromFile(PathOf(u"l.txt"_qs), list));
  EXPECT_EQ(list, (QStringList{u"中文"_qs, u"b"_qs}));

  // Unlike the missing "empty.txt" above, a file that already exists is truncated to zero bytes
  // rather than left alone.
  EXPECT_TRUE(SaveLinesToFile(PathOf(u"l.txt"_qs), {})) << "an existing file is emptied";
  EXPECT_EQ(Read(u"l.txt"_qs), QByteArray());

  // A lone CR, a lone LF and CR LF each end a line, so "a\rb\nc\r\n" loads as exactly three lines.
  ASSERT_NO_FATAL_FAILURE(Write(u"mixed.txt"_qs, "a\rb\nc\r\n"));
  EXPECT_TRUE(LoadLinesFromFile(PathOf(u"mixed.txt"_qs), list));
  EXPECT_EQ(list, (QStringList{u"a"_qs, u"b"_qs, u"c"_qs}));

  EXPECT_FALSE(LoadLinesFromFile(dir_.path(), list)) << "a folder cannot be read";
  // Saving does not create missing parent folders, so a nested path that does not exist fails.
  EXPECT_FALSE(SaveLinesToFile(PathOf(u"no/such/dir/x.txt"_qs), {u"a"_qs}));
}

// Lists of hard text: Chinese whose second byte is "\\", "{" or "}" is written as code page 936
// bytes and read back whole; a line code page 936 cannot hold keeps its characters.
TEST_F(FilesTest, ListFilesKeepHardTextLineByLine) {
  // The flag marks cases whose bytes can be checked against TextToGbk; the other case holds
  // characters code page 936 lacks, so only the round trip is checked.
  struct Case {
    QStringList lines;
    bool gbk;
  } cases[] = {
      {{u"癨瞺鏱"_qs, u"{鏱} \\ 癨"_qs, u""_qs, u"末行"_qs}, true},
      {{u"Acme™"_qs, u"保温杯😀"_qs, u"癨"_qs}, false},
  };
  // Every case writes the same file, so each save must replace what the previous case left.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.join(u'|').toStdString());
    ASSERT_TRUE(SaveLinesToFile(PathOf(u"hard.txt"_qs), c.lines));
    if (c.gbk) {
      EXPECT_EQ(Read(u"hard.txt"_qs), TextToGbk(c.lines.join(u"\r\n"_qs) + u"\r\n"_qs));
    }
    // Seeded with a line so that equality below proves loading replaces the list instead of
    // appending to it.
    QStringList back{u"stale"_qs};
    EXPECT_TRUE(LoadLinesFromFile(PathOf(u"hard.txt"_qs), back));
    // The empty third line of the first case must survive, so loading keeps empty lines between
    // breaks.
    EXPECT_EQ(back, c.lines);
  }
}

// Text is written byte for byte, replaces an existing file, writes nothing when empty, and on
// failure leaves a message naming the path.
TEST_F(FilesTest, WriteTextToFile) {
  // Starts non-empty so the next check proves success clears the message.
  QString error = u"stale"_qs;
  EXPECT_TRUE(WriteTextToFile("abc", PathOf(u"t.htm"_qs), error));
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(Read(u"t.htm"_qs), QByteArray("abc"));
  EXPECT_TRUE(WriteTextToFile("x", PathOf(u"t.htm"_qs), error));
  EXPECT_EQ(Read(u"t.htm"_qs), QByteArray("x")) << "replaced whole";
  // An empty text still reports success yet creates no file.
  EXPECT_TRUE(WriteTextToFile("", PathOf(u"none.htm"_qs), error));
  EXPECT_FALSE(QFile::exists(PathOf(u"none.htm"_qs)));
  const QString bad = PathOf(u"no/such/t.htm"_qs);
  EXPECT_FALSE(WriteTextToFile("abc", bad, error));
  // Only the prefix that names the path is compared; the reason text after it is not checked.
  EXPECT_TRUE(error.startsWith(u"写入文件("_qs + bad + u")失败，原因: "_qs)) << error.toStdString();
}

TEST_F(FilesTest, DeleteMoveSizeTime) {
  ASSERT_NO_FATAL_FAILURE(Write(u"a.txt"_qs, "12345"));
  // Five bytes written give size 5; a missing file gives 0 rather than an error.
  EXPECT_EQ(FileSizeViaStream(PathOf(u"a.txt"_qs)), 5);
  EXPECT_EQ(FileSizeViaStream(PathOf(u"missing"_qs)), 0);
  // A missing source counts as success, with nothing moved.
  EXPECT_TRUE(MoveFileIfExists(PathOf(u"missing"_qs), PathOf(u"b.txt"_qs)));
  EXPECT_TRUE(MoveFileIfExists(PathOf(u"a.txt"_qs), PathOf(u"b.txt"_qs)));
  EXPECT_TRUE(QFile::exists(PathOf(u"b.txt"_qs)));
  ASSERT_NO_FATAL_FAILURE(Write(u"c.txt"_qs, "c"));
  EXPECT_FALSE(MoveFileIfExists(PathOf(u"c.txt"_qs), PathOf(u"b.txt"_qs))) << "never over a file";

  // With 2 as the second argument the time is cut to whole even seconds with no milliseconds, as
  // the checks below show.
  const QDateTime written = FileTimeOf(PathOf(u"b.txt"_qs), 2);
  ASSERT_TRUE(written.isValid());
  // Five seconds of slack cover the even-second cut and a slow write.
  EXPECT_LE(qAbs(written.secsTo(QDateTime::currentDateTime())), 5);
  EXPECT_EQ(written.time().second() % 2, 0);
  EXPECT_EQ(written.time().msec(), 0);
  EXPECT_TRUE(FileTimeOf(PathOf(u"b.txt"_qs), 0).isValid());
  EXPECT_TRUE(FileTimeOf(PathOf(u"b.txt"_qs), 1).isValid());
  // A missing path and a folder both give an invalid time.
  EXPECT_FALSE(FileTimeOf(PathOf(u"missing"_qs), 2).isValid());
  EXPECT_FALSE(FileTimeOf(dir_.path(), 2).isValid());
  QFile old(PathOf(u"b.txt"_qs));
  // QFileDevice::setFileTime needs an open file, so the file is opened before its time is moved
  // back.
  ASSERT_TRUE(old.open(QIODevice::ReadWrite));
  ASSERT_TRUE(old.setFileTime(QDateTime(QDate(1975, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
  old.close();
  EXPECT_FALSE(FileTimeOf(PathOf(u"b.txt"_qs), 2).isValid()) << "before 1980";

  DeleteFileIfExists(PathOf(u"b.txt"_qs));
  // The second call on a file already gone must do nothing and raise nothing.
  DeleteFileIfExists(PathOf(u"b.txt"_qs));
  EXPECT_FALSE(QFile::exists(PathOf(u"b.txt"_qs)));
}

// FileInUse reports a missing file as in use and otherwise sees a write lock held on the file.
TEST_F(FilesTest, FileInUseSeesWriteLocks) {
  EXPECT_TRUE(FileInUse(PathOf(u"missing"_qs)));
  ASSERT_NO_FATAL_FAILURE(Write(u"save.csv"_qs, "x"));
  const QString path = PathOf(u"save.csv"_qs);
  EXPECT_FALSE(FileInUse(path));
  // A raw descriptor is used because open file description locks conflict even within the same
  // process, whereas a classic fcntl lock from this process would never show up as held to this
  // process.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
  ASSERT_GE(fd, 0);
  // Zero-initialised, so l_start and l_len are 0, which locks the whole file.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
  EXPECT_TRUE(FileInUse(path));
  ::close(fd);
  // Closing the descriptor releases the lock, so the file is free again.
  EXPECT_FALSE(FileInUse(path));
}

TEST_F(FilesTest, FoldersAndFreeSpace) {
  // Only the file's extension is cut, so "pics.v2/item.csv" gives the folder "pics.v2/item",
  // created along with its parent.
  const QString folder = ForceFolderForFile(PathOf(u"pics.v2/item.csv"_qs));
  EXPECT_EQ(folder, PathOf(u"pics.v2/item"_qs));
  EXPECT_TRUE(QFileInfo(folder).isDir());
  QString sub;
  // The leading separator of "/x/y" is not doubled when joined, and both levels are created.
  EXPECT_TRUE(ForceSubFolder(dir_.path(), u"/x/y"_qs, sub));
  EXPECT_EQ(sub, dir_.path() + u"/x/y"_qs);
  EXPECT_TRUE(QFileInfo(sub).isDir());

  EXPECT_GT(DiskFreeOfPath(dir_.path()), 0);
  // A path not yet made is measured on its nearest existing parent; an empty path gives 0.
  EXPECT_GT(DiskFreeOfPath(PathOf(u"not/yet/made"_qs)), 0) << "the nearest existing parent counts";
  EXPECT_EQ(DiskFreeOfPath(u""_qs), 0);
}

// A folder named after a title may hold a dot ("新款2.0"): only the file's own extension is cut,
// and the folder made for a file is made beside it, inside that folder.
TEST_F(FilesTest, FoldersForFilesInsideFoldersWithDotsAndHardText) {
  struct Case {
    QString file, folder;
  } cases[] = {
      {u"新款2.0/主图.jpg"_qs, u"新款2.0/主图"_qs},
      {u"新款2.0/主图"_qs, u"新款2.0/主图"_qs},
      {u"癨瞺.v1/鏱{1}.tar.gz"_qs, u"癨瞺.v1/鏱{1}.tar"_qs},
      {u"a.b/c.d/e"_qs, u"a.b/c.d/e"_qs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    // Only the last extension of the last part is cut: "鏱{1}.tar.gz" becomes "鏱{1}.tar", and a
    // folder's dot is never cut.
    EXPECT_EQ(StripFileExt(PathOf(c.file)), PathOf(c.folder));
    EXPECT_EQ(ForceFolderForFile(PathOf(c.file)), PathOf(c.folder));
    EXPECT_TRUE(QFileInfo(PathOf(c.folder)).isDir());
  }
  // A cut at the folder's dot would have created "新款2"; its absence proves no such folder was
  // made.
  EXPECT_FALSE(QFileInfo::exists(PathOf(u"新款2"_qs))) << "no folder cut at a folder's dot";
  EXPECT_FALSE(QFileInfo::exists(PathOf(u"a"_qs)));
}

// ShortFileExt returns ".JPG" and ".gz" but nothing for ".jpeg", while StripFileExt still cuts
// ".jpeg"; a backslash separates parts, and a colon does not.
TEST(PathText, Cases) {
  struct Case {
    QString path, shortExt, stripped, base;
  } cases[] = {
      {u"a.b\\c"_qs, u""_qs, u"a.b\\c"_qs, u"c"_qs},
      {u"c.jpeg"_qs, u""_qs, u"c"_qs, u"c"_qs},
      {u"x.JPG"_qs, u".JPG"_qs, u"x"_qs, u"x"_qs},
      {u"/a.b/c"_qs, u""_qs, u"/a.b/c"_qs, u"c"_qs},  // the folder's dot is never cut
      {u"/a/b.tar.gz"_qs, u".gz"_qs, u"/a/b.tar"_qs, u"b.tar"_qs},
      {u"/a/b"_qs, u""_qs, u"/a/b"_qs, u"b"_qs},
      {u"x:y"_qs, u""_qs, u"x:y"_qs, u"x:y"_qs},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShortFileExt(c.path), c.shortExt) << c.path.toStdString();
    EXPECT_EQ(StripFileExt(c.path), c.stripped) << c.path.toStdString();
    EXPECT_EQ(BaseNameNoExt(c.path), c.base) << c.path.toStdString();
  }
  // The separator is added once, and an empty path stays empty rather than becoming a bare
  // separator.
  EXPECT_EQ(IncludeTrailingSep(u"/a"_qs, u"/"_qs), u"/a/"_qs);
  EXPECT_EQ(IncludeTrailingSep(u"/a/"_qs, u"/"_qs), u"/a/"_qs);
  EXPECT_EQ(IncludeTrailingSep(u""_qs, u"/"_qs), u""_qs);
}

// Blanks and dots at either end, separators, reserved signs and "&...;" runs are dropped; "%" is
// dropped without being reported bad, as are characters code page 936 cannot hold.
TEST(FileNames, BadCharsAndSanitising) {
  struct Case {
    QString name;
    bool bad;
    QString sanitized;
  } cases[] = {
      {u"a b"_qs, false, u"a b"_qs},
      {u" a"_qs, true, u"a"_qs},
      {u"a."_qs, true, u"a"_qs},
      {u"a&b;"_qs, true, u"a"_qs},
      {u"a:b"_qs, true, u"ab"_qs},
      {u" a:b*c. "_qs, true, u"abc"_qs},
      {u"x&amp;y"_qs, true, u"xy"_qs},
      {u"50%.jpg"_qs, false, u"50.jpg"_qs},
      {u"."_qs, true, u""_qs},
      {u".."_qs, true, u""_qs},
      {u"../../etc/passwd"_qs, true, u"etcpasswd"_qs},
      {u"a\\b/c|d<e>f?g\"h"_qs, true, u"abcdefgh"_qs},
      // Characters code page 936 cannot hold go: the package's readers could not open the name.
      {u"中文😀.jpg"_qs, false, u"中文.jpg"_qs},
      {u"한국 Seoul.jpg"_qs, false, u"Seoul.jpg"_qs},
      {u"Acme™ 癨壶·①.png"_qs, false, u"Acme 癨壶·①.png"_qs},
  };
  // Each case checks both the detector and the sanitiser on the same name.
  for (const auto& c : cases) {
    EXPECT_EQ(HasBadNameChars(c.name), c.bad) << c.name.toStdString();
    EXPECT_EQ(SanitizeFileName(c.name), c.sanitized) << c.name.toStdString();
  }
}

// Titles as pages give them: Chinese whose code-page-936 second byte is "\\", "{" or "}", trade
// mark signs, emoji and line breaks. The Chinese stays whole, what code page 936 cannot hold
// goes (a "?" in its place would be no legal name), line breaks go.
TEST(FileNames, TitlesWithHardTextSanitiseToNamesCodePage936Holds) {
  // Braces survive while "\\" and "/" go; "&amp;" and "%" go but the ";" after "20" stays, and
  // dots and blanks are stripped only at the ends, so "2.0" keeps its dot.
  struct Case {
    QString name, sanitized;
  } cases[] = {
      {u"癨瞺鏱"_qs, u"癨瞺鏱"_qs},
      {u"{癨}\\瞺/鏱"_qs, u"{癨}瞺鏱"_qs},
      {u"Acme™ 保温杯😀"_qs, u"Acme 保温杯"_qs},
      {u"\r\n新款\r\n2026\n"_qs, u"新款2026"_qs},
      {u"😀™ 癨."_qs, u"癨"_qs},
      {u"™😀"_qs, u""_qs},
      {u"满100%减&amp;20;元"_qs, u"满100减20;元"_qs},
      {u"  .瞺鏱2.0.  "_qs, u"瞺鏱2.0"_qs},
  };
  for (const auto& c : cases) {
    const QString once = SanitizeFileName(c.name);
    EXPECT_EQ(once, c.sanitized) << c.name.toStdString();
    // Every result must be encodable in code page 936 and come back unchanged through its bytes.
    EXPECT_TRUE(FitsGbk(once)) << once.toStdString();
    EXPECT_EQ(GbkToText(TextToGbk(once)), once);
  }
}

// The Posix rules count UTF-8 bytes up to 255; the Windows rules count UTF-16 units up to 255 and
// prefix device names with "_".
TEST(FileNames, SanitisedNamesStayInTheirFolderAndFitTheFileSystem) {
  const QString smile = QString::fromUtf16(u"😀");
  struct Case {
    const char* why;
    QString name;
    QString posix, windows;
  } cases[] = {
      {"dots behind control characters", u"\x01..\x01"_qs, u""_qs, u""_qs},
      {"dots behind an entity", u"&a;..&b;"_qs, u""_qs, u""_qs},
      {"dots and blanks", u". .\t. "_qs, u""_qs, u""_qs},
      {"control characters inside", u"a"_qs + QChar(1) + u"b"_qs + QChar(0x7F) + QChar(0) + u"c"_qs, u"abc"_qs, u"abc"_qs},
      {"device names", u"CON"_qs, u"CON"_qs, u"_CON"_qs},
      {"device with extension", u"nul.txt"_qs, u"nul.txt"_qs, u"_nul.txt"_qs},
      {"numbered devices", u"Com1.tar.gz"_qs, u"Com1.tar.gz"_qs, u"_Com1.tar.gz"_qs},
      {"not a device", u"com0"_qs, u"com0"_qs, u"com0"_qs},
      {"not a device either", u"console"_qs, u"console"_qs, u"console"_qs},
      {"ninety Chinese characters", QString(90, QChar(u'中')), QString(85, QChar(u'中')),
       QString(90, QChar(u'中'))},
      {"a pair code page 936 lacks at the limit", QString(253, QChar(u'a')) + smile, QString(253, QChar(u'a')),
       QString(253, QChar(u'a'))},
      {"halves of pairs", QString(QChar(0xD83D)) + u"中"_qs + QString(QChar(0xDE00)), u"中"_qs, u"中"_qs},
      {"a cut that exposes a dot", QString(253, QChar(u'a')) + u".中"_qs, QString(253, QChar(u'a')),
       QString(253, QChar(u'a')) + u".中"_qs},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SanitizeFileName(c.name, NameRules::Posix), c.posix) << c.why;
    EXPECT_EQ(SanitizeFileName(c.name, NameRules::Windows), c.windows) << c.why;
  }
  // 300 characters are cut to exactly 255 units under the Windows rules.
  EXPECT_EQ(SanitizeFileName(QString(300, QChar(u'w')), NameRules::Windows).size(), 255);
}

// Sanitising is idempotent and never yields ".", "..", a separator, NUL, an over-long name or a
// character code page 936 lacks, on either rule set.
TEST(FileNames, RandomNamesSanitiseToOneSafePiece) {
  // Pieces that trouble names: separators, dots, blanks, entities, control characters, halves
  // of surrogate pairs, device names, wide characters.
  const QString pieces[] = {u"."_qs, u".."_qs, u"/"_qs, u"\\"_qs, u" "_qs, u"\t"_qs, u"&"_qs, u";"_qs,
                            u"&amp;"_qs, u"%"_qs, u"\x01"_qs, QString(QChar(0)), u"中"_qs, u"a"_qs,
                            QString::fromUtf16(u"😀"), QString(QChar(0xD83D)), QString(QChar(0xDE00)),
                            u"CON"_qs, u"nul"_qs, u"lpt9"_qs, u":"_qs, u"\u3000"_qs, QString(40, QChar(u'字'))};
  // A fixed seed makes the 3000 generated names the same on every run.
  std::mt19937 random(255);
  for (int round = 0; round < 3000; ++round) {
    QString name;
    // 0 to 29 pieces per name, so an empty name also occurs.
    for (int n = int(random() % 30); n > 0; --n) name += pieces[random() % std::size(pieces)];
    for (const NameRules rules : {NameRules::Posix, NameRules::Windows}) {
      const QString once = SanitizeFileName(name, rules);
      EXPECT_EQ(SanitizeFileName(once, rules), once) << "idempotent";
      EXPECT_NE(once, u"."_qs);
      EXPECT_NE(once, u".."_qs);
      EXPECT_FALSE(once.contains(u'/') || once.contains(u'\\') || once.contains(QChar(0)));
      EXPECT_LE(rules == NameRules::Posix ? once.toUtf8().size() : once.size(), 255);
      // One unit of growth allows the "_" that the Windows rules put before a device name.
      EXPECT_LE(once.size(), name.size() + 1);
      EXPECT_TRUE(FitsGbk(once)) << once.toStdString();
      // Only a non-empty result is passed to HasBadNameChars.
      if (!once.isEmpty()) {
        EXPECT_FALSE(HasBadNameChars(once)) << once.toStdString();
      }
    }
  }
}

// A valid folder is absolute with at least one part below the root; "/" passes only as a drive;
// "?" fails in an inner part yet passes in the last part; relative, empty and ".." paths fail.
TEST(FolderPaths, Cases) {
  struct Case {
    QString path;
    bool folder, drive;
  } cases[] = {
      {u"/a/b"_qs, true, true},   {u"/a?/b"_qs, false, false}, {u"/a/b?"_qs, true, true},
      {u"/"_qs, false, true},     {u"a/b"_qs, false, false},   {u""_qs, false, false},
      {u"/a/../b"_qs, false, false}, {u"/home/u/下载/x"_qs, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidFolderPath(c.path), c.folder) << c.path.toStdString();
    EXPECT_EQ(IsValidDrivePath(c.path), c.drive) << c.path.toStdString();
  }
}

// The name is the text after the last slash, or the part before the last one for "paipai"
// addresses; backslashes are removed, "." and ".." give nothing, and "%" and the query stay,
// unlike SanitizeFileName.
TEST(ImageNameOfUrl, NeverLeavesItsFolder) {
  struct Case {
    QString url, expected;
  } cases[] = {
      {u"http://img.example/bao/uploaded/i1/abc.jpg_400x400.jpg"_qs, u"abc.jpg_400x400.jpg"_qs},
      {u"http://img.example/paipai/AB12CD/2000"_qs, u"AB12CD"_qs},
      {u"http://x/paipai/../../etc/2000"_qs, u"etc"_qs},
      {u"http://x/.."_qs, u""_qs},
      {u"http://x/."_qs, u""_qs},
      {u"http://x/a\\..\\b.jpg"_qs, u"a..b.jpg"_qs},
      {u"no-slash"_qs, u""_qs},
      {u"http://x/a%20b.jpg?x=1&y=2"_qs, u"a%20b.jpg?x=1&y=2"_qs},  // a plain name stays as it is
  };
  for (const auto& c : cases) EXPECT_EQ(ImageNameOfUrl(c.url), c.expected) << c.url.toStdString();
}

}  // namespace

}  // namespace velmora

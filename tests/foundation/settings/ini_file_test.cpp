// The profile-file engine: name matching, quoting, in-place updates, appended keys and sections,
// untouched bytes, and files that are missing or unreadable.
#include "foundation/settings/file_batch.h"
#include "foundation/settings/ini_file.h"
#include "foundation/text/codec.h"
#include "settings_test_util.h"

#include <sys/stat.h>

namespace velmora {

namespace {
// Encodes UTF-16 test text as the GBK bytes a settings file holds.
QByteArray Gbk(const char16_t* s) { return TextToGbk(QString::fromUtf16(s)); }

IniDocument Parse(const QByteArray& bytes) {
  IniDocument doc;
  doc.Parse(bytes);
  return doc;
}
}  // namespace

// Section and key names are trimmed and matched without case, and for a repeated key the first
// line wins. Keys before any section belong to no section. An empty value is an empty string, not
// a missing key. A pair of matching quotes is stripped, but a lone leading quote stays. CRLF, LF
// and a lone CR each end a line.
TEST(IniDocument, MatchesNamesWithoutCaseAfterTrimmingAndTakesTheFirst) {
  const IniDocument doc = Parse(
      "key=outside\r\n"
      "[ Alpha ]\r\n"
      "  MixedKey = padded  \r\n"
      "mixedkey=second\r\n"
      "; comment=not a key\r\n"
      "[alpha]\r\n"
      "Other=in the second alpha\r\n"
      "[Beta]\n"
      "Empty=\n"
      "Quoted=\"  a b \"\r"
      "Single='x'\r\n"
      "HalfQuote=\"abc\r\n");
  // std::nullopt means the key is not found.
  struct Case {
    const char* section;
    const char* key;
    std::optional<QString> value;
  } cases[] = {
      {"ALPHA", " mixedkey ", QStringLiteral("padded")},
      {"alpha", "Other", std::nullopt},  // only the first section of a name counts
      {"alpha", "key", std::nullopt},
      {"alpha", "; comment", std::nullopt},
      {"beta", "empty", QString()},
      {"beta", "quoted", QStringLiteral("  a b ")},
      {"beta", "single", QStringLiteral("x")},
      {"beta", "halfquote", QStringLiteral("\"abc")},
      {"gamma", "x", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(doc.Value(QLatin1String(c.section), QLatin1String(c.key)), c.value);
  }
}

// Each value must read back unchanged, whether it has blanks at its ends, quotes, "=" or ";",
// Chinese text or 3000 characters. The writer must quote where reading would otherwise trim or
// strip.
TEST(IniDocument, WrittenValuesReadBackTheSame) {
  const QString values[] = {
      QString(),
      QStringLiteral("plain"),
      QStringLiteral(" leading blank"),
      QStringLiteral("trailing blank "),
      QStringLiteral("\"quoted\""),
      QStringLiteral("'single'"),
      QStringLiteral("\"half"),
      QStringLiteral("a=b=c ; not a comment"),
      QStringLiteral("中文，值"),
      QString(3000, u'x'),
  };
  IniDocument doc;
  for (int i = 0; i < int(std::size(values)); ++i)
    doc.SetValue(QStringLiteral("S"), QStringLiteral("K%1").arg(i), values[i]);
  const IniDocument back = Parse(doc.Serialize());
  for (int i = 0; i < int(std::size(values)); ++i)
    EXPECT_EQ(back.Value(QStringLiteral("s"), QStringLiteral("k%1").arg(i)), values[i]) << i;
}

// Line breaks in a value become blanks, so text after them cannot begin a line of its own.
TEST(IniDocument, LineBreaksInsideAValueNeverSplitTheLine) {
  IniDocument doc;
  doc.SetValue(QStringLiteral("S"), QStringLiteral("Cookie"),
               QStringLiteral("a=1;\r\n[SAVEFILE]\r\nSaveFilePath=/evil\nx\ry"));
  const QByteArray bytes = doc.Serialize();
  EXPECT_EQ(bytes, QByteArray("[S]\r\nCookie=a=1; [SAVEFILE] SaveFilePath=/evil x y\r\n"));
  // No [SAVEFILE] section exists after the reparse, because the text stayed inside the Cookie
  // line.
  EXPECT_FALSE(Parse(bytes).Value(QStringLiteral("SAVEFILE"), QStringLiteral("SaveFilePath")));
}

// An existing key's line is rewritten as Key=value with CRLF in the spelling passed in, and its
// padding is dropped. A new key follows the last key of its section, before the blank line. A new
// section goes at the end, after a line end is added to the unterminated last line. Every other
// byte, including the LF-only line end and bytes that are not valid text, is kept.
TEST(IniDocument, UpdatesInPlaceAppendsMissingKeysAndKeepsEveryOtherByte) {
  const QByteArray original = "junk line\r\n"
                              "[A]\r\n"
                              "  One = 1\r\n"
                              "Two=2\n"
                              "\r\n"
                              "[B]\r\n"
                              "raw=\x81\x20\xff\r\n"
                              "; last line without end";
  IniDocument doc = Parse(original);
  doc.SetValue(QStringLiteral("a"), QStringLiteral("ONE"), QStringLiteral("10"));
  doc.SetValue(QStringLiteral("A"), QStringLiteral("Three"), QStringLiteral("3"));
  doc.SetValue(QStringLiteral("C"), QStringLiteral("New"), QStringLiteral("n"));
  EXPECT_EQ(doc.Serialize(), QByteArray("junk line\r\n"
                                        "[A]\r\n"
                                        "ONE=10\r\n"
                                        "Two=2\n"
                                        "Three=3\r\n"
                                        "\r\n"
                                        "[B]\r\n"
                                        "raw=\x81\x20\xff\r\n"
                                        "; last line without end\r\n"
                                        "[C]\r\n"
                                        "New=n\r\n"));
}

// Documents read GBK unless built for UTF-8. A file that starts with the UTF-8 byte-order mark is
// read as UTF-8 and keeps the mark when written.
TEST(IniDocument, GbkAndUtf8Text) {
  IniDocument gbk = Parse(Gbk(u"[节]\r\n键=值\r\n"));
  EXPECT_EQ(gbk.Value(QStringLiteral("节"), QStringLiteral("键")), QStringLiteral("值"));
  IniDocument utf8(IniDocument::Encoding::Utf8);
  utf8.Parse(QByteArray("\xEF\xBB\xBF[ama]\nMarketplace=127.0.0.1:8080\n"));
  EXPECT_EQ(utf8.Value(QStringLiteral("ama"), QStringLiteral("marketplace")),
            QStringLiteral("127.0.0.1:8080"));

  // A settings file saved by an editor with a byte-order mark: its first section is found, its
  // text read as UTF-8, and a save updates that section in UTF-8 behind the kept mark.
  IniDocument marked = Parse(QByteArray("\xEF\xBB\xBF[SAVEFILE]\r\nUDKeyWord=") +
                             QStringLiteral("连衣裙").toUtf8() + QByteArray("\r\n"));
  EXPECT_EQ(marked.Value(QStringLiteral("savefile"), QStringLiteral("udkeyword")),
            QStringLiteral("连衣裙"));
  marked.SetValue(QStringLiteral("SAVEFILE"), QStringLiteral("UDKeyWord"), QStringLiteral("衬衫"));
  EXPECT_EQ(marked.Serialize(), QByteArray("\xEF\xBB\xBF[SAVEFILE]\r\nUDKeyWord=") +
                                    QStringLiteral("衬衫").toUtf8() + QByteArray("\r\n"));
}

// A missing file loads as an empty document and is not created. A directory at the path fails the
// load and sets the error text.
TEST_F(SettingsTest, IniFileMissingIsEmptyUnreadableFailsAndSavesArePrivate) {
  const QString dir = AppHomeDir() + QStringLiteral("/settings");
  IniFile missing;
  EXPECT_TRUE(missing.Load(dir + QStringLiteral("/none.ini"), nullptr));
  EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/none.ini")));

  QDir().mkpath(dir + QStringLiteral("/folder.ini"));
  IniFile folder;
  QString error;
  EXPECT_FALSE(folder.Load(dir + QStringLiteral("/folder.ini"), &error));
  EXPECT_FALSE(error.isEmpty());

  FileBatch batch;
  // The last argument of Add marks a file private, and that file is written with mode 0600.
  batch.Add(dir + QStringLiteral("/secret.ini"), "[S]\r\nK=v\r\n", true);
  batch.Add(dir + QStringLiteral("/list.txt"), "a\r\n", false);
  ASSERT_TRUE(batch.Commit(&error));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(dir + QStringLiteral("/secret.ini")).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // After the commit, no dot-named file is left in the folder.
  EXPECT_EQ(QDir(dir).entryList(QStringList{QStringLiteral(".*")}, QDir::Files | QDir::Hidden),
            QStringList());  // no temporary file left behind
}

TEST_F(SettingsTest, FileBatchWritesNothingWhenOneTargetCannotBeReplaced) {
  const QString dir = AppHomeDir() + QStringLiteral("/settings");
  ASSERT_NO_FATAL_FAILURE(WriteBytes(dir + QStringLiteral("/a.txt"), "old"));
  QDir().mkpath(dir + QStringLiteral("/b.txt"));
  FileBatch batch;
  batch.Add(dir + QStringLiteral("/a.txt"), "new", false);
  batch.Add(dir + QStringLiteral("/b.txt"), "new", false);
  QString error;
  EXPECT_FALSE(batch.Commit(&error));
  EXPECT_EQ(ReadBytes(dir + QStringLiteral("/a.txt")), QByteArray("old"));
  // Only a.txt is listed, since b.txt is a directory and no other file was left behind.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.txt")});
}

}  // namespace velmora

// Settings files and values a user or a damaged file can hand the store: a read-only file, text
// outside code page 936, numbers at the ends of their range, and randomized files and values
// that must read back as they were written.
#include "foundation/settings/ini_file.h"
#include "foundation/settings/setting_values.h"
#include "foundation/settings/settings_store.h"
#include "foundation/text/codec.h"
#include "settings_test_util.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sys/stat.h>

namespace velmora {

namespace {
// The main settings ini, in the same folder the store reads and writes.
QString IniPath() { return SettingsIniPath(false); }

// Random text of letters, CJK, characters outside code page 936, blanks, quotes, "=", "[", ";",
// line breaks and surrogate pairs; never a lone surrogate.
QString RandomText(std::mt19937& rng, int maxLength) {
  // The literal's size counts its terminating null, so the pick range 0..size has two spare
  // values. The null's index adds an emoji as a surrogate pair. The value one past it adds a
  // random code unit from 0x20 to 0xD7FF, below the surrogate range, so the text never holds a
  // lone surrogate.
  static const char16_t kPieces[] = u"aZ9 =[];\"'\t\r\n中文한국어™€é";
  // A length of 0 can occur, so empty values are tested too.
  std::uniform_int_distribution<int> length(0, maxLength);
  std::uniform_int_distribution<int> pick(0, int(std::size(kPieces)) - 2 + 2);
  QString s;
  for (int i = length(rng); i > 0; --i) {
    const int p = pick(rng);
    if (p == int(std::size(kPieces)) - 1) s += QString::fromUtf16(u"😀");
    else if (p == int(std::size(kPieces))) s += QChar(char16_t(std::uniform_int_distribution<int>(0x20, 0xD7FF)(rng)));
    else s += QChar(kPieces[p]);
  }
  return s;
}
}  // namespace

// A save to a read-only file fails and reports the path. The file keeps its old bytes and its
// mode, so the store does not replace it by another file.
TEST_F(SettingsTest, ReadOnlySettingsFileRefusesTheSave) {
  OverrideSiteCodeForTests(SiteAmazon);
  ASSERT_NO_FATAL_FAILURE(WriteBytes(IniPath(), "[SAVEFILE]\r\nUDKeyWord=old\r\n"));
  const QByteArray path = QFile::encodeName(IniPath());
  ASSERT_EQ(::chmod(path.constData(), 0444), 0);
  SettingsStore store;
  ASSERT_TRUE(store.ReadParam(0));
  SettingsState edited = *store.Snapshot();
  edited.SAVEFILE.UDKeyWord = QStringLiteral("new");
  EXPECT_FALSE(store.SaveParam(3, edited));
  // The error text ends with the path of the file that could not be written.
  EXPECT_EQ(store.LastError(), QStringLiteral("无法写入文件：") + IniPath());
  // The program goes on with what the user saved; only the file keeps the old value.
  EXPECT_EQ(store.Snapshot()->SAVEFILE.UDKeyWord, QStringLiteral("new"));
  EXPECT_EQ(ReadBytes(IniPath()), QByteArray("[SAVEFILE]\r\nUDKeyWord=old\r\n"));
  struct stat st {};
  ASSERT_EQ(::stat(path.constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST_F(SettingsTest, TextOutsideCodePage936SurvivesTheSave) {
  OverrideSiteCodeForTests(SiteAmazon);
  const QByteArray gbkFile = TextToGbk(QStringLiteral("; 设置\r\n[SAVEFILE]\r\nUDKeyWord=连衣裙\r\n"));
  ASSERT_NO_FATAL_FAILURE(WriteBytes(IniPath(), gbkFile));
  SettingsStore store;
  ASSERT_TRUE(store.ReadParam(0));

  // Values that all fit keep the file GBK, byte for byte.
  ASSERT_TRUE(store.SaveParam(3));
  const QByteArray kept = ReadBytes(IniPath());
  // Only the start is compared, because the save may add keys of section 3 after the lines that
  // were there.
  EXPECT_TRUE(kept.startsWith(TextToGbk(QStringLiteral("; 设置\r\n[SAVEFILE]\r\nUDKeyWord=连衣裙\r\n"))));

  SettingsState edited = *store.Snapshot();
  // The Korean text in the path cannot be written in GBK. It forces the whole ini into UTF-8
  // behind a byte-order mark, and the kept lines are converted too.
  edited.SAVEFILE.SaveFilePath = QStringLiteral("/home/한국어/包");
  edited.BabyTitlechar1List = QStringList{QStringLiteral("😀"), QStringLiteral("旧")};
  edited.BabyTitlechar2List = QStringList{QStringLiteral("笑"), QStringLiteral("新")};
  ASSERT_TRUE(store.SaveParam(3, edited));
  // Selector 54 writes the two title lists. Each list file picks its own encoding: the one with
  // the emoji becomes UTF-8 and the other stays GBK.
  ASSERT_TRUE(store.SaveParam(54, edited));
  const QByteArray utf8 = ReadBytes(IniPath());
  EXPECT_TRUE(utf8.startsWith(kUtf8Bom));
  EXPECT_TRUE(utf8.contains(QStringLiteral("; 设置\r\n").toUtf8())) << "the lines kept are re-encoded too";
  EXPECT_TRUE(ReadBytes(SettingsFolder(false) + QStringLiteral("/BabyTITLEchar1List.txt")).startsWith(kUtf8Bom));
  EXPECT_FALSE(ReadBytes(SettingsFolder(false) + QStringLiteral("/BabyTITLEchar2List.txt")).startsWith(kUtf8Bom))
      << "a list that fits stays GBK";

  // A fresh store reads both encodings back to the same values.
  SettingsStore again;
  ASSERT_TRUE(again.ReadParam(0));
  EXPECT_EQ(again.Snapshot()->SAVEFILE.SaveFilePath, QStringLiteral("/home/한국어/包"));
  EXPECT_EQ(again.Snapshot()->SAVEFILE.UDKeyWord, QStringLiteral("连衣裙"));
  EXPECT_EQ(again.Snapshot()->BabyTitlechar1List, edited.BabyTitlechar1List);
  EXPECT_EQ(again.Snapshot()->BabyTitlechar2List, edited.BabyTitlechar2List);
}

// Hexadecimal is read as a 32-bit pattern, so 0xFFFFFFFF gives -1. A minus before hex is accepted
// only while the magnitude fits a positive qint32: 0x7FFFFFFF passes, 0x80000000 does not. A sign
// or prefix with no digits fails.
TEST(SettingValues, IntegersAtTheEndsOfTheirRange) {
  const struct {
    const char* text;
    bool ok;
    qint32 value;
  } cases[] = {
      {"2147483647", true, 2147483647},
      {"-2147483648", true, std::numeric_limits<qint32>::min()},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"0xFFFFFFFF", true, -1},        // hexadecimal fills the 32 bits
      {"0x80000000", true, std::numeric_limits<qint32>::min()},
      {"-0x80000000", false, 0},       // its negation does not exist in 32 bits
      {"-0x7FFFFFFF", true, -2147483647},
      {"-$80000000", false, 0},
      {"0x100000000", false, 0},
      {"99999999999999999999999", false, 0},
      {"-", false, 0},
      {"0x", false, 0},
  };
  for (const auto& c : cases) {
    qint32 value = 0;
    // The value is checked only when the parse succeeds, since the cases set no expected value
    // after a failure.
    EXPECT_EQ(ParseIniInt(QLatin1String(c.text), value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(SettingValues, RandomNumbersRoundTrip) {
  // The fixed seed makes every run draw the same numbers, so a failure can be repeated.
  std::mt19937 rng(20261212);
  std::uniform_int_distribution<qint32> anyInt(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
  // A Currency raw unit is a ten-thousandth, since FromRaw(100000) prints as 10. This range covers
  // about plus or minus 9,999,999,999.9999.
  std::uniform_int_distribution<qint64> money(-99'999'999'999'999, 99'999'999'999'999);
  std::uniform_int_distribution<quint32> bits;
  for (int i = 0; i < 5000; ++i) {
    const qint32 v = anyInt(rng);
    qint32 read = 0;
    ASSERT_TRUE(ParseIniInt(QString::number(v), read)) << v;
    EXPECT_EQ(read, v);
    const quint32 u = bits(rng);
    // QString::number(u, 16) gives lowercase hex with no leading zeros, and it must read back to
    // the same 32 bits.
    ASSERT_TRUE(ParseIniInt(QStringLiteral("0x") + QString::number(u, 16), read)) << u;
    EXPECT_EQ(quint32(read), u);

    const Currency units = Currency::FromRaw(money(rng));
    Currency back;
    ASSERT_TRUE(Currency::FromText(units.ToText(), back)) << units.Raw();
    EXPECT_EQ(back, units) << units.ToText().toStdString();

    float f = 0;
    const quint32 floatBits = bits(rng);
    std::memcpy(&f, &floatBits, sizeof f);
    // Infinities and NaNs are skipped, since NaN never compares equal to itself. Every finite bit
    // pattern must round-trip exactly.
    if (!std::isfinite(f)) continue;
    float fBack = 0;
    ASSERT_TRUE(ParseSingle(FormatSingle(f), fBack)) << FormatSingle(f).toStdString();
    EXPECT_EQ(fBack, f) << FormatSingle(f).toStdString();
  }
  // The largest finite values, the smallest denormal and the smallest normal float must also
  // round-trip.
  for (const float f : {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min()}) {
    float back = 0;
    EXPECT_TRUE(ParseSingle(FormatSingle(f), back)) << FormatSingle(f).toStdString();
    EXPECT_EQ(back, f);
  }
  // Whatever the text, reading a number never fails other than by its result.
  for (int i = 0; i < 5000; ++i) {
    QString text;
    // sizeof counts the literal's terminating null, and the pick range stops before it.
    static const char kChars[] = "-+0x$9aF.e ";
    for (int n = std::uniform_int_distribution<int>(0, 14)(rng); n > 0; --n)
      text += QLatin1Char(kChars[std::uniform_int_distribution<int>(0, int(sizeof kChars) - 2)(rng)]);
    qint32 v = 0;
    Currency units;
    float f = 0;
    // The results are ignored. These calls only have to return for any text.
    ParseIniInt(text, v);
    Currency::FromText(text, units);
    ParseSingle(text, f);
  }
}

// Random bytes include section and key signs, every line-end form, GBK lead bytes and the UTF-8
// byte-order mark. A document that is only parsed must serialize to exactly those bytes.
TEST(IniDocument, RandomFilesKeepTheirBytesAndRandomValuesReadBack) {
  std::mt19937 rng(936);
  for (int round = 0; round < 300; ++round) {
    // Any bytes parse, and a document nobody changed writes back exactly those bytes.
    QByteArray bytes;
    for (int n = std::uniform_int_distribution<int>(0, 200)(rng); n > 0; --n) {
      static const char kBytes[] = "[]=;\r\n \"'ab\x81\xfe\xef\xbb\xbf";
      bytes += kBytes[std::uniform_int_distribution<int>(0, int(sizeof kBytes) - 2)(rng)];
    }
    IniDocument raw;
    raw.Parse(bytes);
    EXPECT_EQ(raw.Serialize(), bytes);

    // Values written into it read back as written (line breaks become blanks), whatever they
    // hold, also after a second parse of the written bytes.
    IniDocument doc;
    doc.Parse(bytes);
    std::vector<std::pair<QString, QString>> written;
    for (int k = 0; k < 6; ++k) {
      // With k % 3, each section gets two keys, and the second is set into a section the first
      // call created.
      const QString section = QStringLiteral("S%1").arg(k % 3);
      const QString key = QStringLiteral("K%1").arg(k);
      const QString value = RandomText(rng, 12);
      doc.SetValue(section, key, value);
      QString expected = value;
      // CRLF is replaced first, so it becomes one blank. Replacing CR and LF alone first would
      // turn it into two.
      expected.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
      written.emplace_back(section + u'/' + key, expected);
    }
    IniDocument reread;
    reread.Parse(doc.Serialize());
    for (const auto& [name, expected] : written) {
      // The section is the part before the first '/' and the key is the rest. The generated names
      // hold no '/'.
      const QString section = name.section(u'/', 0, 0), key = name.section(u'/', 1);
      EXPECT_EQ(doc.Value(section, key), expected) << name.toStdString();
      // The reparse of the written bytes must give the same values as the document held in memory.
      EXPECT_EQ(reread.Value(section, key), expected) << name.toStdString() << " in " << doc.Serialize().toStdString();
    }
  }
}

}  // namespace velmora

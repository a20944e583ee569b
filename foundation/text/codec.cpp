// GBK through Qt's compatibility codec; the codec object is shared and thread-safe, the
// conversion state is per call.
#include "foundation/text/codec.h"

#include "foundation/text/avx2.h"

#include <QTextCodec>
#include <QtEndian>

#include <atomic>

namespace velmora {

namespace {
QTextCodec* Gbk() {
  static QTextCodec* codec = QTextCodec::codecForName("GBK");
  return codec;
}

#ifdef VELMORA_AVX2_PATHS
// Widens the ASCII bytes at the start of s into d, 32 a step, and says how many there were. A
// block is stored whole, so d needs room for 32 units past that count; a page has a non-ASCII
// character every few dozen bytes, so a block that holds one still gives its ASCII start.
__attribute__((target("avx2"))) qsizetype WidenAsciiAvx2(const uchar* s, qsizetype n, char16_t* d) {
  qsizetype i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_cvtepu8_epi16(_mm256_castsi256_si128(bytes)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 16),
                        _mm256_cvtepu8_epi16(_mm256_extracti128_si256(bytes, 1)));
    const unsigned high = unsigned(_mm256_movemask_epi8(bytes));
    if (high != 0) return i + __builtin_ctz(high);
  }
  return i;
}
#endif

bool IsContinuation(uchar b) { return (b & 0xC0) == 0x80; }

// Decodes valid UTF-8 into d (room for n units); the units written, or -1 at the first byte
// that does not belong to a shortest-form sequence of a scalar value.
qsizetype DecodeValidUtf8(const uchar* s, qsizetype n, char16_t* d) {
  qsizetype i = 0, o = 0;
  while (i < n) {
#ifdef VELMORA_AVX2_PATHS
    if (HasAvx2()) {
      const qsizetype run = WidenAsciiAvx2(s + i, n - i, d + o);
      i += run;
      o += run;
    }
#endif
    while (i < n && s[i] < 0x80) d[o++] = s[i++];
    while (i < n && s[i] >= 0x80) {
      const uchar b = s[i];
      // Three bytes first: the CJK of a page.
      if (b >= 0xE0 && b <= 0xEF) {
        if (i + 2 >= n || !IsContinuation(s[i + 1]) || !IsContinuation(s[i + 2])) return -1;
        const char16_t c = char16_t(((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
        // Neither overlong nor a surrogate.
        if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) return -1;
        d[o++] = c;
        i += 3;
      } else if (b >= 0xC2 && b <= 0xDF) {
        if (i + 1 >= n || !IsContinuation(s[i + 1])) return -1;
        d[o++] = char16_t(((b & 0x1F) << 6) | (s[i + 1] & 0x3F));
        i += 2;
      } else if (b >= 0xF0 && b <= 0xF4) {
        // F0 must not be overlong, F4 must stay within U+10FFFF.
        const uchar low = b == 0xF0 ? 0x90 : 0x80, high = b == 0xF4 ? 0x8F : 0xBF;
        if (i + 3 >= n || s[i + 1] < low || s[i + 1] > high || !IsContinuation(s[i + 2]) ||
            !IsContinuation(s[i + 3]))
          return -1;
        const char32_t c = (char32_t(b & 0x07) << 18) | (char32_t(s[i + 1] & 0x3F) << 12) |
                           (char32_t(s[i + 2] & 0x3F) << 6) | char32_t(s[i + 3] & 0x3F);
        d[o++] = char16_t(0xD7C0 + (c >> 10));
        d[o++] = char16_t(0xDC00 | (c & 0x3FF));
        i += 4;
      } else {
        return -1;
      }
    }
  }
  return o;
}
}  // namespace

QString Utf8ToText(QByteArrayView bytes) {
  // Qt drops a leading byte-order mark; such a text takes Qt's way whole, as does an empty one
  // (null or not, as the bytes are).
  if (bytes.isEmpty() || bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes);
  // Never more units than bytes: one byte gives at most one unit, four give two.
  QString text(bytes.size(), Qt::Uninitialized);
  const qsizetype units = DecodeValidUtf8(reinterpret_cast<const uchar*>(bytes.data()), bytes.size(),
                                          reinterpret_cast<char16_t*>(text.data()));
  if (units < 0) return QString::fromUtf8(bytes);
  text.truncate(units);
  return text;
}

QString GbkToText(const QByteArray& bytes) {
  if (bytes.isEmpty()) return {};
  QTextCodec::ConverterState state;
  QString text = Gbk()->toUnicode(bytes.constData(), int(bytes.size()), &state);
  // The converter holds a lead byte at the end back for a trail byte that never comes. A zero
  // byte, which no character continues into, makes it give that byte up as undecodable.
  text += Gbk()->toUnicode("", 1, &state);
  text.chop(1);
  return text;
}

QByteArray TextToGbk(const QString& text) {
  if (text.isEmpty()) return {};
  QTextCodec::ConverterState state;
  return Gbk()->fromUnicode(text.constData(), int(text.size()), &state);
}

namespace {
bool RoundTrips(const QString& text) { return GbkToText(TextToGbk(text)) == text; }

// Whether a unit of the basic plane (not a surrogate) survives the round trip on its own, asked
// of the codec once per unit and process: 0 not asked yet, 1 fits, 2 does not.
std::atomic<quint8> gUnitFits[0x10000];

bool UnitFits(char16_t unit) {
  quint8 known = gUnitFits[unit].load(std::memory_order_relaxed);
  if (known == 0) {
    known = RoundTrips(QString(QChar(unit))) ? 1 : 2;
    gUnitFits[unit].store(known, std::memory_order_relaxed);
  }
  return known == 1;
}
}  // namespace

bool FitsGbk(const QString& text) {
  // The codec keeps no state from one character to the next, so a text of the basic plane fits
  // when each of its units fits alone; a file name's check no longer converts it twice.
  for (const QChar c : text) {
    if (c.isSurrogate()) return RoundTrips(text);
    if (!UnitFits(c.unicode())) return false;
  }
  return true;
}

QString DropNonGbk(const QString& text) {
  if (FitsGbk(text)) return text;
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    // Code page 936 holds nothing beyond the basic plane, so no half of a pair stays.
    if (c.isSurrogate()) continue;
    if (UnitFits(c.unicode())) out += c;
  }
  return out;
}

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

QByteArray TextToGbkOrUtf8(const QString& text) {
  // One conversion serves both the test and the answer: whole documents come through here.
  QByteArray gbk = TextToGbk(text);
  return GbkToText(gbk) == text ? gbk : kUtf8Bom + text.toUtf8();
}

QString GbkOrUtf8ToText(const QByteArray& bytes) {
  if (bytes.startsWith(kUtf8Bom)) return QString::fromUtf8(bytes.constData() + kUtf8Bom.size(), bytes.size() - kUtf8Bom.size());
  return GbkToText(bytes);
}

void AppendUtf16Le(QByteArray& bytes, const QString& text) {
  const qsizetype start = bytes.size();
  bytes.resize(start + text.size() * 2);
  char* out = bytes.data() + start;
  for (qsizetype i = 0; i < text.size(); ++i) {
    qToLittleEndian<quint16>(text.at(i).unicode(), out + 2 * i);
  }
}

}  // namespace velmora

// GBK through Qt's compatibility codec; the codec object is shared and thread-safe, the
// conversion state is per call.
#include "foundation/text/codec.h"

#include <QTextCodec>
#include <QtEndian>

#include <atomic>

namespace velmora {

namespace {
QTextCodec* Gbk() {
  static QTextCodec* codec = QTextCodec::codecForName("GBK");
  return codec;
}
}  // namespace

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

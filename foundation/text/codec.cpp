// GBK through Qt's compatibility codec; the codec object is shared and thread-safe, the
// conversion state is per call.
#include "foundation/text/codec.h"

#include <QTextCodec>
#include <QtEndian>

namespace {
QTextCodec* Gbk() {
  static QTextCodec* codec = QTextCodec::codecForName("GBK");
  return codec;
}
}  // namespace

QString GbkToText(const QByteArray& bytes) {
  if (bytes.isEmpty()) return {};
  QTextCodec::ConverterState state;
  return Gbk()->toUnicode(bytes.constData(), int(bytes.size()), &state);
}

QByteArray TextToGbk(const QString& text) {
  if (text.isEmpty()) return {};
  QTextCodec::ConverterState state;
  return Gbk()->fromUnicode(text.constData(), int(text.size()), &state);
}

bool FitsGbk(const QString& text) {
  return GbkToText(TextToGbk(text)) == text;
}

void AppendUtf16Le(QByteArray& bytes, const QString& text) {
  const qsizetype start = bytes.size();
  bytes.resize(start + text.size() * 2);
  char* out = bytes.data() + start;
  for (qsizetype i = 0; i < text.size(); ++i) {
    qToLittleEndian<quint16>(text.at(i).unicode(), out + 2 * i);
  }
}

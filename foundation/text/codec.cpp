// GBK through Qt's compatibility codec; the codec object is shared and thread-safe, the
// conversion state is per call.
#include "foundation/text/codec.h"

#include <QTextCodec>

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

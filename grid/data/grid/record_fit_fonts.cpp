// The text heights that fit a record's row, with the metrics of a pass's fonts kept.
#include "grid/data/grid/record_fit_fonts.h"

#include "grid/base/tools/text_draw.h"

#include <QRect>

namespace velmora::grid {

int FitTextHeightX(const QFontMetrics& metrics, int lineHeight, int width, bool wordWrap, const QString& text) {
  // One line needs no measuring: only wrapped text grows with its content.
  if (!wordWrap || text.isEmpty()) return lineHeight;
  const bool oneLine = !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
  if (oneLine && metrics.horizontalAdvance(text) <= width) return lineHeight;
  return metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, LoneReturnsAsLineFeedsX(text)).height();
}

int MeasureFitTextHeightX(const QFont& font, int width, bool wordWrap, const QString& text) {
  const QFontMetrics metrics(font);
  return FitTextHeightX(metrics, metrics.height(), width, wordWrap, text);
}

int FitFontCacheX::TextHeight(const QFont& font, int width, bool wordWrap, const QString& text) {
  for (const Entry& entry : entries_)
    if (entry.Font == font) return FitTextHeightX(entry.Metrics, entry.LineHeight, width, wordWrap, text);
  const QFontMetrics metrics(font);
  entries_.push_back(Entry{font, metrics, metrics.height()});
  return FitTextHeightX(metrics, entries_.back().LineHeight, width, wordWrap, text);
}

}  // namespace velmora::grid

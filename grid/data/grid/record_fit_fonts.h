// Fitting a record's row to its content: the height one cell's text needs in its column's font
// and width. Building a font's metrics costs far more than measuring one text, so a pass over
// many records keeps the metrics of every font it met.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <vector>

namespace velmora::grid {

// The text height of one cell: one line in the font, or the wrapped text's height when the
// column wraps and the text does not fit one line of the given width.
// lineHeight is the metrics' height, asked once per font (each ask looks the font engine up).
int FitTextHeightX(const QFontMetrics& metrics, int lineHeight, int width, bool wordWrap, const QString& text);

// The same measured with metrics built for this call alone.
int MeasureFitTextHeightX(const QFont& font, int width, bool wordWrap, const QString& text);

// The metrics of the fonts met in one fitting pass, found again by font.
class FitFontCacheX {
 public:
  int TextHeight(const QFont& font, int width, bool wordWrap, const QString& text);
  int FontCount() const { return int(entries_.size()); }

 private:
  struct Entry {
    QFont Font;
    QFontMetrics Metrics;
    int LineHeight;
  };
  // Few fonts per grid: a short list searched in order. Empty until the first font, so a
  // cache made for one record costs nothing.
  std::vector<Entry> entries_;
};

}  // namespace velmora::grid

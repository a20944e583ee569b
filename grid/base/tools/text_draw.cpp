// Cell text drawing over QPainter and QFontMetrics with the platform's flag tables.
#include "grid/base/tools/text_draw.h"

#include "grid/base/tools/graphics.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace velmora::grid {
namespace {

constexpr int kFastPathMaxLength = 32768;

int QtFlags(quint32 format) {
  int flags = 0;
  if (format & DT_CENTER) flags |= Qt::AlignHCenter;
  else if (format & DT_RIGHT) flags |= Qt::AlignRight;
  else flags |= Qt::AlignLeft;
  // The vertical flags count only for single lines, as the platform's.
  if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) flags |= Qt::AlignVCenter;
  else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM)) flags |= Qt::AlignBottom;
  else flags |= Qt::AlignTop;
  if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  else if (format & DT_SINGLELINE) flags |= Qt::TextSingleLine;
  if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
  if (!(format & DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;
  if (format & DT_NOCLIP) flags |= Qt::TextDontClip;
  return flags;
}

// Brush style and colour restored for one scope.
class BrushKeeper {
 public:
  explicit BrushKeeper(QPainter& painter) : painter_(painter), brush_(painter.brush()) {}
  ~BrushKeeper() { painter_.setBrush(brush_); }
  BrushKeeper(const BrushKeeper&) = delete;
  BrushKeeper& operator=(const BrushKeeper&) = delete;

 private:
  QPainter& painter_;
  QBrush brush_;
};

}  // namespace

int DrawTextExX(QPainter& painter, const QString& text, QRect& rect, quint32 format,
                const DrawTextParamsX* params) {
  const QFontMetrics fm(painter.font());
  QRect r = rect;
  if (params) r = RectX(r.left() + params->leftMargin, r.top(), RightOf(r) - params->rightMargin, BottomOf(r));
  QString shown = text;
  if ((format & DT_END_ELLIPSIS) && !(format & DT_WORDBREAK)) {
    shown = fm.elidedText(text, Qt::ElideRight, std::max(r.width(), 0), QtFlags(format));
  }
  const int flags = QtFlags(format);
  if (format & DT_CALCRECT) {
    const int width = (format & DT_WORDBREAK) ? std::max(r.width(), 1) : 1 << 20;
    const QRect measured = fm.boundingRect(QRect(r.left(), r.top(), width, 1 << 20), flags & ~Qt::AlignVertical_Mask, shown);
    const int used = measured.width() + (params ? params->leftMargin + params->rightMargin : 0);
    rect.setWidth((format & DT_WORDBREAK) ? std::min(used, rect.width()) : used);
    rect.setHeight(measured.height());
    return measured.height();
  }
  painter.save();
  if (format & DT_RTLREADING) painter.setLayoutDirection(Qt::RightToLeft);
  QRect drawn;
  painter.drawText(r, flags, shown, &drawn);
  painter.restore();
  return drawn.height();
}

int DrawTextX(QPainter& painter, const QString& text, QRect& rect, quint32 format) {
  return DrawTextExX(painter, text, rect, format, nullptr);
}

int TextWidthByDrawTextX(QPainter& painter, const QString& text) {
  QRect r(0, 0, 0, 0);
  DrawTextX(painter, text, r, DT_CALCRECT | DT_NOPREFIX);
  return r.width();
}

void DrawAlignedTextX(QPainter& painter, const QRect& rect, bool fillRect, int dx, int dy,
                      const QString& text, int alignment, int layout, bool wordWrap,
                      bool endEllipsis, int leftMargin, int rightMargin, bool rightToLeft,
                      bool singleLine) {
  alignment = std::clamp(alignment, 0, 2);
  BrushKeeper keepBrush(painter);
  if (fillRect) painter.fillRect(rect, painter.brush());
  const QFontMetrics fm(painter.font());
  if (wordWrap || endEllipsis || leftMargin != 0 || rightMargin != 0 ||
      text.size() > kFastPathMaxLength || !singleLine) {
    quint32 flags = wordWrap ? quint32(DT_WORDBREAK) : (singleLine ? quint32(DT_SINGLELINE) : 0u);
    if (endEllipsis) flags |= DT_END_ELLIPSIS;
    flags |= kAlignFlags[alignment];
    if (rightToLeft) flags |= DT_RTLREADING;
    DrawTextParamsX params{leftMargin, alignment == 1 ? leftMargin + dx : rightMargin};
    QRect r = RectX(rect.left() + dx, rect.top(), RightOf(rect) - (alignment == 2 ? dx : 0), BottomOf(rect));
    if (layout == 0) {
      r.moveTop(rect.top() + dy);
    } else {
      QRect measure = r;
      const int h = DrawTextExX(painter, text, measure, flags | DT_CALCRECT, &params);
      r.moveTop(layout == 1 ? rect.top() + rect.height() / 2 - h / 2 : BottomOf(rect) - h - dy);
    }
    r.setBottom(std::max(r.bottom(), rect.bottom()));
    std::optional<ScopedCanvasClip> clip;
    if (r.top() < rect.top()) clip.emplace(painter, rect);
    DrawTextExX(painter, text, r, flags, &params);
    return;
  }
  // A left-aligned text starts at the left edge: its width is never needed.
  int width = 0;
  if (alignment != 0) {
    width = painter.font().bold() || painter.font().italic() ? TextWidthByDrawTextX(painter, text)
                                                             : fm.horizontalAdvance(text);
  }
  int x = rect.left() + dx;
  if (alignment == 1) x = RightOf(rect) - width - 3;
  if (alignment == 2) x = rect.width() > 0 ? rect.left() + rect.width() / 2 - width / 2 : 0;
  int y = rect.top();
  const int textHeight = fm.height();
  if (layout != 0 && textHeight < rect.height() - dy) {
    y = layout == 1 ? (rect.top() + BottomOf(rect) - textHeight) / 2 - dy
                    : BottomOf(rect) - textHeight - 2 * dy;
  }
  ScopedCanvasClip clip(painter, rect);
  painter.drawText(QPoint(x, y + dy + fm.ascent()), text);
}

QFont CreateVerticalFontX(const QFont& font) {
  QFont vertical(font);
  if (font.family().compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0) {
    vertical.setFamily(QStringLiteral("MS Sans Serif"));
  }
  return vertical;
}

int DrawVerticalTextX(QPainter& painter, const QRect& rect, bool fillRect, int dx, int dy,
                      const QString& text, int alignment, int layout, bool endEllipsis,
                      bool measureOnly) {
  (void)endEllipsis;
  const QFont font = CreateVerticalFontX(painter.font());
  const QFontMetrics fm(font);
  const int advance = fm.horizontalAdvance(text);
  // An italic run leans past its advance; that overhang belongs to the length.
  const int overhang = font.italic() ? std::max(0, fm.boundingRect(text).right() + 1 - advance) : 0;
  const int length = advance + overhang;
  if (measureOnly) return length;
  BrushKeeper keepBrush(painter);
  if (fillRect) painter.fillRect(rect, painter.brush());
  const int textHeight = fm.height();
  int x = rect.left() + dx;
  if (alignment == 1) x = RightOf(rect) - textHeight;
  if (alignment == 2) x = rect.left() + (rect.width() - textHeight - overhang) / 2;
  int y = rect.top() + length;
  if (layout == 2) y = BottomOf(rect) - dy;
  if (layout == 1) y = rect.top() + (rect.height() + length) / 2;
  painter.save();
  painter.setFont(font);
  painter.setClipRect(rect, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  painter.translate(x, y);
  painter.rotate(-90);
  painter.drawText(QPoint(0, fm.ascent()), text);
  painter.restore();
  return length;
}

bool FindTextPositionsX(const QString& text, const QString& searchText, std::vector<int>& positions,
                        bool ignoreCase) {
  positions.clear();
  if (searchText.isEmpty()) return false;
  const QString hay = ignoreCase ? text.toUpper() : text;
  const QString needle = ignoreCase ? searchText.toUpper() : searchText;
  for (qsizetype at = hay.indexOf(needle); at >= 0; at = hay.indexOf(needle, at + 1)) {
    positions.push_back(int(at));
  }
  return !positions.empty();
}

int GetTextBiDiModeX(const QString& text, int defaultMode) {
  if (text.isEmpty()) return 0;
  switch (text.at(0).direction()) {
    case QChar::DirL: return 0;
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN: return 1;
    default: return defaultMode;
  }
}

void DrawSearchTextHighlightsX(QPainter& painter, const QRect& rect, int margin, int dy,
                               const QString& cellText, int alignment, bool centreVertically,
                               bool wordWrap, const QString& searchText, bool ignoreCase,
                               TColor highlightColor) {
  std::vector<int> positions;
  if (!FindTextPositionsX(cellText, searchText, positions, ignoreCase)) return;
  const bool rtl = GetTextBiDiModeX(cellText, 0) == 1;
  const QFontMetrics fm(painter.font());
  int offsetY = dy;
  if (centreVertically) {
    QRect measure(0, 0, rect.width(), 0);
    const int h = DrawTextX(painter, cellText, measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    offsetY = rect.height() / 2 - h / 2;
  }
  // Cumulative advances: where each character starts when the text is drawn in one run.
  const int n = int(cellText.size());
  std::vector<int> start(size_t(n) + 1, 0);
  for (int i = 1; i <= n; ++i) start[size_t(i)] = fm.horizontalAdvance(cellText.left(i));
  struct Line {
    int from, length, width;
  };
  std::vector<Line> lines;
  const int limit = rect.width() - 2 * margin;
  int lineStart = 0;
  while (lineStart < n) {
    int i = lineStart, lastBlank = -1, end = n, next = n;
    for (; i < n; ++i) {
      const QChar c = cellText.at(i);
      if (wordWrap && (c == u'\r' || c == u'\n')) {
        end = i;
        next = (c == u'\r' && i + 1 < n && cellText.at(i + 1) == u'\n') ? i + 2 : i + 1;
        break;
      }
      if (c == u' ') lastBlank = i;
      if (start[size_t(i) + 1] - start[size_t(lineStart)] > limit && lastBlank > lineStart) {
        end = lastBlank;
        next = lastBlank + 1;
        break;
      }
    }
    lines.push_back({lineStart, end - lineStart, start[size_t(end)] - start[size_t(lineStart)]});
    if (!wordWrap) break;
    lineStart = next;
  }
  const int lineHeight = fm.height();
  painter.save();
  painter.setClipRect(rect, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  painter.setPen(ToQColor(clWindowText));
  for (const int pos : positions) {
    int row = -1;
    for (size_t l = 0; l < lines.size(); ++l) {
      if (pos >= lines[l].from && pos < lines[l].from + std::max(lines[l].length, 1)) row = int(l);
    }
    if (row < 0) continue;
    const Line& line = lines[size_t(row)];
    const int len = std::min(int(searchText.size()), n - pos);
    int x = start[size_t(pos)] - start[size_t(line.from)];
    const int width = start[size_t(pos + len)] - start[size_t(pos)];
    int lineOffset = margin;
    if (alignment == 1) lineOffset = rect.width() - line.width - margin;
    if (alignment == 2) lineOffset = (rect.width() - line.width) / 2;
    if (rtl) x = line.width - x - width;
    const QRect box(rect.left() + lineOffset + x, rect.top() + offsetY + row * lineHeight, width, lineHeight);
    painter.fillRect(box, ToQColor(highlightColor));
    painter.drawText(QPoint(box.left(), box.top() + fm.ascent()), cellText.mid(pos, len));
  }
  painter.restore();
}

}  // namespace velmora::grid

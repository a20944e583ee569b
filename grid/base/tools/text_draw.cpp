// Cell text drawing over QPainter and QFontMetrics with the platform's flag tables.
#include "grid/base/tools/text_draw.h"

#include "grid/base/tools/graphics.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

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
  // Right-to-left reading orders the characters; left and right stay where they are.
  flags |= Qt::AlignAbsolute;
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

// A text on one line reads its line ends as blanks, on every path: Qt's drawing into a box makes
// them blanks, its drawing from a point draws nothing for them, and a cell's letters must not
// run together or move with the path its flags take.
QString LineEndsAsBlanksX(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c == u'\r' || c == u'\n') c = u' ';
  return out;
}

// A carriage return alone ends a line as a line feed does; Qt reads it as a blank. Before a
// line feed it stays (Qt makes it a blank there, the pair ending one line).
QString LoneReturnsAsLineFeedsX(const QString& text) {
  QString out = text;
  for (qsizetype i = out.indexOf(u'\r'); i >= 0; i = out.indexOf(u'\r', i + 1)) {
    if (i + 1 >= out.size() || out.at(i + 1) != u'\n') out[i] = u'\n';
  }
  return out;
}

int DrawTextExX(QPainter& painter, const QString& text, QRect& rect, quint32 format,
                const DrawTextParamsX* params) {
  const QFontMetrics fm(painter.font());
  QRect r = rect;
  if (params) r = RectX(r.left() + params->leftMargin, r.top(), RightOf(r) - params->rightMargin, BottomOf(r));
  QString shown = (format & DT_SINGLELINE) ? LineEndsAsBlanksX(text) : LoneReturnsAsLineFeedsX(text);
  if ((format & DT_END_ELLIPSIS) && !(format & DT_WORDBREAK)) {
    shown = fm.elidedText(shown, Qt::ElideRight, std::max(r.width(), 0), QtFlags(format));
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

namespace {

// Where the wrapped path draws: its flags, margins and drawing rectangle, and whether the text
// starts above the cell (then it is clipped to the cell).
struct WrappedPlacement {
  quint32 flags = 0;
  DrawTextParamsX params;
  QRect box;
  bool clip = false;
};

WrappedPlacement PlaceWrapped(QPainter& painter, const QRect& rect, int dx, int dy, const QString& text,
                              int alignment, int layout, bool wordWrap, bool endEllipsis, int leftMargin,
                              int rightMargin, bool rightToLeft, bool singleLine) {
  WrappedPlacement w;
  w.flags = wordWrap ? quint32(DT_WORDBREAK) : (singleLine ? quint32(DT_SINGLELINE) : 0u);
  if (endEllipsis) w.flags |= DT_END_ELLIPSIS;
  w.flags |= kAlignFlags[alignment];
  if (rightToLeft) w.flags |= DT_RTLREADING;
  w.params = {leftMargin, alignment == 1 ? leftMargin + dx : rightMargin};
  w.box = RectX(rect.left() + dx, rect.top(), RightOf(rect) - (alignment == 2 ? dx : 0), BottomOf(rect));
  int top = rect.top() + dy;
  if (layout != 0) {
    QRect measure = w.box;
    const int h = DrawTextExX(painter, text, measure, w.flags | DT_CALCRECT, &w.params);
    top = layout == 1 ? rect.top() + rect.height() / 2 - h / 2 : BottomOf(rect) - h - dy;
  }
  // Only the top moves: the text never runs past the cell's bottom.
  w.box.setTop(top);
  w.box.setBottom(rect.bottom());
  w.clip = top < rect.top();
  return w;
}

// Where the fast path starts its single line (the top left of the line).
QPoint FastLineOrigin(QPainter& painter, const QRect& rect, int dx, int dy, const QString& text,
                      int alignment, int layout) {
  const QFontMetrics fm(painter.font());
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
  return QPoint(x, y + dy);
}

bool TakesWrappedPath(const QString& text, bool wordWrap, bool endEllipsis, int leftMargin, int rightMargin,
                      bool singleLine) {
  return wordWrap || endEllipsis || leftMargin != 0 || rightMargin != 0 || text.size() > kFastPathMaxLength ||
         !singleLine;
}

}  // namespace

void DrawAlignedTextX(QPainter& painter, const QRect& rect, bool fillRect, int dx, int dy,
                      const QString& text, int alignment, int layout, bool wordWrap,
                      bool endEllipsis, int leftMargin, int rightMargin, bool rightToLeft,
                      bool singleLine) {
  alignment = std::clamp(alignment, 0, 2);
  BrushKeeper keepBrush(painter);
  if (fillRect) painter.fillRect(rect, painter.brush());
  if (TakesWrappedPath(text, wordWrap, endEllipsis, leftMargin, rightMargin, singleLine)) {
    WrappedPlacement w = PlaceWrapped(painter, rect, dx, dy, text, alignment, layout, wordWrap, endEllipsis,
                                      leftMargin, rightMargin, rightToLeft, singleLine);
    std::optional<ScopedCanvasClip> clip;
    if (w.clip) clip.emplace(painter, rect);
    DrawTextExX(painter, text, w.box, w.flags, &w.params);
    return;
  }
  const QString line = LineEndsAsBlanksX(text);
  const QPoint origin = FastLineOrigin(painter, rect, dx, dy, line, alignment, layout);
  ScopedCanvasClip clip(painter, rect);
  painter.drawText(QPoint(origin.x(), origin.y() + QFontMetrics(painter.font()).ascent()), line);
}

QFont CreateVerticalFontX(const QFont& font) {
  // Height, italic, underline, strike-out and pitch carry over; the weight is bold or normal.
  QFont vertical(font);
  vertical.setWeight(font.bold() ? QFont::Bold : QFont::Normal);
  vertical.setStyleStrategy(QFont::PreferOutline);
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
  // Compared letter by letter without regard to case: upper-casing the whole text would turn
  // one letter into two ("ß" into "SS") and move every later position.
  const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
  for (qsizetype at = text.indexOf(searchText, 0, cs); at >= 0; at = text.indexOf(searchText, at + 1, cs)) {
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

namespace {

bool HasRightToLeftLetters(const QString& text) {
  for (const QChar c : text) {
    switch (c.direction()) {
      case QChar::DirR:
      case QChar::DirAL:
      case QChar::DirAN:
      case QChar::DirRLE:
      case QChar::DirRLO:
      case QChar::DirRLI:
        return true;
      default:
        break;
    }
  }
  return false;
}

// The advance of a line's trailing blanks (from `kept` on) as the canvas lays them out: after
// letters of another script they take that script's font, whose blank may be wider than the
// cell font's.
qreal TrailingBlanksAdvance(const QString& lineText, qsizetype kept, const QFont& font, QPaintDevice* device) {
  if (kept >= lineText.size()) return 0;
  QTextLayout layout(lineText, font, device);
  QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(Qt::RightToLeft);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  return std::abs(line.cursorToX(int(kept)) - line.cursorToX(int(lineText.size())));
}

// The text laid out as the canvas draws it. Only the part that can show counts: a left-aligned
// single line is laid out up to a little past the visible width, wrapped lines down to the
// bottom of the cell, so a long cell costs what its visible part costs.
class CellTextLayout {
 public:
  // expandTabs: the text was drawn into a box, where Qt sets tabs every eight widths of an "x"
  // (aligned where the reading starts; elsewhere the caller lays tabs out as blanks).
  CellTextLayout(QPainter& painter, const QString& text, bool expandTabs)
      : painter_(painter), text_(text), expandTabs_(expandTabs) {}

  // One line, glyph for glyph as the canvas draws the text from a point.
  void LayOutSingleLine(int visibleWidth, bool leftAligned) {
    const qsizetype all = text_.size();
    // Without right-to-left runs the visible start of a left-aligned line is the text's start.
    if (!leftAligned || HasRightToLeftLetters(text_)) {
      LayOutPrefix(all);
      return;
    }
    qsizetype length = std::min<qsizetype>(256, all);
    while (LayOutPrefix(length) <= visibleWidth + kPastVisible && length < all) {
      length = std::min<qsizetype>(length * 4, all);
    }
  }

  // Lines as the canvas breaks words over the width, down to the given depth.
  void LayOutWrapped(int width, int depth) {
    // As the canvas reads a text it wraps: a line feed or a carriage return alone is a break, the
    // return of a pair a blank.
    QString lines = LoneReturnsAsLineFeedsX(text_);
    lines.replace(u'\r', u' ').replace(u'\n', QChar::LineSeparator);
    layout_.emplace(lines, painter_.font(), painter_.device());
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::WordWrap);
    SetTabStops(option);
    // The canvas reads a wrapped text that begins with a right-to-left letter right to left.
    wrappedRightToLeft_ = painter_.layoutDirection() == Qt::RightToLeft || text_.isRightToLeft();
    option.setTextDirection(wrappedRightToLeft_ ? Qt::RightToLeft : Qt::LeftToRight);
    layout_->setTextOption(option);
    const qreal leading = QFontMetricsF(painter_.font(), painter_.device()).leading();
    qreal height = 0;
    layout_->beginLayout();
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
      line.setLineWidth(std::max(width, 0));
      // Lines start on whole pixels, each its unrounded height and the leading below the last;
      // the first line starts at the top even where the font's leading is negative.
      if (line.lineNumber() > 0) height = std::ceil(height + leading);
      line.setPosition(QPointF(0, height));
      height += line.ascent() + line.descent();
      if (height > depth) break;
    }
    layout_->endLayout();
    shownLength_ = int(text_.size());
  }

  int LineCount() const { return layout_->lineCount(); }
  bool WrappedRightToLeft() const { return wrappedRightToLeft_; }
  QTextLine Line(int i) const { return layout_->lineAt(i); }
  int ShownLength() const { return shownLength_; }
  bool IsCursorPosition(int pos) const { return layout_->isValidCursorPosition(pos); }

 private:
  // Glyphs that start inside the visible width may reach a little past it.
  static constexpr int kPastVisible = 64;

  // Lays out the first letters on one line; answers its width.
  qreal LayOutPrefix(qsizetype length) {
    layout_.emplace(length == text_.size() ? text_ : text_.left(length), painter_.font(), painter_.device());
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(painter_.layoutDirection());
    SetTabStops(option);
    layout_->setTextOption(option);
    layout_->beginLayout();
    QTextLine line = layout_->createLine();
    line.setNumColumns(int(length));
    line.setPosition(QPointF(0, 0));
    layout_->endLayout();
    shownLength_ = int(length);
    return line.naturalTextWidth();
  }

  void SetTabStops(QTextOption& option) const {
    if (!expandTabs_) return;
    option.setTabStopDistance(qRound(8 * QFontMetricsF(painter_.font(), painter_.device()).horizontalAdvance(u'x')));
  }

  QPainter& painter_;
  const QString& text_;
  bool expandTabs_;
  std::optional<QTextLayout> layout_;
  int shownLength_ = 0;
  bool wrappedRightToLeft_ = false;
};

}  // namespace

namespace {

// Where a run of letters of the cell text stands: its box on its line and the left end of its
// baseline.
struct TextSpanX {
  QRect box;
  QPointF origin;
  int pos = 0, end = 0;
};

// The spans of `length` letters from each position, where DrawAlignedTextX drew the cell text
// with the same margins, alignment, layout, wrapping and ellipsis; `rightToLeft` is the reading
// order that call was given. A span reaches over its letters' glyphs, or `byCursor` from each
// letter's leading to its trailing edge. Spans past the shown letters are left out.
std::vector<TextSpanX> LaidOutTextSpans(QPainter& painter, const QRect& rect, int margin, int dy,
                                        const QString& cellText, int alignment, int layout, bool wordWrap,
                                        bool endEllipsis, bool rightToLeft, const std::vector<int>& positions,
                                        int length, bool byCursor) {
  std::vector<TextSpanX> spans;
  alignment = std::clamp(alignment, 0, 2);
  layout = std::clamp(layout, 0, 2);
  // The wrapped path reads the text in the order it was given, as the canvas then draws it.
  const Qt::LayoutDirection ownDirection = painter.layoutDirection();
  const bool wrappedPath = TakesWrappedPath(cellText, wordWrap, endEllipsis, 0, 0, !wordWrap);
  if (wrappedPath && rightToLeft) painter.setLayoutDirection(Qt::RightToLeft);
  const QFontMetrics fm(painter.font());
  // One line reads its line ends as blanks, as it was drawn; the letters keep their positions.
  QString laidOut = wordWrap ? cellText : LineEndsAsBlanksX(cellText);
  // Drawn into a box, Qt expands tabs only in text aligned where its reading starts; centred or
  // aligned at the other edge each tab is one blank.
  const int readingStart = painter.layoutDirection() == Qt::RightToLeft ? 1 : 0;
  if (wrappedPath && alignment != readingStart) laidOut.replace(u'\t', u' ');
  const QString oneLine = laidOut;
  int visibleLength = int(cellText.size());
  CellTextLayout lines(painter, laidOut, wrappedPath);
  // Each line's left end and baseline, where DrawAlignedTextX put the same text: the wrapped
  // path's lines, or its one line (cut with an ellipsis), or else the fast path's single line.
  std::vector<QPointF> lineOrigins;
  auto alignedX = [&](const QRect& box, const QTextLine& line) {
    qreal x = box.left();
    if (alignment == 1) {
      x += box.width() - line.horizontalAdvance();
      // Right to left, the canvas keeps a line's trailing blanks inside the right edge.
      if (lines.WrappedRightToLeft()) {
        const QString own = cellText.mid(line.textStart(), line.textLength());
        qsizetype kept = own.size();
        while (kept > 0 && own.at(kept - 1).isSpace()) --kept;
        x -= TrailingBlanksAdvance(own, kept, painter.font(), painter.device());
      }
    }
    if (alignment == 2) x += (box.width() - line.horizontalAdvance()) / 2;
    return x;
  };
  if (TakesWrappedPath(cellText, wordWrap, endEllipsis, 0, 0, !wordWrap)) {
    const WrappedPlacement w = PlaceWrapped(painter, rect, margin, dy, cellText, alignment, layout, wordWrap,
                                            endEllipsis, 0, 0, rightToLeft, !wordWrap);
    const QRect box = RectX(w.box.left() + w.params.leftMargin, w.box.top(),
                            RightOf(w.box) - w.params.rightMargin, BottomOf(w.box));
    if (wordWrap) {
      lines.LayOutWrapped(box.width(), BottomOf(rect) - box.top());
      for (int i = 0; i < lines.LineCount(); ++i) {
        const QTextLine line = lines.Line(i);
        lineOrigins.push_back(QPointF(alignedX(box, line), box.top() + line.y() + line.ascent()));
      }
    } else {
      if (endEllipsis) {
        // Matches in the part the ellipsis replaced are not shown.
        laidOut = fm.elidedText(oneLine, Qt::ElideRight, std::max(box.width(), 0), QtFlags(w.flags));
        if (laidOut != oneLine) visibleLength = std::max(int(laidOut.size()) - 1, 0);
      }
      lines.LayOutSingleLine(box.width(), false);
      const QTextLine line = lines.Line(0);
      lineOrigins.push_back(QPointF(alignedX(box, line), box.top() + line.ascent()));
    }
  } else {
    const QPoint origin = FastLineOrigin(painter, rect, margin, dy, oneLine, alignment, layout);
    lines.LayOutSingleLine(RightOf(rect) - origin.x(), alignment == 0);
    lineOrigins.push_back(QPointF(origin.x(), origin.y() + fm.ascent()));
  }
  // The span of the letters from `pos` to `end` on the line at `lineIndex`.
  auto spanOn = [&](int lineIndex, int pos, int end) {
    const QTextLine line = lines.Line(lineIndex);
    qreal a = line.cursorToX(pos), b = line.cursorToX(end);
    if (byCursor) {
      // Each letter from its leading to its trailing edge, whichever way its run reads.
      qreal low = std::numeric_limits<qreal>::max(), high = std::numeric_limits<qreal>::lowest();
      for (int at = pos; at < end; ++at) {
        // Inside a letter (between the halves of a pair, before a mark over it) the cursor stands
        // at the next letter's edges: the letter is spanned from where it starts.
        if (!lines.IsCursorPosition(at)) continue;
        for (const qreal x : {line.cursorToX(at, QTextLine::Leading), line.cursorToX(at, QTextLine::Trailing)}) {
          low = std::min(low, x);
          high = std::max(high, x);
        }
      }
      if (low > high) return;
      a = low;
      b = high;
    }
    // Where the direction changes, the cursor after the match may stand on the far side of
    // it: the match's own glyphs tell its span.
    bool first = true;
    for (const QGlyphRun& run : byCursor ? QList<QGlyphRun>() : line.glyphRuns(pos, end - pos)) {
      const QRectF bounds = run.boundingRect();
      if (bounds.width() <= 0) continue;
      a = first ? bounds.left() - line.x() : std::min(a, bounds.left() - line.x());
      b = first ? bounds.right() - line.x() : std::max(b, bounds.right() - line.x());
      first = false;
    }
    const QPointF origin = lineOrigins[size_t(lineIndex)];
    const qreal left = origin.x() + std::min(a, b);
    // Under a negative leading neighbouring lines share a row: a match's box keeps to its own
    // line's rows, so it neither covers nor leaves out the ink of the lines above and below.
    qreal bandTop = line.y(), bandBottom = line.y() + line.height();
    if (lineIndex > 0) {
      const QTextLine above = lines.Line(lineIndex - 1);
      bandTop = std::max(bandTop, above.y() + above.height());
    }
    if (lineIndex + 1 < lines.LineCount()) bandBottom = std::min(bandBottom, lines.Line(lineIndex + 1).y());
    const qreal lineTop = origin.y() - line.ascent() - line.y();
    const QRect box(QPoint(qRound(left), qRound(lineTop + bandTop)),
                    QPoint(qRound(origin.x() + std::max(a, b)) - 1, qRound(lineTop + bandBottom) - 1));
    if (box.intersects(rect)) spans.push_back({box, QPointF(left, origin.y()), pos, end});
  };
  const auto lineEnd = [&](int lineIndex) {
    return lines.Line(lineIndex).textStart() + lines.Line(lineIndex).textLength();
  };
  int lineIndex = 0;
  for (const int pos : positions) {
    if (pos >= std::min(lines.ShownLength(), visibleLength)) break;
    // Each occurrence belongs to the line holding its first letter.
    while (lineIndex < lines.LineCount() && pos >= lineEnd(lineIndex)) ++lineIndex;
    if (lineIndex >= lines.LineCount()) break;
    const int last = std::min(pos + length, visibleLength);
    spanOn(lineIndex, pos, std::min(last, lineEnd(lineIndex)));
    // A lead goes on over the lines its letters wrapped onto.
    if (byCursor) {
      for (int next = lineIndex + 1; next < lines.LineCount() && lines.Line(next).textStart() < last; ++next)
        spanOn(next, lines.Line(next).textStart(), std::min(last, lineEnd(next)));
    }
  }
  painter.setLayoutDirection(ownDirection);
  return spans;
}

}  // namespace

void DrawSearchTextHighlightsX(QPainter& painter, const QRect& rect, int margin, int dy,
                               const QString& cellText, int alignment, int layout, bool wordWrap,
                               const QString& searchText, bool ignoreCase, TColor highlightColor,
                               bool endEllipsis) {
  std::vector<int> positions;
  if (!FindTextPositionsX(cellText, searchText, positions, ignoreCase)) return;
  // Right-to-left runs (a text that begins with a right-to-left letter) come out of the layout
  // mirrored within their line, as the canvas drew them.
  const std::vector<TextSpanX> spans =
      LaidOutTextSpans(painter, rect, margin, dy, cellText, alignment, layout, wordWrap, endEllipsis,
                       painter.layoutDirection() == Qt::RightToLeft, positions, int(searchText.size()), false);
  const QColor fill = ToQColor(highlightColor);
  painter.save();
  painter.setPen(ToQColor(clWindowText));
  // Each match is clipped to its box inside the cell and inside whatever clip the caller set.
  const std::optional<QRegion> callerClip =
      painter.hasClipping() ? std::optional<QRegion>(painter.clipRegion()) : std::nullopt;
  for (const TextSpanX& span : spans) {
    const QRect shown = span.box & rect;
    if (callerClip) painter.setClipRegion(*callerClip & shown);
    else painter.setClipRect(shown);
    painter.fillRect(span.box, fill);
    painter.drawText(span.origin, cellText.mid(span.pos, span.end - span.pos));
  }
  painter.restore();
}

std::vector<QRect> TextLeadBoxesX(QPainter& painter, const QRect& rect, int margin, int dy, const QString& text,
                                  int length, int alignment, int layout, bool wordWrap, bool endEllipsis,
                                  bool rightToLeft) {
  std::vector<QRect> boxes;
  if (length <= 0 || text.isEmpty()) return boxes;
  for (const TextSpanX& span : LaidOutTextSpans(painter, rect, margin, dy, text, alignment, layout, wordWrap,
                                                endEllipsis, rightToLeft, {0}, std::min<int>(length, int(text.size())),
                                                true))
    boxes.push_back(span.box);
  return boxes;
}

}  // namespace velmora::grid

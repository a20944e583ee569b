// Painting, hover, blink and framing of the self-painted label; the link label's colours and the
// hand-off of its address to the desktop.
#include "ui/controls/vl_label.h"

#include "ui/controls/prompt_service.h"

#include <QEnterEvent>
#include <QFileInfo>
#include <QProcess>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTransform>
#include <QUrl>

#include <cmath>

namespace velmora::ui {

// Normalises the angle first, so -90 counts as 270 and 450 as 90. Right angles need no transform:
// 0 and 180 keep the size, while 90 and 270 swap width and height (100×20 becomes 20×100). Any
// other angle maps the text rectangle through a rotation by -a, which turns it counter-clockwise
// on Qt's y-down screen, and rounds the bounds outward. For example, 100×20 at 45 degrees gives
// about 85 by 85.
QSize FlatTextBounds(QSize text, int angle) {
  const int a = ((angle % 360) + 360) % 360;
  if (a == 0 || a == 180) return text;
  if (a == 90 || a == 270) return text.transposed();
  return QTransform().rotate(-a).mapRect(QRectF(QPointF(0, 0), QSizeF(text))).toAlignedRect().size();
}

QPoint FlatTextOrigin(QSize text, const QRect& room, int angle, Qt::Alignment align) {
  const int a = ((angle % 360) + 360) % 360;
  const QSize box = FlatTextBounds(text, a);
  // The turned box is placed in the room before the text's own corner is found. With a room 200
  // wide, a box 85 wide and AlignHCenter, left moves by 57. A box larger than the room gives a
  // negative shift, so it overhangs.
  int left = room.left();
  if (align & Qt::AlignRight)
    left += room.width() - box.width();
  else if (align & Qt::AlignHCenter)
    left += (room.width() - box.width()) / 2;
  int top = room.top();
  if (align & Qt::AlignBottom)
    top += room.height() - box.height();
  else if (align & Qt::AlignVCenter)
    top += (room.height() - box.height()) / 2;
  // At the right angles the text's top-left corner becomes a corner of the box, so the box size
  // alone gives the offset: bottom-left at 90, bottom-right at 180, top-right at 270.
  switch (a) {
    case 0: return {left, top};
    case 90: return {left, top + box.height()};
    case 180: return {left + box.width(), top + box.height()};
    case 270: return {left + box.width(), top};
    default: break;
  }
  // At other angles the turned rectangle starts at turned.left() and turned.top(), which are
  // negative or zero. Offsetting by their negation puts the turned box's top-left exactly on
  // (left, top).
  const QRectF turned = QTransform().rotate(-a).mapRect(QRectF(QPointF(0, 0), QSizeF(text)));
  return {left + int(std::lround(-turned.left())), top + int(std::lround(-turned.top()))};
}

// A path that already fits comes back unchanged. Otherwise the folders are shortened before the
// file part, and the file part itself only when even it overflows.
QString PathElided(const QFontMetrics& fm, const QString& path, int width) {
  if (fm.horizontalAdvance(path) <= width) return path;
  // The last separator of either kind splits folders from file. With no separator cut is -1 and
  // max(cut, 0) keeps the whole path as tail with no head. A path like "/a.jpg" has cut 0 and also
  // has no head.
  const int cut = int(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')));
  const QString tail = path.mid(std::max(cut, 0));
  const QString head = cut > 0 ? path.left(cut) : QString();
  const int tailWidth = fm.horizontalAdvance(tail);
  const QString ellipsis(QChar(0x2026));
  // For example, "C:\shop\images\a.jpg" splits into the head "C:\shop\images" and the tail
  // "\a.jpg". If the tail plus one ellipsis fits, the head is cut at its right end to the width
  // left over, and the tail is appended whole.
  if (!head.isEmpty() && tailWidth + fm.horizontalAdvance(ellipsis) <= width)
    return fm.elidedText(head, Qt::ElideRight, width - tailWidth) + tail;
  // Not even the last part fits: keep its end, which names the file.
  return fm.elidedText(tail, Qt::ElideLeft, width);
}

// All colours start from system colours. textColor_ copies fontColor_ in the initialiser list,
// which works because fontColor_ is declared, and so built, before it.
TVlLabel::TVlLabel(const QString& caption, QWidget* parent)
    : QLabel(caption, parent),
      highlightColor_(SystemColor(SysColor::BtnHighlight)),
      shadowColor_(SystemColor(SysColor::BtnShadow)),
      blinkColor_(SystemColor(SysColor::Highlight)),
      flyByColor_(SystemColor(SysColor::Highlight)),
      color_(SystemColor(SysColor::BtnFace)),
      fontColor_(SystemColor(SysColor::WindowText)),
      textColor_(fontColor_) {
  // Plain text keeps QLabel from reading markup in the caption. The label's own painting draws
  // text() as given.
  setTextFormat(Qt::PlainText);
  frame_.borderColor = SystemColor(SysColor::BtnFace);
  frame_.highlightColor = SystemColor(SysColor::BtnHighlight);
  frame_.shadowColor = SystemColor(SysColor::BtnShadow);
  frame_.flatColor = SystemColor(SysColor::BtnShadow);
  // Membership in the blinking list begins here and is paired with LeaveBlinkingList in the
  // destructor.
  JoinBlinkingList(this);
}

TVlLabel::~TVlLabel() {
  // controller_ is a QPointer, so a controller already destroyed reads as null and is skipped.
  if (controller_) controller_->RemoveControl(this);
  LeaveBlinkingList(this);
}

// Used by every setter that can change the label's size. updateGeometry tells a layout that the
// hint moved, AdjustBounds resizes a label placed by hand, and update repaints. Setters that only
// change a colour call update alone.
void TVlLabel::Changed() {
  updateGeometry();
  AdjustBounds();
  update();
}

void TVlLabel::AdjustBounds() {
  // Inside a layout the layout sizes the label from its size hint.
  if (!autoSize_ || !parentWidget() || parentWidget()->layout()) return;
  const QRect old = geometry();
  QRect bounds(old.topLeft(), sizeHint());
  // A right-aligned label at x 10..109 whose hint becomes 60 wide ends up at 50..109, keeping its
  // right edge.
  if (QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignRight)
    bounds.moveRight(old.right());
  setGeometry(bounds);
}

void TVlLabel::setText(const QString& text) {
  QLabel::setText(text);
  Changed();
}

void TVlLabel::EnsureTurnableFont() {
  if ((angle_ != 0 || rotation_ != roNone) && !IsTrueTypeFont(font()))
    setFont(QFont(QStringLiteral("Verdana"), font().pointSize()));
}

void TVlLabel::SetAngle(int degrees) {
  // Normalised like the geometry helpers, so SetAngle(-90) stores 270 and repeats of the same
  // angle cost nothing.
  const int a = ((degrees % 360) + 360) % 360;
  if (a == angle_) return;
  angle_ = a;
  // Setting the field, not the rotation's setter: that one puts the angle back to 0.
  if (angle_ != 0 && rotation_ == roNone) rotation_ = roFlat;
  EnsureTurnableFont();
  Changed();
}

void TVlLabel::SetRotation(TRotation r) {
  if (r == rotation_) return;
  rotation_ = r;
  // Any rotation but curved clears the angle. To get a turned flat label, set the rotation before
  // the angle; SetAngle alone already switches roNone to roFlat.
  if (r != roCurve) angle_ = 0;
  if (r == roFlat) centerPoint_ = cpCenter;
  EnsureTurnableFont();
  update();
}

void TVlLabel::SetCenterPoint(TCenterPoint p) { centerPoint_ = p; update(); }
void TVlLabel::SetTextStyle(TTextStyle s) { textStyle_ = s; Changed(); }
void TVlLabel::SetLightTextStyle(bool v) { lightTextStyle_ = v; update(); }
void TVlLabel::SetHighlightColor(const QColor& c) { highlightColor_ = c; update(); }
void TVlLabel::SetShadowColor(const QColor& c) { shadowColor_ = c; update(); }
void TVlLabel::SetShadowDepth(int n) { shadowDepth_ = n; Changed(); }
void TVlLabel::SetTextMargin(int n) { textMargin_ = n; Changed(); }

void TVlLabel::SetCondenseCaption(TVlCondenseCaption c) {
  condense_ = c;
  // A shortened caption needs a width of its own. An auto-sized label would take the full text
  // width from sizeHint and never shorten, so condensing turns auto-size off.
  autoSize_ = false;
  Changed();
}

void TVlLabel::SetAutoSize(bool v) { autoSize_ = v; Changed(); }

void TVlLabel::SetBlinking(bool v) {
  if (v == blinking_) return;
  blinking_ = v;
  // Stopping puts the font colour back at once, whichever blink phase was showing.
  if (!v) textColor_ = fontColor_;
  update();
}

void TVlLabel::SetBlinkColor(const QColor& c) { blinkColor_ = c; }
// Without a blinking list both phases read as 500 ms.
int TVlLabel::BlinkIntervalOn() const { return BlinkingList() ? BlinkingList()->IntervalOn() : 500; }
int TVlLabel::BlinkIntervalOff() const { return BlinkingList() ? BlinkingList()->IntervalOff() : 500; }
// JoinBlinkingList returns the shared list, so setting an interval here changes it for every
// blinking label.
void TVlLabel::SetBlinkIntervalOn(quint16 ms) { JoinBlinkingList(this).SetIntervalOn(ms); }
void TVlLabel::SetBlinkIntervalOff(quint16 ms) { JoinBlinkingList(this).SetIntervalOff(ms); }

void TVlLabel::BlinkChange(BlinkState state) {
  if (!blinking_) return;
  // The blinking list calls this for each phase. Labels not blinking ignore it, so their hover and
  // font colours stay.
  textColor_ = state == BlinkState::On ? blinkColor_ : fontColor_;
  update();
}

void TVlLabel::SetFlyByEnabled(bool v) {
  if (v == flyByEnabled_) return;
  flyByEnabled_ = v;
  // Switching hover off while the pointer is over the label brings the saved font colour back at
  // once rather than at the next leave.
  if (!v && hovering_) {
    hovering_ = false;
    ShowFontColor(savedColor_);
  }
}

void TVlLabel::SetFlyByColor(const QColor& c) { flyByColor_ = c; }

void TVlLabel::SetBorderOuter(TFrameStyleEx s) { frame_.outer = s; Changed(); }
void TVlLabel::SetBorderInner(TFrameStyleEx s) { frame_.inner = s; Changed(); }
// Unknown side bits are masked off and negative widths become 0, so FrameMargins never goes below
// zero.
void TVlLabel::SetBorderSides(int sides) { frame_.sides = sides & kAllSides; Changed(); }
void TVlLabel::SetBorderWidth(int n) { frame_.borderWidth = std::max(n, 0); Changed(); }
void TVlLabel::SetBevelWidth(int n) { frame_.bevelWidth = std::max(n, 0); Changed(); }
void TVlLabel::SetBorderColor(const QColor& c) { frame_.borderColor = c; update(); }
void TVlLabel::SetBorderHighlight(const QColor& c) { frame_.highlightColor = c; update(); }
void TVlLabel::SetBorderShadow(const QColor& c) { frame_.shadowColor = c; update(); }
void TVlLabel::SetFlatColor(const QColor& c) { frame_.flatColor = c; update(); }
void TVlLabel::SetFlatColorAdjustment(int n) { frame_.flatColorAdjustment = n; update(); }
void TVlLabel::SetLayout(TTextLayout l) { layout_ = l; update(); }

// Moving to another controller deregisters from the old one first, so a label is registered with
// at most one.
void TVlLabel::SetFrameController(TVlFrameController* controller) {
  if (controller == controller_) return;
  if (controller_) controller_->RemoveControl(this);
  controller_ = controller;
  if (controller_) controller_->AddControl(this);
}

void TVlLabel::SetColor(const QColor& c) {
  color_ = c;
  // An explicit colour ends the parent-colour mode, so paintEvent starts filling the background.
  parentColor_ = false;
  update();
}

void TVlLabel::SetParentColor(bool v) { parentColor_ = v; update(); }

void TVlLabel::SetFontColor(const QColor& c) {
  // While the hover colour shows, a new font colour is the one the leave brings back.
  if (hovering_) {
    savedColor_ = c;
    return;
  }
  ShowFontColor(c);
}

void TVlLabel::ShowFontColor(const QColor& c) {
  fontColor_ = c;
  if (!blinking_) textColor_ = c;
  update();
}

void TVlLabel::FramingChanged(TVlFrameController& c) {
  // A controller with its frame hidden changes nothing on the label.
  if (!c.FrameVisible()) return;
  // notifications_ holds one bit per controller property, indexed by the fcp values. A cleared bit
  // keeps the label's own setting for that property.
  if (notifications_ & (1 << fcpFrameStyle)) frame_.outer = c.FrameStyle();
  if (notifications_ & (1 << fcpFrameSides)) frame_.sides = c.FrameSides();
  if (notifications_ & (1 << fcpFrameColor)) {
    frame_.flatColor = c.FrameColor();
    frame_.flatColorAdjustment = 0;
  }
  if (notifications_ & (1 << fcpColor)) color_ = c.Color();
  if (notifications_ & (1 << fcpParentColor)) parentColor_ = c.ParentColor();
  // The bevel colours are derived after color_ may have been replaced two lines above, so they
  // follow the controller's colour.
  if (notifications_ & (1 << fcpColor)) {
    frame_.highlightColor = LighterColor(color_, 100);
    frame_.shadowColor = DarkerColor(color_, 50);
  }
  Changed();
}

QMargins TVlLabel::FrameMargins() const {
  // Each chosen side gets outer inset plus border width plus inner inset. With insets of 1 and a
  // border width of 2 that is 4; sides missing from the mask get 0.
  const int each = FrameInset(frame_.outer, frame_.bevelWidth) + frame_.borderWidth +
                   FrameInset(frame_.inner, frame_.bevelWidth);
  const int s = frame_.sides;
  return QMargins(s & sdLeft ? each : 0, s & sdTop ? each : 0, s & sdRight ? each : 0,
                  s & sdBottom ? each : 0);
}

QString TVlLabel::ShownText(int width) const {
  // ccAtEnd and ccWithinPath shorten to the width paintEvent passes, which is the inner width
  // after frame and margins.
  if (condense_ == ccNone) return text();
  if (condense_ == ccWithinPath) return PathElided(fontMetrics(), text(), width);
  return fontMetrics().elidedText(text(), Qt::ElideRight, width);
}

QSize TVlLabel::sizeHint() const {
  const QMargins m = FrameMargins();
  const int flags = Qt::TextExpandTabs | (wordWrap() ? Qt::TextWordWrap : 0);
  // Without word wrap, or before the label has a width, the room is 10000, so the text is measured
  // on its natural lines.
  const int room = wordWrap() && width() > 0 ? width() - m.left() - m.right() - 2 * textMargin_ : 10000;
  QSize s = fontMetrics().boundingRect(QRect(0, 0, std::max(room, 1), 10000), flags, text()).size();
  // The shadow copy is offset by shadowDepth_ in both directions. The raised and recessed copies
  // are offset by one pixel each way, hence the extra 2.
  if (textStyle_ == tsShadow) s += QSize(shadowDepth_, shadowDepth_);
  if (textStyle_ == tsRaised || textStyle_ == tsRecessed) s += QSize(2, 2);
  // Only flat rotation changes the box. A curved label keeps the size of its straight text.
  if (rotation_ == roFlat) s = FlatTextBounds(s, angle_);
  return s + QSize(m.left() + m.right() + 2 * textMargin_, m.top() + m.bottom() + 2 * textMargin_);
}

// A label that is not auto-sized may be squeezed to nothing by a layout.
QSize TVlLabel::minimumSizeHint() const { return autoSize_ ? sizeHint() : QSize(0, 0); }

void TVlLabel::DrawTextCopies(QPainter& p, const QRect& r, int flags, const QString& text) {
  // A disabled label draws one copy in the system's grey text colour, with no effect.
  if (!isEnabled()) {
    p.setPen(SystemColor(SysColor::GrayText));
    p.drawText(r, flags, text);
    return;
  }
  const QColor light = ActiveStyleColor(highlightColor_), dark = ActiveStyleColor(shadowColor_);
  switch (textStyle_) {
    // Raised puts the light copy up-left and the dark copy down-right. Recessed swaps them.
    // lightTextStyle_ drops the dark copy of either.
    case tsRaised:
      p.setPen(light);
      p.drawText(r.translated(-1, -1), flags, text);
      if (!lightTextStyle_) {
        p.setPen(dark);
        p.drawText(r.translated(1, 1), flags, text);
      }
      break;
    case tsRecessed:
      p.setPen(light);
      p.drawText(r.translated(1, 1), flags, text);
      if (!lightTextStyle_) {
        p.setPen(dark);
        p.drawText(r.translated(-1, -1), flags, text);
      }
      break;
    case tsShadow:
      p.setPen(dark);
      p.drawText(r.translated(shadowDepth_, shadowDepth_), flags, text);
      break;
    case tsNormal:
      break;
  }
  // The text colour goes last so it sits on top of its copies. That colour is the font, blink or
  // hover colour.
  p.setPen(textColor_);
  p.drawText(r, flags, text);
}

void TVlLabel::PaintCurved(QPainter& p) {
  // A zero or negative horizontal radius leaves the curve unpainted; only the frame and background
  // show.
  const CurveGeometry g = CurvedTextGeometry(centerPoint_, width(), height(), frame_.borderWidth);
  if (g.rx <= 0) return;
  const QFontMetrics fm = fontMetrics();
  // Each glyph is drawn one text height inside the ellipse, so letters stay within the label.
  const int t = fm.boundingRect(QStringLiteral("Yy")).height();
  // The step is an angle in radians per character. With rx 100 and a 'w' 8 pixels wide it is 0.1
  // rad, about 5.7 degrees, the same for every character.
  const double step = (fm.horizontalAdvance(u'w') + 2.0) / g.rx;
  double theta = angle_ * M_PI / 180.0;
  for (QChar c : text()) {
    // Theta 0 is the top of the ellipse. Decreasing theta makes the sine negative, so x grows and
    // the text runs clockwise from angle_.
    const int x = g.origin.x() - int(std::lround(std::sin(theta) * (g.rx - t)));
    const int y = g.origin.y() - int(std::lround(std::cos(theta) * (g.ry - t)));
    p.save();
    p.translate(x, y);
    // Each glyph is turned by the same angle that placed it, so it stands along the curve's
    // tangent.
    p.rotate(-theta * 180.0 / M_PI);
    const int w = fm.horizontalAdvance(c);
    DrawTextCopies(p, QRect(-w / 2, -fm.ascent(), w + 1, fm.height()), Qt::AlignLeft | Qt::AlignTop,
                   QString(c));
    p.restore();
    theta -= step;
  }
}

void TVlLabel::paintEvent(QPaintEvent*) {
  // Any exception raised while painting ends this paint inside the handler instead of leaving it.
  try {
    QPainter p(this);
    FrameParams f = frame_;
    // The frame drawer gets the parent's window colour and the label's own colour. transparent
    // tells it the label shares its parent's background.
    f.parentColor = parentWidget() ? parentWidget()->palette().color(QPalette::Window) : color_;
    f.controlColor = color_;
    f.transparent = parentColor_;
    // DrawFrameBorder paints the frame and returns the rectangle inside it. Background and text go
    // there.
    QRect r = DrawFrameBorder(p, rect(), f);
    // A label in its parent's colour paints no background: the parent shows through.
    if (!parentColor_) p.fillRect(r, ActiveStyleColor(color_));
    // Curved text is placed from the whole widget size and centerPoint_. Text margin, alignment
    // and layout do not apply to it.
    if (rotation_ == roCurve) {
      PaintCurved(p);
      return;
    }
    r.adjust(textMargin_, textMargin_, -textMargin_, -textMargin_);
    const Qt::Alignment horizontal =
        QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask;
    int flags = int(horizontal) | Qt::TextExpandTabs;
    if (wordWrap()) flags |= Qt::TextWordWrap;
    const QString shown = ShownText(r.width());
    // Flat rotation measures the text without a width limit, places its turned box with the
    // horizontal alignment and the layout's vertical one, then turns the painter counter-clockwise
    // about the text's own corner.
    if (rotation_ == roFlat && angle_ != 0) {
      const QSize s = fontMetrics().boundingRect(QRect(0, 0, 10000, 10000), flags, shown).size();
      const Qt::Alignment vertical = layout_ == tlCenter   ? Qt::AlignVCenter
                                     : layout_ == tlBottom ? Qt::AlignBottom
                                                           : Qt::AlignTop;
      p.translate(FlatTextOrigin(s, r, angle_, horizontal | vertical));
      p.rotate(-angle_);
      DrawTextCopies(p, QRect(QPoint(0, 0), s), flags | Qt::AlignTop, shown);
      return;
    }
    // Vertical placement moves the rectangle down by its spare height. With a rectangle 50 high
    // and text 20 high, center moves it 15 and bottom 30.
    if (layout_ != tlTop) {
      const int textHeight = fontMetrics().boundingRect(r, flags, shown).height();
      const int spare = r.height() - textHeight;
      r.translate(0, layout_ == tlCenter ? spare / 2 : spare);
    }
    DrawTextCopies(p, r, flags | Qt::AlignTop, shown);
  } catch (...) {
  }
}

void TVlLabel::Click() { emit clicked(); }

void TVlLabel::mousePressEvent(QMouseEvent* event) {
  // Only a left press arms the click. Any other button clears it.
  pressed_ = event->button() == Qt::LeftButton;
  QLabel::mousePressEvent(event);
}

void TVlLabel::mouseReleaseEvent(QMouseEvent* event) {
  // A click needs a left press and a left release inside the label. Dragging out before releasing
  // gives no click.
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  QLabel::mouseReleaseEvent(event);
  // The flag is cleared and QLabel has seen the release before the handlers run. Exceptions from
  // them stay here.
  if (!click) return;
  try {
    Click();
  } catch (...) {
  }
}

void TVlLabel::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  // The font colour is saved before the hover colour replaces it. The hovering_ guard keeps a
  // second enter from saving the hover colour itself.
  if (flyByEnabled_ && !hovering_) {
    savedColor_ = fontColor_;
    ShowFontColor(flyByColor_);
    hovering_ = true;
  }
  emit mouseEntered();
}

void TVlLabel::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  if (hovering_) {
    hovering_ = false;
    ShowFontColor(savedColor_);
  }
  emit mouseLeft();
}

void TVlLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() != QEvent::FontChange) return;
  // A non-outline font cannot be turned, so the angle drops to 0 while the rotation mode stays.
  // The label is then resized for the new font.
  if (angle_ != 0 && !IsTrueTypeFont(font())) angle_ = 0;
  AdjustBounds();
}

bool TVlLabel::event(QEvent* event) {
  // Polished once the form that built it is about to show: size it to the caption it was given.
  if (event->type() == QEvent::Polish) AdjustBounds();
  return QLabel::event(event);
}

// ---- link label

TVlURLLabel::TVlURLLabel(const QString& caption, QWidget* parent)
    : TVlLabel(caption, parent),
      unvisitedColor_(SystemColor(SysColor::Highlight)),
      visitedColor_(QColor(0x80, 0x00, 0x80)) {
  // The pointing hand and underline are set once here; a later setFont replaces the underline.
  setCursor(Qt::PointingHandCursor);
  QFont f = font();
  f.setUnderline(true);
  setFont(f);
  // Goes through SetFontColor, so a colour change during hover waits for the leave.
  ApplyVisitColor();
}

void TVlURLLabel::ApplyVisitColor() { SetFontColor(visited_ ? visitedColor_ : unvisitedColor_); }

void TVlURLLabel::SetVisited(bool v) {
  if (v == visited_) return;
  visited_ = v;
  ApplyVisitColor();
}

void TVlURLLabel::SetUnvisitedColor(const QColor& c) {
  if (c == unvisitedColor_) return;
  unvisitedColor_ = c;
  ApplyVisitColor();
}

void TVlURLLabel::SetVisitedColor(const QColor& c) {
  if (c == visitedColor_) return;
  visitedColor_ = c;
  ApplyVisitColor();
}

QString TVlURLLabel::Address() const {
  // A URL that is blank after trimming falls back to the caption. Either way the surrounding
  // spaces are dropped.
  const QString address = (url_.trimmed().isEmpty() ? text() : url_).trimmed();
  if (address.isEmpty()) return QString();
  // A token caption or other plain text is no address: the desktop would take it as a file.
  const QUrl url(address, QUrl::StrictMode);
  // Strict parsing rejects malformed text. The scheme must be at least two characters, so a drive
  // path such as C:\x, which parses as a one-letter scheme, is refused.
  if (!url.isValid() || url.isRelative() || url.scheme().size() < 2) return QString();
  return address;
}

void TVlURLLabel::Click() {
  // The clicked handlers run before any address is opened.
  TVlLabel::Click();
  const QString address = Address();
  if (address.isEmpty()) return;
  // The label turns visited only when the desktop opened the address.
  if (Prompts().OpenAddress(QUrl(address, QUrl::StrictMode))) {
    SetVisited(true);
    return;
  }
  // No program on the desktop takes the page: the user chooses one to open it with.
  if (QFileInfo(address).suffix().compare(QLatin1String("htm"), Qt::CaseInsensitive) != 0) return;
  FileChoice program{QStringLiteral("打开方式"), QStringLiteral("所有文件|*"), {}, 1};
  // The chosen program gets the address as its only argument. This path does not mark the label
  // visited.
  if (Prompts().OpenFileName(this, program)) QProcess::startDetached(program.path, {address});
}

}  // namespace velmora::ui

// The blink timer, colour arithmetic, frame painter, curved-text geometry and frame controller
// behind the link labels.
#include "ui/controls/label_support.h"

#include "foundation/settings/file_batch.h"
#include "foundation/settings/ini_file.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMetaProperty>
#include <QPainter>
#include <QPalette>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace velmora::ui {

// ---- blinking

namespace {
// Holds the single list as a function-local static: it stays null until the first
// JoinBlinkingList, and LeaveBlinkingList resets it once the last control has left. BlinkingList
// reads the same pointer.
std::unique_ptr<TVlBlinkingControlsList>& ListHolder() {
  static std::unique_ptr<TVlBlinkingControlsList> list;
  return list;
}
}  // namespace

// The timer is a child of the list, so it is freed with the list. The state starts as Off, so the
// first timeout switches every blinking control to On.
TVlBlinkingControlsList::TVlBlinkingControlsList() : timer_(new QTimer(this)) {
  timer_->setInterval(intervalOff_);
  connect(timer_, &QTimer::timeout, this, [this] { TimerFired(); });
  timer_->start();
}

TVlBlinkingControlsList::~TVlBlinkingControlsList() = default;

void TVlBlinkingControlsList::Add(BlinkTarget* control) {
  if (!controls_.contains(control)) controls_.append(control);
}

void TVlBlinkingControlsList::Remove(BlinkTarget* control) { controls_.removeAll(control); }

// Each timeout toggles the phase and sets the next interval. Entering On sets intervalOff_ and
// entering Off sets intervalOn_. With the defaults of 500 ms each, both phases last 500 ms. The
// interval setters only store the new value, so the change takes effect at the next toggle.
void TVlBlinkingControlsList::TimerFired() {
  if (state_ == BlinkState::Off) {
    state_ = BlinkState::On;
    timer_->setInterval(intervalOff_);
  } else {
    state_ = BlinkState::Off;
    timer_->setInterval(intervalOn_);
  }
  // A label may leave the list while it repaints; walk a copy.
  const QList<BlinkTarget*> controls = controls_;
  // A control removed by an earlier control's BlinkChange is still in the copy, so it is checked
  // again against the live list. Controls whose BlinkQuery returns false keep their look and get
  // no call.
  for (BlinkTarget* c : controls)
    if (controls_.contains(c) && c->BlinkQuery()) c->BlinkChange(state_);
}

TVlBlinkingControlsList* BlinkingList() { return ListHolder().get(); }

// Creates the list lazily. Add ignores duplicates, so joining twice leaves one entry, and a single
// Leave removes it.
TVlBlinkingControlsList& JoinBlinkingList(BlinkTarget* control) {
  auto& holder = ListHolder();
  if (!holder) holder = std::make_unique<TVlBlinkingControlsList>();
  holder->Add(control);
  return *holder;
}

// Does nothing before any Join. Freeing the list also frees its timer. A later Join builds a fresh
// list with 500 ms intervals, so intervals set on the old list are lost.
void LeaveBlinkingList(BlinkTarget* control) {
  auto& holder = ListHolder();
  if (!holder) return;
  holder->Remove(control);
  if (holder->Count() == 0) holder.reset();
}

// ---- colours

Hsl HslFromColor(const QColor& color) {
  // Scales each channel to 0..1. Lightness is the mean of the largest and smallest channel. For
  // example, pure red (255,0,0) gives mx=1, mn=0, l=0.5 and s=1/(2-1)=1, so the result is
  // {0,240,120}.
  const double r = color.red() / 255.0, g = color.green() / 255.0, b = color.blue() / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const double l = (mx + mn) / 2;
  double h = 0, s = 0;
  if (mx != mn) {
    const double d = mx - mn;
    s = l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    // Picks the hue formula by which channel is largest; red wins a tie. Green gives h=2 and blue
    // gives h=4, which come to 80 and 160 on the 240 scale.
    if (r == mx)
      h = (g - b) / d;
    else if (g != mx)
      h = (r - g) / d + 4;
    else
      h = (b - r) / d + 2;
    h /= 6;
    // Wraps a negative hue, which occurs when red is largest and blue exceeds green. For
    // (255,0,128), h=-0.502/6=-0.084, which wraps to 0.916, or 220 on the 240 scale.
    if (h < 0) h += 1;
  }
  return {int(std::lround(h * 240)), int(std::lround(s * 240)), int(std::lround(l * 240))};
}

// Spreads hue over six sectors using 239, not 240, so hue 239 gives x=6, which wraps to sector 0.
// Red {0,240,120} gives v=1, m=0, sector 0 and f=0, which round-trips to (255,0,0).
QColor ColorFromHsl(int hue, int sat, int lum) {
  const double x = hue / 239.0 * 6, s = sat / 240.0, l = lum / 240.0;
  const double v = l < 0.5 ? l * (1 + s) : l + s - l * s;
  // A lightness of 0 makes v zero. Returning black here avoids the division by v below.
  if (v <= 0) return QColor(0, 0, 0);
  const double m = 2 * l - v;
  int sector = int(x);
  const double f = x - sector;
  if (sector == 6) sector = 0;
  // The expression reduces to (v-m)*f, the share of the way through the sector that ramps the
  // middle channel.
  const double t = v * ((v - m) / v) * f;
  const double mid1 = m + t, mid2 = v - t;
  double rgb[3];
  switch (sector) {
    case 0: rgb[0] = v; rgb[1] = mid1; rgb[2] = m; break;
    case 1: rgb[0] = mid2; rgb[1] = v; rgb[2] = m; break;
    case 2: rgb[0] = m; rgb[1] = v; rgb[2] = mid1; break;
    case 3: rgb[0] = m; rgb[1] = mid2; rgb[2] = v; break;
    case 4: rgb[0] = mid1; rgb[1] = m; rgb[2] = v; break;
    default: rgb[0] = v; rgb[1] = m; rgb[2] = mid2; break;
  }
  // Clamping keeps every channel in 0..255, including when the lightness passed in exceeds 240.
  auto channel = [](double c) { return int(std::lround(std::clamp(c, 0.0, 1.0) * 255)); };
  return QColor(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
}

// Lowers lightness by n units on the 240 scale, floored at 0. For example, red {0,240,120} with
// n=30 becomes lightness 90, so v=0.75 and the result is (191,0,0).
QColor DarkerColor(const QColor& color, int n) {
  const Hsl c = HslFromColor(color);
  return ColorFromHsl(c.h, c.s, std::max(c.l - n, 0));
}

// Raises lightness by n units, capped at 255. ColorFromHsl's clamp keeps the resulting channels
// within 0..255.
QColor LighterColor(const QColor& color, int n) {
  const Hsl c = HslFromColor(color);
  return ColorFromHsl(c.h, c.s, std::min(c.l + n, 255));
}

// The sign of n picks darker or lighter. Zero returns the colour untouched, which avoids the
// rounding of an HSL round trip.
QColor AdjustColorLuminance(const QColor& color, int n) {
  if (n < 0) return DarkerColor(color, -n);
  if (n > 0) return LighterColor(color, n);
  return color;
}

// Maps each system colour to an application palette role at the moment of the call. A value
// outside the enum yields an invalid QColor.
QColor SystemColor(SysColor color) {
  const QPalette pal = QApplication::palette();
  switch (color) {
    case SysColor::BtnFace: return pal.color(QPalette::Button);
    case SysColor::BtnHighlight: return pal.color(QPalette::Light);
    case SysColor::BtnShadow: return pal.color(QPalette::Mid);
    case SysColor::Dk3DShadow: return pal.color(QPalette::Shadow);
    case SysColor::Light3D: return pal.color(QPalette::Midlight);
    case SysColor::BtnText: return pal.color(QPalette::ButtonText);
    case SysColor::Highlight: return pal.color(QPalette::Highlight);
    case SysColor::GrayText: return pal.color(QPalette::Disabled, QPalette::Text);
    case SysColor::Window: return pal.color(QPalette::Base);
    case SysColor::InfoBk: return pal.color(QPalette::ToolTipBase);
    case SysColor::WindowText: return pal.color(QPalette::WindowText);
  }
  return {};
}

bool SystemStyleActive() { return true; }
QColor ActiveStyleColor(const QColor& color) { return color; }
QColor StyleFontColor() { return {}; }

// ---- fonts and system tests

QFont CreateRotatedFont(const QFont& font) {
  // Copies the font and forces its weight to Bold or Normal: weights that QFont reports as bold
  // become Bold, and all others become Normal.
  QFont rotated = font;
  rotated.setWeight(font.bold() ? QFont::Bold : QFont::Normal);
  return rotated;
}

// QFontInfo gives the family and style actually matched, which may differ from those requested.
bool IsTrueTypeFont(const QFont& font) {
  const QFontInfo info(font);
  return QFontDatabase::isSmoothlyScalable(info.family(), info.styleName());
}

bool WindowsVersionIs(int) { return false; }

// ---- frames

namespace {
// One-pixel lines on the selected sides: left and top in tl, right and bottom in br; the
// rectangle shrinks by one on each of those sides.
void SideLines(QPainter& p, QRect& r, int sides, const QColor& tl, const QColor& br) {
  // An empty rectangle draws nothing and is not shrunk. Right and bottom are drawn after left and
  // top, so the top-right and bottom-left corner pixels take br.
  if (r.width() <= 0 || r.height() <= 0) return;
  if (sides & sdLeft) p.fillRect(QRect(r.left(), r.top(), 1, r.height()), tl);
  if (sides & sdTop) p.fillRect(QRect(r.left(), r.top(), r.width(), 1), tl);
  if (sides & sdRight) p.fillRect(QRect(r.right(), r.top(), 1, r.height()), br);
  if (sides & sdBottom) p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), br);
  // Shrinks only the drawn sides, so the next call draws one pixel further in. With all sides, a
  // 10x10 rectangle becomes 8x8.
  r.adjust(sides & sdLeft ? 1 : 0, sides & sdTop ? 1 : 0, sides & sdRight ? -1 : 0,
           sides & sdBottom ? -1 : 0);
}

// Shrinks the selected sides by n pixels without drawing. It is used where the lines were drawn on
// copies of the rectangle.
void Inset(QRect& r, int sides, int n) {
  r.adjust(sides & sdLeft ? n : 0, sides & sdTop ? n : 0, sides & sdRight ? -n : 0,
           sides & sdBottom ? -n : 0);
}

// Draws one frame style inside r and shrinks r by the pixels it used, which FrameInset reports.
// The flat colour is the given colour lightened by flatColorAdjustment, 30 units by default.
void DrawStyle(QPainter& p, QRect& r, TFrameStyleEx style, const FrameParams& f) {
  const QColor flat = AdjustColorLuminance(f.flatColor, f.flatColorAdjustment);
  const QColor shadow = SystemColor(SysColor::BtnShadow);
  const QColor highlight = SystemColor(SysColor::BtnHighlight);
  const QColor dark = SystemColor(SysColor::Dk3DShadow);
  const QColor light = SystemColor(SysColor::Light3D);
  switch (style) {
    case fsNone: return;
    case fsFlat: SideLines(p, r, f.sides, flat, flat); return;
    // Two flat rings drawn in turn make a frame two pixels wide.
    case fsFlatBold:
      SideLines(p, r, f.sides, flat, flat);
      SideLines(p, r, f.sides, flat, flat);
      return;
    // Draws on two copies of r, one shifted a pixel toward the top-left and one a pixel toward the
    // bottom-right. The inner pair is drawn first and the outer pair over it, which gives the
    // etched look. Because only the copies shrank, r is inset by 2 explicitly.
    case fsGroove:
    case fsBump: {
      const QColor outer = style == fsGroove ? shadow : highlight;
      const QColor inner = style == fsGroove ? highlight : shadow;
      QRect a = r.adjusted(0, 0, -1, -1);
      QRect b = r.adjusted(1, 1, 0, 0);
      SideLines(p, b, f.sides, inner, inner);
      SideLines(p, a, f.sides, outer, outer);
      Inset(r, f.sides, 2);
      return;
    }
    // The outer ring is shadow over highlight and the inner ring is dark over light, so the style
    // takes two pixels. Raised and button-up swap these pairs.
    case fsLowered:
      SideLines(p, r, f.sides, shadow, highlight);
      SideLines(p, r, f.sides, dark, light);
      return;
    case fsRaised:
      SideLines(p, r, f.sides, light, dark);
      SideLines(p, r, f.sides, highlight, shadow);
      return;
    // A text-coloured outer ring with a shadow ring inside it.
    case fsButtonDown: {
      const QColor text = SystemColor(SysColor::BtnText);
      SideLines(p, r, f.sides, text, text);
      SideLines(p, r, f.sides, shadow, shadow);
      return;
    }
    case fsButtonUp:
      SideLines(p, r, f.sides, highlight, dark);
      SideLines(p, r, f.sides, light, shadow);
      return;
    // Draws bevelWidth rings. A bevel width of zero or less draws nothing, which matches
    // FrameInset.
    case fsStatus:
      for (int i = 0; i < f.bevelWidth; ++i) SideLines(p, r, f.sides, f.shadowColor, f.highlightColor);
      return;
    case fsPopup:
      for (int i = 0; i < f.bevelWidth; ++i) SideLines(p, r, f.sides, f.highlightColor, f.shadowColor);
      return;
    // A frame is present when a border width or an inner style is set. When the frame is opaque,
    // the outermost ring is filled with the parent colour, then a second ring with the border
    // colour if framed or the control colour if not. Transparent frames draw only the second ring,
    // and only when framed.
    case fsFlatRounded: {
      const bool framed = f.borderWidth > 0 || f.inner != fsNone;
      QRect ring = r;
      if (!f.transparent) {
        SideLines(p, ring, f.sides, f.parentColor, f.parentColor);
        SideLines(p, ring, f.sides, framed ? f.borderColor : f.controlColor,
                  framed ? f.borderColor : f.controlColor);
      } else if (framed) {
        QRect second = r;
        Inset(second, f.sides, 1);
        SideLines(p, second, f.sides, f.borderColor, f.borderColor);
      }
      // The flat frame without its corner pixels, and one pixel inside each corner.
      const int w = r.width(), h = r.height();
      // The lines are w-2 and h-2 pixels long, so rectangles of two pixels or less skip the
      // rounding.
      if (w > 2 && h > 2) {
        if (f.sides & sdLeft) p.fillRect(QRect(r.left(), r.top() + 1, 1, h - 2), flat);
        if (f.sides & sdTop) p.fillRect(QRect(r.left() + 1, r.top(), w - 2, 1), flat);
        if (f.sides & sdRight) p.fillRect(QRect(r.right(), r.top() + 1, 1, h - 2), flat);
        if (f.sides & sdBottom) p.fillRect(QRect(r.left() + 1, r.bottom(), w - 2, 1), flat);
        p.fillRect(QRect(r.left() + 1, r.top() + 1, 1, 1), flat);
        p.fillRect(QRect(r.right() - 1, r.top() + 1, 1, 1), flat);
        p.fillRect(QRect(r.left() + 1, r.bottom() - 1, 1, 1), flat);
        p.fillRect(QRect(r.right() - 1, r.bottom() - 1, 1, 1), flat);
      }
      Inset(r, f.sides, 2);
      return;
    }
  }
}
}  // namespace

// Gives the per-side width DrawStyle uses for each style; all two-pixel styles share the default.
// For very small rectangles the real inset can be less, because SideLines stops shrinking an empty
// rectangle.
int FrameInset(TFrameStyleEx style, int bevelWidth) {
  switch (style) {
    case fsNone: return 0;
    case fsFlat: return 1;
    case fsStatus:
    case fsPopup: return bevelWidth;
    default: return 2;
  }
}

// Draws the outer style, then borderWidth border rings, then the inner style, each inside the
// previous one. For example, a raised outer style, border 1 and flat inner style on 100x50 leave
// (4,4,92x42).
QRect DrawFrameBorder(QPainter& painter, const QRect& rect, const FrameParams& p) {
  QRect r = rect;
  DrawStyle(painter, r, p.outer, p);
  for (int i = 0; i < p.borderWidth; ++i) SideLines(painter, r, p.sides, p.borderColor, p.borderColor);
  DrawStyle(painter, r, p.inner, p);
  return r;
}

// ---- curved text

CurveGeometry CurvedTextGeometry(TCenterPoint point, int w, int h, int b) {
  // Places the origin at the chosen point and shrinks each radius by twice the border. For
  // example, w=200, h=100, b=5 with cpCenter gives origin (100,50), rx=90 and ry=40. A value
  // outside the enum gives an all-zero geometry.
  const int fullX = w - 2 * b, fullY = h - 2 * b, halfX = w / 2 - 2 * b, halfY = h / 2 - 2 * b;
  switch (point) {
    case cpUpperLeft: return {{b, b}, fullX, fullY};
    case cpUpperCenter: return {{w / 2, b}, halfX, fullY};
    case cpUpperRight: return {{w, b}, fullX, fullY};
    case cpLeftCenter: return {{b, h / 2}, fullX, halfY};
    case cpCenter: return {{w / 2, h / 2}, halfX, halfY};
    case cpRightCenter: return {{w - b, h / 2}, fullX, halfY};
    case cpLowerLeft: return {{b, h - b}, fullX, fullY};
    case cpLowerCenter: return {{w / 2, h - b}, halfX, fullY};
    case cpLowerRight: return {{w - b, h - b}, fullX, fullY};
  }
  return {};
}

// ---- frame controller

namespace {
// The controls' property names, by kind.
const char* const kPropertyNames[fcpAll] = {
    "Color", "FocusColor", "DisabledColor", "ReadOnlyColor", "ReadOnlyColorOnFocus",
    "ParentColor", "FlatButtonColor", "FlatButtons", "FrameColor", "FrameHotColor",
    "FrameHotTrack", "FrameHotStyle", "FrameSides", "FrameStyle", "FrameVisible",
    "FramingPreference"};
}  // namespace

// Colours come from the palette at construction and do not follow later palette changes. The focus
// colour starts equal to the colour, so SetColor carries it along until it is set apart.
TVlFrameController::TVlFrameController(QObject* parent)
    : QObject(parent),
      color_(SystemColor(SysColor::Window)),
      flatButtonColor_(SystemColor(SysColor::BtnFace)),
      disabledColor_(SystemColor(SysColor::BtnFace)),
      readOnlyColor_(SystemColor(SysColor::InfoBk)),
      focusColor_(SystemColor(SysColor::Window)),
      frameColor_(SystemColor(SysColor::BtnShadow)),
      frameHotColor_(SystemColor(SysColor::BtnShadow)) {}

TVlFrameController::~TVlFrameController() = default;

// Ignores null and duplicate controls. ApplyOne pushes the whole look immediately, even inside
// BeginUpdate, because only ApplyAll checks the update count.
void TVlFrameController::AddControl(QObject* control) {
  if (!control || controls_.contains(control)) return;
  controls_.append(control);
  // A control that goes away leaves the controller on its own.
  connect(control, &QObject::destroyed, this, [this, control] { controls_.removeAll(control); });
  ApplyOne(fcpAll, control);
}

void TVlFrameController::RemoveControl(QObject* control) {
  // Disconnecting every connection from the control to the controller also drops the destroyed
  // handler. Controls not in the list are left untouched.
  if (controls_.removeAll(control) > 0) disconnect(control, nullptr, this, nullptr);
}

// An unmatched EndUpdate cannot drive the count below zero. Any call that leaves the count at zero
// pushes everything. For example, Begin, Begin, End pushes nothing; a second End pushes all.
void TVlFrameController::EndUpdate() {
  if (updateCount_ > 0) --updateCount_;
  if (updateCount_ == 0) ApplyAll(fcpAll);
}

// Writes the fields directly inside one update, so the controls get a single full push at the end.
// The setters' side effects, such as the focus colour following the colour or hot tracking forcing
// sides and visibility, do not run.
void TVlFrameController::Assign(const TVlFrameController& o) {
  BeginUpdate();
  color_ = o.color_;
  parentColor_ = o.parentColor_;
  flatButtonColor_ = o.flatButtonColor_;
  flatButtons_ = o.flatButtons_;
  disabledColor_ = o.disabledColor_;
  readOnlyColor_ = o.readOnlyColor_;
  readOnlyColorOnFocus_ = o.readOnlyColorOnFocus_;
  focusColor_ = o.focusColor_;
  frameColor_ = o.frameColor_;
  frameHotColor_ = o.frameHotColor_;
  frameHotTrack_ = o.frameHotTrack_;
  frameHotStyle_ = o.frameHotStyle_;
  frameSides_ = o.frameSides_;
  frameStyle_ = o.frameStyle_;
  frameVisible_ = o.frameVisible_;
  framingPreference_ = o.framingPreference_;
  EndUpdate();
}

// Returns enum values as int so QVariant can carry them. fcpAll yields an invalid QVariant.
QVariant TVlFrameController::ValueOf(TVlFrameControllerProperty kind) const {
  switch (kind) {
    case fcpColor: return color_;
    case fcpFocusColor: return focusColor_;
    case fcpDisabledColor: return disabledColor_;
    case fcpReadOnlyColor: return readOnlyColor_;
    case fcpReadOnlyColorOnFocus: return readOnlyColorOnFocus_;
    case fcpParentColor: return parentColor_;
    case fcpFlatButtonColor: return flatButtonColor_;
    case fcpFlatButtons: return flatButtons_;
    case fcpFrameColor: return frameColor_;
    case fcpFrameHotColor: return frameHotColor_;
    case fcpFrameHotTrack: return frameHotTrack_;
    case fcpFrameHotStyle: return int(frameHotStyle_);
    case fcpFrameSides: return frameSides_;
    case fcpFrameStyle: return int(frameStyle_);
    case fcpFrameVisible: return frameVisible_;
    case fcpFramingPreference: return int(framingPreference_);
    case fcpAll: break;
  }
  return {};
}

void TVlFrameController::ApplyOne(TVlFrameControllerProperty kind, QObject* control) {
  // A control that implements the framing interface receives the whole controller for any kind,
  // and none of its properties are written.
  if (auto* framed = dynamic_cast<IVlCustomFramingNotification*>(control)) {
    framed->FramingChanged(*this);
    return;
  }
  // Expands into every kind with the parent colour first. The colour is skipped while parentColor_
  // is set, so such controls keep the colour they take from their parent.
  if (kind == fcpAll) {
    static const TVlFrameControllerProperty order[] = {
        fcpParentColor, fcpColor, fcpDisabledColor, fcpReadOnlyColor, fcpReadOnlyColorOnFocus,
        fcpFocusColor, fcpFlatButtonColor, fcpFlatButtons, fcpFrameColor, fcpFrameHotColor,
        fcpFrameHotTrack, fcpFrameHotStyle, fcpFrameSides, fcpFrameStyle, fcpFrameVisible,
        fcpFramingPreference};
    for (TVlFrameControllerProperty k : order)
      if (k != fcpColor || !parentColor_) ApplyOne(k, control);
    return;
  }
  const QMetaObject* meta = control->metaObject();
  // indexOfProperty finds only declared meta-properties, so a control without that name is skipped
  // rather than given a dynamic property.
  if (meta->indexOfProperty(kPropertyNames[kind]) < 0) return;
  const QVariant wanted = control->property("FrameControllerNotifications");
  // Bit i accepts kind i. A missing property means all 16 kinds; for example, a value of 1 accepts
  // only Color, and 0 accepts none.
  const int bits = wanted.isValid() ? wanted.toInt() : kAllFrameNotifications;
  if (!(bits & (1 << kind))) return;
  control->setProperty(kPropertyNames[kind], ValueOf(kind));
}

void TVlFrameController::ApplyAll(TVlFrameControllerProperty kind) {
  // Nothing is pushed while an update is open; EndUpdate later pushes everything. Iterating a copy
  // keeps the loop valid if a push changes the list.
  if (updateCount_ > 0) return;
  const QList<QObject*> controls = controls_;
  for (QObject* c : controls) ApplyOne(kind, c);
}

// The focus colour follows only when it equalled the old colour. For example, white/white changed
// to yellow becomes yellow/yellow, with focus pushed first; a blue focus colour stays blue.
// Choosing a colour also ends the use of the parent's colour.
void TVlFrameController::SetColor(const QColor& c) {
  if (c == color_) return;
  const bool focusFollows = focusColor_ == color_;
  color_ = c;
  parentColor_ = false;
  if (focusFollows) {
    focusColor_ = c;
    ApplyAll(fcpFocusColor);
  }
  ApplyAll(fcpColor);
}

// Turning the parent colour off pushes the controller's own colour again, replacing the parent's.
void TVlFrameController::SetParentColor(bool v) {
  if (v == parentColor_) return;
  parentColor_ = v;
  ApplyAll(fcpParentColor);
  if (!v) ApplyAll(fcpColor);
}

// Each generated setter ignores an unchanged value, stores the new one, and pushes only its own
// kind.
#define VL_SETTER(Name, Type, member, kind) \
  void TVlFrameController::Set##Name(Type v) { \
    if (v == member) return;                   \
    member = v;                                \
    ApplyAll(kind);                            \
  }
VL_SETTER(FlatButtonColor, const QColor&, flatButtonColor_, fcpFlatButtonColor)
VL_SETTER(FlatButtons, bool, flatButtons_, fcpFlatButtons)
VL_SETTER(DisabledColor, const QColor&, disabledColor_, fcpDisabledColor)
VL_SETTER(ReadOnlyColor, const QColor&, readOnlyColor_, fcpReadOnlyColor)
VL_SETTER(ReadOnlyColorOnFocus, bool, readOnlyColorOnFocus_, fcpReadOnlyColorOnFocus)
VL_SETTER(FocusColor, const QColor&, focusColor_, fcpFocusColor)
VL_SETTER(FrameColor, const QColor&, frameColor_, fcpFrameColor)
VL_SETTER(FrameHotColor, const QColor&, frameHotColor_, fcpFrameHotColor)
VL_SETTER(FrameHotStyle, TFrameStyleEx, frameHotStyle_, fcpFrameHotStyle)
VL_SETTER(FrameSides, int, frameSides_, fcpFrameSides)
VL_SETTER(FrameStyle, TFrameStyleEx, frameStyle_, fcpFrameStyle)
VL_SETTER(FrameVisible, bool, frameVisible_, fcpFrameVisible)
VL_SETTER(FramingPreference, TFramingPreference, framingPreference_, fcpFramingPreference)
#undef VL_SETTER

void TVlFrameController::SetFrameHotTrack(bool v) {
  // Turning hot tracking on also makes the frame visible on all sides and pushes those kinds after
  // it. Turning it off leaves both as they are.
  if (v == frameHotTrack_) return;
  frameHotTrack_ = v;
  if (v) {
    frameVisible_ = true;
    frameSides_ = kAllSides;
  }
  ApplyAll(fcpFrameHotTrack);
  if (v) {
    ApplyAll(fcpFrameVisible);
    ApplyAll(fcpFrameSides);
  }
}

// ---- settings location

TVlRegIniFile::TVlRegIniFile(QObject* parent) : QObject(parent) {}

// With auto-update each write has already been flushed, so the destructor only flushes a loaded
// document when writes were held back. The result is ignored.
TVlRegIniFile::~TVlRegIniFile() {
  if (!autoUpdate_ && ini_) Flush();
}

// Changing the path marks the document for reload. The next access re-reads the file, and writes
// not yet flushed are dropped. The encoding and folder setters behave the same way.
void TVlRegIniFile::SetPath(const QString& path) {
  if (path == path_) return;
  path_ = path;
  refresh_ = true;
}

void TVlRegIniFile::SetSpecialFolder(TVlSpecialFolder folder) {
  if (folder == specialFolder_) return;
  specialFolder_ = folder;
  refresh_ = true;
}

void TVlRegIniFile::SetFileEncoding(TVlIniFileEncoding encoding) {
  if (encoding == encoding_) return;
  encoding_ = encoding;
  refresh_ = true;
}

// The path is returned unchanged when no folder is chosen, or when it is empty or absolute. For
// example, sfUserDocuments with "app/cfg.ini" gives the writable documents folder plus
// "/app/cfg.ini".
QString TVlRegIniFile::FilePath() const {
  if (specialFolder_ == sfNone || path_.isEmpty() || QDir::isAbsolutePath(path_)) return path_;
  QStandardPaths::StandardLocation where = QStandardPaths::GenericDataLocation;
  switch (specialFolder_) {
    case sfUserAppDataRoaming:
      where = QStandardPaths::GenericConfigLocation;
      break;
    case sfUserAppDataLocal:
      where = QStandardPaths::GenericDataLocation;
      break;
    case sfUserDocuments:
      where = QStandardPaths::DocumentsLocation;
      break;
    case sfProgramData: {
      // The machine-wide folder: the last of the shared data folders.
      const QStringList shared = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
      // If no shared folder is known, the path is used as given.
      return shared.isEmpty() ? path_ : shared.last() + QLatin1Char('/') + path_;
    }
    case sfNone:
      break;
  }
  return QStandardPaths::writableLocation(where) + QLatin1Char('/') + path_;
}

// Loads lazily and rebuilds after any setter change. A file that is missing or cannot be opened
// leaves an empty document with no error reported, and the refresh flag is still cleared.
IniDocument& TVlRegIniFile::Ini() {
  if (!ini_ || refresh_) {
    ini_ = std::make_unique<IniDocument>(encoding_ == feDefault ? IniDocument::Encoding::Gbk : IniDocument::Encoding::Utf8);
    QFile file(FilePath());
    if (file.open(QIODevice::ReadOnly)) {
      QByteArray bytes = file.readAll();
      // UTF-16 text is read as the UTF-8 the document keeps.
      if (encoding_ == feUnicode || bytes.startsWith("\xff\xfe")) {
        QStringDecoder utf16(QStringConverter::Utf16LE);
        bytes = QString(utf16(bytes)).toUtf8();
      }
      ini_->Parse(bytes);
    }
    refresh_ = false;
  }
  return *ini_;
}

// Returns false without writing when nothing was loaded or the path is empty. Otherwise the whole
// document is written and the batch commit's result is returned.
bool TVlRegIniFile::Flush() {
  const QString path = FilePath();
  if (!ini_ || path.isEmpty()) return false;
  QByteArray bytes = ini_->Serialize();
  // The document serializes as UTF-8, so it is re-encoded as UTF-16 little-endian with a
  // byte-order mark.
  if (encoding_ == feUnicode) {
    QStringDecoder utf8(QStringConverter::Utf8);
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    bytes = utf16(QString(utf8(bytes)));
  }
  FileBatch batch;
  batch.Add(path, bytes, false);
  return batch.Commit(nullptr);
}

// Reading can trigger a load. A missing section or key returns the fallback.
QString TVlRegIniFile::ReadString(const QString& section, const QString& key, const QString& fallback) {
  return Ini().Value(section, key).value_or(fallback);
}

// With auto-update, each write rewrites the whole file and returns the flush result. Otherwise it
// returns true and the change waits in memory until destruction.
bool TVlRegIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  Ini().SetValue(section, key, value);
  return autoUpdate_ ? Flush() : true;
}

}  // namespace velmora::ui

// Labels that paint themselves: frames, raised, recessed and shadowed text, margins, vertical
// placement, ellipsis, flat and curved rotation, hover and blink colours; and the link label that
// opens its address on a click. The program's forms leave every effect at its default.
#pragma once

#include "ui/controls/label_support.h"

#include <QLabel>
#include <QPointer>

namespace velmora::ui {

enum TRotation { roNone, roFlat, roCurve };
enum TTextStyle { tsNormal, tsRaised, tsRecessed, tsShadow };
enum TVlCondenseCaption { ccNone, ccAtEnd, ccWithinPath };
enum TTextLayout { tlTop, tlCenter, tlBottom };

// The upright box a text of size `text` takes once turned by `angle` degrees (counter-clockwise).
QSize FlatTextBounds(QSize text, int angle);
// Where the turned text's own top-left corner goes so that its turned box lies in `room` as
// `align` asks (horizontal and vertical flags; no flag means left and top). At the right angles
// that corner is a corner of the box: bottom-left at 90, bottom-right at 180, top-right at 270.
QPoint FlatTextOrigin(QSize text, const QRect& room, int angle, Qt::Alignment align);
// A path shortened to `width` keeping its last part whole as long as it fits: the ellipsis goes
// into the folders before it.
QString PathElided(const QFontMetrics& fm, const QString& path, int width);

class TVlLabel : public QLabel, public BlinkTarget, public IVlCustomFramingNotification {
  Q_OBJECT

 public:
  explicit TVlLabel(const QString& caption = QString(), QWidget* parent = nullptr);
  ~TVlLabel() override;

  int Angle() const { return angle_; }
  void SetAngle(int degrees);
  TRotation Rotation() const { return rotation_; }
  void SetRotation(TRotation r);
  TCenterPoint CenterPoint() const { return centerPoint_; }
  void SetCenterPoint(TCenterPoint p);
  TTextStyle TextStyle() const { return textStyle_; }
  void SetTextStyle(TTextStyle s);
  void SetLightTextStyle(bool v);
  void SetHighlightColor(const QColor& c);
  void SetShadowColor(const QColor& c);
  void SetShadowDepth(int n);
  int TextMargin() const { return textMargin_; }
  void SetTextMargin(int n);
  TVlCondenseCaption CondenseCaption() const { return condense_; }
  void SetCondenseCaption(TVlCondenseCaption c);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  // Hides QLabel's so that an auto-sized label follows its caption.
  void setText(const QString& text);

  bool Blinking() const { return blinking_; }
  void SetBlinking(bool v);
  QColor BlinkColor() const { return blinkColor_; }
  void SetBlinkColor(const QColor& c);
  // Shared by every label: they are the blinking list's.
  int BlinkIntervalOn() const;
  void SetBlinkIntervalOn(quint16 ms);
  int BlinkIntervalOff() const;
  void SetBlinkIntervalOff(quint16 ms);

  bool FlyByEnabled() const { return flyByEnabled_; }
  void SetFlyByEnabled(bool v);
  QColor FlyByColor() const { return flyByColor_; }
  void SetFlyByColor(const QColor& c);

  TFrameStyleEx BorderOuter() const { return frame_.outer; }
  void SetBorderOuter(TFrameStyleEx s);
  TFrameStyleEx BorderInner() const { return frame_.inner; }
  void SetBorderInner(TFrameStyleEx s);
  int BorderSides() const { return frame_.sides; }
  void SetBorderSides(int sides);
  int BorderWidth() const { return frame_.borderWidth; }
  void SetBorderWidth(int n);
  void SetBevelWidth(int n);
  void SetBorderColor(const QColor& c);
  QColor BorderHighlight() const { return frame_.highlightColor; }
  void SetBorderHighlight(const QColor& c);
  QColor BorderShadow() const { return frame_.shadowColor; }
  void SetBorderShadow(const QColor& c);
  QColor FlatColor() const { return frame_.flatColor; }
  void SetFlatColor(const QColor& c);
  int FlatColorAdjustment() const { return frame_.flatColorAdjustment; }
  void SetFlatColorAdjustment(int n);

  TVlFrameController* FrameController() const { return controller_; }
  void SetFrameController(TVlFrameController* controller);
  int FrameControllerNotifications() const { return notifications_; }
  void SetFrameControllerNotifications(int bits) { notifications_ = bits; }

  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout l);
  QColor Color() const { return color_; }
  void SetColor(const QColor& c);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool v);

  // The font colour, and the colour the text is drawn in now (font, blink or hover colour).
  QColor FontColor() const { return fontColor_; }
  void SetFontColor(const QColor& c);
  QColor TextColor() const { return textColor_; }

  bool BlinkQuery() const override { return blinking_; }
  void BlinkChange(BlinkState state) override;
  void FramingChanged(TVlFrameController& controller) override;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void clicked();
  void mouseEntered();
  void mouseLeft();

 protected:
  // Runs the click handlers; the link label opens its address after them.
  virtual void Click();
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // The pixels the frames and the border take from each side.
  QMargins FrameMargins() const;
  // An auto-sized label placed by hand takes the size of its text; right-aligned, it keeps its
  // right edge.
  void AdjustBounds();
  QString ShownText(int width) const;
  void DrawTextCopies(QPainter& p, const QRect& r, int flags, const QString& text);
  void PaintCurved(QPainter& p);
  // A rotating label needs an outline font.
  void EnsureTurnableFont();
  void Changed();
  void ShowFontColor(const QColor& c);

  int angle_ = 0;
  TRotation rotation_ = roNone;
  TCenterPoint centerPoint_ = cpCenter;
  TTextStyle textStyle_ = tsNormal;
  bool lightTextStyle_ = false;
  QColor highlightColor_;
  QColor shadowColor_;
  int shadowDepth_ = 2;
  int textMargin_ = 0;
  TVlCondenseCaption condense_ = ccNone;
  bool autoSize_ = true;
  bool blinking_ = false;
  QColor blinkColor_;
  bool flyByEnabled_ = false;
  QColor flyByColor_;
  bool hovering_ = false;
  QColor savedColor_;
  FrameParams frame_;
  QPointer<TVlFrameController> controller_;
  int notifications_ = kAllFrameNotifications;
  TTextLayout layout_ = tlTop;
  QColor color_;
  bool parentColor_ = true;
  QColor fontColor_;
  QColor textColor_;
  bool pressed_ = false;
};

class TVlURLLabel : public TVlLabel {
  Q_OBJECT

 public:
  explicit TVlURLLabel(const QString& caption = QString(), QWidget* parent = nullptr);

  QString URL() const { return url_; }
  void SetURL(const QString& url) { url_ = url; }
  bool Visited() const { return visited_; }
  void SetVisited(bool v);
  QColor UnvisitedColor() const { return unvisitedColor_; }
  void SetUnvisitedColor(const QColor& c);
  QColor VisitedColor() const { return visitedColor_; }
  void SetVisitedColor(const QColor& c);

  // The address a click hands to the desktop: URL, or the caption without one; empty when that
  // is no absolute address with a scheme.
  QString Address() const;

 protected:
  void Click() override;

 private:
  void ApplyVisitColor();

  QString url_;
  bool visited_ = false;
  QColor unvisitedColor_;
  QColor visitedColor_;
};

}  // namespace velmora::ui

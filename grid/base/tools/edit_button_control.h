// The on-screen control of one edit button: turns presses into OnDown events with auto-repeat
// (400 ms, then every 100 ms), knows which half of a spin button is held, releases the pressed
// look when the press is dragged to the other half (no click then), and paints the face.
#pragma once

#include "grid/base/tools/button_faces.h"
#include "grid/base/tools/edit_buttons.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace velmora::grid {

class TEditButtonImagesX;

class TEditButtonControlX : public QAbstractButton {
  Q_OBJECT

 public:
  explicit TEditButtonControlX(QWidget* parent = nullptr);

  bool Active() const { return active_; }
  TEditButtonStyleX Style() const { return style_; }
  void SetButtonStyle(TEditButtonStyleX style);
  void SetButtonActive(bool active);
  bool Flat() const { return flat_; }
  void SetFlat(bool flat);
  // Pressed part: 0 none, 1 upper half or whole button, 2 lower half.
  int PressedPart() const { return pressedPart_; }
  // Owners hold the button down while their drop-down is open.
  void SetAlwaysDown(bool value);
  bool AlwaysDown() const { return alwaysDown_; }
  void SetImages(TEditButtonImagesX* images) { images_ = WeakRef<TEditButtonImagesX>(images); }
  void SetGlyph(const QPixmap& glyph, int numGlyphs);
  // The popup that hands this button the press under way and will hand it its release (the
  // owner's list left open over it): that popup being active does not end the press.
  void SetPressRelay(QWidget* popup) { pressRelay_ = popup; }
  // Ends a left press under way, without a click (the popup relaying it closed: its release
  // will not come here).
  void CancelMode();

  TButtonDownEventX OnDown;
  // Fires for a completed click (not for a press dragged off its half).
  std::function<void(TEditButtonControlX*)> OnClick;
  // Replaces the default painting when set.
  std::function<void(TEditButtonControlX*, QPainter&)> OnPaint;

  // One tick of the repeat timer; public so the timing can be driven without waiting.
  void RepeatTick();
  const QTimer& RepeatTimer() const { return repeatTimer_; }
  // 0 normal, 2 hot, 3 pressed, 4 disabled.
  virtual int GetImageState() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool hitButton(const QPoint& pos) const override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  virtual void DrawImage(QPainter& painter);
  void DefaultPaint(QPainter& painter);

 private:
  bool IsUpDown() const { return style_ == ebsUpDownX || style_ == ebsAltUpDownX; }
  bool StateDown() const { return isDown() || alwaysDown_; }
  void UpdateDownButtonNum(int y);
  bool OverOtherHalf(int y) const;
  void ButtonDown(bool topButton, bool& autoRepeat);
  void ResetTimer(int interval);
  void AbandonPress();
  // Another popup (a context menu) taking the pointer takes the release of the press under way.
  bool ReleaseTakenByPopup() const;

  bool active_ = false;
  bool alwaysDown_ = false;
  int pressedPart_ = 0;
  bool suppressClick_ = false;
  // A left press of this button is going on (its release not yet seen).
  bool leftHeld_ = false;
  QPointer<QWidget> pressRelay_;
  bool flat_ = false;
  bool mouseInside_ = false;
  TEditButtonStyleX style_ = ebsDropDownX;
  QTimer repeatTimer_;
  // Looks, while a press that does not repeat is held, for a popup that took its release.
  QTimer pressWatch_;
  // The images belong to a button that may be freed while this control is shown.
  WeakRef<TEditButtonImagesX> images_;
  QPixmap glyph_;
  int numGlyphs_ = 1;
};

// The same control with Style and Active as plain properties (calculator and other forms).
class TSpeedButtonX : public TEditButtonControlX {
  Q_OBJECT

 public:
  using TEditButtonControlX::TEditButtonControlX;
  void SetActive(bool active) { SetButtonActive(active); }
  void SetStyle(TEditButtonStyleX style) { SetButtonStyle(style); }
};

// The face kind that paints a button style (glyph buttons without pictures paint as spins).
ButtonFaceKindX FaceKindOfStyleX(TEditButtonStyleX style);

}  // namespace velmora::grid

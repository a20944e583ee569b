// A small pocket calculator: a display and 22 buttons laid out from the library's table and
// scaled by the measured text height, driven by clicks, keys and the wheel; and its popup
// variant, which an editor opens under itself and which hands its result back on close.
#pragma once

#include "data/variant.h"
#include "grid/base/tools/wheel_notches.h"

#include <QFrame>
#include <QPointer>

#include <vector>

class QLabel;

namespace velmora::grid {

class IComboEditX;
class TSpeedButtonX;

class TCalculatorX : public QFrame {
  Q_OBJECT

 public:
  explicit TCalculatorX(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  // 0 first (the next digit starts a number), 1 a number is being entered, 2 error.
  int Status() const { return status_; }
  QChar PendingOperator() const { return operator_; }
  QString DisplayText() const;
  // The display read as a number; 0 in the error state.
  long double DisplayValue() const;
  // "=" while an operation waits for its right operand, else "Ok".
  QString EqualCaption() const;
  // One key: typed, clicked or given by the Delete key ('C').
  virtual void CalcKey(QChar key);
  void Clear();
  void SetDisplayValue(long double value);
  // Scale of the laid-out controls: measured text height over the designed one.
  double Scale() const { return scale_; }
  TSpeedButtonX* Button(const QString& caption) const;
  QLabel* Display() const { return display_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void changeEvent(QEvent* event) override;
  // The key a key press stands for; null for none.
  static QChar KeyOf(const QKeyEvent* event);
  void SetButtonsFlat(bool flat);
  QSize DesignClientSize() const;

 private:
  void Error();
  void StartEntry();
  // Right-justified, left-justified right to left.
  void UpdateDisplayAlignment();
  void UpdateEqualCaption();
  void SpeedButtonClick(int tag);

  QFrame* panel_ = nullptr;
  QLabel* display_ = nullptr;
  std::vector<TSpeedButtonX*> buttons_;
  TSpeedButtonX* equal_ = nullptr;
  long double operand_ = 0;
  QChar operator_ = u'=';
  int status_ = 0;
  double scale_ = 1;
  WheelNotchesX wheelNotches_;
};

// The drop-down calculator. It never takes the activation; its owner closes it through its
// IComboEditX (accepting on Enter or "=" while the equal button reads "Ok").
class TPopupCalculatorX : public TCalculatorX {
  Q_OBJECT

 public:
  explicit TPopupCalculatorX(QWidget* owner);

  void SetOwnerCombo(IComboEditX* owner) { ownerCombo_ = owner; }
  bool GetOkShown() const { return EqualCaption() == QStringLiteral("Ok"); }
  bool GetFlat() const { return flat_; }
  void SetFlat(bool flat);
  // The display as a double; in the error state Unassigned, which no editor writes.
  Variant GetValue() const;
  void SetValue(const Variant& value);
  void CalcKey(QChar key) override;
  int PopupBorderWidth() const { return kPopupBorderWidth; }
  // Whether a key typed into the owner while this calculator is open is the calculator's: the
  // typing keys (with Ctrl too: Ctrl+C and Ctrl+V copy and fill the display), Backspace, Enter, Esc
  // and the editing and moving keys, which would otherwise change the text behind it. Alt keys
  // (mnemonics, Alt+Up) stay the owner's.
  static bool TakesOwnersKey(const QKeyEvent* event);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // The posted close request (WM_USER + 101) ends the owner's drop-down without accepting.
  bool event(QEvent* event) override;

 private:
  static constexpr int kPopupBorderWidth = 2;
  void CloseOwner(bool accept);
  IComboEditX* ownerCombo_ = nullptr;
  bool flat_ = true;
};

}  // namespace velmora::grid

// The base of forms an edit or a grid cell drops down: a frameless popup with a thin frame,
// optional size grips in its corners away from the control, a sizing bar and a close button;
// run modally (a local event loop until a result or loss of activation) or modelessly (the
// opener is called back on close), with values passed in and out as named variables.
#pragma once

#include "grid/base/edits/drop_down_form_intf.h"
#include "grid/base/tools/dyn_vars.h"

#include <QFrame>
#include <QPointer>
#include <QRect>

#include <functional>

class QEventLoop;

namespace velmora::grid {

class TSizeGripX;
class TSpeedButtonX;

enum TDropDownFormElementX : quint8 {
  ddfeLeftGripX = 1,
  ddfeRightGripX = 2,
  ddfeCloseButtonX = 4,
  ddfeSizingBarX = 8,
};
using TDropDownFormElementsX = quint8;

inline constexpr int mrNoneX = 0;
inline constexpr int mrOkX = 1;
inline constexpr int mrCancelX = 2;

// Where a form opens next to its control (screen coordinates): below, or above when it does
// not fit below and there is more room above; cut to the work area.
struct DropDownFormPlacementX {
  QRect geometry;
  bool below = true;
};
DropDownFormPlacementX PlaceDropDownFormX(const QRect& control, const QRect& workArea, const QSize& size,
                                          TDropDownAlign align);

// The small close button in a corner of the form.
class TDDFCloseButtonX : public QWidget {
  Q_OBJECT

 public:
  explicit TDDFCloseButtonX(QWidget* parent);
  TSpeedButtonX* Button() const { return button_; }

 private:
  TSpeedButtonX* button_;
};

// The bar along the free edge of the form that sizes it by its grab zone.
class TDDFSizingBarX : public QFrame {
  Q_OBJECT

 public:
  TDDFSizingBarX(QWidget* form, QWidget* parent);
  bool AtBottom() const { return atBottom_; }
  void SetAtBottom(bool value);
  int GrabZoneHeight() const { return height() >= 10 ? 10 : height() / 2; }
  bool InGrabZone(const QPoint& pos) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QWidget* form_;
  bool atBottom_ = true;
  QPoint pressPoint_{-1, -1};
};

class TCustomDropDownFormX : public QFrame, public IDropDownFormX {
  Q_OBJECT

 public:
  explicit TCustomDropDownFormX(QWidget* owner = nullptr);
  ~TCustomDropDownFormX() override;

  TDropDownFormElementsX FormElements() const { return formElements_; }
  void SetFormElements(TDropDownFormElementsX elements);
  int FrameWidth() const { return frameWidth_; }
  bool PlacedBelow() const { return placedBelow_; }
  bool Modal() const { return modal_; }
  int ModalResult() const { return modalResult_; }
  // A result other than none ends the opening.
  void SetModalResult(int result);
  TSizeGripX* RightGrip() const { return rightGrip_; }
  TSizeGripX* LeftGrip() const { return leftGrip_; }
  TDDFCloseButtonX* CloseButton() const { return closeButton_; }
  TDDFSizingBarX* SizingBar() const { return sizingBar_; }
  TDynVarsX* DynParams() const { return dynParams_; }

  // Sender is the form; the variables of the opening.
  std::function<void(TCustomDropDownFormX*, TDynVarsX*)> OnInitForm;
  std::function<void(TCustomDropDownFormX*, TDynVarsX*)> OnReturnParams;

  // IDropDownFormX
  bool RunModal(const QRect& control, TDropDownAlign align, TDynVarsX* dynParams) override;
  bool GetReadOnly() const override { return readOnly_; }
  void RunModeless(const QRect& control, TDropDownAlign align, TDynVarsX* dynParams,
                   TDropDownFormSysParamsX* sysParams, CloseCallback callback) override;
  void CloseForm() override { close(); }
  void SetReadOnly(bool value) override { readOnly_ = value; }
  void SetInExceptionHandling(bool value) override { inExceptionHandling_ = value; }

 protected:
  virtual void PaintFrame(QPainter& painter);
  virtual void DoInitForm(TDynVarsX* dynParams);
  virtual void LayoutFormElements();
  virtual void DoReturnParams(TDynVarsX* dynParams);

  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void Open(const QRect& control, TDropDownAlign align, TDynVarsX* dynParams);
  void EndGoingOpening();
  quint64 TakeOver();
  void HandOverOpening(bool accepted);
  void PlaceGrips();
  // The form lost the activation: a non-modal one closes, a modal one ends its run.
  void Deactivated();
  // The application's active window changed; none when the application lost the activation.
  void ActiveWindowChanged(QWindow* now);

  TSizeGripX* rightGrip_ = nullptr;
  TSizeGripX* leftGrip_ = nullptr;
  int frameWidth_ = 3;
  CloseCallback closeCallback_;
  bool inExceptionHandling_ = false;
  TDropDownFormElementsX formElements_ = ddfeLeftGripX | ddfeRightGripX | ddfeCloseButtonX | ddfeSizingBarX;
  bool readOnly_ = false;
  bool placedBelow_ = true;
  TDynVarsX* dynParams_ = nullptr;
  TDropDownFormSysParamsX* sysParams_ = nullptr;
  bool modal_ = false;
  bool closing_ = false;
  int modalResult_ = mrNoneX;
  TDDFCloseButtonX* closeButton_;
  TDDFSizingBarX* sizingBar_;
  QPointer<QEventLoop> loop_;
  // Counts the openings, so that a modal run knows when another opening took the form over.
  quint64 openings_ = 0;
};

}  // namespace velmora::grid

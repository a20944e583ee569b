// Property interceptors: small objects that stand in for another when its saved values are
// written and read back, taking the values from their target and giving them back to it. The
// registry maps a target class to its interceptor class (a later registration for a class
// replaces the earlier one); the form interceptor keeps a top-level window's placement
// independent of the screen resolution.
#pragma once

#include "grid/base/tools/form_data.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>

struct QMetaObject;

namespace velmora::grid {

class TStoragePropertyInterceptor {
 public:
  explicit TStoragePropertyInterceptor(QObject* target) : target_(target) {}
  virtual ~TStoragePropertyInterceptor() = default;
  TStoragePropertyInterceptor(const TStoragePropertyInterceptor&) = delete;
  TStoragePropertyInterceptor& operator=(const TStoragePropertyInterceptor&) = delete;

  QObject* Target() const { return target_; }
  virtual bool IsStorable() const { return true; }
  // Runs after the values were read.
  virtual void ApplyToTarget() {}
  // The saved values, in place of the target's own.
  virtual void WriteFormData(FormData& data) const = 0;
  virtual void ReadFormData(const FormData& data) = 0;

 private:
  QPointer<QObject> target_;
};

// An interceptor class is its factory; two registrations name the same class when they hold the
// same factory.
using TStoragePropertyInterceptorClass = std::unique_ptr<TStoragePropertyInterceptor> (*)(QObject* target);

template <typename Interceptor>
std::unique_ptr<TStoragePropertyInterceptor> CreateInterceptorX(QObject* target) {
  return std::make_unique<Interceptor>(target);
}
template <typename Interceptor>
constexpr TStoragePropertyInterceptorClass InterceptorClassX() {
  return &CreateInterceptorX<Interceptor>;
}

// A class of the library that is no Qt object (a grid's columns) names itself to the registry by
// a key of its own; base is the key of the keyed class it derives from, if any.
struct TInterceptedClassKeyX {
  const char* name;
  const TInterceptedClassKeyX* base = nullptr;
};

// What a registration is keyed by: a Qt class or one of our own keys.
class TInterceptedClassX {
 public:
  // Implicit, so that a Qt class or a key is passed as it is.
  TInterceptedClassX(const QMetaObject* meta) : meta_(meta) {}
  TInterceptedClassX(const TInterceptedClassKeyX* key) : key_(key) {}
  bool IsNull() const { return !meta_ && !key_; }
  // The class it derives from; null past the root.
  TInterceptedClassX Base() const;
  bool operator==(const TInterceptedClassX&) const = default;

 private:
  const QMetaObject* meta_ = nullptr;
  const TInterceptedClassKeyX* key_ = nullptr;
};

// Drops every earlier pair of the target class, then appends the new one.
void RegisterPropertyInterceptor(TInterceptedClassX targetClass, TStoragePropertyInterceptorClass interceptorClass);
// Drops every pair equal to both.
void UnregisterPropertyInterceptor(TInterceptedClassX targetClass, TStoragePropertyInterceptorClass interceptorClass);
// The interceptor class of the nearest registered class the object's class derives from, or
// none.
TStoragePropertyInterceptorClass FindPropertyInterceptorClass(TInterceptedClassX targetClass);

// A top-level window's normal rectangle: the restored one while it is maximised, minimised or
// full-screen, else its geometry.
QRect GetFormNormalRectX(const QWidget& form);

// Stands in for a top-level QWidget (the library registers it for QWidget at start-up): its
// normal rectangle, the pixels per inch it was laid out at, its window state and its focus
// widget.
class TFormStoragePropertyInterceptor : public TStoragePropertyInterceptor {
 public:
  explicit TFormStoragePropertyInterceptor(QObject* target);

  // The target's normal rectangle when read (0 when the target is no top-level window); writing
  // stores the value, and Left or Top marks that a position was read.
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int value);
  void SetTop(int value);
  void SetWidth(int value);
  void SetHeight(int value);
  int PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(int value) { pixelsPerInch_ = value; }
  Qt::WindowStates WindowState() const { return windowState_; }
  void SetWindowState(Qt::WindowStates value) { windowState_ = value; }
  QWidget* ActiveControl() const { return activeControl_; }
  void SetActiveControl(QWidget* value) { activeControl_ = value; }
  bool PositionRead() const { return positionRead_; }

  // The placement is scaled from the stored pixels per inch to the screen's (a stored 0 means
  // no scaling), then the window gets its state, its normal rectangle and its focus widget. The
  // pixels per inch become the screen's.
  void ApplyToTarget() override;
  void WriteFormData(FormData& data) const override;
  void ReadFormData(const FormData& data) override;

  // The screen's logical pixels per inch; replaceable so that a placement can be restored as
  // on another screen.
  static std::function<int()> ScreenPixelsPerInch;

 private:
  QWidget* Form() const;
  // The window's present placement, state and focus widget; nothing counts as read.
  void TakeFromForm();

  // Which of the four values the store gave: only those were measured at PixelsPerInch.
  enum Given : quint8 { kLeftGiven = 1, kTopGiven = 2, kWidthGiven = 4, kHeightGiven = 8 };

  QPointer<QWidget> activeControl_;
  quint8 given_ = 0;
  int height_ = 0;
  int left_ = 0;
  int pixelsPerInch_ = 0;
  bool positionRead_ = false;
  int top_ = 0;
  int width_ = 0;
  Qt::WindowStates windowState_ = Qt::WindowNoState;
};

}  // namespace velmora::grid

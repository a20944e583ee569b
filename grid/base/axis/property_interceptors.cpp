// The interceptor registry and the form interceptor.
#include "grid/base/axis/property_interceptors.h"

#include "grid/base/tools/graphics.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>

#include <vector>

namespace velmora::grid {

namespace {

struct Registration {
  TInterceptedClassX targetClass;
  TStoragePropertyInterceptorClass interceptorClass;
};

// Made on first use with the library's own pair in it.
std::vector<Registration>& Registry() {
  static std::vector<Registration> registry{
      {&QWidget::staticMetaObject, InterceptorClassX<TFormStoragePropertyInterceptor>()}};
  return registry;
}

struct WindowStateName {
  Qt::WindowState state;
  const char* name;
};
// The names form files give the window states; full screen is kept as maximised.
constexpr WindowStateName kWindowStateNames[] = {
    {Qt::WindowNoState, "wsNormal"},
    {Qt::WindowMinimized, "wsMinimized"},
    {Qt::WindowMaximized, "wsMaximized"},
};

Qt::WindowState PrincipalState(Qt::WindowStates states) {
  if (states & Qt::WindowMinimized) return Qt::WindowMinimized;
  if (states & (Qt::WindowMaximized | Qt::WindowFullScreen)) return Qt::WindowMaximized;
  return Qt::WindowNoState;
}

}  // namespace

TInterceptedClassX TInterceptedClassX::Base() const {
  if (meta_) return TInterceptedClassX(meta_->superClass());
  return TInterceptedClassX(key_ ? key_->base : nullptr);
}

void RegisterPropertyInterceptor(TInterceptedClassX targetClass, TStoragePropertyInterceptorClass interceptorClass) {
  std::vector<Registration>& registry = Registry();
  std::erase_if(registry, [&](const Registration& r) { return r.targetClass == targetClass; });
  registry.push_back({targetClass, interceptorClass});
}

void UnregisterPropertyInterceptor(TInterceptedClassX targetClass, TStoragePropertyInterceptorClass interceptorClass) {
  std::erase_if(Registry(), [&](const Registration& r) {
    return r.targetClass == targetClass && r.interceptorClass == interceptorClass;
  });
}

TStoragePropertyInterceptorClass FindPropertyInterceptorClass(TInterceptedClassX targetClass) {
  for (TInterceptedClassX c = targetClass; !c.IsNull(); c = c.Base()) {
    for (const Registration& r : Registry()) {
      if (r.targetClass == c) return r.interceptorClass;
    }
  }
  return nullptr;
}

QRect GetFormNormalRectX(const QWidget& form) {
  const bool normal = PrincipalState(form.windowState()) == Qt::WindowNoState;
  if (!normal && form.normalGeometry().isValid()) return form.normalGeometry();
  return form.geometry();
}

std::function<int()> TFormStoragePropertyInterceptor::ScreenPixelsPerInch = [] {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
};

TFormStoragePropertyInterceptor::TFormStoragePropertyInterceptor(QObject* target)
    : TStoragePropertyInterceptor(target) {
  TakeFromForm();
}

void TFormStoragePropertyInterceptor::TakeFromForm() {
  given_ = 0;
  positionRead_ = false;
  QWidget* form = Form();
  if (!form) return;
  const QRect normal = GetFormNormalRectX(*form);
  top_ = normal.y();
  left_ = normal.x();
  height_ = normal.height();
  width_ = normal.width();
  pixelsPerInch_ = form->logicalDpiY();
  windowState_ = form->windowState();
  activeControl_ = form->focusWidget();
}

QWidget* TFormStoragePropertyInterceptor::Form() const {
  auto* widget = qobject_cast<QWidget*>(Target());
  return widget && widget->isWindow() ? widget : nullptr;
}

int TFormStoragePropertyInterceptor::Left() const { return Form() ? GetFormNormalRectX(*Form()).x() : 0; }
int TFormStoragePropertyInterceptor::Top() const { return Form() ? GetFormNormalRectX(*Form()).y() : 0; }
int TFormStoragePropertyInterceptor::Width() const { return Form() ? GetFormNormalRectX(*Form()).width() : 0; }
int TFormStoragePropertyInterceptor::Height() const { return Form() ? GetFormNormalRectX(*Form()).height() : 0; }

void TFormStoragePropertyInterceptor::SetLeft(int value) {
  left_ = value;
  given_ |= kLeftGiven;
  positionRead_ = true;
}

void TFormStoragePropertyInterceptor::SetTop(int value) {
  top_ = value;
  given_ |= kTopGiven;
  positionRead_ = true;
}

void TFormStoragePropertyInterceptor::SetWidth(int value) {
  width_ = value;
  given_ |= kWidthGiven;
}

void TFormStoragePropertyInterceptor::SetHeight(int value) {
  height_ = value;
  given_ |= kHeightGiven;
}

void TFormStoragePropertyInterceptor::ApplyToTarget() {
  // A placement saved without its pixels per inch is taken as it is: scaling by 0 would turn
  // every value into -1.
  const int screen = ScreenPixelsPerInch();
  if (pixelsPerInch_ > 0) {
    // A value the store did not give (missing or damaged) is the window's own, already in the
    // screen's pixels: scaled, that part of the window would change after all.
    const auto scale = [&](int& value, Given given) {
      if (given_ & given) value = MulDivX(value, screen, pixelsPerInch_);
    };
    scale(height_, kHeightGiven);
    scale(left_, kLeftGiven);
    scale(top_, kTopGiven);
    scale(width_, kWidthGiven);
  }
  // The values are the screen's now, scaled or taken as they were: applied again or written, they
  // are not scaled twice, nor left unscaled on another screen.
  pixelsPerInch_ = screen;
  QWidget* form = Form();
  if (!form) return;
  // A window neither sized nor shown holds Qt's placeholder size until showing lays it out: a
  // side the store did not give is the one the layout gives, and without a stored size or
  // position the window is left to be laid out when it shows.
  const bool unsized = !form->testAttribute(Qt::WA_Resized) && !form->isVisible() &&
                       !form->testAttribute(Qt::WA_WState_ExplicitShowHide);
  if (unsized && given_) {
    form->adjustSize();
    if (!(given_ & kWidthGiven)) width_ = form->width();
    if (!(given_ & kHeightGiven)) height_ = form->height();
  }
  const QRect normal(left_, top_, width_, height_);
  // Without a stored position the window is placed as Qt places it (a dialog over its parent when
  // it first shows): a geometry set here would pin it where it stood before it was shown.
  const auto place = [&] {
    if (positionRead_) form->setGeometry(normal);
    else if (!unsized || given_) form->resize(normal.size());
  };
  if (PrincipalState(windowState_) != Qt::WindowNoState) {
    // Qt keeps as the normal rectangle the geometry a window had when it left the normal state.
    if (PrincipalState(form->windowState()) != Qt::WindowNoState) form->setWindowState(Qt::WindowNoState);
    place();
    form->setWindowState(windowState_);
  } else {
    form->setWindowState(windowState_);
    place();
  }
  if (activeControl_ && form->isAncestorOf(activeControl_)) activeControl_->setFocus();
}

void TFormStoragePropertyInterceptor::WriteFormData(FormData& data) const {
  if (activeControl_ && !activeControl_->objectName().isEmpty()) {
    data.Write(QStringLiteral("ActiveControl"), activeControl_->objectName());
  }
  const struct {
    const char* name;
    int value;
  } numbers[] = {{"Height", Height()}, {"Left", Left()}, {"PixelsPerInch", pixelsPerInch_},
                 {"Top", Top()}, {"Width", Width()}};
  // A window at the screen's left or top edge sits at 0: that is a place to restore too.
  for (const auto& n : numbers) data.Write(QString::fromLatin1(n.name), n.value);
  const Qt::WindowState state = PrincipalState(windowState_);
  for (const WindowStateName& s : kWindowStateNames) {
    if (s.state == state && state != Qt::WindowNoState) data.Write(QStringLiteral("WindowState"), QString::fromLatin1(s.name));
  }
}

void TFormStoragePropertyInterceptor::ReadFormData(const FormData& data) {
  // A read starts from the window as it is: an interceptor read again would otherwise scale what
  // the last read gave once more and place the window by a position this store does not hold.
  TakeFromForm();
  if (data.Contains(QStringLiteral("ActiveControl"))) {
    QString name;
    data.Read(QStringLiteral("ActiveControl"), name);
    // An empty name would find the first control without one.
    activeControl_ = Form() && !name.isEmpty() ? Form()->findChild<QWidget*>(name) : nullptr;
  }
  using Self = TFormStoragePropertyInterceptor;
  const struct {
    const char* name;
    void (Self::*set)(int);
    bool size;
  } numbers[] = {{"Height", &Self::SetHeight, true}, {"Left", &Self::SetLeft, false},
                 {"PixelsPerInch", &Self::SetPixelsPerInch, false}, {"Top", &Self::SetTop, false},
                 {"Width", &Self::SetWidth, true}};
  // A damaged value, or a size no window can have, leaves that part of the window as it is.
  for (const auto& n : numbers) {
    int value = 0;
    if (!data.Read(QString::fromLatin1(n.name), value) || (n.size && value <= 0)) continue;
    (this->*n.set)(value);
  }
  QString stateName;
  data.Read(QStringLiteral("WindowState"), stateName);
  windowState_ = Qt::WindowNoState;
  for (const WindowStateName& s : kWindowStateNames) {
    if (stateName == QLatin1String(s.name)) windowState_ = s.state;
  }
}

}  // namespace velmora::grid

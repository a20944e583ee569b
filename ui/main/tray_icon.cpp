// The notification-area icon over QSystemTrayIcon. Qt puts the icon back by itself when the
// desktop's shell restarts, and reports clicks as activation reasons, which are mapped onto
// the mouse actions the properties name.
#include "ui/main/tray_icon.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QSessionManager>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace velmora::ui {

namespace {

// bhiNone leaves the switch and falls through to NoIcon.
QSystemTrayIcon::MessageIcon ShellBalloonIcon(TVlBalloonHintIcon icon) {
  switch (icon) {
    case TVlBalloonHintIcon::bhiInfo:
      return QSystemTrayIcon::Information;
    case TVlBalloonHintIcon::bhiWarning:
      return QSystemTrayIcon::Warning;
    case TVlBalloonHintIcon::bhiError:
      return QSystemTrayIcon::Critical;
    case TVlBalloonHintIcon::bhiNone:
      break;
  }
  return QSystemTrayIcon::NoIcon;
}

// The mouse actions one activation reason stands for, in the order they happen.
QList<TVlTrayIconClicks> ClicksOf(QSystemTrayIcon::ActivationReason reason) {
  using C = TVlTrayIconClicks;
  // A single left click gives both press and release, so handlers of either fire. A context
  // request gives right press then release, which reaches the default PopupMenuOn. Other reasons
  // give nothing, and nothing here yields ticRightDblClick.
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      return {C::ticLeftClick, C::ticLeftClickUp};
    case QSystemTrayIcon::DoubleClick:
      return {C::ticLeftDblClick};
    case QSystemTrayIcon::Context:
      return {C::ticRightClick, C::ticRightClickUp};
    default:
      return {};
  }
}

}  // namespace

TVlTrayIcon::TVlTrayIcon(QWidget* mainForm, QObject* parent)
    : QObject(parent), mainForm_(mainForm), timer_(new QTimer(this)),
      trayAvailable_(QSystemTrayIcon::isSystemTrayAvailable()) {
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, [this] {
    // The animation wraps around: with three icons, index 2 steps to 0. With no icons the index
    // stays as it is.
    if (!icons_.isEmpty()) SetIconIndex((iconIndex_ + 1) % int(icons_.size()));
  });
  // Session-end checks are connected only when the application is a QGuiApplication.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(app, &QGuiApplication::commitDataRequest, this, &TVlTrayIcon::CommitData);
  // The icon appears at once, because enabled_ starts true, unless the desktop has no notification
  // area.
  AddIcon();
}

TVlTrayIcon::~TVlTrayIcon() { RemoveIcon(); }

void TVlTrayIcon::SetTrayAvailable(bool available) {
  trayAvailable_ = available;
  // Regaining the area re-adds the icon only while enabled; losing it always takes the icon away.
  if (enabled_ && available)
    AddIcon();
  else if (!available)
    RemoveIcon();
}

void TVlTrayIcon::SetEnabled(bool enabled) {
  // Setting the same value again neither re-adds nor removes the icon.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled)
    AddIcon();
  else
    RemoveIcon();
}

void TVlTrayIcon::AddIcon() {
  // This guard keeps a single icon, however often AddIcon is called.
  if (!enabled_ || !trayAvailable_ || icon_) return;
  icon_ = new QSystemTrayIcon(CurrentIcon(), this);
  icon_->setToolTip(hint_);
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    for (TVlTrayIconClicks click : ClicksOf(reason)) MouseAction(click);
  });
  connect(icon_, &QSystemTrayIcon::messageClicked, this, &TVlTrayIcon::BalloonClicked);
  icon_->show();
}

// Deleting null does nothing, so RemoveIcon may be called again, as the destructor and EndSession
// both do.
void TVlTrayIcon::RemoveIcon() {
  delete icon_;
  icon_ = nullptr;
}

void TVlTrayIcon::SetHint(const QString& hint) {
  // The cut text is what gets compared, so a longer hint with the same first 127 characters
  // changes nothing.
  const QString cut = hint.left(kHintMax);
  if (cut == hint_) return;
  hint_ = cut;
  if (icon_) icon_->setToolTip(hint_);
}

QIcon TVlTrayIcon::CurrentIcon() const {
  // An index outside the list, including any index into an empty list, falls back to the
  // application's window icon.
  if (iconIndex_ >= 0 && iconIndex_ < icons_.size()) return icons_[iconIndex_];
  return QApplication::windowIcon();
}

void TVlTrayIcon::ApplyIcon() {
  if (icon_) icon_->setIcon(CurrentIcon());
}

void TVlTrayIcon::SetIcons(const QList<QIcon>& icons) {
  // The index is kept, so a shorter list can leave it out of range and show the window icon.
  icons_ = icons;
  ApplyIcon();
}

void TVlTrayIcon::SetIconIndex(int index) {
  iconIndex_ = index;
  ApplyIcon();
}

bool TVlTrayIcon::Animate() const { return timer_->isActive(); }

void TVlTrayIcon::SetAnimate(bool animate) {
  if (animate)
    timer_->start();
  else
    timer_->stop();
}

int TVlTrayIcon::Interval() const { return timer_->interval(); }
void TVlTrayIcon::SetInterval(int milliseconds) { timer_->setInterval(milliseconds); }

void TVlTrayIcon::ShowBalloonHint(const QString& title, const QString& text, TVlBalloonHintIcon icon, int seconds) {
  HideBalloonHint();
  balloonTitle_ = title.left(kBalloonTitleMax);
  balloonText_ = text.left(kBalloonTextMax);
  balloonIcon_ = icon;
  // The balloon is stored even without an icon, so its getters still report it. For example, 10
  // seconds are stored as 10000 ms.
  balloonTimeoutMs_ = seconds * 1000;
  balloonShown_ = true;
  if (icon_) icon_->showMessage(balloonTitle_, balloonText_, ShellBalloonIcon(icon), balloonTimeoutMs_);
}

void TVlTrayIcon::HideBalloonHint() {
  // Qt offers no way to take a balloon back; a new one replaces it, and restoring forgets it.
  balloonShown_ = false;
}

void TVlTrayIcon::MinimizeApp() {
  if (mainForm_) {
    // The window is hidden only when the tray icon can bring it back. Otherwise it minimises,
    // unless it is already minimised, as it is after the title bar's minimise.
    if (enabled_ && HideOnMinimize && trayAvailable_)
      mainForm_->hide();
    else if (!mainForm_->isMinimized())
      mainForm_->showMinimized();
  }
  emit OnMinimizeApp();
}

void TVlTrayIcon::RestoreApp() {
  // A click that lands while the menu is open does not restore, and neither does a nested restore.
  if (menuVisible_ || restoring_) return;
  restoring_ = true;
  if (mainForm_) {
    mainForm_->showNormal();
    mainForm_->raise();
    mainForm_->activateWindow();
  }
  restoring_ = false;
  emit OnRestoreApp();
}

void TVlTrayIcon::ShowMenu(const QPoint& pos) {
  if (!popupMenu_) return;
  if (mainForm_) mainForm_->activateWindow();
  menuVisible_ = true;
  // The single-shot connection drops after one hide, so repeated popups do not pile up handlers.
  connect(popupMenu_, &QMenu::aboutToHide, this, [this] { menuVisible_ = false; }, Qt::SingleShotConnection);
  popupMenu_->popup(pos);
}

void TVlTrayIcon::MouseAction(TVlTrayIconClicks action) {
  using C = TVlTrayIconClicks;
  if (action == C::ticNone) return;
  // The restore runs before the menu opens, so an action named by both RestoreOn and PopupMenuOn
  // still restores.
  if (RestoreOn == action) RestoreApp();
  if (PopupMenuOn == action) ShowMenu(QCursor::pos());
  switch (action) {
    case C::ticLeftClick:
      emit OnLButtonDown();
      break;
    case C::ticLeftClickUp:
      emit OnLButtonUp();
      break;
    case C::ticLeftDblClick:
      emit OnLButtonDblClick();
      break;
    case C::ticRightClick:
      emit OnRButtonDown();
      break;
    case C::ticRightClickUp:
      emit OnRButtonUp();
      break;
    case C::ticRightDblClick:
      emit OnRButtonDblClick();
      break;
    case C::ticNone:
      break;
  }
}

void TVlTrayIcon::BalloonClicked() {
  balloonShown_ = false;
  emit OnBalloonHintClick();
}

void TVlTrayIcon::BalloonClosed() {
  balloonShown_ = false;
  emit OnBalloonHintClose();
}

bool TVlTrayIcon::QueryEndSession() {
  // With no handler connected the session may end.
  bool canEnd = true;
  emit OnQueryEndSession(canEnd);
  return canEnd;
}

void TVlTrayIcon::EndSession() {
  emit OnEndSession();
  // The icon goes only after the signal, so handlers still find it.
  RemoveIcon();
}

void TVlTrayIcon::CommitData(QSessionManager& manager) {
  if (!QueryEndSession()) {
    // A veto cancels the whole session end, and the icon stays.
    manager.cancel();
    return;
  }
  EndSession();
}

}  // namespace velmora::ui

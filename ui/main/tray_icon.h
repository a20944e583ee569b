// The application's icon in the desktop's notification area: minimising into it and restoring
// from it, its menu, balloon hints and animation, and the mouse actions on it turned into
// events. Where the desktop has no notification area the window minimises as usual.
#pragma once

#include <QIcon>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

class QSessionManager;
class QSystemTrayIcon;
class QTimer;
class QWidget;

namespace velmora::ui {

enum class TVlTrayIconClicks {
  ticNone,
  ticLeftClick,
  ticLeftDblClick,
  ticLeftClickUp,
  ticRightClick,
  ticRightDblClick,
  ticRightClickUp
};
enum class TVlBalloonHintIcon { bhiNone, bhiInfo, bhiWarning, bhiError };

class TVlTrayIcon final : public QObject {
  Q_OBJECT

 public:
  // mainForm is the window minimised and restored.
  explicit TVlTrayIcon(QWidget* mainForm, QObject* parent = nullptr);
  ~TVlTrayIcon() override;
  TVlTrayIcon(const TVlTrayIcon&) = delete;
  TVlTrayIcon& operator=(const TVlTrayIcon&) = delete;

  // The longest tip, balloon title and balloon text the notification area takes.
  static constexpr int kHintMax = 127;
  static constexpr int kBalloonTitleMax = 63;
  static constexpr int kBalloonTextMax = 255;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  QString Hint() const { return hint_; }
  void SetHint(const QString& hint);
  QMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }
  const QList<QIcon>& Icons() const { return icons_; }
  void SetIcons(const QList<QIcon>& icons);
  int IconIndex() const { return iconIndex_; }
  void SetIconIndex(int index);
  bool Animate() const;
  void SetAnimate(bool animate);
  int Interval() const;
  void SetInterval(int milliseconds);
  bool HideOnMinimize = true;
  bool HideOnStartup = false;
  TVlTrayIconClicks RestoreOn = TVlTrayIconClicks::ticLeftDblClick;
  TVlTrayIconClicks PopupMenuOn = TVlTrayIconClicks::ticRightClickUp;

  // Whether the desktop has a notification area; read once, set by tests.
  bool TrayAvailable() const { return trayAvailable_; }
  void SetTrayAvailable(bool available);

  // seconds is the balloon's time-out.
  void ShowBalloonHint(const QString& title, const QString& text,
                       TVlBalloonHintIcon icon = TVlBalloonHintIcon::bhiInfo, int seconds = 10);
  void HideBalloonHint();
  bool BalloonShown() const { return balloonShown_; }
  QString BalloonTitle() const { return balloonTitle_; }
  QString BalloonText() const { return balloonText_; }
  int BalloonTimeoutMs() const { return balloonTimeoutMs_; }
  TVlBalloonHintIcon BalloonIcon() const { return balloonIcon_; }

  void MinimizeApp();
  void RestoreApp();
  // The menu at pos (global coordinates), when there is one.
  void ShowMenu(const QPoint& pos);
  bool MenuVisible() const { return menuVisible_; }

  // The entry points of the icon's actions: a mouse action restores when RestoreOn names it,
  // then shows the menu when PopupMenuOn names it, then fires its event.
  void MouseAction(TVlTrayIconClicks action);
  void BalloonClicked();
  void BalloonClosed();
  // The session may end unless a handler says no; ending it takes the icon away.
  bool QueryEndSession();
  void EndSession();

  // The icon in the notification area, null while disabled or without one.
  QSystemTrayIcon* ShellIcon() const { return icon_; }

 signals:
  void OnBalloonHintHide();
  void OnBalloonHintClose();
  void OnBalloonHintClick();
  void OnMinimizeApp();
  void OnRestoreApp();
  void OnLButtonDown();
  void OnLButtonUp();
  void OnLButtonDblClick();
  void OnRButtonDown();
  void OnRButtonUp();
  void OnRButtonDblClick();
  void OnEndSession();
  // A handler clears canEnd to keep the session.
  void OnQueryEndSession(bool& canEnd);

 private:
  void AddIcon();
  void RemoveIcon();
  void ApplyIcon();
  QIcon CurrentIcon() const;
  void CommitData(QSessionManager& manager);

  QPointer<QWidget> mainForm_;
  QSystemTrayIcon* icon_ = nullptr;
  QTimer* timer_;
  QPointer<QMenu> popupMenu_;
  QList<QIcon> icons_;
  int iconIndex_ = 0;
  bool enabled_ = true;
  bool trayAvailable_;
  QString hint_;
  bool balloonShown_ = false;
  QString balloonTitle_;
  QString balloonText_;
  int balloonTimeoutMs_ = 0;
  TVlBalloonHintIcon balloonIcon_ = TVlBalloonHintIcon::bhiNone;
  bool menuVisible_ = false;
  bool restoring_ = false;
};

}  // namespace velmora::ui

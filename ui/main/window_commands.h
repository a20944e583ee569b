// The main window's commands that are not run commands: the address box's menu, the keyword
// filter, the save-file browse button, the item list's double-click and popup menu, the log
// menu of every memo, clearing the list, and minimising into the tray and back, with the
// tray's own menu, and the answers to the marketplace's login and check-code requests. The
// window builds it once and its handlers call it.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QContextMenuEvent;
class QMenu;
class QPlainTextEdit;

namespace velmora::ui {

class ItemListView;
class OpenerTable;
class TDm;
class TMainFrm;
class TVlTrayIcon;

class WindowCommands final : public QObject {
  Q_OBJECT

 public:
  WindowCommands(TMainFrm& window, TDm& dm);
  // The window is still whole here (it destroys its commands first).
  ~WindowCommands() override;
  WindowCommands(const WindowCommands&) = delete;
  WindowCommands& operator=(const WindowCommands&) = delete;

  // The list's double-click: the selected rows' links opened by the desktop; only http and
  // https addresses, since the links come from marketplace pages.
  void OpenSelectedLinks();
  // kind 0 names, 1 links, 2 "name | price | link", one selected row a line.
  void CopySelectedRows(int kind);
  void DeleteSelectedRows();
  void SelectAllRows();
  // "导出商品列表": the list exported to a file of a kind the user picks.
  void ExportList();
  void RemoveDuplicateRows(bool byLink);
  // The list written as a spreadsheet file and opened with the desktop's program for it.
  void OpenInSpreadsheet();
  void ClearList();
  void KeywordChanged();
  void BrowseSaveFile();

  // The marketplace's requests during a run: the run is held as the pause command holds it,
  // then the login request's text is shown, or the verification address is opened in the
  // desktop's browser; the user's continue lets the run go on.
  void AnswerLoginRequest(const QString& text);
  void AnswerVerifyRequest(const QString& address);

  // The log menu on a memo of the log pages.
  void AttachMemoMenu(QPlainTextEdit* memo);

  void MinimizeToTray();
  void RestoreFromTray();
  // "退出(&X)": ends the program without the close path; a run going is stopped first and the
  // program ends once its end has been handled.
  void ExitFromTray();
  bool ExitPending() const { return exitPending_; }
  // How the program is ended; tests put their own.
  std::function<void()> EndApplication;

  TVlTrayIcon& Tray() { return *tray_; }
  OpenerTable& Openers() { return *openers_; }

  QMenu* CmbPm;
  QMenu* MemoPm;
  QMenu* IconPM;
  QAction* ExportListItem;
  QAction* ExcelItem;
  QAction* CopyBabyNameMI;
  QAction* CopyBabyLinkMI;
  QAction* CopySelectedItem;
  QAction* SelectAllItem;
  QAction* ShowMainItem;
  QAction* ExitItem;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildGridMenu();
  void BuildCmbMenu();
  // CmbPm at the request's place, for a right click and a keyboard request alike.
  void OpenAddressMenu(const QContextMenuEvent& request);
  void BuildMemoMenu();
  // Pauses the run unless it is paused already; false when no run is going on.
  bool HoldRun();
  // The selected rows marked in DataID; false when that failed (reported).
  bool MarkSelection();
  QString Title() const;
  // True for the release that ends a left click into the address box.
  bool IsAddressClick(const QEvent& event);

  TMainFrm& window_;
  TDm& dm_;
  TVlTrayIcon* tray_;
  OpenerTable* openers_;
  QPlainTextEdit* menuMemo_ = nullptr;
  bool minimizing_ = false;
  bool exitPending_ = false;
  // Where a left press into the address box began, while the button is held.
  std::optional<QPoint> addressPress_;
};

}  // namespace velmora::ui

// The buttons that open the option dialogs and record editors: one row per opener with its
// control, the dialog it makes, the variant tag and the caption passed. Each row keeps one
// dialog, made on the first click and only shown again after; a row whose dialog does not
// exist yet leaves its control disabled.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace velmora::ui {

class TMainFrm;
class TDm;

// What a dialog is made from.
struct OpenerContext {
  TMainFrm& window;
  TDm& dm;
};

struct OpenerRow {
  const char* control;      // the object name of the button or menu item
  const char* dialogClass;  // the dialog it opens, "" for none
  int tag;
  const char16_t* caption;  // null: no caption passed
  // Null while the dialog does not exist.
  std::function<QDialog*(const OpenerContext&)> create;
  // Run on every open before the dialog shows, also when it is already open (the save path
  // dialog is given the save file's name).
  std::function<void(QDialog&, const OpenerContext&)> handOver = nullptr;
};

const std::vector<OpenerRow>& OpenerRows();

class OpenerTable final : public QObject {
  Q_OBJECT

 public:
  OpenerTable(TMainFrm& window, TDm& dm);

  // Connects every row's control found below the window (buttons and menu items by object
  // name); a row without a dialog disables its control.
  void Connect();
  // Opens row index's dialog; the dialog, or null for a row without one.
  QDialog* Open(size_t index);
  // The dialog a row holds, null before its first open.
  QDialog* Dialog(size_t index) const;
  static size_t RowOf(const char* control);

 private:
  OpenerContext context_;
  std::vector<QPointer<QDialog>> dialogs_;
};

}  // namespace velmora::ui

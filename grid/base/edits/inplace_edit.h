// The roles by which a grid drives an edit as its in-place editor, an edit asks its holder,
// and a drop-down window tells its edit to close. Widgets offer them by inheritance and are
// asked for them with dynamic_cast.
#pragma once

#include <QDateTime>
#include <QFont>
#include <QPoint>

#include <functional>

class QEvent;
class QWidget;

namespace velmora::grid {

class TCustomDBEditX;

class IComboEditX {
 public:
  virtual ~IComboEditX() = default;
  virtual void CloseUp(bool accept) = 0;
};

class IInplaceEditHolderX {
 public:
  virtual ~IInplaceEditHolderX() = default;
  // The holder allows editing although the edit would be read-only.
  virtual bool CanEdit(TCustomDBEditX* edit) = 0;
  // Screen point and time (ms) of the holder's last mouse press.
  virtual void GetMouseDownInfo(QPoint& point, qint64& time) = 0;
  // Sees every event of the edit first; true means handled.
  virtual bool InplaceEditWndProc(TCustomDBEditX* edit, QEvent* event) = 0;
  // A key set to 0 is consumed.
  virtual void InplaceEditKeyDown(TCustomDBEditX* edit, int& key, Qt::KeyboardModifiers shift) = 0;
  virtual void InplaceEditKeyPress(TCustomDBEditX* edit, QChar& key) = 0;
  virtual void InplaceEditKeyUp(TCustomDBEditX* edit, int& key, Qt::KeyboardModifiers shift) = 0;
  // The holder's own answer to "do you want Tab".
  virtual bool WantsTab() const { return false; }
};

class IInplaceEditX {
 public:
  using KeyPressHandler = std::function<void(QObject* sender, QChar& key)>;
  using ExitHandler = std::function<void(QObject* sender)>;

  virtual ~IInplaceEditX() = default;
  virtual QFont GetFont() const = 0;
  virtual void SetInplaceEditHolder(QWidget* holder) = 0;
  virtual void SetBorderStyle(bool single) = 0;
  virtual void SetFont(const QFont& font) = 0;
  virtual void SetColor(const QColor& color) = 0;
  virtual void SetOnKeyPress(KeyPressHandler handler) = 0;
  virtual void SetOnExit(ExitHandler handler) = 0;
};

}  // namespace velmora::grid

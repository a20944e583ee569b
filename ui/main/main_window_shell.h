// The program's first window until the full main window lands: shows the caption.
#pragma once

#include <QMainWindow>

namespace velmora::ui {

class MainWindowShell : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindowShell(QWidget* parent = nullptr);
};

}  // namespace velmora::ui

// The list command of the main window: the notice before a list run, the address checked,
// classified and remembered, an item page stored as one pending row, and any other list read by
// the engine's list run; then the list run's end with the duplicate check and the summary.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace velmora { struct RunResult; }
namespace velmora { struct WorkerProcedures; }

namespace velmora::ui {

class TMainFrm;

// The notice "温馨提示" shown before list runs; its help buttons open their pages and keep it open.
class TWelcomeTipsFrm final : public QDialog {
  Q_OBJECT

 public:
  explicit TWelcomeTipsFrm(QWidget* parent = nullptr);

  QPlainTextEdit* Memo;
  QCheckBox* Chk_Notice;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* btnSimple;
  QPushButton* btnDetail;

 protected:
  void showEvent(QShowEvent* event) override;
};

// The click of "&D下载列表".
void DownloadList(TMainFrm& window);
// WM_USER+1, and the end of a stopped list run.
void OnListFinished(TMainFrm& window, const RunResult& result);
// Rows with the same link (or name) but the first removed over the whole table, with the
// result box.
void RemoveDuplicateRows(TMainFrm& window, bool byLink);

// The procedures a list run is given; tests put steps there that read no page. Empty: the
// site's own list procedures.
void SetListProceduresForTests(std::function<WorkerProcedures()> make);

}  // namespace velmora::ui

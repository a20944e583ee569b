// The item command of the main window as an ordered table of checks, each going on or ending
// the command with its box; the format dialog before it, the run's end with its summary, the
// empty folders removed, the finish sound and the after-run action behind its countdown.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace velmora { class PowerActions; }
namespace velmora { struct RunResult; }
namespace velmora { struct WorkerProcedures; }

namespace velmora::ui {

class TMainFrm;

// "温馨提示：请先选择软件下载的数据格式": the package kind chosen before item runs; the choice is
// saved on close whether OK or cancel closed it.
class TWelcome2TipsFrm final : public QDialog {
  Q_OBJECT

 public:
  explicit TWelcome2TipsFrm(QWidget* parent = nullptr);
  void done(int result) override;

  QPlainTextEdit* Memo;
  std::vector<QRadioButton*> VersionRG;
  QCheckBox* Chk_Notice;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* btnSimple;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  int Chosen() const;
  bool clicks_ = false;
};

// "操作提示": counts down a second at a time and closes with OK at 0.
class TFinishTipsFrm final : public QDialog {
  Q_OBJECT

 public:
  TFinishTipsFrm(int seconds, const QString& tips, QWidget* parent = nullptr);
  int SecondsLeft() const { return seconds_; }

  QLabel* Tipslbl;
  QLabel* LapseTimelbl;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QTimer* Timer;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Tick();
  int seconds_;
};

// The volume a path is written on: the one holding its nearest existing folder, named by its
// mount point.
struct VolumeInfo {
  bool ready = false;
  QString name;
  qint64 freeBytes = 0;
};
class VolumeProbe {
 public:
  virtual ~VolumeProbe() = default;
  virtual VolumeInfo Of(const QString& path) = 0;
};

// The open platform's check of a key pair: code 0 the pair works, the platform's error code
// when it refuses, -1 when the call itself failed (message says why).
struct TopKeyResult {
  int code = -1;
  QString message;
  QString subCode;
  QString subMessage;
};
class TopKeyTester {
 public:
  virtual ~TopKeyTester() = default;
  virtual TopKeyResult Test(const QString& appKey, const QString& appSecret) = 0;
};

// Whether the key pair passed its test (or spare pairs stand in) since the program started;
// an item run tests it only while this is false.
bool TopAppReady();
void ClearTopAppReady();

// The click of "&L下载商品".
void DownloadItems(TMainFrm& window);
// WM_USER+2, and the end of a stopped item run.
void OnItemsFinished(TMainFrm& window, const RunResult& result);

// Test seams: the volumes, the run's procedures (keyword text given), the power actions and
// the key tester.
// None given: the system's.
void SetVolumeProbeForTests(VolumeProbe* probe);
void SetItemProceduresForTests(std::function<WorkerProcedures(const QString&)> make);
void SetPowerActionsForTests(PowerActions* actions);
void SetTopKeyTesterForTests(TopKeyTester* tester);

}  // namespace velmora::ui

// The finish-sound dialog: the sound file played when an item run ends, with browse, play,
// pause, stop, the position and the volume. Closing it in any way frees the player.
#pragma once

#include "ui/options/option_dialog.h"

class QLabel;
class QLineEdit;
class QSlider;
class QStatusBar;
class QToolButton;

namespace velmora::ui {

class TFinishSoundFrm final : public TOptionDialog {
  Q_OBJECT

 public:
  explicit TFinishSoundFrm(QWidget* parent = nullptr);
  ~TFinishSoundFrm() override;

  QLabel* TopMemo;
  QLineEdit* edtSoundPath;
  QPushButton* VisBtn;
  QSlider* TrackBar;
  QToolButton* btPlay;
  QToolButton* btPause;
  QToolButton* btStop;
  QToolButton* ToolButton2;
  QSlider* SoundLevel;
  QStatusBar* StatusBar;

  void Browse();

 protected:
  void SetSiteTexts() override;
  int Selector() const override { return 55; }
  void ValuesToControls(const SettingsState& values) override;
  bool ControlsToValues(SettingsState& values) override;
  QString HelpAnchor() const override { return QStringLiteral("DownloadcompleteSoundtips"); }
  void hideEvent(QHideEvent* event) override;

 private:
  void BindPlayer();
  void PlayClicked();
  void ShowPosition(qint64 position, qint64 duration);
};

}  // namespace velmora::ui

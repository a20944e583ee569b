// The finish-sound dialog over the shared player.
#include "ui/options/finish_sound_form.h"

#include "foundation/core/site_code.h"
#include "foundation/settings/settings_state.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/prompt_service.h"
#include "ui/controls/push_button_keys.h"
#include "ui/options/sound_player.h"

#include <QHBoxLayout>
#include <QFrame>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora::ui {
namespace {

// SP_CustomBase means "no icon" here; such a button shows only its caption.
QToolButton* Tool(QWidget* parent, const char* name, const QString& caption, QStyle::StandardPixmap icon) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(caption);
  button->setText(caption);
  if (icon != QStyle::SP_CustomBase) button->setIcon(parent->style()->standardIcon(icon));
  return button;
}

}  // namespace

TFinishSoundFrm::TFinishSoundFrm(QWidget* parent) : TOptionDialog(parent) {
  setObjectName(QStringLiteral("FinishSoundFrm"));
  TopMemo = MakeHintMemo(this);
  edtSoundPath = new QLineEdit(this);
  edtSoundPath->setObjectName(QStringLiteral("edtSoundPath"));
  VisBtn = new QPushButton(QStringLiteral("&B浏览"), this);
  VisBtn->setObjectName(QStringLiteral("VisBtn"));
  PressOnEnter(*VisBtn);
  TrackBar = new QSlider(Qt::Horizontal, this);
  TrackBar->setObjectName(QStringLiteral("TrackBar"));
  TrackBar->setTickPosition(QSlider::TicksBelow);
  TrackBar->setTickInterval(60);
  // The value counts seconds, so a tick every 60 marks each minute. The range stays 0..0 until the
  // player reports a duration through ShowPosition.
  TrackBar->setRange(0, 0);
  // Moved by the user (dragged, clicked, keys): the sound goes to that second.
  connect(TrackBar, &QSlider::valueChanged, this, [this](int seconds) {
    // Failures from the player are swallowed, so moving the slider never throws out of the event
    // loop.
    try {
      if (SoundPlayerExists()) CurrentSoundPlayer().Seek(qint64(seconds) * 1000);
    } catch (...) {
    }
  });
  btPlay = Tool(this, "btPlay", QStringLiteral("播放"), QStyle::SP_MediaPlay);
  btPause = Tool(this, "btPause", QStringLiteral("暂停"), QStyle::SP_MediaPause);
  btStop = Tool(this, "btStop", QStringLiteral("停止"), QStyle::SP_MediaStop);
  ToolButton2 = Tool(this, "ToolButton2", QStringLiteral("调节音量"), QStyle::SP_MediaVolume);
  SoundLevel = new QSlider(Qt::Horizontal, this);
  SoundLevel->setObjectName(QStringLiteral("SoundLevel"));
  // The volume runs from 0 to 10000 and starts full. The number is passed to the player unchanged.
  SoundLevel->setRange(0, 10000);
  SoundLevel->setTickInterval(1000);
  SoundLevel->setTickPosition(QSlider::TicksBelow);
  SoundLevel->setSingleStep(100);
  SoundLevel->setPageStep(1000);
  SoundLevel->setValue(10000);
  StatusBar = new QStatusBar(this);
  StatusBar->setSizeGripEnabled(false);

  connect(VisBtn, &QPushButton::clicked, this, &TFinishSoundFrm::Browse);
  connect(btPlay, &QToolButton::clicked, this, &TFinishSoundFrm::PlayClicked);
  connect(btPause, &QToolButton::clicked, this, [] {
    if (SoundPlayerExists()) CurrentSoundPlayer().Pause();
  });
  connect(btStop, &QToolButton::clicked, this, [] {
    if (SoundPlayerExists()) CurrentSoundPlayer().Stop();
  });
  // Each press adds 500; QSlider clamps at its maximum, so a press at 10000 changes nothing.
  connect(ToolButton2, &QToolButton::clicked, this, [this] { SoundLevel->setValue(SoundLevel->value() + 500); });
  // Connected after setValue(10000), so building the dialog sends no volume. BindPlayer hands the
  // slider's level to the player on show.
  connect(SoundLevel, &QSlider::valueChanged, this, [](int volume) { CurrentSoundPlayer().SetVolume(volume); });
  // A run's sound shows its volume here while the dialog exists.
  SetVolumeFollower([this](int volume) {
    const QSignalBlocker quiet(SoundLevel);
    SoundLevel->setValue(volume);
  });

  auto* pathRow = new QHBoxLayout;
  auto* pathLabel = new QLabel(QStringLiteral("声音文件："), this);
  pathLabel->setBuddy(edtSoundPath);
  pathRow->addWidget(pathLabel);
  pathRow->addWidget(edtSoundPath, 1);
  pathRow->addWidget(VisBtn);
  auto* tools = new QHBoxLayout;
  for (QToolButton* b : {btPlay, btPause, btStop}) tools->addWidget(b);
  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::VLine);
  tools->addWidget(separator);
  tools->addWidget(ToolButton2);
  tools->addWidget(SoundLevel, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {SaveBtn, ExitBtn, HelpBtn}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TopMemo);
  layout->addLayout(pathRow);
  layout->addWidget(TrackBar);
  layout->addLayout(tools);
  layout->addWidget(StatusBar);
  layout->addLayout(buttons);
  resize(480, sizeHint().height());
}

// The follower captures this, so it is cleared before the dialog's members go.
TFinishSoundFrm::~TFinishSoundFrm() { SetVolumeFollower({}); }

void TFinishSoundFrm::SetSiteTexts() {
  setWindowTitle(QStringLiteral("下载") + ItemWord() + QStringLiteral("完成声音提示"));
  TopMemo->setText(QStringLiteral("这里可以选择“下载") + ItemWord() + QStringLiteral("”完成之后的提示声音！"));
  // Bound on every show. Qt::UniqueConnection keeps repeated binds from connecting ShowPosition
  // twice to the same player.
  BindPlayer();
}

void TFinishSoundFrm::BindPlayer() {
  SoundPlayer& player = CurrentSoundPlayer();
  connect(&player, &SoundPlayer::PositionChanged, this, &TFinishSoundFrm::ShowPosition, Qt::UniqueConnection);
  // The player takes the slider's current level, which may differ from the level it had before
  // this dialog showed.
  player.SetVolume(SoundLevel->value());
}

void TFinishSoundFrm::ValuesToControls(const SettingsState& values) { edtSoundPath->setText(values.PLAYSOUND.SoundPath); }

bool TFinishSoundFrm::ControlsToValues(SettingsState& values) {
  values.PLAYSOUND.SoundPath = edtSoundPath->text();
  return true;
}

void TFinishSoundFrm::Browse() {
  try {
    FileChoice choice{{},
                      QStringLiteral("支持音频格式(.mp3;.mid;.wav)|*.mp3;*.mid;*.wav|MP3 音频文件(.mp3)|*.mp3|"
                                     "MIDI 音频文件(.mid)|*.mid|Wave 音频文件(.wav)|*.wav|所有文件(*.*)|*.*"),
                      edtSoundPath->text(), 1};
    // When OpenFileName returns false, the path and the sound stay as they were.
    if (!Prompts().OpenFileName(this, choice)) return;
    edtSoundPath->setText(choice.path);
    // The chosen file is played at once. BindPlayer follows, so the player that now plays it
    // reports its position here.
    PlaySoundFile(choice.path);
    BindPlayer();
  } catch (...) {
  }
}

void TFinishSoundFrm::PlayClicked() {
  try {
    // An active player resumes where it stands, for example after a pause. Only otherwise is the
    // path played from its start.
    if (SoundPlayerExists() && CurrentSoundPlayer().Active()) {
      CurrentSoundPlayer().Play();
      return;
    }
    const QString path = edtSoundPath->text().trimmed();
    // With no path to play, the press opens the file chooser instead.
    if (path.isEmpty()) {
      Browse();
      return;
    }
    PlaySoundFile(path);
    BindPlayer();
  } catch (...) {
  }
}

void TFinishSoundFrm::ShowPosition(qint64 position, qint64 duration) {
  // The player's own position is shown, not sought.
  const QSignalBlocker quiet(TrackBar);
  // Milliseconds become seconds: a duration of 185000 gives the range 0..185. A negative duration
  // is held at 0.
  TrackBar->setRange(0, int(std::max<qint64>(0, duration / 1000)));
  TrackBar->setValue(int(position / 1000));
  StatusBar->showMessage(QStringLiteral("当前位置: %1      持续时间: %2")
                             .arg(SoundTimeText(position), SoundTimeText(duration)));
}

void TFinishSoundFrm::hideEvent(QHideEvent* event) {
  TOptionDialog::hideEvent(event);
  // Closing in any way stops the sound; minimising does not.
  if (!event->spontaneous()) FreeSoundPlayer();
}

}  // namespace velmora::ui

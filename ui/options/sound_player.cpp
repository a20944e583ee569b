// The shared finish-sound player and its Qt Multimedia implementation.
#include "ui/options/sound_player.h"

#include "foundation/settings/settings_state.h"

#include <QAudio>
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QTime>
#include <QUrl>

#include <cmath>

namespace velmora::ui {
namespace {

class MediaSoundPlayer final : public SoundPlayer {
 public:
  MediaSoundPlayer() : player_(new QMediaPlayer(this)), output_(new QAudioOutput(this)) {
    player_->setAudioOutput(output_);
    connect(player_, &QMediaPlayer::positionChanged, this,
            [this](qint64 position) { emit PositionChanged(position, player_->duration()); });
    connect(player_, &QMediaPlayer::durationChanged, this,
            [this](qint64 duration) { emit PositionChanged(player_->position(), duration); });
  }
  ~MediaSoundPlayer() override { player_->stop(); }

  bool Active() const override { return !player_->source().isEmpty(); }
  void PlayFile(const QString& path) override {
    player_->stop();
    player_->setSource(QUrl::fromLocalFile(path));
    player_->play();
  }
  void Play() override { player_->play(); }
  void Pause() override { player_->pause(); }
  void Stop() override { player_->stop(); }
  int Volume() const override {
    const float log = QAudio::convertVolume(output_->volume(), QAudio::LinearVolumeScale,
                                            QAudio::LogarithmicVolumeScale);
    return int(std::lround(log * 10000.0f));
  }
  void SetVolume(int volume) override {
    const float log = float(std::clamp(volume, 0, 10000)) / 10000.0f;
    output_->setVolume(QAudio::convertVolume(log, QAudio::LogarithmicVolumeScale, QAudio::LinearVolumeScale));
  }

 private:
  QMediaPlayer* player_;
  QAudioOutput* output_;
};

SoundPlayerFactory& Factory() {
  static SoundPlayerFactory factory = MakeMediaSoundPlayer;
  return factory;
}

std::unique_ptr<SoundPlayer>& Player() {
  static std::unique_ptr<SoundPlayer> player;
  return player;
}

std::function<void(int)>& Follower() {
  static std::function<void(int)> follower;
  return follower;
}

}  // namespace

std::unique_ptr<SoundPlayer> MakeMediaSoundPlayer() { return std::make_unique<MediaSoundPlayer>(); }

SoundPlayerFactory SetSoundPlayerFactory(SoundPlayerFactory factory) {
  SoundPlayerFactory previous = std::move(Factory());
  Factory() = factory ? std::move(factory) : SoundPlayerFactory(MakeMediaSoundPlayer);
  return previous;
}

SoundPlayer& CurrentSoundPlayer() {
  if (!Player()) Player() = Factory()();
  return *Player();
}

bool SoundPlayerExists() { return Player() != nullptr; }

void FreeSoundPlayer() { Player().reset(); }

void SetVolumeFollower(std::function<void(int)> follower) { Follower() = std::move(follower); }

void PlaySoundFile(const QString& path) {
  SoundPlayer& player = CurrentSoundPlayer();
  player.PlayFile(path);
  if (Follower()) Follower()(player.Volume());
}

void PlayFinishSound(const SettingsState& values) {
  const QString path = values.PLAYSOUND.SoundPath.trimmed();
  if (values.UPDATAINFO.SoundTips && !path.isEmpty()) PlaySoundFile(path);
}

QString SoundTimeText(qint64 milliseconds) {
  return QTime(0, 0).addMSecs(int(std::max<qint64>(0, milliseconds) % 86400000)).toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace velmora::ui

// The shared finish-sound player and its Qt Multimedia implementation.
#include "ui/options/sound_player.h"

#include "foundation/settings/settings_state.h"

#include <QAudio>
#include <QAudioOutput>
#include <QAudioSink>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPluginLoader>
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

// Stands in when the media backend cannot play: the sound is skipped.
class SilentPlayer final : public SoundPlayer {
 public:
  bool Active() const override { return false; }
  void PlayFile(const QString&) override {}
  void Play() override {}
  void Pause() override {}
  void Stop() override {}
  int Volume() const override { return volume_; }
  void SetVolume(int volume) override { volume_ = std::clamp(volume, 0, 10000); }

 private:
  int volume_ = 10000;
};

constexpr char kBackendVariable[] = "QT_MEDIA_BACKEND";

std::function<void(const QString&)>& SoundLog() {
  static std::function<void(const QString&)> log;
  return log;
}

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

void ChooseMediaBackend() {
  // The GStreamer backend needs plug-ins that are only recommended, and without them it crashes
  // on the first sound; the FFmpeg one comes with the multimedia library.
  if (qEnvironmentVariableIsEmpty(kBackendVariable)) qputenv(kBackendVariable, "ffmpeg");
}

QString MediaBackendProblem(const QStringList& pluginFolders) {
  const QString backend = qEnvironmentVariable(kBackendVariable);
  for (const QString& folder : pluginFolders) {
    const QDir dir(folder + QStringLiteral("/multimedia"));
    for (const QString& name : dir.entryList(QDir::Files)) {
      QPluginLoader plugin(dir.filePath(name));
      const QJsonArray keys = plugin.metaData().value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray();
      if (!keys.contains(backend)) continue;
      // Loading only links the plug-in; a library it needs that is gone fails here, not in play.
      if (!plugin.load()) return QStringLiteral("媒体后端“") + backend + QStringLiteral("”无法加载：") + plugin.errorString();
      return {};
    }
  }
  return QStringLiteral("找不到媒体后端“") + backend + QStringLiteral("”");
}

void SetSoundLog(std::function<void(const QString&)> log) { SoundLog() = std::move(log); }

namespace {

// Why nothing can play now; empty when the player may be made.
QString PlaybackProblem() {
  // The plug-in does not come or go while the program runs: probed once.
  static const QString backend = MediaBackendProblem(QCoreApplication::libraryPaths());
  if (!backend.isEmpty()) return backend;
  // The FFmpeg backend of this Qt writes into its audio sink without checking that it opened, and
  // crashes when it did not (no sound server, or one that has gone): a sink of our own is opened
  // first. Asked for each player, so a sound server started later is found.
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return QStringLiteral("没有可用的声音输出设备");
  QAudioSink probe(device, device.preferredFormat());
  const bool opened = probe.start() != nullptr && probe.error() == QAudio::NoError;
  probe.stop();
  if (!opened) return QStringLiteral("声音输出设备“") + device.description() + QStringLiteral("”无法打开");
  return {};
}

}  // namespace

std::unique_ptr<SoundPlayer> MakeMediaSoundPlayer() {
  ChooseMediaBackend();
  const QString problem = PlaybackProblem();
  if (problem.isEmpty()) return std::make_unique<MediaSoundPlayer>();
  static bool told = false;
  if (!told && SoundLog()) {
    told = true;
    SoundLog()(QStringLiteral("无法播放提示声音，已跳过：") + problem);
  }
  return std::make_unique<SilentPlayer>();
}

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

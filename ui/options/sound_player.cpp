// The shared finish-sound player and its Qt Multimedia implementation, which plays through the
// sound module (sound_media.h) loaded when the first player is made.
#include "ui/options/sound_player.h"

#include "foundation/core/program_module.h"
#include "foundation/settings/settings_state.h"
#include "ui/options/sound_media.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace velmora::ui {
namespace {

class MediaSoundPlayer final : public SoundPlayer {
 public:
  explicit MediaSoundPlayer(const SoundMediaFunctions& media)
      : media_(media),
        player_(media.makePlayer(this, [this](qint64 position, qint64 duration) {
          emit PositionChanged(position, duration);
        })) {}
  ~MediaSoundPlayer() override { media_.stop(player_); }

  bool Active() const override { return media_.hasSource(player_); }
  void PlayFile(const QString& path) override { media_.playFile(player_, path); }
  void Play() override { media_.play(player_); }
  void Pause() override { media_.pause(player_); }
  void Stop() override { media_.stop(player_); }
  int Volume() const override { return int(std::lround(media_.volume(player_) * 10000.0f)); }
  void SetVolume(int volume) override { media_.setVolume(player_, float(std::clamp(volume, 0, 10000)) / 10000.0f); }
  void Seek(qint64 milliseconds) override { media_.seek(player_, milliseconds); }

 private:
  const SoundMediaFunctions& media_;
  QObject* player_;  // a child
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
  void Seek(qint64) override {}

 private:
  int volume_ = 10000;
};

constexpr char kBackendVariable[] = "QT_MEDIA_BACKEND";
constexpr char kOwnBackend[] = "ffmpeg";
constexpr char kProbeArgument[] = "--velmora-sound-probe";
// How long the copy may take to start, load the backend and play a tenth of a second.
constexpr int kProbeLimitMs = 20000;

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

// The sound module, loaded once: it does not come or go while the program runs.
const ProgramModule<SoundMediaFunctions>& Media() {
  static const auto media = OpenProgramModule<SoundMediaFunctions>(kSoundMediaModule, kSoundMediaEntry);
  return media;
}

}  // namespace

void ChooseMediaBackend() {
  // The GStreamer backend needs plug-ins that are only recommended, and without them it crashes
  // on the first sound; the FFmpeg one comes with the multimedia library.
  if (qEnvironmentVariableIsEmpty(kBackendVariable)) qputenv(kBackendVariable, kOwnBackend);
}

namespace {

// A tenth of a second of silence as a WAV file: 8 kHz, 16-bit, mono.
QByteArray SilentWav() {
  constexpr quint32 kRate = 8000;
  constexpr quint32 kDataBytes = kRate / 10 * 2;
  QByteArray wav;
  QDataStream out(&wav, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out.writeRawData("RIFF", 4);
  out << quint32(36 + kDataBytes);
  out.writeRawData("WAVEfmt ", 8);
  out << quint32(16) << quint16(1) << quint16(1) << kRate << quint32(kRate * 2) << quint16(2) << quint16(16);
  out.writeRawData("data", 4);
  out << kDataBytes;
  wav.append(QByteArray(kDataBytes, '\0'));
  return wav;
}

// Whether the backend the environment chose plays, asked of a copy of the program: a crash in
// the plug-in ends the copy, not the program.
bool ChosenBackendPlays() {
  QProcess probe;
  probe.setProgram(QCoreApplication::applicationFilePath());
  probe.setArguments({QString::fromLatin1(kProbeArgument)});
  probe.setStandardOutputFile(QProcess::nullDevice());
  probe.setStandardErrorFile(QProcess::nullDevice());
  probe.start();
  if (!probe.waitForFinished(kProbeLimitMs)) {
    probe.kill();
    probe.waitForFinished(kProbeLimitMs);
    return false;
  }
  return probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

}  // namespace

int RunSoundProbeIfAsked(int argc, char** argv) {
  if (std::none_of(argv + 1, argv + argc, [](const char* a) { return qstrcmp(a, kProbeArgument) == 0; }))
    return -1;
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("silence.wav")));
  if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(SilentWav()) < 0) return 3;
  file.close();
  const auto& media = Media();
  if (!media.functions.playToEnd) return 4;
  return media.functions.playToEnd(file.fileName(), kProbeLimitMs / 2);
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
  // The plug-in does not come or go while the program runs: probed once, before anything of Qt
  // Multimedia has started, so the backend can still be changed.
  static const QString backend = [] {
    if (qEnvironmentVariable(kBackendVariable) != QLatin1String(kOwnBackend) && !ChosenBackendPlays())
      qputenv(kBackendVariable, kOwnBackend);
    return MediaBackendProblem(QCoreApplication::libraryPaths());
  }();
  if (!backend.isEmpty()) return backend;
  const auto& media = Media();
  if (!media.functions.openOutput) return media.error;
  // The FFmpeg backend of this Qt writes into its audio sink without checking that it opened, and
  // crashes when it did not (no sound server, or one that has gone): a sink of our own is opened
  // first. Asked for each player, so a sound server started later is found.
  QString device;
  switch (media.functions.openOutput(device)) {
    case kNoSoundOutput: return QStringLiteral("没有可用的声音输出设备");
    case kSoundOutputClosed: return QStringLiteral("声音输出设备“") + device + QStringLiteral("”无法打开");
    default: return {};
  }
}

}  // namespace

std::unique_ptr<SoundPlayer> MakeMediaSoundPlayer() {
  ChooseMediaBackend();
  const QString problem = PlaybackProblem();
  if (problem.isEmpty()) return std::make_unique<MediaSoundPlayer>(Media().functions);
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

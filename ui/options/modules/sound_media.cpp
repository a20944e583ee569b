// Qt Multimedia behind SoundMediaFunctions, in a module of its own that links Qt only.
#include "ui/options/sound_media.h"

#include <QAudio>
#include <QAudioDevice>
#include <QAudioOutput>
#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <type_traits>

namespace velmora::ui {

namespace {

// Both casts take it that the object came from MakePlayer.
QMediaPlayer* Player(QObject* player) { return static_cast<QMediaPlayer*>(player); }
const QMediaPlayer* Player(const QObject* player) { return static_cast<const QMediaPlayer*>(player); }

QObject* MakePlayer(QObject* owner, std::function<void(qint64, qint64)> changed) {
  auto* player = new QMediaPlayer(owner);
  // The audio output is a child of the player, so it goes with it.
  player->setAudioOutput(new QAudioOutput(player));
  // Through the owner, so nothing is heard once it is being destroyed.
  QObject::connect(player, &QMediaPlayer::positionChanged, owner,
                   [player, changed](qint64 position) { changed(position, player->duration()); });
  QObject::connect(player, &QMediaPlayer::durationChanged, owner,
                   [player, changed](qint64 duration) { changed(player->position(), duration); });
  return player;
}

bool HasSource(const QObject* player) { return !Player(player)->source().isEmpty(); }

// Stopping first makes the new source play from its start.
void PlayFile(QObject* player, const QString& path) {
  Player(player)->stop();
  Player(player)->setSource(QUrl::fromLocalFile(path));
  Player(player)->play();
}

void Play(QObject* player) { Player(player)->play(); }
void Pause(QObject* player) { Player(player)->pause(); }
void Stop(QObject* player) { Player(player)->stop(); }

// The output keeps a linear volume, while these functions speak a logarithmic one. The two
// directions convert back and forth, so Volume returns about what SetVolume was given.
float Volume(const QObject* player) {
  return QAudio::convertVolume(Player(player)->audioOutput()->volume(), QAudio::LinearVolumeScale,
                               QAudio::LogarithmicVolumeScale);
}

void SetVolume(QObject* player, float logarithmic) {
  Player(player)->audioOutput()->setVolume(
      QAudio::convertVolume(logarithmic, QAudio::LogarithmicVolumeScale, QAudio::LinearVolumeScale));
}

void Seek(QObject* player, qint64 milliseconds) { Player(player)->setPosition(milliseconds); }

// A sink is started on the default device and stopped at once, only to see whether it opens.
// description is set only when a device exists.
int OpenOutput(QString& description) {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return kNoSoundOutput;
  description = device.description();
  QAudioSink probe(device, device.preferredFormat());
  const bool opened = probe.start() != nullptr && probe.error() == QAudio::NoError;
  probe.stop();
  return opened ? kSoundOutputOpens : kSoundOutputClosed;
}

// Runs its own event loop until the sound ends (0), is invalid or fails (1), or hits limitMs (2).
// QCoreApplication::exec returns that code. It needs an application object and no other loop
// running.
int PlayToEnd(const QString& path, int limitMs) {
  QMediaPlayer player;
  QAudioOutput output;
  player.setAudioOutput(&output);
  QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &player, [](QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::EndOfMedia) QCoreApplication::exit(0);
    if (status == QMediaPlayer::InvalidMedia) QCoreApplication::exit(1);
  });
  QObject::connect(&player, &QMediaPlayer::errorOccurred, &player, [] { QCoreApplication::exit(1); });
  QTimer::singleShot(limitMs, &player, [] { QCoreApplication::exit(2); });
  player.setSource(QUrl::fromLocalFile(path));
  player.play();
  return QCoreApplication::exec();
}

}  // namespace

}  // namespace velmora::ui

extern "C" Q_DECL_EXPORT void velmora_open_sound_media(velmora::ui::SoundMediaFunctions& functions) {
  using namespace velmora::ui;
  // The functions are listed in the order of SoundMediaFunctions' fields, which this brace
  // initialisation follows.
  functions = {MakePlayer, HasSource, PlayFile, Play, Pause, Stop, Volume, SetVolume, Seek, OpenOutput, PlayToEnd};
}
// The program calls it through this type.
static_assert(std::is_same_v<decltype(&velmora_open_sound_media), velmora::ui::OpenSoundMedia>);

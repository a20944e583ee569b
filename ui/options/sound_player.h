// The finish sound's player: one process-wide player behind a small interface (the program's
// plays through Qt Multimedia, tests put a fake in), made on first use and freed when the sound
// dialog or the main window closes. Playing returns at once; the sound plays on.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace velmora {
struct SettingsState;
}

namespace velmora::ui {

class SoundPlayer : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Whether a file is loaded, so play continues it.
  virtual bool Active() const = 0;
  // Stops what plays, loads path and starts it; a file that cannot be played plays nothing.
  virtual void PlayFile(const QString& path) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  // 0 (silent) to 10000 (full).
  virtual int Volume() const = 0;
  virtual void SetVolume(int volume) = 0;
  // Moves the playing position to that many milliseconds from the start.
  virtual void Seek(qint64 milliseconds) = 0;

 signals:
  // The current and the end position in milliseconds.
  void PositionChanged(qint64 position, qint64 duration);
};

// The Qt Multimedia player: a QMediaPlayer with a QAudioOutput, made by the sound module, which
// is loaded then; volume 0..10000 is the output's volume on Qt's logarithmic scale. When the media
// backend cannot play (MediaBackendProblem over the application's library paths) or the module
// cannot be loaded, a silent player stands in and the sound log says why, once.
std::unique_ptr<SoundPlayer> MakeMediaSoundPlayer();

// What makes the player (the Qt Multimedia one unless a test installs another); returns the
// factory it replaces.
using SoundPlayerFactory = std::function<std::unique_ptr<SoundPlayer>()>;
SoundPlayerFactory SetSoundPlayerFactory(SoundPlayerFactory factory);

// The shared player, made when there is none.
SoundPlayer& CurrentSoundPlayer();
bool SoundPlayerExists();
// Frees the player when it exists; the sound stops.
void FreeSoundPlayer();
// Plays path through the shared player and shows its volume in the sound dialog when one is
// open (the follower below).
void PlaySoundFile(const QString& path);
void SetVolumeFollower(std::function<void(int)> follower);
// The end of an item run: the sound file, when the tip is on and the path is not empty.
void PlayFinishSound(const SettingsState& values);

// The media backend the program plays through: Qt's FFmpeg one, which comes with the multimedia
// library, unless the environment already chose one. Called before the application starts. A
// backend the environment chose is used only once a copy of the program has played a short
// silence through it (its plug-in may crash in threads of its own); else the FFmpeg one is.
void ChooseMediaBackend();
// The copy's side: when the arguments hold the hidden probe argument, plays the silence through
// the backend the environment names and returns the exit code (0: it played to its end);
// otherwise -1. Called first thing in main, before any application exists.
int RunSoundProbeIfAsked(int argc, char** argv);
// Why the chosen backend cannot play: its plug-in is missing from the folders' "multimedia"
// sub-folders or does not load (a library it needs is gone); empty when it loads.
QString MediaBackendProblem(const QStringList& pluginFolders);
// Where the sound player's one line goes when the sound is skipped (the main log).
void SetSoundLog(std::function<void(const QString&)> log);

// "HH:MM:SS" of a position in milliseconds.
QString SoundTimeText(qint64 milliseconds);

}  // namespace velmora::ui

// Qt Multimedia's side of the finish sound: the media player, the check of the sound output and
// the backend probe's playback, built as a module of its own (modules/sound_media.cpp) that is
// loaded when the first sound player is made, so a start that plays nothing does not load the
// multimedia library. Only Qt and standard types cross; the module holds none of the program's
// own code or state.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace velmora::ui {

struct SoundMediaFunctions {
  // A media player with its audio output, a child of owner; changed hears every change of the
  // position or the duration (milliseconds) while owner lives.
  QObject* (*makePlayer)(QObject* owner, std::function<void(qint64 position, qint64 duration)> changed);
  // Whether a file is loaded.
  bool (*hasSource)(const QObject* player);
  // Stops what plays, loads path and starts it.
  void (*playFile)(QObject* player, const QString& path);
  void (*play)(QObject* player);
  void (*pause)(QObject* player);
  void (*stop)(QObject* player);
  // The output's volume on Qt's logarithmic scale, 0 to 1.
  float (*volume)(const QObject* player);
  void (*setVolume)(QObject* player, float logarithmic);
  void (*seek)(QObject* player, qint64 milliseconds);
  // Whether the default sound output opens (SoundOutput); its description when there is one.
  int (*openOutput)(QString& description);
  // Plays path in the running application's event loop: 0 when it played to its end, 1 when it
  // cannot be played, 2 when limitMs passed first.
  int (*playToEnd)(const QString& path, int limitMs);
};

enum SoundOutput { kSoundOutputOpens, kNoSoundOutput, kSoundOutputClosed };

// The module's entry point: fills in functions.
using OpenSoundMedia = void (*)(SoundMediaFunctions& functions);
inline constexpr char kSoundMediaModule[] = "velmora_sound";
inline constexpr char kSoundMediaEntry[] = "velmora_open_sound_media";

}  // namespace velmora::ui

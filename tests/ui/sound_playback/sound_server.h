// The cases that play through a sound server: where the server program is installed (the
// project's dependency script installs it), a server that does not start fails the case; only a
// machine without the program skips it, so a green run has played its sound.
#pragma once

#include "tests/support/ui/null_audio_sink.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

namespace velmora::ui {

// The caller goes on only when neither a failure nor a skip was recorded.
inline void RequireSoundServer() {
  QString why;
  if (StartProcessSoundServer(why)) return;
  if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()) GTEST_SKIP() << why.toStdString();
  FAIL() << "the sound server is installed but did not start: " << why.toStdString();
}

}  // namespace velmora::ui

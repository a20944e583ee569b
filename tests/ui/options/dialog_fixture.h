// Shared set-up of the option dialog tests: a fresh home folder with its settings file, the
// scripted prompt service, small readers of what the file holds, and the user's clicks, keyboard
// choices in drop-downs and typing in number edits.
#pragma once

#include "foundation/core/site_code.h"
#include "grid/base/edits/number_edit.h"
#include "foundation/settings/settings_store.h"
#include "foundation/text/codec.h"
#include "tests/support/home_folder.h"
#include "tests/support/test_files.h"
#include "tests/support/ui/scripted_prompts.h"
#include "tests/support/ui/serve_events.h"
#include "ui/main/program_start.h"
#include "ui/options/sound_player.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace velmora::ui {

using HomeDir = HomeFolder;

// The value of key in section of an INI text; empty when absent.
inline QString IniValue(const QString& text, const QString& section, const QString& key) {
  bool inSection = false;
  for (const QString& raw : text.split(QRegularExpression(QStringLiteral("\r?\n")))) {
    const QString line = raw.trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      inSection = line.compare(QLatin1Char('[') + section + QLatin1Char(']'), Qt::CaseInsensitive) == 0;
    } else if (inSection && line.section(QLatin1Char('='), 0, 0).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
      return line.section(QLatin1Char('='), 1);
    }
  }
  return {};
}

inline void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2)); }

// The drop-down's item at index, reached from the top with the arrow keys.
inline void ChooseIndex(QComboBox* combo, int index) {
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
  ASSERT_EQ(combo->currentIndex(), index);
}

// The whole text replaced by text (an empty text deletes it).
inline void TypeInto(grid::TDBNumberEditX* edit, const QString& text, bool leave = true) {
  // The window active, as a user's click makes it, so the focus and its leaving are real.
  if (!edit->window()->isActiveWindow()) QApplication::setActiveWindow(edit->window());
  edit->setFocus();
  edit->SelectAll();
  if (text.isEmpty())
    QTest::keyClick(edit->Body(), Qt::Key_Backspace);
  else
    QTest::keyClicks(edit->Body(), text);
  // Then left with Tab (unless the focus is to stay): the fallback and the cut to the maximum
  // apply on leaving.
  if (leave) QTest::keyClick(edit->Body(), Qt::Key_Tab);
}

// A button pressed by its mnemonic: Alt and the letter where the keyboard delivers them, at the
// widget that has the focus.
inline void PressMnemonic(QWidget* window, Qt::Key letter) {
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus && focus->window() == window ? focus : window, letter, Qt::AltModifier);
}

// A player that plays nothing; alive, when given, counts the players that exist.
class SilentSoundPlayer final : public SoundPlayer {
 public:
  explicit SilentSoundPlayer(int* alive = nullptr) : alive_(alive) {
    if (alive_) ++*alive_;
  }
  ~SilentSoundPlayer() override {
    if (alive_) --*alive_;
  }
  bool Active() const override { return false; }
  void PlayFile(const QString&) override {}
  void Play() override {}
  void Pause() override {}
  void Stop() override {}
  int Volume() const override { return 10000; }
  void SetVolume(int) override {}
  void Seek(qint64) override {}

 private:
  int* alive_;
};

class DialogTest : public ::testing::Test {
 protected:
  DialogTest() : home_(dir_.path()) {
    InstallKeyboardHandling(QCoreApplication::instance());
    Settings().Publish(SettingsState{});
    Settings().ReadParam(0);
  }

  void WriteSettings(const QString& text) { WriteBytes(SettingsIniPath(true), TextToGbk(text)); }
  QString SettingsText() const { return GbkToText(ReadBytes(SettingsIniPath(false))); }
  QString Stored(const char* section, const char* key) const {
    return IniValue(SettingsText(), QString::fromLatin1(section), QString::fromLatin1(key));
  }
  // The settings file made unreadable (and unwritable): a folder in its place.
  void BreakSettingsFile() {
    QFile::remove(SettingsIniPath(false));
    ASSERT_TRUE(QDir().mkpath(SettingsIniPath(false)));
  }

  QTemporaryDir dir_;
  HomeDir home_;
  ScriptedPrompts prompts_;
};

}  // namespace velmora::ui

// The option dialogs as laid out at their start size: every caption fits its widget and no two
// sibling widgets overlap. With VELMORA_SCREENSHOTS set the pictures are written there.
#include "tests/support/ui/layout_check.h"
#include "tests/ui/options/dialog_fixture.h"

#include "ui/options/add_detail_form.h"
#include "ui/options/finish_sound_form.h"
#include "ui/options/set_option_form.h"
#include "ui/options/set_proxy_form.h"
#include "ui/options/sound_player.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <functional>
#include <memory>

namespace velmora::ui {
namespace {

class DialogLayoutTest : public DialogTest {
 protected:
  void Check(TOptionDialog& dialog, const char* picture) { ExpectDialogFits(dialog, picture); }
};

TEST_F(DialogLayoutTest, TheThreeDialogsFitTheirTexts) {
  OverrideSiteCodeForTests(4);
  const SoundPlayerFactory previous = SetSoundPlayerFactory([] { return std::make_unique<SilentSoundPlayer>(); });
  WriteSettings(QStringLiteral("[ProxyOption]\r\nUseProxy=2\r\nPServer=192.168.1.20\r\nPPort=8080\r\nPUser=店主\r\n"
                               "PPassW=secret\r\n[PLAYSOUND]\r\nSoundPath=/home/店主/声音/完成提示.wav\r\n"));
  {
    TAddDetailFrm extra;
    Check(extra, "extra_columns_dialog");
    TSetProxyFrm proxy;
    Check(proxy, "proxy_dialog");
    TFinishSoundFrm sound;
    Check(sound, "finish_sound_dialog");
    TSetOptionFrm other;
    Check(other, "other_settings_dialog");
  }
  FreeSoundPlayer();
  SetSoundPlayerFactory(previous);
  ClearSiteCodeOverride();
}

}  // namespace
}  // namespace velmora::ui

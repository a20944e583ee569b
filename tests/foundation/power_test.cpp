// Power actions through a recording stand-in: the program's table of codes, and the messages of
// a refusal. No real action ever runs here.
#include <gtest/gtest.h>

#include "foundation/power.h"

#include <string>
#include <vector>

namespace velmora {

namespace {

// Drives PowerAction through RecordingPowerActions, a PowerActions whose every action records its
// name in calls and succeeds unless refusal was set at construction. Each code in the table is run
// once accepting and once refusing. Every code calls at most one action, and quit, 0 and 8 call
// none. Only a refused lock, stand-by or hibernate returns false with its fixed message; a refused
// shutdown, restart or log-off still returns true. In every case that returns true, the stale
// message is cleared to an empty string.
class RecordingPowerActions final : public PowerActions {
 public:
  explicit RecordingPowerActions(bool refuse) : refuse_(refuse) {}
  bool ShutDown() override { return Record("shutdown"); }
  bool Restart() override { return Record("restart"); }
  bool LogOff() override { return Record("logoff"); }
  bool Lock() override { return Record("lock"); }
  bool StandBy() override { return Record("standby"); }
  bool Hibernate() override { return Record("hibernate"); }
  std::vector<std::string> calls;

 private:
  bool Record(const char* name) {
    calls.emplace_back(name);
    return !refuse_;
  }
  bool refuse_;
};

TEST(PowerAction, CodesAndRefusals) {
  struct Case {
    int code;
    const char* call;  // "" when nothing is called
    const char* refusedMessage;
  } cases[] = {
      {PowerQuit, "", ""},
      {PowerShutDown, "shutdown", ""},
      {PowerRestart, "restart", ""},
      {PowerLogOff, "logoff", ""},
      {PowerLock, "lock", "无法锁定计算机！"},
      {PowerStandBy, "standby", "无法待机计算机！"},
      {PowerHibernate, "hibernate", "无法休眠计算机！"},
      {0, "", ""},
      {8, "", ""},
  };
  for (const auto& c : cases) {
    for (bool refuse : {false, true}) {
      RecordingPowerActions actions(refuse);
      QString message = u"stale"_qs;
      const bool reported = refuse && *c.refusedMessage;
      EXPECT_EQ(PowerAction(actions, c.code, message), !reported) << c.code;
      EXPECT_EQ(message, reported ? QString::fromUtf8(c.refusedMessage) : QString()) << c.code;
      if (*c.call) EXPECT_EQ(actions.calls, std::vector<std::string>{c.call}) << c.code;
      else EXPECT_TRUE(actions.calls.empty()) << c.code;
    }
  }
  EXPECT_EQ(PowerActionCaption(), u"系统提示"_qs);
}

}  // namespace

}  // namespace velmora

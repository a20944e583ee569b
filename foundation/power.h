// The computer actions that may follow a completed item run. The program performs them through
// the login manager; tests hand PowerAction a recording stand-in, so no test ever runs one.
#pragma once

#include <QString>

#include <memory>

namespace velmora {

enum PowerActionCode : int {
  PowerQuit = 1,  // carried out by the caller
  PowerShutDown = 2,
  PowerRestart = 3,
  PowerLogOff = 4,
  PowerLock = 5,
  PowerStandBy = 6,
  PowerHibernate = 7,
};

// One method per action; each returns false when the system refuses it.
class PowerActions {
 public:
  virtual ~PowerActions() = default;
  virtual bool ShutDown() = 0;
  virtual bool Restart() = 0;
  virtual bool LogOff() = 0;
  virtual bool Lock() = 0;
  virtual bool StandBy() = 0;
  virtual bool Hibernate() = 0;
};

// The actions through the login manager on the system bus.
std::unique_ptr<PowerActions> NewSystemPowerActions();

// Performs the action of code; code 1 and unknown codes do nothing. False with the message the
// user is shown ("无法锁定计算机！", "无法待机计算机！", "无法休眠计算机！") when the system refuses
// to lock, stand by or hibernate; a refused shut-down, restart or log-off is not reported.
bool PowerAction(PowerActions& actions, int code, QString& message);
// The caption of that message box.
QString PowerActionCaption();

}  // namespace velmora

#pragma once
// Program logging on glog. InitLogging writes the log files into the XDG state folder,
// under the product's name; DeinitLogging flushes and shuts glog down.
#include <string>

namespace Tavrin::App {

void InitLogging(const std::string& productName);
void DeinitLogging();
// The folder InitLogging writes to for that product name.
std::string LogFolder(const std::string& productName);

}  // namespace Tavrin::App

namespace Tavrin::Logging {

void SetLogLevel(int level);
void SetLogBufLevel(int level);
// Take the level from GLOG_v / GLOG_logbuflevel; false when the variable is not set.
bool ResetLogLevelToEnvironment();
bool ResetLogBufLevelToEnvironment();

}  // namespace Tavrin::Logging

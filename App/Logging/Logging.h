#pragma once
// Program logging on glog. StartLogging, first thing in main, starts glog without a file:
// what is logged then is kept, and InitLogging writes it into the log file it opens in the
// XDG state folder, under the product's name. Every start appends to that one file; an
// instance started while another runs keeps a second one ("<name>-2.log").
// DeinitLogging flushes the file.
#include <string>

namespace Tavrin::App {

void StartLogging(const char* programPath);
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

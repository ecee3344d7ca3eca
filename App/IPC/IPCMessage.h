#pragma once
// One invoker call on the channel and its answer, length-prefixed.
#include "App/IPC/ApiVersion.h"

#include <QByteArray>

#include <optional>
#include <string>
#include <vector>

namespace Tavrin::App::IPCMessage {

struct Call {
    UniqueIPC::ApiVersion version;
    std::string name;
    std::vector<std::string> arguments;
};

constexpr int kMaxSize = 4 << 20;

QByteArray EncodeCall(const Call& call);
// Empty until a whole message is in the buffer; consumed bytes are removed. Sets
// malformed when the buffer cannot hold a valid message.
std::optional<Call> TakeCall(QByteArray& buffer, bool& malformed);
// Answer bytes: 1 true, 0 false, 2 no such invoker.
inline char EncodeAnswer(std::optional<bool> result) { return result ? (*result ? 1 : 0) : 2; }

}  // namespace Tavrin::App::IPCMessage

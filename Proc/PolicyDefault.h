#pragma once
// The engine's default codec policies: every implementation FFmpeg brings is allowed.
#include "Proc/IPolicyEx.h"

namespace Tavrin::Proc::PolicyDefault {

IPolicyEx::Ptr CreateDecoderPolicy();
IPolicyEx::Ptr CreateEncoderPolicy();
IPolicyEx::Ptr CreateMuxerPolicy();
IPolicyEx::Ptr CreateParserPolicy();

}  // namespace Tavrin::Proc::PolicyDefault

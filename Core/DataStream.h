#pragma once
// Byte sources and sinks for the serializers: in memory or on disk.
#include "Core/DataInputFile.h"
#include "Core/DataInputString.h"
#include "Core/DataOutputFile.h"
#include "Core/DataOutputString.h"

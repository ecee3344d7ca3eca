#pragma once
// The item data roles of the media list and the value types they carry.
#include "Proc/ProcessingError.h"
#include "Transcoder/DataItemStatus.h"
#include "Transcoder/SubtitlesManager.h"
#include "Transcoder/TranscodingFeatures.h"

#include <QMetaType>
#include <QPair>
#include <QVector>

#include <boost/optional.hpp>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace Tavrin {

enum MediaFileItemRole : int {
    ItemUidRole = Qt::UserRole + 1,  // 257
    ItemStateRole,                   // 258
    TitleRole,                       // 259
    DurationRole,                    // 260
    InputSizeRole,                   // 261
    PreviewTypeRole,                 // 262
    PreviewRole,                     // 263
    HasVideoEffectsRole,             // 264
    HasAudioEffectsRole,             // 265
    StatusRole,                      // 266
    ProgressRole,                    // 267
    AccelerationRole,                // 268
    OutputSizeRole,                  // 269
    OutputSizeAdjustableRole,        // 270
    BitrateQualityRole,              // 271
    InputContainerNameRole,          // 272
    OutputContainerNameRole,         // 273
    ItemRole274,                     // 274, answered by nobody
    ValidItemCountRole,              // 275
    VideoStreamListRole,             // 276
    AudioStreamListRole,             // 277
    ErrorMessageRole,                // 278
    AutoConversionRole,              // 279
    ItemRole280,                     // 280, answered by nobody
    ProcessingErrorRole,             // 281
    LowVolumeRole,                   // 282
    SubtitleManagerRole,             // 283
    ItemSelectedRole,                // 284
    InputResolutionRole,             // 285
    OutputResolutionRole,            // 286
    InputBitrateRole,                // 287
    OutputBitrateRole,               // 288
    InputCodecNameRole,              // 289
    OutputCodecNameRole,             // 290
    OutputFileNameRole,              // 291
    SelectedAudioStreamsRole,        // 292
    AudioStreamsLimitRole,           // 293
    CompatibleStreamsCountRole,      // 294
    FlushLocaleCachesRole,           // 295
    UpdateSubtitlesSettingsRole,     // 296
    ApplySubtitlesToAllRole,         // 297
    ApplyBitrateToAllRole,           // 298
    OutputAudioStreamListRole,       // 299: per source audio track, what the output gets
    BatchPausedRole,                 // 300: bool, the running batch is paused
    PresetMismatchRole,              // 301: text, why the preset cannot take the item's streams; empty when it can
    CopyRefusalRole,                 // 302: text, why a finished item was encoded with the lossless conversion on; empty otherwise
};

enum MediaFileItemStates : int { Normal = 1, JoinedFile = 2, JoinedPart = 3 };

enum MediaFileItemPreviewType : int { NoPreview = 0, VideoIcon = 1, AudioIcon = 2, OtherIcon = 3, FramePreview = 4 };

// Output size estimate in bytes: (low, high).
using SizePair = QPair<qulonglong, qulonglong>;
// A size with no lower bound is a guess: no rate to go by. A total with one in it is one too.
inline bool IsSizeGuess(const SizePair& size) { return size.first == 0 && size.second > 0; }
// Role 292 set: (number of audio streams of the item the choice was made on, positions).
using AudioStreamsChoice = QPair<size_t, QVector<int>>;
// Role 297: (checked subtitle index, number of subtitle streams of the source item).
using SubtitlesChoice = QPair<size_t, size_t>;
// Role 298: ((bitrate mode, value), VBR quality).
using BitrateChoice = QPair<QPair<std::string, boost::optional<qint64>>, boost::optional<qint64>>;

using GUIEffectId = std::string;

// Registers the types above with Qt's meta-type system; repeated calls are harmless.
void RegisterMediaListMetaTypes();

}  // namespace Tavrin

Q_DECLARE_METATYPE(Tavrin::MediaFileItemStates)
Q_DECLARE_METATYPE(Tavrin::MediaFileItemPreviewType)
Q_DECLARE_METATYPE(Tavrin::DataItemStatus)
Q_DECLARE_METATYPE(Tavrin::TranscodingFeatures)
Q_DECLARE_METATYPE(Tavrin::Proc::ProcessingError)
Q_DECLARE_METATYPE(Tavrin::SizePair)
Q_DECLARE_METATYPE(Tavrin::AudioStreamsChoice)
Q_DECLARE_METATYPE(Tavrin::SubtitlesChoice)
Q_DECLARE_METATYPE(Tavrin::BitrateChoice)
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(Tavrin::SubtitlesManager*)
Q_DECLARE_METATYPE(std::set<std::string>)
Q_DECLARE_METATYPE(std::vector<std::string>)

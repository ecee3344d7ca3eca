#pragma once
// The state of one media item in the conversion model.
namespace Tavrin {

enum DataItemStatus : int {
    DataItemStatusAnalyzing = 0,
    DataItemStatusReady = 1,
    DataItemStatusConverting = 2,
    DataItemStatusFinished = 3,
    DataItemStatusConversionError = 4,
    DataItemStatusCannotOpen = 5,
    DataItemStatusDamaged = 6,            // cannot open: damaged or DRM-protected
    DataItemStatusProtected = 7,
    DataItemStatusExporting = 8,
    DataItemStatusExportFailed = 9,
    DataItemStatusITunesMissing = 10,
    DataItemStatusUploadAppMissing = 11,
    DataItemStatusDvdBurnAppMissing = 12,
};

}  // namespace Tavrin

/*
 * Lets a tab session hear of Apply, resets and apply-to-all changes that
 * EditorCommonStatisticsHandler records or passes on.
 */
#pragma once

namespace Tavrin::Converter {

class IEditorCommonStatisticsHandlerEventObserver {
public:
    virtual void OnResetClicked() = 0;
    virtual void OnResetEffect() = 0;
    virtual void OnApplyEffect() = 0;
    virtual void OnAppliedToAllChanged() = 0;
    virtual ~IEditorCommonStatisticsHandlerEventObserver() = default;
};

}  // namespace Tavrin::Converter

/*
 * Change notices carry no value; an observer reads the new one from the model.
 */
#pragma once

namespace Tavrin::Converter::Feedback {

class IFeedbackModelObserver {
public:
    virtual void OnUserEmailChanged() = 0;
    virtual void OnFeedbackChanged() = 0;
    virtual void OnNPSChanged() = 0;
    virtual ~IFeedbackModelObserver() = default;
};

}  // namespace Tavrin::Converter::Feedback

#pragma once
// One marker on the cut timeline: the playback marker or a cut marker. Times in µs, kept in
// whole milliseconds. A cut marker does not report SetPosition calls; the playback marker does.
#include "Core/EventHandlerList.h"

#include <QString>

#include <cstdint>

namespace Tavrin::Converter::Adapters {

class ITimelineMarkerEventObserver;

class ITimelineMarker : public Core::EventPublisher<ITimelineMarkerEventObserver> {
public:
    enum class Type : std::int32_t { Playback = 0, Cut = 1 };
    enum class Control : std::int32_t { CutHere = 0, DeleteMark = 1 };
    enum class State : std::int32_t { Enabled = 0, Visible = 1 };

    virtual Type GetType() const = 0;
    virtual std::uint16_t GetID() const = 0;
    virtual std::int64_t GetPosition() const = 0;
    virtual void SetPosition(std::int64_t position) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual void SetControlState(Control control, State state, bool on) = 0;
    virtual bool IsDragged() const = 0;
    virtual void SetTimeFormat(const QString& format) = 0;
};

class ITimelineMarkerEventObserver {
public:
    using Type = ITimelineMarker::Type;
    virtual ~ITimelineMarkerEventObserver() = default;
    virtual void OnPositionChanged(std::int64_t oldPosition, std::int64_t newPosition, Type type, std::uint16_t id) = 0;
    virtual void OnDragStarted(Type type, std::uint16_t id) = 0;
    virtual void OnDragFinished(Type type, std::uint16_t id) = 0;
    virtual void OnAddCutMarker() = 0;
    virtual void OnEraseCutMarker(std::uint16_t id) = 0;
    virtual void OnTimeEditingFinished(std::int64_t time) = 0;
};

}  // namespace Tavrin::Converter::Adapters

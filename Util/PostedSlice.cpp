/*
 * Turns Schedule calls into a custom event posted to the object itself, whose delivery runs the
 * slice.
 */
#include "Util/PostedSlice.h"

#include <QCoreApplication>
#include <QEvent>

#include <utility>

namespace Tavrin::Util {
namespace {

QEvent::Type SliceEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

}  // namespace

PostedSlice::PostedSlice(std::function<void()> slice, QObject* parent) : QObject(parent), m_slice(std::move(slice)) {}

void PostedSlice::Schedule(int priority)
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QCoreApplication::postEvent(this, new QEvent(SliceEventType()), priority);
}

void PostedSlice::customEvent(QEvent* event)
{
    if (event->type() != SliceEventType())
        return QObject::customEvent(event);
    // Cleared before the slice runs, so the slice can schedule its own continuation; cleared
    // afterwards, that Schedule would return without posting.
    m_scheduled = false;
    m_slice();
}

}  // namespace Tavrin::Util

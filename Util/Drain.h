#pragma once
// Freeing a large container a piece at a time, so that letting ten thousand entries go
// fits in the turns of an event loop.
#include <functional>

namespace Tavrin::Util {

// Takes c's entries one by one with take(c) while more() holds; the first whatever it says
// (first is then cleared), so every call makes progress. True once c is empty.
template <class Container, class Take>
bool DrainWith(Container& c, const std::function<bool()>& more, bool& first, Take take)
{
    while (!c.empty()) {
        if (!first && !more())
            return false;
        first = false;
        take(c);
    }
    return true;
}

// From the front.
template <class Container>
bool DrainFront(Container& c, const std::function<bool()>& more, bool& first)
{
    return DrainWith(c, more, first, [](Container& rest) { rest.erase(rest.begin()); });
}

// From the back, for vectors; the vector's own buffer goes with its last entry.
template <class Container>
bool DrainBack(Container& c, const std::function<bool()>& more, bool& first)
{
    if (!DrainWith(c, more, first, [](Container& rest) { rest.pop_back(); }))
        return false;
    Container().swap(c);
    return true;
}

}  // namespace Tavrin::Util

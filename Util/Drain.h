#pragma once
// Freeing a large container a piece at a time, so that letting ten thousand entries go
// fits in the turns of an event loop.
#include <functional>

namespace Tavrin::Util {

// Erases c's entries from the front while more() holds; the first whatever it says (first
// is then cleared), so every call makes progress. True once c is empty.
template <class Container>
bool DrainFront(Container& c, const std::function<bool()>& more, bool& first)
{
    while (!c.empty()) {
        if (!first && !more())
            return false;
        first = false;
        c.erase(c.begin());
    }
    return true;
}

// The same from the back, for vectors; the vector's own buffer goes with its last entry.
template <class Container>
bool DrainBack(Container& c, const std::function<bool()>& more, bool& first)
{
    while (!c.empty()) {
        if (!first && !more())
            return false;
        first = false;
        c.pop_back();
    }
    Container().swap(c);
    return true;
}

}  // namespace Tavrin::Util

/*
 * Wraps a pointer and rejects null on construction with std::logic_error; access afterwards goes
 * straight to the wrapped pointer, with no further check.
 */
#pragma once
// A shared pointer that is never empty.
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace Tavrin {

template <class Ptr>
class NotNull {
public:
    // Not explicit, so a plain pointer can be passed where a NotNull is expected, and is checked
    // there.
    template <class P, class = std::enable_if_t<std::is_convertible_v<P&&, Ptr>>>
    NotNull(P&& p) : m_ptr(std::forward<P>(p))
    {
        if (!m_ptr)
            throw std::logic_error("NotNull can not initialized by null");
    }
    const Ptr& get() const { return m_ptr; }
    operator const Ptr&() const { return m_ptr; }
    auto operator->() const { return m_ptr.operator->(); }
    auto& operator*() const { return *m_ptr; }

private:
    Ptr m_ptr;
};

}  // namespace Tavrin

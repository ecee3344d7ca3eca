/*
 * Wraps a std::unique_ptr in pairs of accessors, so that a const method of the owner gets the
 * const overloads and can change only mutable members of the Impl. Ownership is single: copying is
 * disabled, and a move leaves the source empty.
 */
#pragma once
// An owning pointer that propagates constness: a const owner sees a const Impl.
// Used for the private implementation of most classes.
#include <memory>
#include <utility>

namespace Tavrin {

template <class T>
class PropagateConstPtr {
public:
    PropagateConstPtr() = default;
    explicit PropagateConstPtr(std::unique_ptr<T> p) : m_ptr(std::move(p)) {}
    // Takes ownership: p must come from new and have no other owner, because it is deleted here.
    explicit PropagateConstPtr(T* p) : m_ptr(p) {}
    PropagateConstPtr(PropagateConstPtr&&) noexcept = default;
    PropagateConstPtr& operator=(PropagateConstPtr&&) noexcept = default;
    PropagateConstPtr(const PropagateConstPtr&) = delete;
    PropagateConstPtr& operator=(const PropagateConstPtr&) = delete;

    T* operator->() { return m_ptr.get(); }
    const T* operator->() const { return m_ptr.get(); }
    T& operator*() { return *m_ptr; }
    const T& operator*() const { return *m_ptr; }
    T* get() { return m_ptr.get(); }
    const T* get() const { return m_ptr.get(); }
    explicit operator bool() const { return static_cast<bool>(m_ptr); }
    void reset(T* p = nullptr) { m_ptr.reset(p); }

private:
    std::unique_ptr<T> m_ptr;
};

template <class T, class... Args>
PropagateConstPtr<T> MakePropagateConst(Args&&... args)
{
    return PropagateConstPtr<T>(std::make_unique<T>(std::forward<Args>(args)...));
}

}  // namespace Tavrin

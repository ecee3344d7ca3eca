#pragma once
// Intrusive reference counting for engine objects held by boost::intrusive_ptr.
// The last Release deletes the object. Counting is atomic; the object itself is not
// made thread-safe by it.
#include <boost/intrusive_ptr.hpp>

#include <atomic>

namespace Tavrin {

class IRefCountable {
public:
    virtual void AddRef() const = 0;
    virtual void Release() const = 0;
    virtual long GetRefCount() const = 0;

protected:
    virtual ~IRefCountable() = default;
};

// Implements IRefCountable for Base (an interface derived from IRefCountable):
// class Preset : public RefCountImpl<IPreset> { ... };
template <class Base>
class RefCountImpl : public Base {
public:
    RefCountImpl() = default;
    using Base::Base;
    void AddRef() const override { m_refs.fetch_add(1, std::memory_order_relaxed); }
    void Release() const override
    {
        if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    long GetRefCount() const override { return m_refs.load(std::memory_order_acquire); }

protected:
    RefCountImpl(const RefCountImpl& other) : Base(other) {}
    RefCountImpl& operator=(const RefCountImpl&) { return *this; }

private:
    mutable std::atomic<long> m_refs{0};
};

inline void intrusive_ptr_add_ref(const IRefCountable* p)
{
    p->AddRef();
}

inline void intrusive_ptr_release(const IRefCountable* p)
{
    p->Release();
}

}  // namespace Tavrin

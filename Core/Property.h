#pragma once
// A named tree node. A node is either a leaf holding one typed value (string, int64,
// double or bool) or a branch of child nodes; a branch is an object or an array. Names
// need not be unique and may be empty (array elements usually are). A value reads back
// only with the type it was written with; a missing child or a wrong type throws
// PropertyException. Copies are deep; equality compares names, kinds, values and
// children in order.
#include "Core/PropertyException.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace Tavrin::Core {

class Property {
public:
    // Joins the keys of a path: "$$STREAMS$$/0/$$VIDEO_RESIZE$$".
    static inline const std::string SEPARATOR = "/";

    enum class Type { Object, Array };
    enum class ValueType { None, String, Int64, Double, Bool };

    using Children = std::vector<Property>;
    using iterator = Children::iterator;
    using const_iterator = Children::const_iterator;

    explicit Property(std::string name = std::string(), Type type = Type::Object);
    // A leaf: Property("width", 1280), Property("codec", "h264").
    template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, Type>>>
    Property(std::string name, const T& value) : m_name(std::move(name))
    {
        SetValue(value);
    }

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    Type GetType() const { return m_type; }
    void SetType(Type type) { m_type = type; }
    bool IsArray() const { return m_type == Type::Array; }

    // --- the node's own value ---
    ValueType GetValueType() const;
    bool HasValue() const { return GetValueType() != ValueType::None; }
    // Makes the node a leaf: its children are dropped. Integers of any width become int64
    // (an unsigned value above INT64_MAX throws); floats become double.
    template <class T>
    void SetValue(const T& value);
    std::string GetString() const;
    std::int64_t GetInt64() const;
    double GetDouble() const;
    bool GetBool() const;
    // GetT<std::string>(), GetT<int>() ... with the same type rules as the Get* calls.
    template <class T>
    T GetT() const;
    // Drops the value and every child; name and type stay.
    void Clear();

    // --- children ---
    bool HasChildren() const { return !m_children.empty(); }
    std::size_t GetChildCount() const { return m_children.size(); }
    const Children& GetChildren() const { return m_children; }
    iterator begin() { return m_children.begin(); }
    iterator end() { return m_children.end(); }
    const_iterator begin() const { return m_children.begin(); }
    const_iterator end() const { return m_children.end(); }

    // The first child with that name; throws PropertyException when there is none.
    Property& operator[](const std::string& name);
    const Property& operator[](const std::string& name) const;
    // The child at a position; throws PropertyException when out of range.
    Property& GetChild(std::size_t index);
    const Property& GetChild(std::size_t index) const;
    // The first child with that name, or null.
    Property* FindChild(const std::string& name);
    const Property* FindChild(const std::string& name) const;
    bool ChildExists(const std::string& name) const { return FindChild(name) != nullptr; }

    // Sets the value of the first child with that name, creating the child (at the end)
    // when it is missing. Returns the child.
    template <class T>
    Property& SetChildT(const std::string& name, const T& value)
    {
        Property& child = GetOrAddChild(name);
        child.SetValue(value);
        return child;
    }
    // Reads the value of a child; throws PropertyException when missing or of another type.
    template <class T>
    T GetChildT(const std::string& name) const
    {
        return (*this)[name].template GetT<T>();
    }
    // Replaces the first child with that name by a copy of the subtree (renamed to name),
    // or appends it when missing. Returns the stored child.
    Property& SetChild(const std::string& name, Property child);
    // Appends a child; names may repeat. Makes this node a branch (its value is dropped).
    Property& AddChild(Property child);
    template <class T>
    Property& AddChildT(const std::string& name, const T& value)
    {
        return AddChild(Property(name, value));
    }
    // The first child with that name, created empty (object) when missing.
    Property& GetOrAddChild(const std::string& name);
    // Removes the first child with that name; false when there was none.
    bool RemoveChild(const std::string& name);

    // --- paths: keys joined with SEPARATOR; in an array a key may also be a position ---
    bool ChildExistsByPath(const std::string& path) const;
    // Throws PropertyException naming the key that is missing.
    Property& ChildByPath(const std::string& path);
    const Property& ChildByPath(const std::string& path) const;

    // Applies another description onto this one: a value of other replaces this node's
    // value; each child of other merges into the first child of the same name when both
    // are objects, and otherwise replaces it (or is appended when missing). Arrays are
    // replaced whole, since their elements have no identity to match.
    void Merge(const Property& other);

    friend bool operator==(const Property& a, const Property& b);
    friend bool operator!=(const Property& a, const Property& b) { return !(a == b); }

private:
    using Value = std::variant<std::monostate, std::string, std::int64_t, double, bool>;
    void SetRawValue(Value value);
    static std::int64_t CheckedInt64(unsigned long long v);
    const Property* FindByPath(const std::string& path, std::string* missing) const;

    std::string m_name;
    Type m_type = Type::Object;
    Value m_value;
    Children m_children;
};

template <class T>
void Property::SetValue(const T& value)
{
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>) {
        SetRawValue(Value(value));
    } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
        SetRawValue(Value(static_cast<std::int64_t>(value)));
    } else if constexpr (std::is_integral_v<D>) {
        SetRawValue(Value(CheckedInt64(static_cast<unsigned long long>(value))));
    } else if constexpr (std::is_floating_point_v<D>) {
        SetRawValue(Value(static_cast<double>(value)));
    } else if constexpr (std::is_enum_v<D>) {
        SetValue(static_cast<std::underlying_type_t<D>>(value));
    } else {
        static_assert(std::is_convertible_v<const T&, std::string>, "unsupported property value type");
        SetRawValue(Value(std::string(value)));
    }
}

template <class T>
T Property::GetT() const
{
    if constexpr (std::is_same_v<T, bool>) {
        return GetBool();
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(GetInt64());
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(GetDouble());
    } else {
        static_assert(std::is_same_v<T, std::string>, "unsupported property value type");
        return GetString();
    }
}

}  // namespace Tavrin::Core

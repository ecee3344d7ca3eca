/*
 * Implements a named tree node that holds either one value or a list of children. The setters keep
 * these two apart: SetRawValue drops the children, AddChild drops the value. Children are found by
 * name, position or path; the const lookups do the work, and the non-const ones call them and cast
 * the result back. Wrong types and missing children raise PropertyException, while the Find
 * methods return null instead. Merge lays one tree over another using the same operations.
 */
#include "Core/Property.h"

#include <limits>

namespace Tavrin::Core {

namespace {

const char* ValueTypeName(Property::ValueType t)
{
    switch (t) {
    case Property::ValueType::None: return "no value";
    case Property::ValueType::String: return "string";
    case Property::ValueType::Int64: return "int64";
    case Property::ValueType::Double: return "double";
    case Property::ValueType::Bool: return "bool";
    }
    return "unknown";
}

bool ParseIndex(const std::string& key, std::size_t& index)
{
    // 18 digits at most, so the sum below cannot overflow a 64-bit size_t. On failure index keeps
    // its old value.
    if (key.empty() || key.size() > 18)
        return false;
    std::size_t v = 0;
    for (char c : key) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<std::size_t>(c - '0');
    }
    index = v;
    return true;
}

}  // namespace

Property::Property(std::string name, Type type) : m_name(std::move(name)), m_type(type) {}

Property::ValueType Property::GetValueType() const
{
    // Relies on ValueType listing its members in the order of the variant's alternatives: no
    // value, string, int64, double, bool. Reordering one of them alone would make every type check
    // report the wrong type.
    return static_cast<ValueType>(m_value.index());
}

void Property::SetRawValue(Value value)
{
    // value is the function's own object, so it survives even when it was copied from one of the
    // children cleared here.
    m_children.clear();
    m_value = std::move(value);
}

std::int64_t Property::CheckedInt64(unsigned long long v)
{
    // 9223372036854775807 is the largest value accepted; one more throws instead of turning
    // negative.
    if (v > static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max()))
        TAVRIN_THROW(PropertyException, "Unsigned value " + std::to_string(v) + " does not fit a property's int64");
    return static_cast<std::int64_t>(v);
}

namespace {
template <class T>
const T& Expect(const std::string& name, const std::variant<std::monostate, std::string, std::int64_t, double, bool>& v,
                Property::ValueType wanted)
{
    // The type must match exactly, with no conversion: GetDouble on a node holding the int64 5
    // throws.
    if (const T* p = std::get_if<T>(&v))
        return *p;
    TAVRIN_THROW(PropertyException, "Property '" + name + "' holds " +
                                        ValueTypeName(static_cast<Property::ValueType>(v.index())) + ", not " +
                                        ValueTypeName(wanted));
}
}  // namespace

std::string Property::GetString() const
{
    return Expect<std::string>(m_name, m_value, ValueType::String);
}

std::int64_t Property::GetInt64() const
{
    return Expect<std::int64_t>(m_name, m_value, ValueType::Int64);
}

double Property::GetDouble() const
{
    return Expect<double>(m_name, m_value, ValueType::Double);
}

bool Property::GetBool() const
{
    return Expect<bool>(m_name, m_value, ValueType::Bool);
}

// Name and type stay, so a cleared array is still an array.
void Property::Clear()
{
    m_value = std::monostate();
    m_children.clear();
}

// Unlike std::map, this does not add a missing child but throws; GetOrAddChild is the one that
// adds.
Property& Property::operator[](const std::string& name)
{
    return const_cast<Property&>(static_cast<const Property&>(*this)[name]);
}

const Property& Property::operator[](const std::string& name) const
{
    if (const Property* child = FindChild(name))
        return *child;
    TAVRIN_THROW(PropertyException, "Property '" + m_name + "' has no child '" + name + "'");
}

Property& Property::GetChild(std::size_t index)
{
    return const_cast<Property&>(static_cast<const Property&>(*this).GetChild(index));
}

const Property& Property::GetChild(std::size_t index) const
{
    if (index >= m_children.size())
        TAVRIN_THROW(PropertyException, "Property '" + m_name + "' has no child at position " + std::to_string(index));
    return m_children[index];
}

Property* Property::FindChild(const std::string& name)
{
    return const_cast<Property*>(static_cast<const Property&>(*this).FindChild(name));
}

const Property* Property::FindChild(const std::string& name) const
{
    // Names need not be unique, because AddChild does not check them; the first match wins.
    for (const Property& child : m_children)
        if (child.m_name == name)
            return &child;
    return nullptr;
}

Property& Property::SetChild(const std::string& name, Property child)
{
    // The name argument replaces whatever name the child came with, so the lookup and the stored
    // node agree.
    child.m_name = name;
    // An existing child is overwritten where it stands and keeps its position; a new one goes to
    // the end.
    if (Property* existing = FindChild(name)) {
        *existing = std::move(child);
        return *existing;
    }
    return AddChild(std::move(child));
}

Property& Property::AddChild(Property child)
{
    m_value = std::monostate();
    m_children.push_back(std::move(child));
    return m_children.back();
}

Property& Property::GetOrAddChild(const std::string& name)
{
    if (Property* existing = FindChild(name))
        return *existing;
    return AddChild(Property(name));
}

bool Property::RemoveChild(const std::string& name)
{
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->m_name == name) {
            // Only the first match is removed. The loop must stop here, since erase invalidates
            // the iterator.
            m_children.erase(it);
            return true;
        }
    }
    return false;
}

// Walks down one key at a time. On failure missing receives the first key that could not be
// followed; on success it is left alone. An empty path does not mean this node: it looks for a
// child with an empty name.
const Property* Property::FindByPath(const std::string& path, std::string* missing) const
{
    const Property* node = this;
    std::size_t pos = 0;
    while (true) {
        const std::size_t next = path.find(SEPARATOR, pos);
        const std::string key = path.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        const Property* child = node->FindChild(key);
        std::size_t index = 0;
        // A name match comes first, and a number counts as a position only inside an array. In an
        // array of three unnamed elements "2" leads to the last one and "3" is missing.
        if (!child && node->IsArray() && ParseIndex(key, index) && index < node->m_children.size())
            child = &node->m_children[index];
        if (!child) {
            if (missing)
                *missing = key;
            return nullptr;
        }
        node = child;
        if (next == std::string::npos)
            return node;
        pos = next + SEPARATOR.size();
    }
}

bool Property::ChildExistsByPath(const std::string& path) const
{
    return FindByPath(path, nullptr) != nullptr;
}

Property& Property::ChildByPath(const std::string& path)
{
    return const_cast<Property&>(static_cast<const Property&>(*this).ChildByPath(path));
}

const Property& Property::ChildByPath(const std::string& path) const
{
    std::string missing;
    if (const Property* node = FindByPath(path, &missing))
        return *node;
    TAVRIN_THROW(PropertyException,
                 "Property '" + m_name + "' has no child at path '" + path + "' (missing '" + missing + "')");
}

// Values and arrays from other replace what is here, while plain nodes are combined child by
// child. Merging {b: {c: 5}} into {a: 1, b: {c: 2, d: 3}} gives {a: 1, b: {c: 5, d: 3}}.
void Property::Merge(const Property& other)
{
    if (other.HasValue()) {
        SetRawValue(other.m_value);
        return;
    }
    // Arrays are replaced whole, not element by element: [9] merged over [1, 2, 3] leaves [9].
    if (other.IsArray()) {
        m_type = Type::Array;
        m_value = std::monostate();
        m_children = other.m_children;
        return;
    }
    for (const Property& theirs : other.m_children) {
        // Unnamed children have nothing to be matched by, and an array takes new elements at its
        // end, so both cases append. Recursion needs a plain node on both sides; otherwise their
        // child replaces ours completely.
        Property* mine = theirs.m_name.empty() || IsArray() ? nullptr : FindChild(theirs.m_name);
        if (!mine)
            AddChild(theirs);
        else if (!theirs.HasValue() && !theirs.IsArray() && !mine->HasValue() && !mine->IsArray())
            mine->Merge(theirs);
        else
            *mine = theirs;
    }
}

bool operator==(const Property& a, const Property& b)
{
    // The order of children counts, and so does the type of a value: the int64 1 differs from the
    // double 1.0.
    return a.m_name == b.m_name && a.m_type == b.m_type && a.m_value == b.m_value && a.m_children == b.m_children;
}

}  // namespace Tavrin::Core

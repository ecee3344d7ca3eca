#pragma once
// Property trees as JSON text.
//
// Leaves become JSON scalars: strings, true/false, integers for int64 and numbers with a
// fraction or exponent for doubles ("1.0"), so every value reads back with its type.
// Objects become JSON objects with their children in order; arrays become JSON arrays.
// An array whose children carry names is written as an object whose first member is
// ARRAY_MARKER, so names and kind survive. A node with neither value nor children is {}.
// Non-finite doubles cannot be written and throw PropertyException.
//
// With withRoot true the document is an object of one member, the root's name and its
// content ({"devices": [...]}); reading such a document names the root after that member.
// A document of another shape, or any document with withRoot false, becomes the root's
// content and the root keeps its name.
//
// Reading accepts ordinary JSON (UTF-8, \u escapes with surrogate pairs); null reads as an
// empty node, integers outside int64 as doubles. Malformed text throws PropertyException;
// a stream that cannot be read throws IOException.
#include "Core/DataStream.h"
#include "Core/Property.h"

#include <iosfwd>
#include <string>

namespace Tavrin::Core {

class PropertySerializer {
public:
    static inline const std::string ARRAY_MARKER = "$$ARRAY$$";

    static void Serialize(const Property& tree, IDataOutput& out, bool withRoot);
    static void Serialize(const Property& tree, std::ostream& out, bool withRoot);
    static void Deserialize(Property& root, IDataInput& in, bool withRoot);
    static void Deserialize(Property& root, std::istream& in, bool withRoot);

    // Shorthands over shared streams as DataInputString::Create hands them out.
    static void Serialize(const Property& tree, const std::shared_ptr<IDataOutput>& out, bool withRoot)
    {
        Serialize(tree, *out, withRoot);
    }
    static void Deserialize(Property& root, const std::shared_ptr<IDataInput>& in, bool withRoot)
    {
        Deserialize(root, *in, withRoot);
    }

    static std::string ToString(const Property& tree, bool withRoot);
    static Property FromString(const std::string& text, bool withRoot);
};

}  // namespace Tavrin::Core

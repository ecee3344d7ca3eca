/*
 * Fixes the JSON form of a Property tree by writing trees and reading them back, by reading
 * hand-written documents and by feeding malformed ones. The withRoot flag decides whether the
 * root's name travels in the document; without it only the content does, and the name has to be
 * restored before trees are compared. Content that cannot be read or written surfaces as
 * PropertyException, a file that cannot be opened as IOException.
 */
#include "Core/IOException.h"
#include "Core/PropertySerializer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <fstream>
#include <limits>

using namespace Tavrin;
using Core::Property;
using Core::PropertySerializer;

namespace {

struct ValueRow {
    const char* name;
    Property value;
};

// Gives each row's name to gtest as the test suffix, so names must be unique and made of letters,
// digits and underscores.
std::string PrintRow(const testing::TestParamInfo<ValueRow>& info)
{
    return info.param.name;
}

// Writes the tree to a string and reads that into a Property already named "unset". With withRoot
// the reader must therefore replace the name, even by an empty one, or the comparison with the
// source fails.
Property RoundTrip(const Property& tree, bool withRoot)
{
    Core::DataOutputString out;
    PropertySerializer::Serialize(tree, out, withRoot);
    Property back("unset");
    PropertySerializer::Deserialize(back, Core::DataInputString::Create(out.GetString()), withRoot);
    return back;
}

Property Array(std::string name, std::vector<Property> children)
{
    Property p(std::move(name), Property::Type::Array);
    for (auto& c : children)
        p.AddChild(std::move(c));
    return p;
}

// Builds with AddChild, which appends, and not with SetChild, which would replace a child of the
// same name; the RepeatedKeys row needs both of its "k" children.
Property Object(std::string name, std::vector<Property> children)
{
    Property p(std::move(name));
    for (auto& c : children)
        p.AddChild(std::move(c));
    return p;
}

}  // namespace

class PropertyJsonRoundTrip : public testing::TestWithParam<ValueRow> {};

TEST_P(PropertyJsonRoundTrip, ReadsBackExactlyWhatItWrote)
{
    const Property& tree = GetParam().value;
    EXPECT_EQ(RoundTrip(tree, true), tree) << PropertySerializer::ToString(tree, true);
    Property withoutRoot = RoundTrip(tree, false);
    // The document written without the root carries no root name, so it is copied from the source
    // before comparing.
    withoutRoot.SetName(tree.GetName());
    EXPECT_EQ(withoutRoot, tree) << PropertySerializer::ToString(tree, false);
}

// The rows sit where JSON easily loses information. 2.0 and -0.0 must come back as doubles,
// because an integer and a double of the same value compare unequal. 5e-324 and
// 1.7976931348623157e308 are the smallest and largest positive doubles, and 1.0 / 3.0 needs enough
// digits to be read back exactly. Arrays with named children, empty keys and repeated keys have no
// direct counterpart in a plain JSON array or map, yet must keep their names and order.
INSTANTIATE_TEST_SUITE_P(
    Values, PropertyJsonRoundTrip,
    testing::Values(
        ValueRow{"Text", Property("t", "plain")},
        ValueRow{"EmptyText", Property("t", "")},
        ValueRow{"Unicode", Property("t", "Grüße — 日本語 🎬")},
        ValueRow{"Escapes", Property("t", "quote\" backslash\\ tab\t newline\n nul-less \x01 /")},
        ValueRow{"Int64Min", Property("i", std::numeric_limits<std::int64_t>::min())},
        ValueRow{"Int64Max", Property("i", std::numeric_limits<std::int64_t>::max())},
        ValueRow{"Zero", Property("i", 0)},
        ValueRow{"WholeDouble", Property("d", 2.0)},
        ValueRow{"NegativeZero", Property("d", -0.0)},
        ValueRow{"TinyDouble", Property("d", 5e-324)},
        ValueRow{"HugeDouble", Property("d", 1.7976931348623157e308)},
        ValueRow{"Third", Property("d", 1.0 / 3.0)},
        ValueRow{"True", Property("b", true)},
        ValueRow{"False", Property("b", false)},
        ValueRow{"EmptyObject", Property("o")},
        ValueRow{"EmptyArray", Property("a", Property::Type::Array)},
        ValueRow{"EmptyRootName", Object("", {Property("k", 1)})},
        ValueRow{"UnicodeKeys", Object("ключ", {Property("名前", "v"), Property("", "unnamed member")})},
        ValueRow{"RepeatedKeys", Object("o", {Property("k", 1), Property("k", "2")})},
        ValueRow{"ArrayOfValues", Array("a", {Property("", 1), Property("", "x"), Property("", 1.5), Property("", true)})},
        ValueRow{"ArrayWithNamedChildren",
                 Array("lastDestinationDirectories", {Array("", {Property("path", "/home/u/Видео")}),
                                                      Array("", {Property("currentSelectedPath", "/x")})})},
        ValueRow{"MixedNamedAndUnnamedInArray", Array("a", {Property("", 1), Property("n", 2)})},
        ValueRow{"NestedObjects",
                 Object("preset", {Property("id", "mp4-h264"),
                                   Object("container", {Property("container", "mp4"),
                                                        Array("$$STREAMS$$", {Object("", {Property("typeId", "video")})})})})}),
    PrintRow);

TEST(PropertySerializerTest, ReadsOrdinaryJsonWithTheRootNamedByTheDocument)
{
    const std::string devices = "\xEF\xBB\xBF{\n  \"devices\": [\n"
                                "    {\"vendorID\": \"05ac\", \"productID\": \"12a8\", \"presetID\": \"iphone\",\n"
                                "     \"displayName\": \"Phone \\u00e9\\ud83c\\udfac\", \"extra\": null},\n"
                                "    {\"vendorID\": \"18d1\", \"productID\": \"4ee7\", \"revisionID\": \"0440\",\n"
                                "     \"presetID\": \"android\", \"displayName\": \"Tablet\", \"weight\": 1.5e3}\n"
                                "  ]\n}\n";
    Property root;
    PropertySerializer::Deserialize(root, Core::DataInputString::Create(devices), true);
    // The only member of the outer object names the root and its array becomes the root's content,
    // so the two devices are direct children of root.
    EXPECT_EQ(root.GetName(), "devices");
    ASSERT_EQ(root.GetChildCount(), 2u);
    EXPECT_EQ(root.GetChild(0)["vendorID"].GetString(), "05ac");
    EXPECT_EQ(root.GetChild(0)["displayName"].GetString(), "Phone é🎬");
    // A null member still exists as a child, only without a value; operator[] would throw if it
    // had been dropped.
    EXPECT_FALSE(root.GetChild(0)["extra"].HasValue());
    EXPECT_EQ(root.GetChild(1)["revisionID"].GetString(), "0440");
    EXPECT_DOUBLE_EQ(root.GetChild(1)["weight"].GetDouble(), 1500.0);
}

TEST(PropertySerializerTest, DocumentOfSeveralMembersBecomesTheRootsContent)
{
    // With two members there is no single one to name the root, so it keeps the name it had and
    // "a" and "b" become its children.
    Property root("kept");
    PropertySerializer::Deserialize(root, Core::DataInputString::Create(R"({"a": 1, "b": [true]})"), true);
    EXPECT_EQ(root.GetName(), "kept");
    EXPECT_EQ(root["a"].GetInt64(), 1);
    EXPECT_TRUE(root["b"].GetChild(0).GetBool());
}

TEST(PropertySerializerTest, IntegersBeyondInt64ReadAsDoubles)
{
    // The int64 range ends at 9223372036854775807 and -9223372036854775808, so both numbers lie
    // one step outside. They fall back to doubles, at the price of exact digits, and neither wrap
    // around nor throw.
    const Property p = PropertySerializer::FromString("[9223372036854775808, -9223372036854775809]", false);
    EXPECT_EQ(p.GetChild(0).GetValueType(), Property::ValueType::Double);
    EXPECT_EQ(p.GetChild(1).GetValueType(), Property::ValueType::Double);
}

class MalformedJson : public testing::TestWithParam<const char*> {};

TEST_P(MalformedJson, ThrowsPropertyException)
{
    Property root;
    EXPECT_THROW(PropertySerializer::Deserialize(root, Core::DataInputString::Create(GetParam()), true),
                 Core::PropertyException);
}

// Besides broken syntax the rows cover input that looks nearly right: a leading zero, a point
// without digits, lone halves of a surrogate pair, a raw tab inside a string and a second value
// after the first. [1e999] follows the grammar but exceeds the range of a double, and must throw
// too instead of becoming infinity.
INSTANTIATE_TEST_SUITE_P(Documents, MalformedJson,
                         testing::Values("", "{", "{\"a\":}", "[1,]", "{\"a\" 1}", "tru", "\"open", "01", "1.",
                                         "-", "\"\\x\"", "\"\\ud800\"", "\"\\udc00\"", "{} {}", "[1e999]",
                                         "\"tab\there\"", "{\"a\":1,}"));

TEST(PropertySerializerTest, RefusesHostileNesting)
{
    // A reader that recursed once per bracket without a depth limit would run out of stack here
    // instead of throwing.
    const std::string deep(100000, '[');
    EXPECT_THROW(PropertySerializer::FromString(deep, false), Core::PropertyException);
}

TEST(PropertySerializerTest, NonFiniteDoublesCannotBeWritten)
{
    // JSON has no notation for NaN or infinity, so writing has to fail; otherwise the output could
    // not be read back.
    EXPECT_THROW(PropertySerializer::ToString(Property("d", std::nan("")), true), Core::PropertyException);
    EXPECT_THROW(PropertySerializer::ToString(Property("d", HUGE_VAL), true), Core::PropertyException);
}

TEST(PropertySerializerTest, FilesRoundTripAndMissingFilesThrowIOException)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ioPath path = ioPath::from(dir.path()) / "tree.json";
    Property tree("user");
    tree.SetChildT("name", "Mine");
    tree.SetChildT("bitrate", std::int64_t{128000});
    {
        // The block ends the writer's life before the file is opened for reading, so no written
        // data can still be waiting in it.
        auto out = Core::DataOutputFile::Create(path);
        PropertySerializer::Serialize(tree, out, true);
    }
    Property back;
    PropertySerializer::Deserialize(back, Core::DataInputFile::Create(path), true);
    EXPECT_EQ(back, tree);

    std::ifstream stream(path.native());
    Property fromStream;
    PropertySerializer::Deserialize(fromStream, stream, true);
    EXPECT_EQ(fromStream, tree);

    EXPECT_THROW(Core::DataInputFile::Create(ioPath::from(dir.path()) / "missing.json"), Core::IOException);
    // Creating the file and serializing stand in one expression, so the test accepts the exception
    // from either step. The directory no/dir does not exist and must not be created silently.
    EXPECT_THROW(PropertySerializer::Serialize(tree, Core::DataOutputFile::Create(ioPath::from(dir.path()) / "no/dir/x.json"), true),
                 Core::IOException);
}

/*
 * Describes the rules of the Property tree: a node has a name and holds either one typed value or
 * an ordered list of children. The tests build trees with the set and add calls, read them by
 * name, index or path, and check that wrong types and missing children throw PropertyException.
 * Later tests cover deep copies, equality and merging. Trees come from each test itself or from
 * one shared builder, so no state passes between tests.
 */
#include "Core/Property.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using Tavrin::Core::Property;
using Tavrin::Core::PropertyException;

namespace {

// Builds format, then the array $$STREAMS$$, its unnamed element 0, $$VIDEO_RESIZE$$ and
// $$RESIZE$$ with the three leaves. The set and add calls return references into the tree, so the
// leaves written through resize end up in the returned format.
Property GivenResizePreset()
{
    Property format("format");
    Property& streams = format.SetChild("$$STREAMS$$", Property("", Property::Type::Array));
    Property& video = streams.AddChild(Property());
    Property& resize = video.GetOrAddChild("$$VIDEO_RESIZE$$").GetOrAddChild("$$RESIZE$$");
    resize.SetChildT("frameSize", "custom");
    resize.SetChildT("width", 1280);
    resize.SetChildT("height", 720);
    return format;
}

}  // namespace

TEST(PropertyTest, ValuesReadBackOnlyWithTheTypeTheyWereWrittenWith)
{
    Property p("effect");
    p.SetChildT("text", std::string("caption"));
    p.SetChildT("literal", "lit");
    p.SetChildT("count", 7);
    // Signed and unsigned integers share the int64 kind, and a float is kept as a double, so both
    // are read with the wider getter.
    p.SetChildT("unsigned", 7u);
    p.SetChildT("big", std::numeric_limits<std::int64_t>::min());
    p.SetChildT("ratio", 0.25);
    p.SetChildT("single", 0.5f);
    p.SetChildT("on", true);

    EXPECT_EQ(p["text"].GetString(), "caption");
    EXPECT_EQ(p["literal"].GetString(), "lit");
    EXPECT_EQ(p["count"].GetInt64(), 7);
    EXPECT_EQ(p["unsigned"].GetInt64(), 7);
    EXPECT_EQ(p["big"].GetInt64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_DOUBLE_EQ(p["ratio"].GetDouble(), 0.25);
    EXPECT_DOUBLE_EQ(p["single"].GetDouble(), 0.5);
    EXPECT_TRUE(p["on"].GetBool());

    // There is no conversion between kinds on reading, not even from integer to double; the caller
    // has to know the type that was written.
    EXPECT_THROW(p["count"].GetString(), PropertyException);
    EXPECT_THROW(p["count"].GetDouble(), PropertyException);
    EXPECT_THROW(p["on"].GetInt64(), PropertyException);
    EXPECT_THROW(p["ratio"].GetInt64(), PropertyException);
    EXPECT_THROW(p["text"].GetBool(), PropertyException);
    EXPECT_THROW(p.GetString(), PropertyException);  // a branch has no value
    // The largest uint64 does not fit into int64. Setting it throws, where a plain cast would
    // store -1.
    EXPECT_THROW(p.SetChildT("huge", std::numeric_limits<std::uint64_t>::max()), PropertyException);
}

TEST(PropertyTest, SetChildCreatesOnceAndReplacesTheValue)
{
    Property p("watermark");
    EXPECT_FALSE(p.ChildExists("x"));
    p.SetChildT("x", 0.1);
    // Setting an existing name replaces its value, here even with one of another type, and adds no
    // second child.
    p.SetChildT("x", "now text");
    ASSERT_EQ(p.GetChildCount(), 1u);
    EXPECT_EQ(p["x"].GetString(), "now text");
    // Unlike std::map, operator[] does not create a missing entry; it throws on const and
    // non-const objects alike. FindChild is the lookup that reports absence, with a null pointer.
    EXPECT_THROW(p["y"], PropertyException);
    const Property& cp = p;
    EXPECT_THROW(cp["y"], PropertyException);
    EXPECT_EQ(cp.FindChild("y"), nullptr);
}

TEST(PropertyTest, ArraysKeepUnnamedAndRepeatedChildrenInOrder)
{
    Property history("history", Property::Type::Array);
    // An empty name is not treated as a key: each AddChildT appends, so "a" and "b" stay separate
    // at positions 0 and 1.
    history.AddChildT("", "a");
    history.AddChildT("", "b");
    Property& entry = history.AddChild(Property("", Property::Type::Array));
    entry.SetChildT("path", "/tmp");

    ASSERT_EQ(history.GetChildCount(), 3u);
    std::vector<std::string> names;
    for (const Property& child : history)
        names.push_back(child.GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(history.GetChild(1).GetString(), "b");
    EXPECT_EQ(history.GetChild(2)["path"].GetString(), "/tmp");
    EXPECT_THROW(history.GetChild(3), PropertyException);
}

TEST(PropertyTest, PathsJoinKeysAndIndexArrays)
{
    const Property format = GivenResizePreset();
    // A numeric segment picks an element of an array by position, the others pick children by
    // name. The path ends at the $$RESIZE$$ node, so adding "/width" reaches 1280.
    const std::string path = "$$STREAMS$$" + Property::SEPARATOR + "0" + Property::SEPARATOR + "$$VIDEO_RESIZE$$" +
                             Property::SEPARATOR + "$$RESIZE$$";
    ASSERT_TRUE(format.ChildExistsByPath(path));
    EXPECT_EQ(format.ChildByPath(path)["frameSize"].GetString(), "custom");
    EXPECT_EQ(format.ChildByPath(path + "/width").GetInt64(), 1280);

    // The first path fails in the middle, as the array has only element 0, the second at its last
    // segment. Both give false without throwing.
    EXPECT_FALSE(format.ChildExistsByPath("$$STREAMS$$/1/$$VIDEO_RESIZE$$"));
    EXPECT_FALSE(format.ChildExistsByPath("$$STREAMS$$/0/nothing"));
    try {
        format.ChildByPath("$$STREAMS$$/0/nothing/deeper");
        FAIL() << "no exception";
    } catch (const PropertyException& e) {
        // The message has to contain "nothing", the first segment that cannot be resolved, so that
        // a wrong path can be located.
        EXPECT_NE(std::string(e.what()).find("nothing"), std::string::npos) << e.what();
    }
}

TEST(PropertyTest, CopiesAreDeepAndEqualityCoversKindValuesAndOrder)
{
    const Property original = GivenResizePreset();
    Property copy = original;
    EXPECT_EQ(copy, original);
    // Changes a leaf far below the root of the copy. If the copy shared any node on that path, the
    // original would read 640 too.
    copy.ChildByPath("$$STREAMS$$/0/$$VIDEO_RESIZE$$/$$RESIZE$$/width").SetValue(640);
    EXPECT_NE(copy, original);
    EXPECT_EQ(original.ChildByPath("$$STREAMS$$/0/$$VIDEO_RESIZE$$/$$RESIZE$$/width").GetInt64(), 1280);

    // Both nodes are empty and have the same name; only the kind, object or array, makes them
    // differ.
    Property a("n"), b("n", Property::Type::Array);
    EXPECT_NE(a, b);
    Property i("v", 1), d("v", 1.0);
    EXPECT_NE(i, d);
}

TEST(PropertyTest, MergeAppliesOneDescriptionOntoAnother)
{
    Property base("codec");
    base.SetChildT("codecId", "h264");
    base.SetChildT("width", 1920);
    base.GetOrAddChild("fps").SetChildT("num", 25);
    base.GetOrAddChild("fps").SetChildT("den", 1);
    Property& list = base.SetChild("list", Property("", Property::Type::Array));
    list.AddChildT("", 1);
    list.AddChildT("", 2);

    Property over("other");
    over.SetChildT("width", 1280);
    over.SetChildT("height", 720);
    over.GetOrAddChild("fps").SetChildT("num", 30);
    Property& otherList = over.SetChild("list", Property("", Property::Type::Array));
    otherList.AddChildT("", 9);

    // Values of over win, and children missing in base are added: width goes from 1920 to 1280 and
    // height appears. Objects merge child by child, so fps becomes 30/1 with den kept. Arrays are
    // replaced as a whole: [1, 2] merged with [9] gives [9], not [9, 2]. The root keeps its own
    // name.
    base.Merge(over);
    EXPECT_EQ(base.GetName(), "codec");
    EXPECT_EQ(base["codecId"].GetString(), "h264");
    EXPECT_EQ(base["width"].GetInt64(), 1280);
    EXPECT_EQ(base["height"].GetInt64(), 720);
    EXPECT_EQ(base["fps"]["num"].GetInt64(), 30);
    EXPECT_EQ(base["fps"]["den"].GetInt64(), 1);
    ASSERT_EQ(base["list"].GetChildCount(), 1u);
    EXPECT_EQ(base["list"].GetChild(0).GetInt64(), 9);
}

TEST(PropertyTest, ValueAndChildrenExcludeEachOther)
{
    Property p("node");
    p.SetChildT("a", 1);
    // Setting a value drops the children, and adding a child further down drops the value, so a
    // node is never a leaf and a branch at once.
    p.SetValue("leaf");
    EXPECT_FALSE(p.HasChildren());
    EXPECT_EQ(p.GetString(), "leaf");
    p.AddChildT("b", 2);
    EXPECT_FALSE(p.HasValue());
    EXPECT_EQ(p["b"].GetInt64(), 2);
}

/*
 * Checks that an exception thrown through the macro carries its text, origin and call stack, and
 * can be caught through its base types.
 */
#include "Core/Exception.h"

#include <gtest/gtest.h>

namespace {
TAVRIN_DECLARE_EXCEPTION(SampleException, Tavrin::Exception);

// A named function of its own, because the test looks for "Fail" in the recorded function name.
void Fail() { TAVRIN_THROW(SampleException, "disk is full"); }
}  // namespace

TEST(Exception, CarriesDescriptionStackAndSourceLocation)
{
    try {
        Fail();
        FAIL() << "no exception";
    } catch (const Tavrin::Exception& e) {
        EXPECT_STREQ(e.what(), "disk is full");
        EXPECT_EQ(e.GetDescription(), "disk is full");
        EXPECT_NE(e.GetSourceFile().find("ExceptionTest.cpp"), std::string::npos);
        EXPECT_NE(e.GetFunction().find("Fail"), std::string::npos);
        EXPECT_GT(e.GetLine(), 0);
        EXPECT_FALSE(e.GetCallStack().empty());
        EXPECT_NE(boost::diagnostic_information(e).find("disk is full"), std::string::npos);
    }
}

// Built without the throwing macro, so the text must come from the constructor alone.
TEST(Exception, LeafKeepsTheDescriptionGivenToItsConstructor)
{
    const SampleException e("bad header");
    EXPECT_STREQ(e.what(), "bad header");
}

TEST(Exception, IsCaughtAsStdException)
{
    EXPECT_THROW(Fail(), std::exception);
}

/*
 * Fixes the error vocabulary of the processing code: the names of the numeric codes, the value
 * object that carries a code with its description and codec, and the base classes through which
 * exceptions can be caught. The tests need no media and no set-up, since they call the lookup, the
 * constructors and the throw macro directly.
 */
#include "Proc/ProcException.h"
#include "Proc/ProcessingError.h"

#include <gtest/gtest.h>

using namespace Tavrin;
using namespace Tavrin::Proc;

namespace {

TEST(TranscodingErrorsTest, NamesFollowTheCodes)
{
    EXPECT_EQ(TranscodingErrorName(NO_ELIGIBLE_STREAMS), "NO_ELIGIBLE_STREAMS");
    EXPECT_EQ(TranscodingErrorName(15), "UNSUPPORTED_RESOLUTION");
    EXPECT_EQ(TranscodingErrorName(CANT_OPEN_FILE), "CANT_OPEN_FILE");
    EXPECT_EQ(TranscodingErrorName(43), "INCORRECT_FILE_PATH");
    EXPECT_EQ(INCORRECT_FILE_PATH, 43);
    // Codes run from 1 to 43 without a gap; a code lacking a name would show up here, with its
    // number printed.
    for (int32_t code = 1; code <= 43; ++code)
        EXPECT_FALSE(TranscodingErrorName(code).empty()) << code;
    // The neighbours of the range, 0 and 44, and a negative code give an empty name instead of an
    // error.
    EXPECT_EQ(TranscodingErrorName(0), "");
    EXPECT_EQ(TranscodingErrorName(44), "");
    EXPECT_EQ(TranscodingErrorName(-1), "");
}

TEST(ProcessingErrorTest, DefaultIsNoErrorAndFieldsReadBack)
{
    EXPECT_EQ(ProcessingError().GetErrorCode(), 0);
    const ProcessingError e(ENCODER_NOT_EXISTS, "no encoder", "AC3");
    EXPECT_EQ(e.GetErrorCode(), ENCODER_NOT_EXISTS);
    EXPECT_EQ(e.GetErrorDescription(), "no encoder");
    EXPECT_EQ(e.GetCodecID(), "AC3");
    EXPECT_NE(e, ProcessingError());
}

TEST(ProcExceptionTest, AlgorithmFailureIsCaughtAsFilterProcessingAndHouseException)
{
    auto throwIt = [] { TAVRIN_THROW(AlgorithmException, "Executor manager not initialized."); };
    EXPECT_THROW(throwIt(), FilterException);
    EXPECT_THROW(throwIt(), ProcException);
    try {
        throwIt();
        // Reached only if nothing was thrown; without it the test would pass with no check made.
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetDescription(), "Executor manager not initialized.");
        EXPECT_FALSE(e.GetSourceFile().empty());
    }
}

TEST(ProcExceptionTest, LeavesDeriveFromProcException)
{
    EXPECT_THROW(TAVRIN_THROW(AnalyzerException, "a"), ProcException);
    EXPECT_THROW(TAVRIN_THROW(EffectException, "b"), ProcException);
    EXPECT_THROW(TAVRIN_THROW(ProcException, "Can't get watermark"), Exception);
}

}  // namespace

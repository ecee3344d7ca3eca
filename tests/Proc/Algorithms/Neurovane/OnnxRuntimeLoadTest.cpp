// The ONNX Runtime we ship against must load and answer for the C API version we use.
#include <onnxruntime_c_api.h>

#include <gtest/gtest.h>

TEST(OnnxRuntimeLoad, AnswersApiVersion10)
{
    const OrtApiBase* base = OrtGetApiBase();
    ASSERT_NE(base, nullptr);
    const OrtApi* api = base->GetApi(10);
    ASSERT_NE(api, nullptr);
    EXPECT_NE(std::string(base->GetVersionString()), "");

    OrtEnv* env = nullptr;
    OrtStatus* status = api->CreateEnv(ORT_LOGGING_LEVEL_WARNING, "load-test", &env);
    ASSERT_EQ(status, nullptr) << api->GetErrorMessage(status);
    api->ReleaseEnv(env);
}

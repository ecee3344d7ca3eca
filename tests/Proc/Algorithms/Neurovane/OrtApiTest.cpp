// Opening the runtime by its path: what a caller is told when there is none to open.
#include "Proc/Algorithms/Neurovane/OrtApi.h"
#include "Proc/ProcException.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <dlfcn.h>

#include <fstream>
#include <string>

namespace Tavrin::Proc::Onnx {
namespace {

// The C library's own file: loads, but offers no ONNX Runtime.
std::string CLibraryPath()
{
    Dl_info info{};
    // dladdr finds the loaded file that contains the address of dlopen. If it finds none, the
    // empty result stops the test at its path check.
    return dladdr(reinterpret_cast<void*>(&dlopen), &info) && info.dli_fname ? info.dli_fname : "";
}

// The path is a plain function pointer, so the rows can use lambdas without captures. It is called
// with the test's own folder, where it may first create the file.
struct UnusableRow {
    const char* name;
    std::string (*path)(const QTemporaryDir& dir);
};

class OrtApiLoad : public ::testing::TestWithParam<UnusableRow> {};

TEST_P(OrtApiLoad, FailsWithThePathAndTheCause)
{
    // Must outlive the load: the folder and the file in it are deleted with this object.
    QTemporaryDir dir;
    const std::string path = GetParam().path(dir);
    ASSERT_FALSE(path.empty());
    try {
        LoadOrtApi(path);
        FAIL() << path << " loaded";
    } catch (const AlgorithmException& e) {
        const std::string text = e.what();
        const std::string start = "Can't load ONNX Runtime from " + path + ": ";
        EXPECT_EQ(text.rfind(start, 0), 0u) << text;
        // The message must go on after the prefix. The cause is the loader's own wording, so only
        // its presence is checked.
        EXPECT_GT(text.size(), start.size()) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, OrtApiLoad,
    ::testing::Values(UnusableRow{"Missing", [](const QTemporaryDir& dir) { return dir.filePath("libonnxruntime.so.1").toStdString(); }},
                      UnusableRow{"NotALibrary",
                                 [](const QTemporaryDir& dir) {
                                     const std::string path = dir.filePath("libonnxruntime.so.1").toStdString();
                                     // The unnamed stream closes at the end of this statement, so
                                     // the text is on disk before the path is returned.
                                     std::ofstream(path) << "not the library";
                                     return path;
                                 }},
                      UnusableRow{"AnotherLibrary", [](const QTemporaryDir&) { return CLibraryPath(); }}),
    [](const ::testing::TestParamInfo<UnusableRow>& row) { return std::string(row.param.name); });

TEST(OrtApi, TheCheckedRuntimeAnswersVersion10)
{
    const std::string path = OrtLibraryPath();
    // An absolute path keeps the loader from searching its library folders for another copy.
    EXPECT_EQ(path.front(), '/');
    const OrtApi* api = LoadOrtApi(path);
    ASSERT_NE(api, nullptr);
    EnsureOrtApi();
    // The C++ wrappers must use the very table LoadOrtApi returned, so the addresses are compared.
    EXPECT_EQ(&Ort::GetApi(), api);
}

}  // namespace
}  // namespace Tavrin::Proc::Onnx

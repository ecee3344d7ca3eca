// Loading and running our super-resolution model through a model session.
#include "FrameTestUtil.h"

#include "Core/AppLocations.h"
#include "Proc/Algorithms/Neurovane/ExecutorManagerHolder.h"
#include "Proc/Algorithms/Neurovane/NeurovaneSession.h"
#include "Proc/Algorithms/Neurovane/OnnxUtils.h"
#include "Proc/Algorithms/VideoAlg/BLOBFrameFunctions.h"
#include "Proc/ProcException.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace Tavrin::Proc {
namespace {

using Type = NeuralNetworkModelInfo::ExecutorType;

std::string X2ModelPath()
{
    return (Core::AppLocations::GetLocations().GetResourcesFolder() / "neurovaneTestModel" / "ecbsr_x2_v1.0.0.onnx")
        .utf8string();
}

// The executor manager belongs to the whole process and refuses a second initialisation, so each
// test sets it up and takes it down again. A session inside a test is a local and is destroyed
// before TearDown.
class NeurovaneSessionTest : public ::testing::Test {
protected:
    void SetUp() override { Onnx::InitializeExecutorManager(); }
    void TearDown() override { Onnx::DeinitializeExecutorManager(); }

    // Leaves modelData unset, so the session has to read the model from the path.
    NeuralNetworkModelInfo Model(Type type) const
    {
        NeuralNetworkModelInfo m;
        m.modelPath = X2ModelPath();
        m.executorType = type;
        return m;
    }
};

TEST_F(NeurovaneSessionTest, CpuLoadNamesTheCpuExecutorAndASecondLoadIsRefused)
{
    NeurovaneSession session;
    // The result names the executor that really serves the session, not just the type asked for.
    EXPECT_EQ(session.LoadModel(Model(Type::CPU)), std::make_tuple(std::string("Standart CPU executor"), Type::CPU));
    EXPECT_EQ(session.InputNames(), std::vector<std::string>{"input"});
    EXPECT_EQ(session.OutputNames(), std::vector<std::string>{"output"});
    try {
        // Even the same model is refused: a session that holds one has to be replaced or moved
        // from before it can load again.
        session.LoadModel(Model(Type::CPU));
        FAIL();
    } catch (const AlgorithmException& e) {
        EXPECT_STREQ(e.what(), "Can't twice load a model.");
    }
}

TEST_F(NeurovaneSessionTest, AutoFallsBackToTheCpuWhenTheGpuExecutorCannotServe)
{
    NeurovaneSession session;
    // AUTO was asked for, but the tuple must say CPU, so a caller can tell that the fallback took
    // place.
    EXPECT_EQ(session.LoadModel(Model(Type::AUTO)), std::make_tuple(std::string("Standart CPU executor"), Type::CPU));
}

TEST_F(NeurovaneSessionTest, GpuLoadFailsWithTheCause)
{
    NeurovaneSession session;
    try {
        // An explicit GPU request does not fall back as AUTO does; it fails.
        session.LoadModel(Model(Type::GPU));
        FAIL();
    } catch (const AlgorithmException& e) {
        // rfind with position 0 tests for a prefix. The rest is the runtime's own text, which is
        // not compared.
        EXPECT_EQ(std::string(e.what()).rfind("Can't load a neural model: catched Ort::Exception: ", 0), 0u) << e.what();
    }
    // A failed load leaves the session empty: it can load again.
    EXPECT_EQ(std::get<1>(session.LoadModel(Model(Type::CPU))), Type::CPU);
}

TEST_F(NeurovaneSessionTest, ModelDataIsPreferredToThePath)
{
    std::ifstream in(X2ModelPath(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    NeuralNetworkModelInfo m = Model(Type::CPU);
    // The path leads nowhere, so the load can only succeed if the bytes in modelData are used.
    m.modelPath = "/nonexistent/model.onnx";
    m.modelData = bytes.str();
    NeurovaneSession session;
    EXPECT_EQ(std::get<0>(session.LoadModel(m)), "Standart CPU executor");

    NeurovaneSession moved;
    moved = std::move(session);
    EXPECT_EQ(moved.InputNames().size(), 1u);
    // The moved-from session is defined to be empty: it has no names and accepts a new load
    // instead of reporting a second one.
    EXPECT_TRUE(session.InputNames().empty());
    EXPECT_EQ(std::get<1>(session.LoadModel(Model(Type::CPU))), Type::CPU);
}

TEST_F(NeurovaneSessionTest, MissingModelOnCpuIsAnError)
{
    NeuralNetworkModelInfo m = Model(Type::CPU);
    m.modelPath = "/nonexistent/model.onnx";
    NeurovaneSession session;
    // With no model data and no file there is nothing to fall back on, so the error reaches the
    // caller.
    EXPECT_THROW(session.LoadModel(m), AlgorithmException);
}

TEST_F(NeurovaneSessionTest, CheckIsNotCalledForACpuLoad)
{
    NeurovaneSession session;
    int calls = 0;
    // The check would approve and count itself; the count of 0 shows that a CPU load does not ask
    // it.
    session.LoadModelWithExecutorCheck(Model(Type::CPU), [&] { return ++calls, true; });
    EXPECT_EQ(calls, 0);
}

TEST_F(NeurovaneSessionTest, RunsPositionallyAndByName)
{
    NeurovaneSession session;
    session.LoadModel(Model(Type::CPU));
    IDataVideo::SP frame =
        Testing::MakePackedFrame(2, 8, 6, 3, [](uint32_t x, uint32_t y, int i) { return uint8_t(x * 20 + y * 7 + i); });

    std::vector<Ort::Value> inputs;
    Onnx::Tensor<float> a = Onnx::MakeTensorAndBLOBFromRGB24Frame(frame);
    // Only the value moves into the list. The blob stays in a, which lives until the end of the
    // test and so outlasts the run.
    inputs.push_back(std::move(a.value));
    std::vector<Ort::Value> outputs = session.Run(inputs);
    ASSERT_EQ(outputs.size(), 1u);
    // Height comes before width: the 8 x 6 frame becomes 16 x 12, written as 12, 16.
    EXPECT_EQ(outputs[0].GetTensorTypeAndShapeInfo().GetShape(), (std::vector<int64_t>{1, 3, 12, 16}));

    Onnx::Tensor<float> b = Onnx::MakeTensorAndBLOBFromRGB24Frame(frame);
    // The list still holds the first tensor, so the model with its single input now gets two.
    inputs.push_back(std::move(b.value));
    try {
        session.Run(inputs);
        FAIL();
    } catch (const AnalyzerException& e) {
        EXPECT_STREQ(e.what(), "Too more input params for current model");
    }

    Onnx::Values named;
    Onnx::Tensor<float> c = Onnx::MakeTensorAndBLOBFromRGB24Frame(frame);
    named.Push("input", std::move(c.value));
    Onnx::Values result = session.Run(named);
    EXPECT_EQ(result.GetNames(), std::vector<std::string>{"output"});
    // Written back into a frame twice the size, the bytes are the tensor's.
    IDataVideo::SP big = DataVideoFF::Create(2, Conf::FrameInfo{16, 12, 1, 1});
    Onnx::FillFrameData(big, result.GetValue("output"));
    // Pixel (15, 11), channel 2, is the last float of the output: 2 * 192 + 11 * 16 + 15 = 575 of
    // 576. A wrong stride or plane order would show here.
    EXPECT_EQ(Testing::PixelByte(big, 15, 11, 3, 2),
              VideoAlg::FloatToByte(result.GetValue("output").GetTensorData<float>()[2 * 16 * 12 + 11 * 16 + 15]));

    Onnx::Values wrong;
    Onnx::Tensor<float> d = Onnx::MakeTensorAndBLOBFromRGB24Frame(frame);
    // The capital letter is the whole difference: input names are matched exactly, and the message
    // repeats the wrong one.
    wrong.Push("Input", std::move(d.value));
    try {
        session.Run(wrong);
        FAIL();
    } catch (const AnalyzerException& e) {
        EXPECT_STREQ(e.what(), "Invalid tensor input name: Input");
    }
}

// PyTorch's output of the x2 model at fixed positions for a generated 854 x 480 frame, written
// by tools/ecbsr/train.py when the model was made.
TEST_F(NeurovaneSessionTest, X2ModelMatchesPyTorchOnAGenerated480pFrame)
{
    NeurovaneSession session;
    session.LoadModel(Model(Type::CPU));
    // This formula has to stay the one the reference values were made with. For example x = 2, y =
    // 5, c = 1 gives 14 + 15 + 50 + 10 = 89.
    IDataVideo::SP frame = Testing::MakePackedFrame(2, 854, 480, 3, [](uint32_t x, uint32_t y, int c) {
        return uint8_t((x * 7 + y * 3 + c * 50 + (x * y) % 13) % 256);
    });
    Onnx::Tensor<float> tensor = Onnx::MakeTensorAndBLOBFromRGB24Frame(frame);
    std::vector<Ort::Value> inputs;
    inputs.push_back(std::move(tensor.value));
    std::vector<Ort::Value> outputs = session.Run(inputs);
    ASSERT_EQ(outputs[0].GetTensorTypeAndShapeInfo().GetShape(), (std::vector<int64_t>{1, 3, 960, 1708}));
    const float* out = outputs[0].GetTensorData<float>();

    std::ifstream ref(std::string(TEST_DATA_DIR) + "/ecbsr_x2_reference.txt");
    ASSERT_TRUE(ref) << TEST_DATA_DIR;
    std::string line;
    int checked = 0;
    while (std::getline(ref, line)) {
        // Blank lines and lines starting with # carry no values.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        size_t c, y, x;
        float expected;
        in >> c >> y >> x >> expected;
        // Each line gives channel, row, column and value. A plane has 960 * 1708 = 1639680 floats,
        // so channel 1 starts at that index. The tolerance allows for small float differences
        // between the two runtimes.
        EXPECT_NEAR(out[(c * 960 + y) * 1708 + x], expected, 1e-4) << c << " " << y << " " << x;
        ++checked;
    }
    // Without the count, an empty or shortened reference file would pass unnoticed.
    EXPECT_EQ(checked, 512);
}

// A process may end with std::exit (a quit from anywhere) while model sessions are loaded:
// one never destroyed, one destroyed among the statics, one that still runs after the manager
// was taken down (a conversion that outlives it). The runtime's environment must outlive the
// sessions and static destruction must not tear it down under them. Each row runs in a fresh
// process of this test program.
struct ExitRow {
    // Used as the test's name suffix, in the child's filter and as the value of the environment
    // variable, so it must be unique and made of letters and digits.
    const char* name;
    enum Holder { Leaked, Static, AfterTheManager } holder;
};

class NeurovaneSessionExit : public ::testing::TestWithParam<ExitRow> {};

// Tells a child process which row to carry out. Where it is not set, the test takes the parent's
// part and starts a child.
constexpr char kExitRowVariable[] = "TRANSVELOR_TEST_EXIT_ROW";

// Runs in the child only and never returns. The exit code carries the result: 2 if the first run
// fails, 3 if the run after the manager's shutdown fails, 0 if all went well up to std::exit.
[[noreturn]] void LoadRunAndExit(ExitRow::Holder holder)
{
    Onnx::InitializeExecutorManager();
    NeurovaneSession* session = nullptr;
    if (holder == ExitRow::Static) {
        // A local static is destroyed during std::exit. It is built after the manager was
        // initialised, which settles its place in the order of destruction.
        static NeurovaneSession held;
        session = &held;
    } else {
        session = new NeurovaneSession;  // std::exit runs no destructor of it
    }
    NeuralNetworkModelInfo model;
    model.modelPath = X2ModelPath();
    session->LoadModel(model);
    IDataVideo::SP frame =
        Testing::MakePackedFrame(2, 16, 12, 3, [](uint32_t x, uint32_t y, int i) { return uint8_t(x * 9 + y * 5 + i); });
    auto run = [&] {
        Onnx::Tensor<float> tensor = Onnx::MakeTensorAndBLOBFromRGB24Frame(frame);
        std::vector<Ort::Value> inputs;
        inputs.push_back(std::move(tensor.value));
        const std::vector<Ort::Value> outputs = session->Run(inputs);
        // Index 3 of the shape is the width: the 16 pixel wide frame must come out 32 wide.
        return outputs.size() == 1 && outputs[0].GetTensorTypeAndShapeInfo().GetShape()[3] == 32;
    };
    // _exit skips static destruction, so a failed run is reported by its code and cannot be hidden
    // by a crash on the way out.
    if (!run())
        _exit(2);
    if (holder == ExitRow::AfterTheManager) {
        // The session was loaded before this call and has to keep working after it.
        Onnx::DeinitializeExecutorManager();
        if (!run())
            _exit(3);
    }
    // std::exit, unlike _exit, runs the static destructors and exit handlers, which is what the
    // test is about.
    std::exit(0);
}

TEST_P(NeurovaneSessionExit, TheProcessEndsCleanly)
{
    const char* row = std::getenv(kExitRowVariable);
    // In the child the variable matches and the call does not return, so the child never reaches
    // the fork below and starts no further processes.
    if (row && std::string(row) == GetParam().name)
        LoadRunAndExit(GetParam().holder);

    // The leading star stands for the prefix of the instantiation, here "Ways/".
    std::string filter = std::string("--gtest_filter=*NeurovaneSessionExit.TheProcessEndsCleanly/") + GetParam().name;
    char* argv[] = {const_cast<char*>("/proc/self/exe"), filter.data(), nullptr};
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set after the fork, so the parent's environment stays as it was for the next row.
        setenv(kExitRowVariable, GetParam().name, 1);
        execv("/proc/self/exe", argv);
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A crash during static destruction appears here as a signal, even though the child asked for
    // exit code 0.
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Without the name function the rows would be called 0, 1 and 2, and the filter built from the
// row's name would select no test in the child.
INSTANTIATE_TEST_SUITE_P(Ways, NeurovaneSessionExit,
                         ::testing::Values(ExitRow{"Leaked", ExitRow::Leaked}, ExitRow{"Static", ExitRow::Static},
                                           ExitRow{"AfterTheManager", ExitRow::AfterTheManager}),
                         [](const ::testing::TestParamInfo<ExitRow>& row) { return std::string(row.param.name); });

TEST(Values, CountsMustAgreeAndNamesMatchExactly)
{
    Onnx::Values values;
    std::vector<float> data(3, 0.0f);
    // One pixel with three channels needs just these 3 floats.
    Onnx::Tensor<float> t = Onnx::MakeTensorFromRGB24Blob(1, 1, std::move(data));
    values.Push("x", std::move(t.value));
    try {
        values.GetValue("X");
        FAIL();
    } catch (const AnalyzerException& e) {
        EXPECT_STREQ(e.what(), "Invalid tensor name: X");
    }
    EXPECT_NO_THROW(values.GetValue("x"));

    std::vector<Ort::Value> two;
    // Only the values are kept and their data is never read; this part is about the counts.
    for (int i = 0; i < 2; ++i)
        two.push_back(Onnx::MakeTensorFromRGB24Blob(1, 1, std::vector<float>(3, 0.0f)).value);
    // The constructor accepts two tensors for one name. The mismatch is reported at the first
    // lookup, even for a name that exists.
    Onnx::Values uneven({"x"}, std::move(two));
    try {
        uneven.GetValue("x");
        FAIL();
    } catch (const AnalyzerException& e) {
        EXPECT_STREQ(e.what(), "Tensors count not equal names count");
    }
}

}  // namespace
}  // namespace Tavrin::Proc

/*
 * Checks which product services the QA command-line options swap out. Arguments take one path
 * throughout: the support object supplies the options, a parser reads the arguments against them,
 * and initialize takes the parser. replaceIfNeeded then gets the fixture's customization manager
 * or connection checker, and pointer comparison shows whether the same object came back or another
 * one in its place.
 */
#include "QA/QASupport/QASupport.h"

#include "App/Customization/CustomizationManager.h"
#include "App/Network/InternetConnectionChecker.h"
#include "Core/Version.h"

#include <QCommandLineParser>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Tavrin::QA {
namespace {

class QASupportTest : public ::testing::Test {
protected:
    void Parse(const QStringList& arguments)
    {
        QCommandLineParser parser;
        parser.addOptions(m_support.getCLO());
        // parse reports errors through its return value, where process would end the test program.
        // The list needs a program name in front because the parser skips its first entry.
        parser.parse(QStringList{"Transvelor"} + arguments);
        m_support.initialize(parser);
    }
    QString WriteTestFile(const QByteArray& text)
    {
        const QString path = m_dir.filePath("test.ini");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The text is flushed when f is destroyed on return, so the caller gets the path of a
        // finished file.
        f.write(text);
        return path;
    }

    QTemporaryDir m_dir;
    QASupport m_support;
    std::shared_ptr<App::ICustomizationManager> m_product =
        std::make_shared<App::CustomizationManager>(ioPath("TransvelorCustom.ini"));
    std::shared_ptr<App::IInternetConnectionChecker> m_checker = App::createInternetConnectionChecker(5000000);
};

TEST_F(QASupportTest, WithoutTestOptionsNothingIsReplaced)
{
    // Options are present here, but none that concerns the two services, so both pointers must
    // come back as they went in.
    Parse({"--statistic-dump-file", "x"});
    EXPECT_EQ(m_support.replaceIfNeeded(m_product), m_product);
    EXPECT_EQ(m_support.replaceIfNeeded(m_checker), m_checker);
}

TEST_F(QASupportTest, AnEmptyCustomizationPathWrapsNothing)
{
    Parse({"--test-customization-config", ""});
    EXPECT_EQ(m_support.replaceIfNeeded(m_product), m_product);
}

TEST_F(QASupportTest, TheTestFileOverridesOnlyTheProductVersion)
{
    Parse({"--test-customization-config", WriteTestFile("GetProductVersion=9.8.7\nProductName=Other\n")});
    const auto replaced = m_support.replaceIfNeeded(m_product);
    ASSERT_NE(replaced, m_product);
    EXPECT_EQ(replaced->GetProductVersion(), Core::Util::VersionFromString("9.8.7", "."));
    // The file also sets ProductName, yet the product's own value must come through.
    EXPECT_EQ(replaced->GetProductName(), m_product->GetProductName());
    EXPECT_EQ(replaced->GetSingleInstanceId(), m_product->GetSingleInstanceId());
}

TEST_F(QASupportTest, AnUnreadableTestFileForwardsEverything)
{
    // Nothing has written this path, so the version can only come from the wrapped product.
    Parse({"--test-customization-config", m_dir.filePath("missing.ini")});
    const auto replaced = m_support.replaceIfNeeded(m_product);
    EXPECT_EQ(replaced->GetProductVersion(), m_product->GetProductVersion());
}

TEST_F(QASupportTest, InternetDisabledGivesACheckerThatSeesNoConnection)
{
    Parse({"--test-internet-disable", "anything"});
    const auto replaced = m_support.replaceIfNeeded(m_checker);
    ASSERT_NE(replaced, m_checker);
    EXPECT_FALSE(replaced->check());
    EXPECT_FALSE(replaced->isConnected());
}

}  // namespace
}  // namespace Tavrin::QA

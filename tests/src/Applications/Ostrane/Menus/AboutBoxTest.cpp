// The about box: the product's name and version, the homepage only as an https link, and
// the licence notes the installed libraries give.
#include "src/Applications/Ostrane/AboutBoxDialog.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTextBrowser>

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/avutil.h>
}

namespace Tavrin::Test {
namespace {

// The expected FFmpeg and Qt strings are asked of the linked libraries at run time, so a library
// upgrade needs no edit here. The failing text is printed, because a mismatch is otherwise hard to
// tell from a missing note.
TEST(AboutBoxTest, NotesNameEachLibraryWithTheVersionAndLicenceItReports)
{
    AboutBoxDialog box("Transvelor", QString(), QString(), nullptr);
    auto* notes = box.findChild<QTextBrowser*>("licenceNotes");
    ASSERT_TRUE(notes);
    const QString text = notes->toPlainText();
    EXPECT_TRUE(text.contains(QString::fromUtf8(av_version_info()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(avcodec_license()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Qt %1").arg(qVersion()))) << text.toStdString();
    // ONNX Runtime is matched by pattern, so the test pins no version: two numbers joined by a
    // dot, such as 1.2, are enough.
    EXPECT_TRUE(text.contains(QRegularExpression("ONNX Runtime \\d+\\.\\d+"))) << text.toStdString();
    EXPECT_TRUE(text.contains("MIT License"));
    EXPECT_EQ(box.findChild<QLabel*>("productNameLabel")->text(), "Transvelor");
    EXPECT_TRUE(box.findChild<QLabel*>("versionLabel")->text().startsWith("Version "));
}

struct AddressCase {
    const char* name;
    const char* address;
    bool linked;
};

class AboutBoxAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(AboutBoxAddress, OnlyAnHttpsAddressBecomesALink)
{
    AboutBoxDialog box("Transvelor", QString(), GetParam().address, nullptr);
    auto* homepage = box.findChild<QLabel*>("homepageLabel");
    // The label's existence is the verdict. For a refused address the box must have no homepage
    // label at all, so an empty or unlinked label would fail too.
    EXPECT_EQ(homepage != nullptr, GetParam().linked);
    if (homepage) {
        EXPECT_TRUE(homepage->text().contains(QStringLiteral("href=\"%1\"").arg(GetParam().address)));
        EXPECT_TRUE(homepage->openExternalLinks());
    }
}

// The name field becomes the test's suffix, so it has to be unique in this list and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Addresses, AboutBoxAddress,
                         testing::Values(AddressCase{"https", "https://home.example/about", true},
                                         AddressCase{"http", "http://home.example/about", false},
                                         AddressCase{"file", "file:///etc/passwd", false},
                                         AddressCase{"script", "javascript:alert(1)", false},
                                         AddressCase{"empty", "", false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(AboutBoxTest, MarkupInTheAddressIsNotInterpreted)
{
    // The quote and bracket after a= would end an href attribute if copied as they are, and the b
    // tag would then be read as markup. The raw tag must therefore not survive in the finished
    // link.
    const QString link = AboutBoxDialog::LinkFor("https://home.example/?a=\"><b>x</b>");
    EXPECT_FALSE(link.contains("<b>")) << link.toStdString();
}

}  // namespace
}  // namespace Tavrin::Test

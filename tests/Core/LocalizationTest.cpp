/*
 * Exercises text lookup by domain, first through a table of built-in English texts, then with a Qt
 * translator plugged into the process-wide LocalizationManager. The table also fixes the fallback:
 * a key without an entry comes back as itself, while "und" gives an empty text. The second test
 * changes shared state, the application's translators and the manager's callback, and takes both
 * back at its end.
 */
#include "CoreManager/CoreManager.h"
#include "Core/DomainLocalizationManager.h"
#include "Core/LocalizationManager.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace Tavrin::Core {
namespace {

struct TextRow {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::string domain;
    std::string key;
    std::string text;
};

class BuiltInTextTest : public testing::TestWithParam<TextRow> {};

TEST_P(BuiltInTextTest, EnglishTextOfAKey)
{
    EXPECT_EQ(GetLocalizationManagerForDomain(GetParam().domain).Translate(GetParam().key), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BuiltInTextTest,
    testing::Values(TextRow{"H264", CoreManager::MESSAGE_DOMAIN, "h264", "H.264"},
                    TextRow{"Hevc", CoreManager::MESSAGE_DOMAIN, "hevc", "H.265"},
                    TextRow{"Group", CoreManager::MESSAGE_DOMAIN, "GROUP_ALL_AUDIO", "All audio files"},
                    TextRow{"UnknownCodecIsItself", CoreManager::MESSAGE_DOMAIN, "zzcodec", "zzcodec"},
                    TextRow{"LayoutKeepsItsName", CoreManager::MESSAGE_DOMAIN, "5.1(side)", "5.1(side)"},
                    TextRow{"ThreeLetterLanguage", LocalizationManager::LANGUAGES_DOMAIN, "ger", "German"},
                    TextRow{"TwoLetterLanguage", LocalizationManager::LANGUAGES_DOMAIN, "fr", "French"},
                    TextRow{"UndeterminedLanguage", LocalizationManager::LANGUAGES_DOMAIN, "und", ""},
                    TextRow{"UnknownLanguageIsItself", LocalizationManager::LANGUAGES_DOMAIN, "xqz", "xqz"},
                    TextRow{"OtherDomainIsTheKey", "presets", "h264", "h264"}),
    [](const auto& row) { return std::string(row.param.name); });

// A Qt translation of the core's context.
class GermanCoreTexts : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    // The source text is the built-in English text, not the key: GROUP_ALL_AUDIO is first resolved
    // to "All audio files", which matches here. For other texts the null QString makes Qt fall
    // back to the source text, which is how "H.265" survives.
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (QByteArray(context) == "core" && QByteArray(sourceText) == "All audio files")
            return QStringLiteral("Alle Audiodateien");
        return {};
    }
};

TEST(LocalizationTest, AQtTranslationOverridesTheBuiltInTextOfItsDomains)
{
    GermanCoreTexts german;
    QCoreApplication::installTranslator(&german);
    LocalizationManager::Instance().SetTranslator(
        [](const std::string& text, const std::string& domain) {
            return QCoreApplication::translate(domain.c_str(), text.c_str()).toUtf8().toStdString();
        },
        {CoreManager::MESSAGE_DOMAIN});
    const auto core = GetLocalizationManagerForDomain(CoreManager::MESSAGE_DOMAIN);
    EXPECT_EQ(core.Translate("GROUP_ALL_AUDIO"), "Alle Audiodateien");
    EXPECT_EQ(core.Translate("hevc"), "H.265");  // no translation: the English text stays

    // An empty function switches the override off. The German translator is still installed in Qt
    // at this point, so the English text below shows that the reset alone is enough, and that an
    // object obtained earlier follows the change.
    LocalizationManager::Instance().SetTranslator({}, {CoreManager::MESSAGE_DOMAIN});
    EXPECT_EQ(core.Translate("GROUP_ALL_AUDIO"), "All audio files");
    QCoreApplication::removeTranslator(&german);
}

}  // namespace
}  // namespace Tavrin::Core

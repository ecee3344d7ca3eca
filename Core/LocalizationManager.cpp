/*
 * Turns a key and a domain into display text in two steps: BuiltInText finds the English text,
 * then the translator installed for that domain, if there is one, gets that text. The installed
 * translators are the shared state; they live in the single LocalizationManager, and its mutex
 * guards them. A DomainLocalizationManager holds only a domain name and forwards to that instance
 * on each call, so a translator installed later also affects objects made earlier.
 */
#include "Core/LocalizationManager.h"

#include "Core/DomainLocalizationManager.h"
#include "Core/Languages.h"

#include <QLocale>
#include <QString>

#include <map>
#include <mutex>
#include <utility>

namespace Tavrin::Core {

namespace {

// The core's domain: codec ids, format groups and resize modes. Channel layouts keep
// their own names unless a translation gives another.
const std::map<std::string, std::string>& CoreTexts()
{
    // Built on the first call, so it is ready even for code that runs during start-up. Texts are
    // not unique ("pcm_s16le" and "pcm_s16be" both give "PCM"), so a text cannot be turned back
    // into its key.
    static const std::map<std::string, std::string> texts{
        {"h264", "H.264"}, {"hevc", "H.265"}, {"mpeg4", "MPEG-4"}, {"mpeg2video", "MPEG-2"},
        {"mpeg1video", "MPEG-1"}, {"vp8", "VP8"}, {"vp9", "VP9"}, {"av1", "AV1"}, {"aac", "AAC"},
        {"mp3", "MP3"}, {"mp2", "MP2"}, {"ac3", "AC-3"}, {"eac3", "E-AC-3"}, {"vorbis", "Vorbis"},
        {"opus", "Opus"}, {"flac", "FLAC"}, {"alac", "ALAC"}, {"pcm_s16le", "PCM"}, {"pcm_s16be", "PCM"},
        {"mjpeg", "JPEG"}, {"png", "PNG"}, {"gif", "GIF"}, {"prores", "ProRes"}, {"theora", "Theora"},
        {"wmav1", "WMA"}, {"wmav2", "WMA"}, {"wmapro", "WMA Pro"}, {"wmalossless", "WMA Lossless"},
        {"wmavoice", "WMA Voice"}, {"subrip", "SubRip"}, {"ass", "ASS"},
        {"GROUP_ALL_VIDEO", "All video files"}, {"GROUP_ALL_AUDIO", "All audio files"},
        {"GROUP_ALL_IMAGES", "All image files"},
        {"original", "Original"}, {"custom", "Custom"}};
    return texts;
}

// QLocale knows two-letter codes; media files mostly carry three-letter ones.
std::string LanguageText(const std::string& code)
{
    if (code.empty() || code == "und")
        return {};
    // Languages with two ISO 639-2 codes are listed under both: "ger" and "deu" lead to "de".
    static const std::map<std::string, const char*> threeLetter{
        {"eng", "en"}, {"ger", "de"}, {"deu", "de"}, {"fre", "fr"}, {"fra", "fr"}, {"spa", "es"}, {"ita", "it"},
        {"por", "pt"}, {"rus", "ru"}, {"jpn", "ja"}, {"chi", "zh"}, {"zho", "zh"}, {"kor", "ko"}, {"ara", "ar"},
        {"hin", "hi"}, {"dut", "nl"}, {"nld", "nl"}, {"swe", "sv"}, {"nor", "nb"}, {"nob", "nb"}, {"dan", "da"},
        {"fin", "fi"}, {"pol", "pl"}, {"tur", "tr"}, {"ukr", "uk"}, {"cze", "cs"}, {"ces", "cs"}, {"gre", "el"},
        {"ell", "el"}, {"heb", "he"}, {"hun", "hu"}, {"rum", "ro"}, {"ron", "ro"}, {"tha", "th"}, {"vie", "vi"},
        {"ind", "id"}, {"per", "fa"}, {"fas", "fa"}, {"bul", "bg"}, {"hrv", "hr"}, {"srp", "sr"}, {"slo", "sk"},
        {"slk", "sk"}, {"slv", "sl"}, {"cat", "ca"}, {"est", "et"}, {"lav", "lv"}, {"lit", "lt"}, {"may", "ms"},
        {"msa", "ms"}, {"ice", "is"}, {"isl", "is"}};
    const auto it = threeLetter.find(code);
    // A code outside the table goes to QLocale as it is, which serves two-letter codes such as
    // "fr".
    const QString name = it != threeLetter.end() ? QString::fromLatin1(it->second) : QString::fromStdString(code);
    const QLocale locale(name);
    // QLocale falls back to the C locale for a name it does not know; showing the code itself is
    // more use than "C".
    if (locale.language() == QLocale::C)
        return code;
    return QLocale::languageToString(locale.language()).toStdString();
}

std::string BuiltInText(const std::string& key, const std::string& domain)
{
    if (domain == LocalizationManager::LANGUAGES_DOMAIN)
        return LanguageText(key);
    if (domain == "core") {
        const auto it = CoreTexts().find(key);
        if (it != CoreTexts().end())
            return it->second;
        // Interface locales by their own names, for the language choosers.
        const auto locale = g_localeTranslations.find(key);
        // The table also holds subtitle codes, and the underscore keeps them out: in this domain
        // "de_DE" gives "Deutsch", while "ger" comes back as "ger".
        if (locale != g_localeTranslations.end() && key.find('_') != std::string::npos)
            return locale->second;
    }
    return key;
}

}  // namespace

struct LocalizationManager::Impl {
    // Translate is const and reaches Impl through a const pointer, so the mutex must be mutable to
    // be locked there.
    mutable std::mutex mutex;
    std::map<std::string, Translator> translators;
};

LocalizationManager& LocalizationManager::Instance()
{
    static LocalizationManager instance;
    return instance;
}

LocalizationManager::LocalizationManager() : m_impl(std::make_unique<Impl>()) {}

// Defined here because deleting Impl needs its full definition, which the header lacks.
LocalizationManager::~LocalizationManager() = default;

void LocalizationManager::SetTranslator(Translator translator, const std::vector<std::string>& domains)
{
    // Held over the whole loop, so no other thread sees only some of the domains switched.
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    for (const std::string& domain : domains) {
        if (translator)
            m_impl->translators[domain] = translator;
        else
            m_impl->translators.erase(domain);
    }
}

std::string LocalizationManager::Translate(const std::string& key, const std::string& domain) const
{
    const std::string english = BuiltInText(key, domain);
    // The translator is copied under the lock and called after it is released. A translator that
    // calls Translate itself would otherwise block on this mutex. It also means a replaced
    // translator may still be running when SetTranslator returns.
    Translator translator;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        const auto it = m_impl->translators.find(domain);
        if (it != m_impl->translators.end())
            translator = it->second;
    }
    // An empty text, as for the language "und", has nothing to translate and does not reach the
    // translator.
    if (!translator || english.empty())
        return english;
    // The translator receives the English text, not the key: for "GROUP_ALL_VIDEO" it sees "All
    // video files".
    return translator(english, domain);
}

DomainLocalizationManager::DomainLocalizationManager(std::string domain) : m_domain(std::move(domain)) {}

std::string DomainLocalizationManager::Translate(const std::string& key) const
{
    return LocalizationManager::Instance().Translate(key, m_domain);
}

DomainLocalizationManager GetLocalizationManagerForDomain(const std::string& domain)
{
    return DomainLocalizationManager(domain);
}

}  // namespace Tavrin::Core

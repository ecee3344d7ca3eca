/*
 * Supplies the identifiers as named constants, so that other code need not spell them out, and the
 * table that turns one into a name. A new interface locale needs three entries: its constant, its
 * place in g_interfaceLocales and its row in g_localeTranslations. The constants must stay above
 * the table, because its first keys are copied from them at start-up and variables are initialized
 * in the order they are defined. The core domain of LocalizationManager reads the same table and
 * tells interface locales from subtitle codes by the underscore, so a new locale identifier must
 * contain one.
 */
#pragma once
// The language vocabulary: interface locales (language_country) and subtitle languages
// (ISO 639-2 bibliographic codes), and one table from identifier to display name. Interface
// locales are named in their own language, subtitle languages in English; "und" is a key
// with an empty name. Look names up with find: a missing identifier has no name.
#include <map>
#include <string>

namespace Tavrin::Core {

inline const std::string LANGUAGE_EN_US = "en_US";
inline const std::string LANGUAGE_RU_RU = "ru_RU";
inline const std::string LANGUAGE_DE_DE = "de_DE";
inline const std::string LANGUAGE_FR_FR = "fr_FR";
inline const std::string LANGUAGE_ES_ES = "es_ES";
inline const std::string LANGUAGE_IT_IT = "it_IT";
inline const std::string LANGUAGE_JA_JP = "ja_JP";
inline const std::string LANGUAGE_NL_NL = "nl_NL";
inline const std::string LANGUAGE_PL_PL = "pl_PL";
// Lookups need the whole identifier: neither "pt" nor "pt_PT" is a key of the table.
inline const std::string LANGUAGE_PT_BR = "pt_BR";
inline const std::string LANGUAGE_TR_TR = "tr_TR";
inline const std::string LANGUAGE_ZH_CN = "zh_CN";
inline const std::string LANGUAGE_KO_KR = "ko_KR";
// Differs from zh_CN only in the country part, yet the table names another script for it, so code
// that compares just the first two letters would mix them up.
inline const std::string LANGUAGE_ZH_TW = "zh_TW";

// The subtitle languages do not pair up with the interface locales: Ukrainian has only a subtitle
// code here, Korean only a locale. The table repeats these codes as literals, so a changed
// constant needs the same change there.
inline const std::string LANGUAGE_SUBTITLE_ARABIC = "ara";
inline const std::string LANGUAGE_SUBTITLE_BELARUSIAN = "bel";
inline const std::string LANGUAGE_SUBTITLE_CATALAN = "cat";
// Chinese, Dutch, French and German also have a second ISO 639-2 code (zho, nld, fra, deu). Those
// are not keys here, so a file tagged "deu" finds no name in this table.
inline const std::string LANGUAGE_SUBTITLE_CHINESE = "chi";
inline const std::string LANGUAGE_SUBTITLE_DANISH = "dan";
inline const std::string LANGUAGE_SUBTITLE_DUTCH = "dut";
inline const std::string LANGUAGE_SUBTITLE_ENGLISH = "eng";
inline const std::string LANGUAGE_SUBTITLE_FINNISH = "fin";
inline const std::string LANGUAGE_SUBTITLE_FRENCH = "fre";
inline const std::string LANGUAGE_SUBTITLE_GERMAN = "ger";
inline const std::string LANGUAGE_SUBTITLE_HEBREW = "heb";
inline const std::string LANGUAGE_SUBTITLE_HINDI = "hin";
inline const std::string LANGUAGE_SUBTITLE_HUNGARIAN = "hun";
inline const std::string LANGUAGE_SUBTITLE_ITALIAN = "ita";
inline const std::string LANGUAGE_SUBTITLE_JAPANESE = "jpn";
// Norwegian is listed by its two written forms; the general code "nor" is not a key.
inline const std::string LANGUAGE_SUBTITLE_NORWEGIAN_NYNORSK = "nno";
inline const std::string LANGUAGE_SUBTITLE_NORWEGIAN_BOKMAL = "nob";
inline const std::string LANGUAGE_SUBTITLE_POLISH = "pol";
inline const std::string LANGUAGE_SUBTITLE_PORTUGUESE = "por";
inline const std::string LANGUAGE_SUBTITLE_RUSSIAN = "rus";
inline const std::string LANGUAGE_SUBTITLE_SLOVENIAN = "slv";
inline const std::string LANGUAGE_SUBTITLE_SPANISH = "spa";
inline const std::string LANGUAGE_SUBTITLE_SWEDISH = "swe";
inline const std::string LANGUAGE_SUBTITLE_TURKISH = "tur";
inline const std::string LANGUAGE_SUBTITLE_UKRAINIAN = "ukr";

// The interface locales, in the order the program offers them.
inline const std::string* const g_interfaceLocales[] = {
    &LANGUAGE_EN_US, &LANGUAGE_RU_RU, &LANGUAGE_DE_DE, &LANGUAGE_FR_FR, &LANGUAGE_ES_ES,
    &LANGUAGE_IT_IT, &LANGUAGE_JA_JP, &LANGUAGE_NL_NL, &LANGUAGE_PL_PL, &LANGUAGE_PT_BR,
    &LANGUAGE_TR_TR, &LANGUAGE_ZH_CN, &LANGUAGE_KO_KR, &LANGUAGE_ZH_TW};

// The map is const, so operator[] does not compile on it, and at() throws for a missing
// identifier.
inline const std::map<std::string, std::string> g_localeTranslations{
    {LANGUAGE_EN_US, "English"},
    {LANGUAGE_RU_RU, "Русский"},
    {LANGUAGE_DE_DE, "Deutsch"},
    {LANGUAGE_FR_FR, "Français"},
    {LANGUAGE_ES_ES, "Español"},
    {LANGUAGE_IT_IT, "Italiano"},
    {LANGUAGE_JA_JP, "日本語"},
    {LANGUAGE_NL_NL, "Nederlands"},
    {LANGUAGE_PL_PL, "Polski"},
    {LANGUAGE_PT_BR, "Português Brasileiro"},
    {LANGUAGE_TR_TR, "Türkçe"},
    {LANGUAGE_ZH_CN, "简体中文"},
    {LANGUAGE_KO_KR, "한국어"},
    {LANGUAGE_ZH_TW, "繁體中文"},
    {"ara", "Arabic"},
    {"bel", "Belarusian"},
    {"cat", "Catalan"},
    {"chi", "Chinese"},
    {"dan", "Danish"},
    {"dut", "Dutch"},
    {"eng", "English"},
    {"fin", "Finnish"},
    {"fre", "French"},
    {"ger", "German"},
    {"heb", "Hebrew"},
    {"hin", "Hindi"},
    {"hun", "Hungarian"},
    {"ita", "Italian"},
    {"jpn", "Japanese"},
    {"nno", "Norwegian Nynorsk"},
    {"nob", "Norwegian Bokmål"},
    {"pol", "Polish"},
    {"por", "Portuguese"},
    {"rus", "Russian"},
    {"slv", "Slovenian"},
    {"spa", "Spanish"},
    {"swe", "Swedish"},
    {"tur", "Turkish"},
    {"ukr", "Ukrainian"},
    {"und", ""}};

}  // namespace Tavrin::Core

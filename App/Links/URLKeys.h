/*
 * Defines the link keys and builds a map from each key to its own spelling, which is the name
 * looked up in the configuration. The enumerators and the table in MakeUrlKeysMap must be kept in
 * step, since the compiler does not compare them. The map is filled during static initialization
 * and is constant afterwards.
 */
#pragma once
// Link keys and the names under which the links configuration keeps their addresses.
// Internal linkage on purpose: every translation unit holds its own copy; compare
// names by text.
#include <map>
#include <string>

namespace Tavrin {

// Every value is written out, so adding or removing a key does not renumber the others. The enum
// is unscoped: its names land directly in namespace Tavrin, and a key converts to int implicitly
// but not the other way round.
enum URLKeys : int {
    // Values start at 3, so a zero-initialized URLKeys matches no entry and resolves to an empty
    // address.
    FEEDBACK_URL_POST = 3,
    FEEDBACK_URL_GET = 4,
    NPS_URL_POST = 5,
    OFFERPAGE_URL_menu = 6,
    MULTIPLE_AUDIO_MORE_URL_other = 7,
    // The numbering has gaps, here from 7 to 19, so don't loop over the range as if each number
    // were a key; iterate over the map instead.
    COLLECT_EMAIL_URL = 19,
    REVIEW_FOR_APPSTORE_URL = 21,
    SPARKLE_APPCAST_URL = 22,
    DEVICE_DETECT_MORE_URL = 23,
    UPLOAD_ITUNES_URL_other = 29,
    DRIVER_UPDATE_GUIDE_URL_other = 30,
    ACTIVATE_PATENT_URL = 31,
    FAQ_URL_erroropengl = 32,
    FORUM_URL_socialtab = 33,
    FORUM_URL_menu = 34,
    INSTAGRAM_URL_socialtab = 35,
    INSTAGRAM_URL_menu = 36,
    FACEBOOK_URL_socialtab = 37,
    FACEBOOK_URL_menu = 38,
    ODNOKLASSNIKI_URL_socialtab = 39,
    ODNOKLASSNIKI_URL_menu = 40,
    GOOGLE_PLUS_URL_socialtab = 41,
    GOOGLE_PLUS_URL_menu = 42,
    VKONTAKTE_URL_socialtab = 43,
    VKONTAKTE_URL_menu = 44,
    YOU_TUBE_URL_socialtab = 45,
    YOU_TUBE_URL_menu = 46,
    LOSSLESS_ENCODING_MORE_URL_settings = 47,
    FAQ_URL_menu = 48,
    FAQ_URL_menuabout = 49,
    FAQ_URL_erroroffline = 51,
    // There is no fallback between related names: FAQ_URL_menu is looked up under its full name
    // and does not fall back to FAQ_URL.
    FAQ_URL = 52,
    HOMEPAGE_URL_menu = 62,
    HOMEPAGE_URL_menuabout = 63,
    HOMEPAGE_URL_socialtab = 64,
    HOMEPAGE_URL = 65,
    DOWNLOAD_URL_checkupdatest = 66,
    HELP_URL_menu = 68,
    LIVECHAT_URL_menu = 69,
    LIVECHAT_URL_other = 70,
    // Not every name contains URL, so that text cannot be used to recognise a link name.
    BAD_CODECS_PAGE_other = 75,
    CONTACT_SUPPORT_menu = 78,
    GET_MORE_SOFTWARE_URL_menu = 79,
    CUSTOM_ABOUT_URL = 80,
    CUSTOM_ABOUT_CAPTION_URL = 81,
    THANK_FOR_INSTALL_URL = 82,
    THANK_FOR_REINSTALL_URL = 83,
    ALL_PATENTS_URL = 84,
    PRIVACY_POLICY_URL = 85,
    WEB_REGISTRY_HOST_URL = 86,
    NAGS_DYNAMIC_CONFIG_URL = 87,
    WHAT_IS_PLATFORM_URL = 88,
    DOWNLOAD_PLATFORM_URL_widgetlk = 89,
    GET_MORE_EFFECTS_URL_effects = 90,
    CHECK_FOR_UPDATES_URL = 92,
    // A new key also needs a line in the table below. Without it the code still compiles, but the
    // key resolves to an empty address.
    CHANGELOG_URL = 93,
};

namespace Detail {
// The # operator turns the enumerator's spelling into the text, so FAQ_URL yields the pair (52,
// "FAQ_URL"). Renaming an enumerator therefore also changes the name its address must have in the
// configuration, letter case included.
#define TAVRIN_URL_KEY(name) std::pair<const URLKeys, std::string>(name, #name)
inline std::map<URLKeys, std::string> MakeUrlKeysMap()
{
    // Entries stand in ascending key order, which the hinted insertion below profits from.
    const std::pair<const URLKeys, std::string> table[] = {
        TAVRIN_URL_KEY(FEEDBACK_URL_POST), TAVRIN_URL_KEY(FEEDBACK_URL_GET), TAVRIN_URL_KEY(NPS_URL_POST),
        TAVRIN_URL_KEY(OFFERPAGE_URL_menu), TAVRIN_URL_KEY(MULTIPLE_AUDIO_MORE_URL_other),
        TAVRIN_URL_KEY(COLLECT_EMAIL_URL), TAVRIN_URL_KEY(REVIEW_FOR_APPSTORE_URL), TAVRIN_URL_KEY(SPARKLE_APPCAST_URL),
        TAVRIN_URL_KEY(DEVICE_DETECT_MORE_URL), TAVRIN_URL_KEY(UPLOAD_ITUNES_URL_other),
        TAVRIN_URL_KEY(DRIVER_UPDATE_GUIDE_URL_other), TAVRIN_URL_KEY(ACTIVATE_PATENT_URL),
        TAVRIN_URL_KEY(FAQ_URL_erroropengl), TAVRIN_URL_KEY(FORUM_URL_socialtab), TAVRIN_URL_KEY(FORUM_URL_menu),
        TAVRIN_URL_KEY(INSTAGRAM_URL_socialtab), TAVRIN_URL_KEY(INSTAGRAM_URL_menu),
        TAVRIN_URL_KEY(FACEBOOK_URL_socialtab), TAVRIN_URL_KEY(FACEBOOK_URL_menu),
        TAVRIN_URL_KEY(ODNOKLASSNIKI_URL_socialtab), TAVRIN_URL_KEY(ODNOKLASSNIKI_URL_menu),
        TAVRIN_URL_KEY(GOOGLE_PLUS_URL_socialtab), TAVRIN_URL_KEY(GOOGLE_PLUS_URL_menu),
        TAVRIN_URL_KEY(VKONTAKTE_URL_socialtab), TAVRIN_URL_KEY(VKONTAKTE_URL_menu),
        TAVRIN_URL_KEY(YOU_TUBE_URL_socialtab), TAVRIN_URL_KEY(YOU_TUBE_URL_menu),
        TAVRIN_URL_KEY(LOSSLESS_ENCODING_MORE_URL_settings), TAVRIN_URL_KEY(FAQ_URL_menu),
        TAVRIN_URL_KEY(FAQ_URL_menuabout), TAVRIN_URL_KEY(FAQ_URL_erroroffline), TAVRIN_URL_KEY(FAQ_URL),
        TAVRIN_URL_KEY(HOMEPAGE_URL_menu), TAVRIN_URL_KEY(HOMEPAGE_URL_menuabout), TAVRIN_URL_KEY(HOMEPAGE_URL_socialtab),
        TAVRIN_URL_KEY(HOMEPAGE_URL), TAVRIN_URL_KEY(DOWNLOAD_URL_checkupdatest), TAVRIN_URL_KEY(HELP_URL_menu),
        TAVRIN_URL_KEY(LIVECHAT_URL_menu), TAVRIN_URL_KEY(LIVECHAT_URL_other), TAVRIN_URL_KEY(BAD_CODECS_PAGE_other),
        TAVRIN_URL_KEY(CONTACT_SUPPORT_menu), TAVRIN_URL_KEY(GET_MORE_SOFTWARE_URL_menu),
        TAVRIN_URL_KEY(CUSTOM_ABOUT_URL), TAVRIN_URL_KEY(CUSTOM_ABOUT_CAPTION_URL),
        TAVRIN_URL_KEY(THANK_FOR_INSTALL_URL), TAVRIN_URL_KEY(THANK_FOR_REINSTALL_URL),
        TAVRIN_URL_KEY(ALL_PATENTS_URL), TAVRIN_URL_KEY(PRIVACY_POLICY_URL), TAVRIN_URL_KEY(WEB_REGISTRY_HOST_URL),
        TAVRIN_URL_KEY(NAGS_DYNAMIC_CONFIG_URL), TAVRIN_URL_KEY(WHAT_IS_PLATFORM_URL),
        TAVRIN_URL_KEY(DOWNLOAD_PLATFORM_URL_widgetlk), TAVRIN_URL_KEY(GET_MORE_EFFECTS_URL_effects),
        TAVRIN_URL_KEY(CHECK_FOR_UPDATES_URL), TAVRIN_URL_KEY(CHANGELOG_URL),
    };
    std::map<URLKeys, std::string> map;
    // The end() hint makes each insertion constant time while keys ascend. An entry out of order
    // would still land in the right place, only more slowly; a repeated key would be ignored,
    // keeping the first.
    for (const auto& entry : table)
        map.insert(map.end(), entry);
    return map;
}
#undef TAVRIN_URL_KEY
}  // namespace Detail

// Built at run time before main in each translation unit that includes this header. A static
// object in another unit must not rely on this copy being ready during its own construction.
static const std::map<URLKeys, std::string> g_UrlKeysMap = Detail::MakeUrlKeysMap();

}  // namespace Tavrin

// The names of the settings files' type come from the package's MIME type, compiled in.
#include "core/program/SettingsFileType.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillarc {
namespace {

// A name counts when its comment element is closed and carries the exact attribute xml:lang. Text
// inside XML comments, elements whose names merely begin with "comment" and everything after the
// first type are passed over, and malformed input gives an empty list instead of an error.
TEST(SettingsFileType, NamesAreTheTranslatedCommentsOfTheFirstType) {
    struct Case {
        const char* name;
        std::string package;
        std::vector<TranslatedName> names;
    };
    // The named entities are resolved, but a numeric one stays as written: "Param&#232;tres" comes
    // out unchanged.
    const Case cases[] = {
        {"untranslated comment left out",
         "<mime-type type=\"a/b\">\n  <comment>Settings</comment>\n  <comment "
         "xml:lang=\"de\">Einstellungen</comment>",
         {{"de", "Einstellungen"}}},
        {"entities undone, both quotes, blanks around the equals sign",
         "<comment xml:lang='fr'>Param&#232;tres &amp; &lt;r&gt; &quot;q&quot; &apos;s&apos;</comment>"
         "<comment\n  xml:lang = \"zh_CN\" >Quillarc 设置</comment>",
         {{"fr", "Param&#232;tres & <r> \"q\" 's'"}, {"zh_CN", "Quillarc 设置"}}},
        {"XML comments and other elements passed over",
         "<!-- <comment xml:lang=\"xx\">no</comment> --><comments xml:lang=\"yy\">no</comments>"
         "<generic-icon name=\"x\"/><comment xml:lang=\"pl\">Ustawienia</comment>",
         {{"pl", "Ustawienia"}}},
        {"only the first type",
         "<mime-type type=\"a/b\"><comment xml:lang=\"ru\">Один</comment></mime-type>"
         "<mime-type type=\"c/d\"><comment xml:lang=\"ru\">Другой</comment></mime-type>",
         {{"ru", "Один"}}},
        {"another attribute ending in the name", "<comment x-xml:lang=\"es\">no</comment>", {}},
        {"unfinished", "<comment xml:lang=\"es\">Configuración", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole lists are compared, so a surplus name or a different order fails too.
        EXPECT_EQ(translatedComments(c.package), c.names);
    }
}

// English is absent from the expected list, as its name is the comment without a language.
TEST(SettingsFileType, ThePackageNamesTheTypeInEveryOtherLanguageOfTheProgram) {
    const std::vector<TranslatedName> names = settingsFileTypeNames();
    std::vector<std::string> locales;
    for (const TranslatedName& name : names) {
        EXPECT_FALSE(name.text.empty()) << name.locale;
        locales.push_back(name.locale);
    }
    // The order counts, and Chinese is expected with an underscore.
    EXPECT_EQ(locales, (std::vector<std::string>{"de", "es", "fr", "pl", "ru", "zh_CN"}));
}

} // namespace
} // namespace quillarc

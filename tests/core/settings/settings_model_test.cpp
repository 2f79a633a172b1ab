/*
 * Checks how a SettingsModel declares, stores, saves, loads and resets its items, comparing its
 * state with the notifications it raised. Tests on the fixture start from one tab with nine items
 * and address them by number, 0 to 8, so the table in the first test is the key to the later ones.
 * Tests that need other item kinds or starting values build their own model with a
 * RecordingNotifications. Load tests write a document under root_ and read it back. Notifications
 * pile up until takeEvents() hands them over, so a test drains those of its setup before checking
 * the step that matters.
 */
#include "core/text/TextFiles.h"
#include "tests/core/settings/SettingsFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quillarc::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using SettingsModelTest = SettingsFixture;

TEST_F(SettingsModelTest, DeclaringBuildsTheProgramTabAndItems) {
    // An assertion rather than an expectation, because the next line indexes the first tab and
    // needs it to exist.
    ASSERT_EQ(model.CustomTabCount(), 1);
    const SettingsTab& tab = model.tabs()[0];
    EXPECT_EQ(tab.captionId, 14);
    EXPECT_EQ(tab.menuCaptionId, 14);
    EXPECT_FALSE(tab.separatorAfter);
    EXPECT_EQ(tab.name, "general");

    struct Expected {
        int captionId;
        int kind;
        bool persisted;
        int width;
        const char* key;
        const char* text;
        std::int32_t value;
    };
    // The row position is the item number. The value column is the integer reading of the text:
    // "0123456789" drops its leading zero and becomes 123456789, which still fits 32 bits, while
    // the letters and special characters are no number and give 0. Items 0 and 5 are headings,
    // which are not persisted and have neither key nor text.
    const Expected expected[] = {
        {348, kItemHeading, false, 0, "", "", 0},
        {349, kItemInput, true, -1, "letters_uppercase", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0},
        {350, kItemInput, true, -1, "letters_lowercase", "abcdefghijklmnopqrstuvwxyz", 0},
        {311, kItemInput, true, -1, "digits", "0123456789", 123456789},
        {351, kItemInput, true, -1, "specialcharacters", "!?.:,_(){}[]/\\%@#$~-+", 0},
        {19, kItemHeading, false, 0, "", "", 0},
        {765, kItemCheckBox, true, 0, "atleastoneofeachcharacterclass", "1", 1},
        {766, kItemCheckBox, true, 0, "createnewpasswordforclipboard", "0", 0},
        {767, kItemCheckBox, true, 0, "savecreatedpasswordsinhistory", "1", 1},
    };
    // Stops the test on a different count, since the loop indexes items() by the table's length.
    ASSERT_EQ(model.items().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const SettingsItem& item = model.items()[i];
        const Expected& want = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(item.tab, 0);
        EXPECT_EQ(item.number, static_cast<int>(i));
        EXPECT_EQ(item.captionId, want.captionId);
        EXPECT_EQ(item.kind, want.kind);
        EXPECT_EQ(item.persisted, want.persisted);
        EXPECT_EQ(item.width, want.width);
        EXPECT_EQ(item.key, want.key);
        EXPECT_EQ(item.valueText, want.text);
        // Right after declaring, the current and default columns must agree, so one expected value
        // serves both.
        EXPECT_EQ(item.defaultText, want.text);
        EXPECT_EQ(item.value, want.value);
        EXPECT_EQ(item.defaultValue, want.value);
    }
}

// This model is built without the fixture, so tab and item numbers both start at 0. Item numbers
// run on across labels, check boxes and inputs, because the Add calls append to one shared list
// and return the position.
TEST(SettingsDeclaring, FlagsChooseTheKindAndDefaultsTakeTheIntegerReading) {
    RecordingNotifications notify;
    SettingsModel model(notify);
    const int tab = model.AddTab(20, "extra");
    EXPECT_EQ(model.AddLabel(tab, 21, false, true, 8, 120), 0);
    // The first flag selects the kind, here a radio button instead of a check box. The flag after
    // the key is the initial check, so false is stored as the text "0".
    EXPECT_EQ(model.AddCheckBox(tab, 22, true, "choice", false, true, 4), 1);
    EXPECT_EQ(model.AddCustomInput(tab, 23, true, "count", "-12", false, 0, 60), 2);
    EXPECT_EQ(tab, 0);

    const std::vector<SettingsItem>& items = model.items();
    EXPECT_EQ(items[0].kind, kItemLabel);
    EXPECT_TRUE(items[0].beside);
    EXPECT_EQ(items[0].indent, 8);
    EXPECT_EQ(items[0].width, 120);
    EXPECT_EQ(items[1].kind, kItemRadioButton);
    EXPECT_EQ(items[1].valueText, "0");
    EXPECT_EQ(items[2].kind, kItemInputCaptionBeside);
    EXPECT_EQ(items[2].value, -12);

    struct Case {
        const char* text;
        std::int32_t value;
    };
    // The whole text must be one number once outer blanks are removed: " 5" and "5 " give 5, but
    // "5 5" and "12abc" give 0. A number beyond 32 bits also gives 0 instead of being clamped, as
    // 2147483648 shows. The lowest value is written as a subtraction because the literal
    // 2147483648 does not fit a 32-bit int.
    for (const Case& c : {Case{"2147483647", 2147483647}, Case{"-2147483648", -2147483647 - 1},
                          Case{"2147483648", 0}, Case{" 5", 5}, Case{"5 ", 5}, Case{"+5", 5},
                          Case{"0x10", 16}, Case{"", 0}, Case{"-", 0}, Case{"12abc", 0}, Case{"5 5", 0}}) {
        // The key "n" repeats on each pass and still yields a new item, so the returned number,
        // not the key, finds the item to check.
        const int item = model.AddCustomInput(tab, 24, false, "n", c.text, false, 0, 0);
        EXPECT_EQ(model.items()[static_cast<std::size_t>(item)].defaultValue, c.value)
            << '"' << c.text << '"';
        EXPECT_EQ(model.items()[static_cast<std::size_t>(item)].valueText, c.text);
    }
    // Declaring items is silent, even with defaults that have no integer reading.
    EXPECT_THAT(notify.events, IsEmpty());
}

TEST_F(SettingsModelTest, DefaultDocumentHasTheItemsThenTheStorageFlagsThenTheReceiversSections) {
    const std::string file = root_.file("defaults.qks");
    ASSERT_TRUE(model.SaveSettings(SettingsLocation::ExplicitPath, file, false));
    EXPECT_THAT(takeEvents(), ElementsAre("save"));

    IniDocument document;
    ASSERT_TRUE(document.LoadFromFile(file));
    std::vector<std::string> sections;
    for (const IniDocument::Section& section : document.Sections())
        sections.push_back(section.name);
    // The section order is part of the expectation: the tab's items come first, the storage flags
    // next, and "password", which is not a tab of the model, last.
    EXPECT_THAT(sections, ElementsAre("general", "settings", "password"));

    std::vector<std::pair<std::string, std::string>> general;
    // Values are unescaped before comparing because the file holds them in escaped form. The nine
    // items leave seven keys, as the two headings are not persisted.
    for (const IniDocument::Key& key : document.Sections()[0].keys)
        general.emplace_back(key.name, unescapeIniValue(key.value));
    EXPECT_THAT(
        general,
        ElementsAre(std::pair<std::string, std::string>{"letters_uppercase", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
                    std::pair<std::string, std::string>{"letters_lowercase", "abcdefghijklmnopqrstuvwxyz"},
                    std::pair<std::string, std::string>{"digits", "0123456789"},
                    std::pair<std::string, std::string>{"specialcharacters", "!?.:,_(){}[]/\\%@#$~-+"},
                    std::pair<std::string, std::string>{"atleastoneofeachcharacterclass", "1"},
                    std::pair<std::string, std::string>{"createnewpasswordforclipboard", "0"},
                    std::pair<std::string, std::string>{"savecreatedpasswordsinhistory", "1"}));

    std::vector<std::pair<std::string, std::string>> settings;
    for (const IniDocument::Key& key : document.Sections()[1].keys)
        settings.emplace_back(key.name, key.value);
    EXPECT_THAT(settings, ElementsAre(std::pair<std::string, std::string>{"autosave", "0"},
                                      std::pair<std::string, std::string>{"location", "0"},
                                      std::pair<std::string, std::string>{"windowsize", "0"}));
}

TEST_F(SettingsModelTest, TextFilesSectionIsWrittenAndReadOnlyWithItsTab) {
    model.TabCodePage = true;
    model.CodePage = kCpWindows1252;
    model.CodePageWriteBOM = true;
    const std::string file = root_.file("codepage.qks");
    ASSERT_TRUE(model.SaveSettings(SettingsLocation::ExplicitPath, file, false));

    IniDocument document;
    ASSERT_TRUE(document.LoadFromFile(file));
    // The three sections of the default document plus "textfiles", which goes between the tab's
    // items and the storage flags.
    ASSERT_EQ(document.Sections().size(), 4u);
    EXPECT_EQ(document.Sections()[1].name, "textfiles");
    EXPECT_EQ(document.ReadString("textfiles", "codepage", ""), CodePageName(kCpWindows1252, false));
    EXPECT_EQ(document.ReadString("textfiles", "bom", ""), "1");

    // Puts both fields back to their defaults, so the loads below can only get the stored values
    // from the file.
    model.ResetSettings();
    EXPECT_EQ(model.CodePage, kCpUtf8);
    EXPECT_FALSE(model.CodePageWriteBOM);

    // The same file is loaded twice, with the tab off and then on, so the tab flag alone accounts
    // for the different results.
    model.TabCodePage = false;
    ASSERT_TRUE(model.LoadSettings(file, false));
    EXPECT_EQ(model.CodePage, kCpUtf8) << "the Text Files tab is off";

    model.TabCodePage = true;
    ASSERT_TRUE(model.LoadSettings(file, false));
    EXPECT_EQ(model.CodePage, kCpWindows1252);
    EXPECT_TRUE(model.CodePageWriteBOM);
}

TEST_F(SettingsModelTest, LoadingKeepsMissingKeysAndTakesTextsWithoutANumberAsZero) {
    // Moves the digits away from their default, so that the check below can tell a kept current
    // value from a restored default.
    model.ChangeTextItem(3, "42");
    takeEvents();
    const std::string file = root_.file("partial.qks");
    writeFile(file, "[general]\nletters_uppercase=XYZ\natleastoneofeachcharacterclass=yes\n"
                    "createnewpasswordforclipboard=1\n");

    ASSERT_TRUE(model.LoadSettings(file, false));
    EXPECT_THAT(takeEvents(), ElementsAre("load", "refresh"));

    EXPECT_EQ(model.GetItemText(3, ""), "42") << "digits are missing from the file";
    EXPECT_EQ(model.items()[3].value, 42);
    EXPECT_EQ(model.GetItemText(1, ""), "XYZ");
    EXPECT_EQ(model.items()[1].value, 0);
    // The text is stored as read although it has no integer reading. Its value becomes 0, so this
    // item, checked by default, ends up unchecked.
    EXPECT_EQ(model.GetItemText(6, ""), "yes");
    EXPECT_EQ(model.items()[6].value, 0);
    EXPECT_FALSE(model.GetItemChecked(6, true));
    EXPECT_TRUE(model.GetItemChecked(7, false));
    EXPECT_TRUE(model.GetItemChecked(8, false)) << "missing key keeps the declared check";
}

// A blank left behind after editing a file by hand must not turn an option off: check boxes,
// inputs and the storage flags all read their numbers with the blanks around them removed.
TEST_F(SettingsModelTest, HandEditedValuesReadWithTheBlanksAroundThemRemoved) {
    // Item 6 is checked by default, so it is cleared first. Items 7 and 8 start as off and on,
    // which means all three must change state through the file to pass.
    model.ChangeCheckItem(6, false);
    takeEvents();
    const std::string file = root_.file("edited.qks");
    writeFile(file, "[general]\r\natleastoneofeachcharacterclass=1 \r\ncreatenewpasswordforclipboard=\t1\r\n"
                    "savecreatedpasswordsinhistory= 0 \r\ndigits= 42\t\r\n"
                    "[settings]\r\nautosave=1 \r\nlocation= 1\r\nwindowsize=\t1\r\n");

    ASSERT_TRUE(model.LoadSettings(file, false));
    EXPECT_TRUE(model.GetItemChecked(6, false));
    EXPECT_TRUE(model.GetItemChecked(7, false));
    EXPECT_FALSE(model.GetItemChecked(8, true));
    // Blanks are dropped only when the number is read: the text keeps "1 " while the check sees 1.
    EXPECT_EQ(model.GetItemText(6, ""), "1 ") << "the text stays as stored";
    EXPECT_EQ(model.GetItemText(3, ""), " 42\t");
    EXPECT_EQ(model.items()[3].value, 42);
    EXPECT_TRUE(model.AutoSaveOnExit());
    EXPECT_TRUE(model.SaveToAppDir());
    EXPECT_TRUE(model.SaveWindowSize());
}

TEST_F(SettingsModelTest, ReadingOutOfRangeAnswersTheFallback) {
    // Valid numbers are 0 to 8, so 9 is the first one past the end and -1 the first one before the
    // start.
    for (const int item : {-1, 9, 1000}) {
        EXPECT_EQ(model.GetItemText(item, "fallback"), "fallback") << item;
        EXPECT_TRUE(model.GetItemChecked(item, true)) << item;
        EXPECT_FALSE(model.GetItemChecked(item, false)) << item;
    }
    EXPECT_EQ(model.GetItemText(0, "fallback"), "") << "a label is in range and has no text";
    // The fallbacks here are the opposite of the stored states, so an answer taken from the
    // fallback would fail.
    EXPECT_FALSE(model.GetItemChecked(7, true));
    EXPECT_TRUE(model.GetItemChecked(8, false));
}

// When a [savesetting] section is present, it decides both flags, wherever it stands in the
// document, and a key it lacks reads as off. In the first row its 1 and 1 beat the 0 and 0 of
// [settings], and windowsize=1 is not taken over. Without that section, [settings] supplies all
// three flags, and a text such as "maybe" counts as off.
TEST_F(SettingsModelTest, OlderSaveSettingSectionDecidesTheFlagsAndLeavesTheWindowSizeAlone) {
    struct Case {
        const char* document;
        bool autoSave;
        bool appDir;
        bool windowSize;
    };
    const Case cases[] = {
        {"[settings]\nautosave=0\nlocation=0\nwindowsize=1\n[savesetting]\nautosave=1\nlocation=1\n", true,
         true, false},
        {"[savesetting]\nautosave=1\n[settings]\nwindowsize=1\n", true, false, false},
        {"[settings]\nautosave=1\nlocation=0\nwindowsize=1\n", true, false, true},
        {"[settings]\nautosave=maybe\nlocation=1\n", false, true, false},
    };
    for (const Case& c : cases) {
        RecordingNotifications notify2;
        // A new model for each row keeps flags loaded by one document from leaking into the next.
        SettingsModel fresh(notify2);
        fresh.setSaveWindowSize(false);
        const std::string file = root_.file("flags.qks");
        writeFile(file, c.document);
        ASSERT_TRUE(fresh.LoadSettings(file, false));
        EXPECT_EQ(fresh.AutoSaveOnExit(), c.autoSave) << c.document;
        EXPECT_EQ(fresh.SaveToAppDir(), c.appDir) << c.document;
        EXPECT_EQ(fresh.SaveWindowSize(), c.windowSize) << c.document;
    }
}

TEST_F(SettingsModelTest, StorageFlagsAreNotReadWithoutTheSaveTab) {
    model.TabSaveSettings = false;
    const std::string file = root_.file("flags.qks");
    writeFile(file, "[settings]\nautosave=1\nlocation=1\nwindowsize=1\n");
    ASSERT_TRUE(model.LoadSettings(file, false));
    EXPECT_FALSE(model.AutoSaveOnExit());
    EXPECT_FALSE(model.SaveToAppDir());
    EXPECT_FALSE(model.SaveWindowSize());

    // Saving to the path that still holds [settings] shows that the document is replaced, not
    // merged into the old file.
    ASSERT_TRUE(model.SaveSettings(SettingsLocation::ExplicitPath, file, false));
    EXPECT_FALSE(IniDocument::CreateFromFile(file).SectionExists("settings"));
}

TEST_F(SettingsModelTest, AChangedWindowSizeFlagIsAnnouncedBeforeTheDocumentArrives) {
    model.setSaveWindowSize(false);
    EXPECT_THAT(takeEvents(), IsEmpty()) << "assigning the current value";

    const std::string file = root_.file("window.qks");
    writeFile(file, "[settings]\nwindowsize=1\n");
    ASSERT_TRUE(model.LoadSettings(file, false));
    EXPECT_THAT(takeEvents(), ElementsAre("saveSettingsChange", "load", "refresh"));
    // Holds the flag as it stood when the load notification came, so a receiver can already rely
    // on the new value there.
    EXPECT_TRUE(notify.windowSizeAtLoad);

    ASSERT_TRUE(model.LoadSettings(file, false));
    EXPECT_THAT(takeEvents(), ElementsAre("load", "refresh")) << "the flag already holds the stored value";

    model.setSaveToAppDir(true);
    model.setAutoSaveOnExit(true);
    // Repeats the current value and adds no event, which is why three setter calls leave two
    // entries.
    model.setAutoSaveOnExit(true);
    EXPECT_THAT(takeEvents(), ElementsAre("saveSettingsChange", "saveSettingsChange"));
}

TEST_F(SettingsModelTest, DialogChangesStoreTheValueAndReportIt) {
    struct Case {
        int item;
        bool isText;
        const char* text;
        bool checked;
        const char* event; // empty: ignored
        // Null skips the check of the stored state. It is needed for numbers outside the list,
        // where indexing items() would be out of bounds.
        const char* valueText;
        std::int32_t value;
    };
    // The rows run in order on one model, so later rows build on earlier ones: the ignored check
    // on item 3 still finds "7 7". Typed text without an integer reading takes the item's default
    // value, 123456789 for the digits, and not 0 as when loading. A leading $ marks hexadecimal,
    // so $1F is 1 * 16 + 15 = 31. Calls that do not suit the item's kind, such as text for a check
    // box or heading, change nothing and report nothing.
    const Case cases[] = {
        {3, true, "abc", false, "change 3 'abc' 123456789", "abc", 123456789},
        {3, true, "2468", false, "change 3 '2468' 2468", "2468", 2468},
        {1, true, "-7", false, "change 1 '-7' -7", "-7", -7},
        {1, true, " 5", false, "change 1 ' 5' 5", " 5", 5},
        {3, true, " 7 ", false, "change 3 ' 7 ' 7", " 7 ", 7},
        {3, true, "\t$1F\t", false, "change 3 '\t$1F\t' 31", "\t$1F\t", 31},
        {3, true, "7 7", false, "change 3 '7 7' 123456789", "7 7", 123456789},
        {7, false, "", true, "change 7 '1' 1", "1", 1},
        {6, false, "", false, "change 6 '0' 0", "0", 0},
        {0, false, "", true, "", "", 0},
        {5, true, "text", false, "", "", 0},
        {6, true, "text", false, "", "0", 0},
        {3, false, "", true, "", "7 7", 123456789},
        {9, true, "x", false, "", nullptr, 0},
        {-1, false, "", true, "", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        if (c.isText)
            model.ChangeTextItem(c.item, c.text);
        else
            model.ChangeCheckItem(c.item, c.checked);
        const std::vector<std::string> events = takeEvents();
        if (*c.event == '\0')
            EXPECT_THAT(events, IsEmpty());
        else
            EXPECT_THAT(events, ElementsAre(c.event));
        if (c.valueText) {
            EXPECT_EQ(model.GetItemText(c.item, "fallback"), c.valueText);
            EXPECT_EQ(model.items()[static_cast<std::size_t>(c.item)].value, c.value);
        }
    }
}

TEST(SettingsChanges, ARadioButtonCountsOnlyWhenItBecomesChecked) {
    RecordingNotifications notify;
    SettingsModel model(notify);
    const int tab = model.AddTab(20, "extra");
    const int radio = model.AddCheckBox(tab, 21, true, "mode", true, false, 0);

    // Unchecking a radio button is ignored: no event is raised and the button stays checked.
    model.ChangeCheckItem(radio, false);
    EXPECT_THAT(notify.events, IsEmpty());
    EXPECT_TRUE(model.GetItemChecked(radio, false));

    // The button is already checked, yet the change is reported, unlike the storage flag setters,
    // which stay silent on an equal value.
    model.ChangeCheckItem(radio, true);
    EXPECT_THAT(notify.events, ElementsAre("change 0 '1' 1"));
}

TEST(SettingsChanges, RadioButtonsStandingTogetherAreOneChoice) {
    RecordingNotifications notify;
    SettingsModel model(notify);
    const int tab = model.AddTab(20, "extra");
    const int first = model.AddCheckBox(tab, 21, true, "first", true, false, 0);
    const int second = model.AddCheckBox(tab, 22, true, "second", false, false, 0);
    const int third = model.AddCheckBox(tab, 23, true, "third", false, false, 0);
    // This check box stands between radio buttons and splits them into two groups, items 0 to 2
    // and item 4. It starts checked so that wrongly clearing it would show.
    const int box = model.AddCheckBox(tab, 24, false, "box", true, false, 0);
    const int fourth = model.AddCheckBox(tab, 25, true, "fourth", true, false, 0);

    model.ChangeCheckItem(third, true);
    EXPECT_FALSE(model.GetItemChecked(first, true));
    EXPECT_FALSE(model.GetItemChecked(second, true));
    EXPECT_TRUE(model.GetItemChecked(third, false));
    EXPECT_TRUE(model.GetItemChecked(box, false)) << "a check box ends the group";
    EXPECT_TRUE(model.GetItemChecked(fourth, false)) << "a radio button after it starts another one";

    // Choosing the first button clears the third, which comes after it. The earlier choice cleared
    // a button before it, so the group is covered in both directions.
    model.ChangeCheckItem(first, true);
    // The texts are what a saved file holds.
    EXPECT_EQ(model.items()[static_cast<std::size_t>(first)].valueText, "1");
    EXPECT_EQ(model.items()[static_cast<std::size_t>(third)].valueText, "0") << "a saved file holds one choice";
}

TEST_F(SettingsModelTest, ResetRestoresDefaultsButKeepsStorageFlags) {
    model.ChangeTextItem(1, "QWERTY");
    model.ChangeCheckItem(6, false);
    model.ChangeCheckItem(7, true);
    model.CodePage = kCpUtf16LE;
    model.CodePageWriteBOM = true;
    model.setSaveToAppDir(true);
    model.setAutoSaveOnExit(true);
    model.setSaveWindowSize(true);
    // Drops the events of the changes above, so that the next check sees those of the reset alone.
    takeEvents();

    model.ResetSettings();
    EXPECT_THAT(takeEvents(), ElementsAre("refresh", "reset"));
    // Text and value are compared separately because an item holds both, and a reset has to
    // restore the pair.
    for (const SettingsItem& item : model.items()) {
        EXPECT_EQ(item.valueText, item.defaultText) << item.number;
        EXPECT_EQ(item.value, item.defaultValue) << item.number;
    }
    EXPECT_EQ(model.GetItemText(1, ""), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_TRUE(model.GetItemChecked(6, false));
    EXPECT_FALSE(model.GetItemChecked(7, true));
    EXPECT_EQ(model.CodePage, kCpUtf8);
    EXPECT_FALSE(model.CodePageWriteBOM);
    EXPECT_TRUE(model.SaveToAppDir());
    EXPECT_TRUE(model.AutoSaveOnExit());
    EXPECT_TRUE(model.SaveWindowSize());
}

TEST_F(SettingsModelTest, SavedValuesComeBackAfterAReset) {
    // The text contains characters with a meaning in the file format, such as the equals sign,
    // semicolon, backslash and quotes, and ends in a blank. All of it must survive escaping and
    // reading back.
    model.ChangeTextItem(4, "a=b;c\\d \"quoted\" ");
    model.ChangeTextItem(2, "äöü");
    model.ChangeCheckItem(8, false);
    const std::string file = root_.file("roundtrip.qks");
    ASSERT_TRUE(model.SaveSettings(SettingsLocation::ExplicitPath, file, false));
    // Without this reset the checks below would pass on the values still in memory, even if
    // loading did nothing.
    model.ResetSettings();

    ASSERT_TRUE(model.LoadSettings(file, false));
    EXPECT_EQ(model.GetItemText(4, ""), "a=b;c\\d \"quoted\" ");
    EXPECT_EQ(model.GetItemText(2, ""), "äöü");
    EXPECT_FALSE(model.GetItemChecked(8, true));
    // An item that was not edited is saved with its default text, and its integer value is derived
    // again on loading.
    EXPECT_EQ(model.items()[3].value, 123456789);
}

} // namespace
} // namespace quillarc::test

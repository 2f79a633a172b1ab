#pragma once

// A settings model declared as the program's main window declares it, with a recording
// receiver and its own program and settings folders.

#include "core/program/ProgramIdentity.h"
#include "core/settings/SettingsModel.h"
#include "core/storage/ConfigFolders.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quillarc::test {

// Records every notification as one line, in the order the model raises them.
class RecordingNotifications : public SettingsNotifications {
public:
    std::vector<std::string> events;
    // The main window's own section, added while saving as the real receiver does.
    bool addPasswordSection = true;
    // The storage flags as the receiver saw them when loadSettings arrived.
    bool windowSizeAtLoad = false;
    const SettingsModel* model = nullptr;

    void saveSettings(IniDocument& document) override {
        events.push_back("save");
        if (addPasswordSection)
            document.WriteString("password", "length", "16");
    }
    void loadSettings(const IniDocument&) override {
        events.push_back("load");
        if (model)
            windowSizeAtLoad = model->SaveWindowSize();
    }
    void resetSettings() override { events.push_back("reset"); }
    void customControlChange(int item, const std::string& text, std::int32_t value) override {
        events.push_back("change " + std::to_string(item) + " '" + text + "' " + std::to_string(value));
    }
    void saveSettingsChange() override { events.push_back("saveSettingsChange"); }
    void profilesChange() override { events.push_back("profiles"); }
    void refreshDialogControls() override { events.push_back("refresh"); }
    void report(bool success, int stringId) override {
        events.push_back(std::string(success ? "info " : "error ") + std::to_string(stringId));
    }
};

class SettingsFixture : public testing::Test {
protected:
    SettingsFixture() {
        fs::create_directories(programFolder_);
        setProgramFolderForTests(pathUtf8(programFolder_));
        notify.model = &model;
        declareProgramIdentity(model);
        declareProgramItems();
        notify.events.clear();
    }
    ~SettingsFixture() override { setProgramFolderForTests(""); }

    void declareProgramItems() {
        const int tab = model.AddTab(14, "general");
        model.AddLabel(tab, 348, true, false, 0, 0);
        model.AddCustomInput(tab, 349, false, "letters_uppercase", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", false, 0,
                             -1);
        model.AddCustomInput(tab, 350, false, "letters_lowercase", "abcdefghijklmnopqrstuvwxyz", false, 0,
                             -1);
        model.AddCustomInput(tab, 311, false, "digits", "0123456789", false, 0, -1);
        model.AddCustomInput(tab, 351, false, "specialcharacters", "!?.:,_(){}[]/\\%@#$~-+", false, 0, -1);
        model.AddLabel(tab, 19, true, false, 0, 0);
        model.AddCheckBox(tab, 765, false, "atleastoneofeachcharacterclass", true, false, 0);
        model.AddCheckBox(tab, 766, false, "createnewpasswordforclipboard", false, false, 0);
        model.AddCheckBox(tab, 767, false, "savecreatedpasswordsinhistory", true, false, 0);
    }

    // Where the model keeps its files.
    fs::path programFile(const std::string& name) const { return programFolder_ / utf8Path(name); }
    fs::path settingsFile(const std::string& name) const {
        return configHome_ / "Tevrano" / "Quillarc" / utf8Path(name);
    }

    // A settings file whose "general" section holds only the given digits.
    static std::string digitsDocument(const std::string& digits) {
        return "[general]\ndigits=" + digits + "\n";
    }

    std::vector<std::string> takeEvents() { return std::exchange(notify.events, {}); }

    TempFolder root_;
    fs::path programFolder_ = root_.path() / "program";
    fs::path configHome_ = root_.path() / "config";
    ScopedEnv configEnv_{"XDG_CONFIG_HOME", pathUtf8(configHome_)};
    RecordingNotifications notify;
    SettingsModel model{notify};
};

} // namespace quillarc::test

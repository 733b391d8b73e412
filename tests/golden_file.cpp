/*
 * Compares a case's standard error with a stored file, or rewrites that file in update mode.
 * ExpectStderr is the entry point: it turns the case name into a file name, records it as taken,
 * and then calls Check or Update. The set of taken names is shared with a gtest listener, which
 * clears it when a test starts and, in update mode, uses it at the end to tell stale files from
 * current ones.
 */
#include "golden_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

#include "support/test_support.h"

namespace golden_file {

namespace {

namespace fs = std::filesystem;

// The file names that the cases of the running test have taken.
std::set<std::string>& TakenNames() {
    // Local to the function, so it is built on first use, whatever the order of static
    // initialization.
    static std::set<std::string> taken;
    return taken;
}

// The folder of the golden files of the test that runs now.
fs::path TestFolder() {
    // gtest gives null here when no test is running, so paths can be asked for only from within a
    // test.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    return fs::path(Folder) / test->test_suite_name() / test->name();
}

// In update mode, after a test that took golden files has passed, removes
// the other files of its folder: those of cases renamed or taken out.
class StaleFileSweeper : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { TakenNames().clear(); }

    void OnTestEnd(const testing::TestInfo& test) override {
        // A failed test may have stopped before its later cases, whose files would then look
        // stale.
        if (!Updating() || TakenNames().empty() || !test.result()->Passed()) return;
        const fs::path folder = fs::path(Folder) / test.test_suite_name() / test.name();
        std::error_code error;
        // With the error argument, a folder that cannot be opened gives an empty loop rather than
        // an exception.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || !name.ends_with(".stderr") || TakenNames().contains(name)) continue;
            fs::remove(entry.path());
            std::cout << "golden: removed " << entry.path().string() << "\n";
        }
    }
};

// gtest owns the listener once it is appended.
[[maybe_unused]] const bool Swept = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new StaleFileSweeper);
    return true;
}();

}  // namespace

bool Updating() {
    const char* update = std::getenv("UIFIELDS_UPDATE_GOLDEN");
    return update != nullptr && std::string_view(update) == "1";
}

std::string FileNameOf(std::string_view caseName) {
    std::string name;
    // A hyphen is held back until the next letter or digit, so none ends the name: \"ESC, tag\"
    // becomes esc-tag.
    bool gap = false;
    for (char c : caseName) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9')) {
            gap = true;
            continue;
        }
        if (gap && !name.empty()) name += '-';
        gap = false;
        // Setting bit 0x20 lowers an ASCII letter: E, 0x45, becomes e, 0x65.
        name += letter ? static_cast<char>(c | 0x20) : c;
    }
    return name + ".stderr";
}

std::string PathOf(std::string_view caseName) {
    return (TestFolder() / FileNameOf(caseName)).string();
}

std::string Check(const std::string& path, const std::string& got) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        ADD_FAILURE() << "there is no golden file " << path << ": `" << UpdateCommand
                      << "` writes it from this build (as does running the test with UIFIELDS_UPDATE_GOLDEN=1); "
                         "read it in `git diff` before you commit it. This build's standard error: "
                      << test_support::Escaped(got);
        return "";
    }
    const std::string held = test_support::ReadWholeFile(path);
    EXPECT_EQ(got, held) << "the standard error differs from the golden file " << path << ": if the change is meant, `"
                         << UpdateCommand << "` rewrites it, and `git diff` shows what changed";
    return held;
}

bool Update(const std::string& path, const std::string& got) {
    std::error_code error;
    if (fs::is_regular_file(path, error) && test_support::ReadWholeFile(path) == got) return false;
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(got.data(), static_cast<std::streamsize>(got.size()));
    // Closing flushes the stream, so the check below also sees errors that appear only then.
    out.close();
    EXPECT_TRUE(out) << "writing the golden file " << path;
    return true;
}

std::string ExpectStderr(std::string_view caseName, const std::string& stderrText) {
    const std::string name = FileNameOf(caseName);
    if (name == ".stderr") ADD_FAILURE() << "the case \"" << caseName << "\" needs a letter or a digit in its name";
    // Recorded in both modes, so a clash is also found when files are only checked.
    if (!TakenNames().insert(name).second) {
        ADD_FAILURE() << "two cases of this test have the golden file " << name << ": rename one of them";
    }
    const std::string path = PathOf(caseName);
    if (!Updating()) return Check(path, stderrText);
    if (Update(path, stderrText)) std::cout << "golden: wrote " << path << "\n";
    return stderrText;
}

}  // namespace golden_file

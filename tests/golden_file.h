#pragma once

#include <string>
#include <string_view>

namespace golden_file {

// The golden files: the expected standard error of a case stands, byte for
// byte, in FOLDER/SUITE/TEST/NAME.stderr, for the case NAME of the test
// SUITE.TEST that runs it.
inline const std::string Folder = UIFIELDS_GOLDEN;

// What one writes to rewrite the golden files from the current build.
inline const std::string UpdateCommand = "cmake --build build/dev --target update-golden";

// Whether the run rewrites the golden files rather than checks them: when
// UIFIELDS_UPDATE_GOLDEN is 1 in its environment.
bool Updating();

// The file name of a case: the ASCII letters of its name in lower case and
// its digits, every run of other bytes a hyphen, none at either end, then
// ".stderr".
std::string FileNameOf(std::string_view caseName);

// The golden file of the case caseName of the test that runs now.
std::string PathOf(std::string_view caseName);

// Expects got to be the bytes of the file at path, and gives those bytes;
// a missing file is a failure that says how to make it, and gives nothing.
std::string Check(const std::string& path, const std::string& got);

// Writes got to the file at path, and the folders up to it, unless it holds
// those bytes already; says whether it wrote.
bool Update(const std::string& path, const std::string& got);

// Expects stderrText to be the golden standard error of the case caseName
// of the test that runs now, or writes it there in update mode; gives the
// expected bytes. Two cases of one test that would share a file are a
// failure. In update mode, once a test that wrote golden files has passed,
// the files of its folder that none of its cases wrote are removed.
std::string ExpectStderr(std::string_view caseName, const std::string& stderrText);

}  // namespace golden_file

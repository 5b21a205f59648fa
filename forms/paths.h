#pragma once
// File paths and the search for programs on PATH.
#include <string>

namespace forms {

// Up to and including the last '/'; empty when there is none.
std::string ExtractFilePath(const std::string& FileName);

// The absolute path of the first executable Name in the directories of PATH, read anew
// on every call; empty when none is found. Empty entries name nothing.
std::string FindDefaultExecutablePath(const std::string& Name);

// The running executable's absolute path from /proc/self/exe, or empty.
std::string ReadExeName();

}  // namespace forms

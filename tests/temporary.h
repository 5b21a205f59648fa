#pragma once
// Where the tests make their private folders.

#include <cstdlib>
#include <string>

// The pattern for mkdtemp of a folder named Name-XXXXXX in the temporary folder that the
// tests are given (checked empty after them all), or /tmp.
inline std::string TemporaryPattern(const char* Name)
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + Name + "-XXXXXX";
}

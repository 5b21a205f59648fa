/*
 * Tests ExtractFilePath, ReadExeName and FindDefaultExecutablePath. The SearchPath fixture makes a
 * private folder whose a and b subfolders hold an executable, a non-executable file and a
 * directory named like a program. Each test then sets PATH and the working directory, and TearDown
 * restores both before deleting the folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "forms/paths.h"
#include "temporary.h"

using namespace forms;

namespace {

TEST(ExtractFilePath, KeepsTheTrailingSlash)
{
    EXPECT_EQ(ExtractFilePath("/opt/timer/Krovatel"), "/opt/timer/");
    EXPECT_EQ(ExtractFilePath("/Krovatel"), "/");
    // A bare name has no folder part, so the result is empty rather than "./".
    EXPECT_EQ(ExtractFilePath("Krovatel"), "");
    EXPECT_EQ(ExtractFilePath(""), "");
    // The sound file's path is formed without normalising.
    EXPECT_EQ(ExtractFilePath("/opt/timer/Krovatel") + "./Gong.wav", "/opt/timer/./Gong.wav");
    EXPECT_EQ(ExtractFilePath("/Krovatel") + "./Gong.wav", "/./Gong.wav");
}

TEST(ReadExeName, IsTheAbsolutePathOfThisTest)
{
    const std::string exe = ReadExeName();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe[0], '/');
    // Relies on the test binary's name containing unit_tests.
    EXPECT_NE(exe.find("unit_tests"), std::string::npos);
}

class SearchPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = TemporaryPattern("krovatel-path");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        mkdir((m_dir + "/a").c_str(), 0755);
        mkdir((m_dir + "/b").c_str(), 0755);
        Make(m_dir + "/b/player", 0755);
        // a/player is listed first in PATH but lacks execute bits, so the search must return
        // b/player.
        Make(m_dir + "/a/player", 0644);  // not executable: passed over
        // A directory has execute bits but must still not match.
        mkdir((m_dir + "/a/dirplayer").c_str(), 0755);
        const char* path = std::getenv("PATH");
        m_savedPath = path ? path : "";
        // Whether PATH existed is kept apart from its value, so TearDown can unset it again rather
        // than leave it empty.
        m_hadPath = path != nullptr;
        char cwd[4096];
        m_savedCwd = getcwd(cwd, sizeof cwd);
    }
    void TearDown() override
    {
        if (m_hadPath)
            setenv("PATH", m_savedPath.c_str(), 1);
        else
            unsetenv("PATH");
        (void)!chdir(m_savedCwd.c_str());
        (void)!system(("rm -rf '" + m_dir + "'").c_str());
    }
    static void Make(const std::string& file, mode_t mode)
    {
        std::ofstream(file) << "#!/bin/sh\n";
        chmod(file.c_str(), mode);
    }
    std::string m_dir, m_savedPath, m_savedCwd;
    bool m_hadPath = false;
};

TEST_F(SearchPath, FindsTheFirstExecutableInPathOrder)
{
    setenv("PATH", (m_dir + "/a:" + m_dir + "/b").c_str(), 1);
    EXPECT_EQ(FindDefaultExecutablePath("player"), m_dir + "/b/player");
    Make(m_dir + "/a/player2", 0755);
    Make(m_dir + "/b/player2", 0755);
    // When both folders hold an executable, the earlier PATH entry wins.
    EXPECT_EQ(FindDefaultExecutablePath("player2"), m_dir + "/a/player2");
    EXPECT_EQ(FindDefaultExecutablePath("dirplayer"), "");
    EXPECT_EQ(FindDefaultExecutablePath("missing"), "");
}

TEST_F(SearchPath, FindsNothingWithoutAUsablePath)
{
    ASSERT_EQ(chdir((m_dir + "/b").c_str()), 0);
    unsetenv("PATH");
    EXPECT_EQ(FindDefaultExecutablePath("player"), "");
    setenv("PATH", "", 1);
    EXPECT_EQ(FindDefaultExecutablePath("player"), "");
    setenv("PATH", "::", 1);  // empty entries do not name the working directory
    // With PATH unset, empty or made only of empty entries, the player in the working directory b
    // is not found.
    EXPECT_EQ(FindDefaultExecutablePath("player"), "");
}

TEST_F(SearchPath, SearchesTheWorkingDirectoryOnlyWhenNamed)
{
    ASSERT_EQ(chdir(m_dir.c_str()), 0);
    setenv("PATH", "/nonexistent:.", 1);
    // The working directory holds no player itself. A relative entry such as b is resolved against
    // it, and the result comes back as an absolute path.
    EXPECT_EQ(FindDefaultExecutablePath("player"), "");
    setenv("PATH", "/nonexistent:b", 1);
    EXPECT_EQ(FindDefaultExecutablePath("player"), m_dir + "/b/player");
    ASSERT_EQ(chdir((m_dir + "/b").c_str()), 0);
    setenv("PATH", ".", 1);
    // A "." named in PATH does search the working directory, again giving the absolute path.
    EXPECT_EQ(FindDefaultExecutablePath("player"), m_dir + "/b/player");
}

}  // namespace

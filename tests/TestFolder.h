#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// A folder of this test run's own under the test temp folder: runs that
// share a machine never meet in a fixed name. Removed with all it holds.
class TestFolder
{
public:
    explicit TestFolder(const std::string& name)
    {
        std::string pattern = (std::filesystem::path(testing::TempDir()) / (name + ".XXXXXX")).string();
        if (::mkdtemp(pattern.data()))
            path = pattern;
        EXPECT_FALSE(path.empty()) << "cannot make a folder like " << pattern;
    }
    ~TestFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

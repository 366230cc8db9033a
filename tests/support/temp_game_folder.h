#pragma once
// A fresh, empty game folder under /tmp that becomes the working folder for one test, and is
// removed afterwards. Data paths are relative to the working folder, so tests that read or write
// files run inside one of these.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class TempGameFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quorvik-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
        ASSERT_EQ(chdir(folder_.c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(previous_), 0);
        std::system(("rm -rf '" + folder_ + "'").c_str());
    }
    static void MakeFolder(const char* path) { mkdir(path, 0755); }
    static void WriteFile(const char* path, const std::string& contents) {
        FILE* f = std::fopen(path, "wb");
        ASSERT_NE(f, nullptr) << path;
        std::fwrite(contents.data(), 1, contents.size(), f);
        std::fclose(f);
    }
    static std::string ReadFile(const char* path) {
        std::string contents;
        if (FILE* f = std::fopen(path, "rb")) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) contents.append(buffer, n);
            std::fclose(f);
        }
        return contents;
    }

private:
    std::string folder_;
    char previous_[4096];
};

#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/tempfolder.h"

#include "textio/failures.h"
#include "textio/fileaccess.h"

namespace padloom::testing {

// A fresh folder per test, removed with everything in it afterwards.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetStandardStreamsAvailable(false);
        folder_ = MakeTemporaryFolder("padloom-");
        ASSERT_FALSE(folder_.empty());
    }
    void TearDown() override { RemoveTemporaryFolder(folder_); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    std::string MakeFile(const std::string& name, const std::string& content) const {
        const std::string path = PathOf(name);
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    static std::string Content(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path folder_;
};

// The code of the EInOutError the action raises; 0 when it raises nothing, -1
// for any other exception. Usable where gtest's assertions are not (a child).
inline int CodeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EInOutError& failure) {
        return failure.Code();
    } catch (...) {
        return -1;
    }
    return 0;
}

}  // namespace padloom::testing

// Expects the statement to raise EInOutError with this code and its message.
#define EXPECT_IN_OUT_ERROR(statement, code, message)            \
    do {                                                         \
        try {                                                    \
            statement;                                           \
            ADD_FAILURE() << #statement " raised nothing";       \
        } catch (const ::padloom::EInOutError& failure) {        \
            EXPECT_EQ(failure.Code(), code) << #statement;       \
            EXPECT_EQ(failure.Message(), message) << #statement; \
        }                                                        \
    } while (false)

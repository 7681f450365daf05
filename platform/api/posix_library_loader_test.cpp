// SPDX-License-Identifier: GPL-3.0-or-later
// The dlopen loader: search order and the Windows load error codes.
#include "platform/api/posix_library_loader.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "testing/test_temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A real shared library to copy under a driver's name: the one holding cos.
fs::path SomeSharedLibrary() {
    Dl_info info{};
    void* pCos = reinterpret_cast<void*>(static_cast<double (*)(double)>(&std::cos));
    if (!::dladdr(pCos, &info) || !info.dli_fname) return {};
    return info.dli_fname;
}

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = temp.Path() / "loader";
        fs::create_directories(root / "prog");
        fs::create_directories(root / "a");
        fs::create_directories(root / "b");
        lib = SomeSharedLibrary();
        ASSERT_FALSE(lib.empty());
    }
    void Put(const fs::path& where) {
        fs::copy_file(lib, where, fs::copy_options::overwrite_existing);
    }
    void PutJunk(const fs::path& where) { std::ofstream(where) << "no library"; }

    TestTempDir temp;
    fs::path root;
    fs::path lib;
};

}  // namespace

TEST_F(LoaderTest, MissingFileIsCode2AndJunkIsCode11) {
    PosixLibraryLoader loader((root / "prog/").string(), (root / "a").string());
    uint16_t wError = 0;
    EXPECT_EQ(loader.LoadLibrary("CAPI.DLL", &wError), nullptr);
    EXPECT_EQ(wError, 2);
    PutJunk(root / "prog/CAPI.DLL");
    EXPECT_EQ(loader.LoadLibrary("CAPI.DLL", &wError), nullptr);
    EXPECT_EQ(wError, 11);
    EXPECT_EQ(loader.LoadLibrary((root / "a/none.so").c_str(), &wError), nullptr);
    EXPECT_EQ(wError, 2);
}

TEST_F(LoaderTest, ProgramDirectoryThenDriverPathInOrder) {
    // Junk in the first driver directory would stop the search there, so the
    // program directory's copy must be the one taken.
    PutJunk(root / "a/CAPI.DLL");
    Put(root / "prog/CAPI.DLL");
    PosixLibraryLoader loader((root / "prog").string(),
                              (root / "a").string() + "::" + (root / "b").string());
    uint16_t wError = 99;
    LibraryLoader::Handle h = loader.LoadLibrary("CAPI.DLL", &wError);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(wError, 0);
    EXPECT_NE(loader.GetProcAddress(h, "cos"), nullptr);
    EXPECT_EQ(loader.GetProcAddress(h, "API_NO_SUCH_ENTRY"), nullptr);
    loader.FreeLibrary(h);

    // Without the program's copy the first driver directory holding the file
    // decides: here the junk.
    fs::remove(root / "prog/CAPI.DLL");
    EXPECT_EQ(loader.LoadLibrary("CAPI.DLL", &wError), nullptr);
    EXPECT_EQ(wError, 11);
    fs::remove(root / "a/CAPI.DLL");
    Put(root / "b/CAPI.DLL");
    h = loader.LoadLibrary("CAPI.DLL", &wError);
    EXPECT_NE(h, nullptr);
    loader.FreeLibrary(h);
}

TEST_F(LoaderTest, FallsBackToTheDynamicLoaderSearch) {
    PosixLibraryLoader loader((root / "prog/").string(), "");
    uint16_t wError = 0;
    LibraryLoader::Handle h = loader.LoadLibrary(lib.filename().c_str(), &wError);
    EXPECT_NE(h, nullptr);
    loader.FreeLibrary(h);
    EXPECT_EQ(loader.LoadLibrary("NO_SUCH_DRIVER.DLL", &wError), nullptr);
    EXPECT_EQ(wError, 2);
}

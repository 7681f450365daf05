// A module path for tests: the values the test sets.
#pragma once

#include "platform/api/module_path.h"

class FakeModulePath : public ModulePath {
public:
    explicit FakeModulePath(std::string strModuleFileNameP = "/opt/rufwacht/rufwacht",
                            std::string strDataDirP = "")
        : strModuleFileName(std::move(strModuleFileNameP)), strDataDir(std::move(strDataDirP)) {}

    std::string GetModuleFileName() override { return strModuleFileName; }
    std::string GetProgDir() override { return DirectoryOf(strModuleFileName); }
    std::string GetDataDir() override { return strDataDir.empty() ? GetProgDir() : strDataDir; }

    std::string strModuleFileName;
    std::string strDataDir;  // empty: the program directory
};

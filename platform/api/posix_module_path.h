// SPDX-License-Identifier: GPL-3.0-or-later
// The module path from /proc/self/exe and RUFWACHT_HOME.
#pragma once

#include "platform/api/module_path.h"

class PosixModulePath : public ModulePath {
public:
    std::string GetModuleFileName() override;
    std::string GetProgDir() override;
    std::string GetDataDir() override;
};

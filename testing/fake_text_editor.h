// SPDX-License-Identifier: GPL-3.0-or-later
// TextEditor for tests: records the paths it was asked to open.
#pragma once

#include <vector>

#include "platform/api/text_editor.h"

class FakeTextEditor : public TextEditor {
public:
    int OpenTextFile(const std::string& strPath) override {
        aOpened.push_back(strPath);
        return 1;
    }

    std::vector<std::string> aOpened;
};

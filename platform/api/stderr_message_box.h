// SPDX-License-Identifier: GPL-3.0-or-later
// The message box of headless runs and of the time before the kit's boxes
// exist: prints caption and text to standard error and takes the default
// answer at once.
#pragma once

#include <cstdio>

#include "platform/api/message_box.h"

// Writes one box as "<caption>: <text>" and a line end, in UTF-8.
void PrintMessageBox(std::FILE* pFile, const char* pszCaption, const char* pszText);

class StderrMessageBox : public MessageBoxService {
public:
    int MessageBox(void* hWndOwner, const char* pszText, const char* pszCaption,
                   unsigned wStyle) override;
};

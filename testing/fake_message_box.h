// SPDX-License-Identifier: GPL-3.0-or-later
// A message box for tests: records every box and answers from a script
// (or with the box's default button once the script is used up).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/api/message_box.h"

class FakeMessageBox : public MessageBoxService {
public:
    struct Shown {
        void* hWndOwner;
        std::string strText;
        std::string strCaption;
        unsigned wStyle;
    };

    int MessageBox(void* hWndOwner, const char* pszText, const char* pszCaption,
                   unsigned wStyle) override;

    // Answers for the next boxes, in order.
    void QueueAnswer(int nAnswer) { aAnswers.push_back(nAnswer); }

    std::vector<Shown> aShown;
    std::deque<int> aAnswers;
};

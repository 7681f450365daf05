// A fresh directory for one test's files, below the test's working directory
// (the test world gives every test program its own).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "monitor/text_datei.h"

inline std::string NeuesTestVerzeichnis() {
    char szMuster[] = "dateien.XXXXXX";
    const char* szDir = mkdtemp(szMuster);
    EXPECT_NE(szDir, nullptr);
    return std::string(szDir ? szDir : ".") + "/";
}

inline std::string DateiInhalt(const std::string& strPfad) {
    std::string str;
    DateiLesen(strPfad, str);
    return str;
}

inline void DateiSchreiben(const std::string& strPfad, const std::string& strInhalt) {
    EXPECT_TRUE(DateiErsetzen(strPfad, strInhalt));
}

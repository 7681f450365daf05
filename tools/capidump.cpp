// SPDX-License-Identifier: GPL-3.0-or-later
// capidump: decodes CAPI messages given as hex or wire-log lines, and
// prints the code texts and party numbers of the ISDN trace.
#include <iostream>

#include "tools/capidump_decoder.h"

int main(int argc, char** argv) {
    return CapidumpMain(argc, argv, std::cin, std::cout, std::cerr);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// A small CAPI 1.1 application for the tests of the simulated line: it
// registers through CAPI.DLL, listens for every EAZ and service, prints its
// application id and then polls, answering every offer with the reject
// value given on its command line (0 accepts), until it is killed or its
// registration is gone (released, or the exchange ended).
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "capi/capi_abi.h"
#include "capi/capi_coding.h"

int main(int argc, char** argv) {
    const char* pszBin = std::getenv("RUFWACHT_BIN_DIR");
    std::string strDll = std::string(pszBin ? pszBin : ".") + "/CAPI.DLL";
    void* h = dlopen(strDll.c_str(), RTLD_NOW);
    if (!h) return 1;
    auto Register = reinterpret_cast<PFN_API_REGISTER>(dlsym(h, "API_REGISTER"));
    auto Put = reinterpret_cast<PFN_API_PUT_MESSAGE>(dlsym(h, "API_PUT_MESSAGE"));
    auto Get = reinterpret_cast<PFN_API_GET_MESSAGE>(dlsym(h, "API_GET_MESSAGE"));
    const int nReject = argc > 1 ? std::atoi(argv[1]) : 0;
    void* pBuf =
        mmap(nullptr, 800, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    uint16_t wId = Register(pBuf, 3, 1, 2, 130);
    if (!wId) return 1;
    uint8_t a[32];
    capi::CodingWriter w(a, sizeof a);
    w.PutWord(17);
    w.PutWord(wId);
    w.PutByte(0x05);
    w.PutByte(0x00);
    w.PutWord(0);
    w.PutByte(0);
    w.PutDword(0);
    w.PutWord(0xFFFF);
    w.PutWord(0xFFFF);
    Put(wId, a);
    std::printf("%u\n", unsigned(wId));
    std::fflush(stdout);
    for (;;) {
        void* p = nullptr;
        uint16_t wRc = Get(wId, &p);
        if (wRc == 0x1002) return 0;
        if (wRc != 0) {
            usleep(2000);
            continue;
        }
        const uint8_t* m = static_cast<const uint8_t*>(p);
        if (m[4] == 0x02 && m[5] == 0x02) {
            capi::CodingWriter r(a, sizeof a);
            r.PutWord(11);
            r.PutWord(wId);
            r.PutByte(0x02);
            r.PutByte(0x03);
            r.PutWord(capi::PeekWord(m + 6));
            r.PutWord(capi::PeekWord(m + 8));
            r.PutByte(uint8_t(nReject));
            Put(wId, a);
        }
    }
}

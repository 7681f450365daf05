// CAPI.DLL of the CAPI 2.0 line through libcapi20: the CAPI 1.1 entry
// points and our own, on one driver object that the library's unloading
// destroys (its thread stopped and joined, the helper ended).
#include <dlfcn.h>

#include "lines/capi20/capi20_connection.h"
#include "lines/capi20/capi20_face.h"
#include "lines/capi20/helper_path.h"
#include "lines/line_driver/line_driver.h"

#pragma GCC visibility push(default)
#include "capi/capi_abi.h"
#pragma GCC visibility pop

namespace {

std::string OwnDir() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&OwnDir), &info) || !info.dli_fname) return ".";
    std::string str = info.dli_fname;
    const size_t n = str.find_last_of('/');
    return n == std::string::npos ? std::string(".") : str.substr(0, n);
}

struct Line {
    lines::Capi20Face face;
    lines::LineDriver driver{
        std::make_unique<lines::Capi20Connection>(face, lines::HelperPath(OwnDir()))};
};

Line& TheLine() {
    static Line line;
    return line;
}

lines::Capi20Face& Face() {
    Line& l = TheLine();
    l.driver.Installed();  // starts the line's thread
    return l.face;
}

}  // namespace

extern "C" {

uint16_t API_REGISTER(void* pBuffer, uint16_t nMessages, uint16_t nLevel3, uint16_t nDataBlocks,
                      uint16_t nDataLen) {
    return Face().Register(pBuffer, nMessages, nLevel3, nDataBlocks, nDataLen);
}

uint16_t API_RELEASE(uint16_t wApplId) {
    return Face().Release(wApplId);
}

uint16_t API_PUT_MESSAGE(uint16_t wApplId, void* pMsg) {
    return Face().Put(wApplId, pMsg);
}

uint16_t API_GET_MESSAGE(uint16_t wApplId, void** ppMsg) {
    return Face().Get(wApplId, ppMsg);
}

uint16_t API_SET_SIGNAL(uint16_t wApplId, void (*pfnSignal)(void)) {
    return Face().SetSignal(wApplId, pfnSignal);
}

uint16_t API_GET_MANUFACTURER(char* pBuffer) {
    return TheLine().driver.Manufacturer(pBuffer);
}

uint16_t API_GET_VERSION(char* pBuffer) {
    return TheLine().driver.Version(pBuffer);
}

uint16_t API_GET_SERIAL_NUMBER(char* pBuffer) {
    return TheLine().driver.SerialNumber(pBuffer);
}

uint16_t API_INSTALLED(void) {
    return TheLine().driver.Installed();
}

uint16_t API_GET_ADDRESSMODE(void) {
    return 0;
}

uint16_t RUFWACHT_CONFIGURE(const char* szKey, const char* szValue) {
    return TheLine().driver.Configure(szKey, szValue);
}

uint16_t RUFWACHT_LINE_STATE(char* pBuffer, uint16_t nSize) {
    return TheLine().driver.LineState(pBuffer, nSize);
}

uint16_t RUFWACHT_LINE_FEATURES(void) {
    return TheLine().driver.Features();
}

void RUFWACHT_SET_TRACE(void (*pfnTrace)(const char* szLine)) {
    TheLine().driver.SetTrace(pfnTrace);
}

}  // extern "C"

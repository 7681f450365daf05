// CAPI.DLL of the MQTT line (the calls another monitor publishes): the
// CAPI 1.1 entry points and our own, on one driver object that the
// library's unloading destroys (its thread stopped and joined).
#include <ctime>

#include "lines/line_driver/line_driver.h"
#include "lines/mqtt/mqtt_connection.h"

#pragma GCC visibility push(default)
#include "capi/capi_abi.h"
#pragma GCC visibility pop

namespace {

lines::LineDriver& Driver() {
    static lines::LineDriver d(
        std::make_unique<lines::MqttConnection>([] { return int64_t(time(nullptr)); }));
    return d;
}

}  // namespace

extern "C" {

uint16_t API_REGISTER(void* pBuffer, uint16_t nMessages, uint16_t nLevel3, uint16_t nDataBlocks,
                      uint16_t nDataLen) {
    return Driver().Face().Register(pBuffer, nMessages, nLevel3, nDataBlocks, nDataLen);
}

uint16_t API_RELEASE(uint16_t wApplId) {
    return Driver().Face().Release(wApplId);
}

uint16_t API_PUT_MESSAGE(uint16_t wApplId, void* pMsg) {
    return Driver().Face().Put(wApplId, pMsg);
}

uint16_t API_GET_MESSAGE(uint16_t wApplId, void** ppMsg) {
    return Driver().Face().Get(wApplId, ppMsg);
}

uint16_t API_SET_SIGNAL(uint16_t wApplId, void (*pfnSignal)(void)) {
    return Driver().Face().SetSignal(wApplId, pfnSignal);
}

uint16_t API_GET_MANUFACTURER(char* pBuffer) {
    return Driver().Manufacturer(pBuffer);
}

uint16_t API_GET_VERSION(char* pBuffer) {
    return Driver().Version(pBuffer);
}

uint16_t API_GET_SERIAL_NUMBER(char* pBuffer) {
    return Driver().SerialNumber(pBuffer);
}

uint16_t API_INSTALLED(void) {
    return Driver().Installed();
}

uint16_t API_GET_ADDRESSMODE(void) {
    return 0;
}

uint16_t RUFWACHT_CONFIGURE(const char* szKey, const char* szValue) {
    return Driver().Configure(szKey, szValue);
}

uint16_t RUFWACHT_LINE_STATE(char* pBuffer, uint16_t nSize) {
    return Driver().LineState(pBuffer, nSize);
}

uint16_t RUFWACHT_LINE_FEATURES(void) {
    return Driver().Features();
}

void RUFWACHT_SET_TRACE(void (*pfnTrace)(const char* szLine)) {
    Driver().SetTrace(pfnTrace);
}

}  // extern "C"

// SPDX-License-Identifier: GPL-3.0-or-later
// xdg-activation-v1 on libwayland-client: the two interfaces written out
// here in the form wayland-scanner gives them (requests in the order of the
// protocol), so that no generated code is needed.
#include "platform/qt/xdg_activation_client.h"

#include <wayland-client.h>

#include <cstring>

namespace {

// Opens a Wayland connection, asks the compositor for one activation token and closes the
// connection again. The tables tell libwayland how to encode the requests and decode the event.
// RequestToken keeps a Session on its stack, which OnGlobal and OnDone fill while the round trips
// dispatch events. The result stays empty when a step yields no token.
extern const wl_interface xdgActivationTokenInterface;

const wl_interface* aNoTypes[] = {nullptr, nullptr};
const wl_interface* aTokenType[] = {&xdgActivationTokenInterface};
// One entry per argument of the signature: in "so" the string needs no interface, the object is a
// wl_surface.
const wl_interface* aActivateTypes[] = {nullptr, &wl_surface_interface};
const wl_interface* aSerialTypes[] = {nullptr, &wl_seat_interface};
const wl_interface* aSurfaceType[] = {&wl_surface_interface};

const wl_message aActivationRequests[] = {
    {"destroy", "", aNoTypes},
    {"get_activation_token", "n", aTokenType},
    {"activate", "so", aActivateTypes},
};
const wl_interface xdgActivationInterface = {"xdg_activation_v1", 1, 3,
                                             aActivationRequests, 0, nullptr};

// Requests: set_serial, set_app_id, set_surface, commit, destroy; event: done.
enum { nSetAppId = 1, nCommit = 3, nDestroyToken = 4 };
// A request's position is its opcode, so the enum above must match this order: commit stands
// fourth and is 3.
const wl_message aTokenRequests[] = {
    {"set_serial", "uo", aSerialTypes}, {"set_app_id", "s", aNoTypes},
    {"set_surface", "o", aSurfaceType}, {"commit", "", aNoTypes},
    {"destroy", "", aNoTypes},
};
const wl_message aTokenEvents[] = {{"done", "s", aNoTypes}};
const wl_interface xdgActivationTokenInterface = {
    "xdg_activation_token_v1", 1, 5, aTokenRequests, 1, aTokenEvents};

struct Session {
    wl_proxy* pActivation = nullptr;
    std::string strToken;
    bool bDone = false;
};

void OnGlobal(void* pData, wl_registry* pRegistry, uint32_t nName, const char* szInterface,
              uint32_t) {
    auto* s = static_cast<Session*>(pData);
    if (s->pActivation == nullptr && std::strcmp(szInterface, "xdg_activation_v1") == 0)
        s->pActivation =
            static_cast<wl_proxy*>(wl_registry_bind(pRegistry, nName, &xdgActivationInterface, 1));
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener = {OnGlobal, OnGlobalRemove};

void OnDone(void* pData, wl_proxy*, const char* szToken) {
    auto* s = static_cast<Session*>(pData);
    s->strToken = szToken != nullptr ? szToken : "";
    s->bDone = true;
}
// The listener of a proxy is an array of function pointers, one per event.
using DoneHandler = void (*)(void*, wl_proxy*, const char*);
const DoneHandler aTokenListener[] = {OnDone};

}  // namespace

std::string XdgActivationClient::RequestToken(const std::string& strAppId) {
    wl_display* pDisplay = wl_display_connect(nullptr);
    if (pDisplay == nullptr) return "";
    Session s;
    wl_registry* pRegistry = wl_display_get_registry(pDisplay);
    wl_registry_add_listener(pRegistry, &registryListener, &s);
    // The compositor announces its globals during this round trip, so pActivation is settled when
    // it returns.
    wl_display_roundtrip(pDisplay);
    if (s.pActivation != nullptr) {
        // Opcode 1 is get_activation_token; the nullptr holds the place of the new object's id,
        // which libwayland fills in.
        wl_proxy* pToken =
            wl_proxy_marshal_constructor(s.pActivation, 1, &xdgActivationTokenInterface, nullptr);
        if (pToken != nullptr) {
            // The listener is set before the next round trip, so the done event finds its handler.
            wl_proxy_add_listener(
                pToken, reinterpret_cast<void (**)(void)>(const_cast<DoneHandler*>(aTokenListener)),
                &s);
            if (!strAppId.empty()) wl_proxy_marshal(pToken, nSetAppId, strAppId.c_str());
            wl_proxy_marshal(pToken, nCommit);
            // The answer comes with the next round trip; a few more at most.
            for (int i = 0; i < 4 && !s.bDone; ++i)
                if (wl_display_roundtrip(pDisplay) < 0) break;
            // The request ends the compositor's object, wl_proxy_destroy then frees the local one.
            wl_proxy_marshal(pToken, nDestroyToken);
            wl_proxy_destroy(pToken);
        }
        wl_proxy_marshal(s.pActivation, 0);
        wl_proxy_destroy(s.pActivation);
    }
    wl_registry_destroy(pRegistry);
    // Sends the destroy requests still buffered and waits for the compositor to handle them before
    // the connection closes.
    wl_display_roundtrip(pDisplay);
    wl_display_disconnect(pDisplay);
    return s.strToken;
}

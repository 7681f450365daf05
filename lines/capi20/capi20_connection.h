// SPDX-License-Identifier: GPL-3.0-or-later
// The libcapi20 line's connection, run on the driver frame's thread: it
// starts the helper process rufwacht-capi20, registers the program's
// registrations there and listens again after every reconnect (keeping the
// program's application ids), and translates the program's CAPI 1.1
// messages into CAPI 2.0 and libcapi20's CAPI 2.0 messages back.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "lines/capi20/capi20_face.h"
#include "lines/capi20/capi20_translation.h"
#include "lines/line_driver/line_connection.h"
#include "wire/frame_channel.h"

namespace capi {
class CodingReader;
}

namespace lines {

class Capi20Connection : public LineConnection {
public:
    // strHelper: the helper program's path.
    Capi20Connection(Capi20Face& face, std::string strHelper);

    bool bKnowsKey(const std::string& strKey) const override {
        return strKey == "host" || strKey == "port";
    }
    std::string Missing(const LineSettings&) const override { return ""; }
    std::string Target(const LineSettings& s) const override;
    std::string Run(const LineSettings& s, LineEvents& ev, const StopSignal& stop) override;
    const char* Name() const override { return "CAPI 2.0"; }
    const char* Manufacturer() const override { return "Rufwacht: CAPI 2.0 (libcapi20)"; }
    const char* Version() const override { return "CAPI 1.1, CAPI 2.0 (libcapi20)"; }
    uint16_t Features() const override { return 3; }  // refuses, places calls, B channel
    int64_t HeldBackMs() override { return face_.HeldBackMs(); }

    // The helper's process id while one runs (0 otherwise).
    pid_t HelperPid() const { return pidHelper_; }

    // How long the helper may take to answer start and registration.
    static constexpr int kAnswerMs = 15000;

private:
    struct Listen {
        uint32_t dwInfoMask = 0;
        uint16_t wEAZMask = 0;
        uint16_t wSIMask = 0;
    };
    struct ListenWait {
        int nPending = 0;
        uint16_t wFirst = 0;
        uint16_t wMsgNr = 0;
        uint8_t cController = 0;
        bool bSilent = false;
    };
    struct Call {
        uint16_t wAppl = 0;  // the program's id
        uint32_t dwPLCI = 0;
        bool bOwn = false;    // the driver answers it itself (its EAZ is not listened to)
        bool bEnded = false;  // DISCONNECT IND delivered
        uint8_t cB2 = 1, cB3 = 4;
        int64_t nNewsMs = 0;    // when the far end last said something of it
        bool bGivenUp = false;  // ended by the driver: the far end is told nothing
    };
    struct Ncci {
        uint16_t wAppl = 0;
        uint32_t dwNCCI = 0;
        uint16_t wPLCI = 0;
    };

    // Session (one helper).
    bool Spawn(std::string* pstrReason);
    void Stop();
    bool Send(const uint8_t* p, size_t n);
    void SendRegister(uint16_t wAppl);
    void SendListens(uint16_t wAppl, uint16_t wMsgNr, uint8_t cController, bool bSilent);
    void Put20(uint16_t wAppl, Message20 m, const std::vector<uint8_t>& aData = {});
    void DoWork(Capi20Face::Work& w, LineEvents& ev);

    // The program's messages, each command to its handler by a table.
    struct ProgramMessage;
    struct ProgramRoute;
    void FromProgram(uint16_t wAppl, const std::vector<uint8_t>& aMsg,
                     const std::vector<uint8_t>& aData, LineEvents& ev);
    bool Forward(ProgramMessage& c);
    bool ListenRequest(ProgramMessage& c);
    bool ConnectRequest(ProgramMessage& c);
    bool SelectRequest(ProgramMessage& c);
    bool TakenAsAsked(ProgramMessage& c);
    bool DataB3Request(ProgramMessage& c);
    bool ConnectResponse(ProgramMessage& c);
    bool DisconnectResponse(ProgramMessage& c);
    bool ConnectB3Response(ProgramMessage& c);
    bool DataB3Response(ProgramMessage& c);
    bool DisconnectB3Response(ProgramMessage& c);

    // libcapi20's messages, each command to its handler by a table.
    struct LineMessage;
    struct LineRoute;
    void FromLine(uint16_t wAppl20, const std::vector<uint8_t>& aMsg,
                  const std::vector<uint8_t>& aData, LineEvents& ev);
    void Answer(const LineMessage& c, uint8_t cCmd);
    bool ListenConfirmation(LineMessage& c);
    bool ConnectFromLine(LineMessage& c);
    bool ConnectActiveFromLine(LineMessage& c);
    bool DisconnectFromLine(LineMessage& c);
    bool InfoFromLine(LineMessage& c);
    bool FacilityFromLine(LineMessage& c);
    bool ConnectB3FromLine(LineMessage& c);
    bool NcciFromLine(LineMessage& c);
    bool DataB3FromLine(LineMessage& c);

    // The helper's frames, each opcode to its handler by a table.
    struct RunState;
    struct HelperRoute;
    void ReadFrames(RunState& st);
    bool HelperStarted(capi::CodingReader& r, const std::vector<uint8_t>& aFrame, RunState& st);
    bool HelperRegistered(capi::CodingReader& r, const std::vector<uint8_t>& aFrame, RunState& st);
    bool HelperMessage(capi::CodingReader& r, const std::vector<uint8_t>& aFrame, RunState& st);
    bool HelperPutFailed(capi::CodingReader& r, const std::vector<uint8_t>& aFrame, RunState& st);
    bool HelperLost(capi::CodingReader& r, const std::vector<uint8_t>& aFrame, RunState& st);
    void AnnounceWhenBack(RunState& st);

    void Deliver(uint16_t wAppl, const wire::Message& m, const std::vector<uint8_t>& aData = {});
    void Confirm(uint16_t wAppl, uint8_t cCmd, uint16_t wMsgNr, uint16_t wId, uint16_t wInfo,
                 uint16_t wNCCI = 0, uint16_t wBlock = 0);
    uint16_t PLCI11(uint32_t dwPLCI, uint16_t wAppl, bool bOwn);
    uint16_t NCCI11(uint32_t dwNCCI, uint16_t wAppl);
    void EndCalls();
    // Ends, with a DISCONNECT IND of the driver's own, each offered call
    // the far end has said nothing of for longer than a call can ring
    // (its end was lost there).
    void EndStaleCalls(LineEvents& ev);
    void Forget(uint16_t wAppl);

    Capi20Face& face_;
    const std::string strHelper_;
    int64_t nStaleCallMs_;
    std::map<uint16_t, Listen> mapListen_;  // kept across reconnects

    wire::FrameChannel channel_;
    pid_t pidHelper_ = 0;
    uint16_t nControllers_ = 1;
    std::map<uint16_t, uint16_t> mapAppl20_;                        // program's id -> libcapi20's
    std::map<uint16_t, uint16_t> mapAppl11_;                        // libcapi20's -> program's
    std::map<uint16_t, std::vector<Capi20Face::Work>> mapWaiting_;  // puts before registered
    std::map<uint16_t, ListenWait> mapListenWait_;
    // Calls placed while a LISTEN waits for its confirmation: each
    // registration has its own connection to the far end, so a call to the
    // own number could overtake the LISTEN that is to take it. They go out
    // once no LISTEN waits.
    struct HeldCall {
        uint16_t wAppl;
        Message20 m;
    };
    std::vector<HeldCall> aHeldCalls_;
    std::map<uint16_t, Call> mapCall_;        // by the program's PLCI
    std::map<uint32_t, uint16_t> mapPLCI_;    // 2.0 PLCI -> the program's
    std::map<uint16_t, Ncci> mapNcci_;        // by the program's NCCI
    std::map<uint32_t, uint16_t> mapNCCI_;    // 2.0 NCCI -> the program's
    std::map<uint32_t, uint16_t> mapHandle_;  // (program's NCCI << 8 | block) -> 2.0 handle
    uint16_t wNextPLCI_ = 1;
    uint16_t wNextNCCI_ = 1;
};

}  // namespace lines

// SPDX-License-Identifier: GPL-3.0-or-later
// The exchange as a program: listens on the line's socket, serves the
// drivers and the command line, writes the wire log and, in demo mode,
// offers a call every few seconds.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "sim/vermittlung.h"

namespace wire {
class FrameChannel;
}

namespace sim {

class CallMonitorFeed;
class RemoteCapiServer;

class SimServer {
public:
    struct Optionen {
        std::string strSocket;
        std::string strWireLog;
        bool bDemo = false;
        int nCallMonitorPort = -1;  // the TCP call monitor's port, -1 = none
        int nRemoteCapiPort = -1;   // the remote CAPI port, -1 = none
        std::string strBind = "127.0.0.1";
        int nDemoMs = 7000;
        Vermittlung::Einstellungen e;
    };

    explicit SimServer(const Optionen& o);
    ~SimServer();

    // Runs until SIGTERM or SIGINT; the exit status (1 when the socket or
    // the wire log cannot be opened).
    int Lauf();

private:
    struct Klient;
    struct PollSet;
    struct Request;

    // Opens the wire log, the line's socket and the TCP ports asked for;
    // false (the reason on stderr) when one cannot be opened.
    bool Open();
    PollSet PollFds() const;
    // Writes to and reads from the clients poll found ready, answers their
    // requests and lets go of those that are gone.
    void ServeClients(const PollSet& set, std::vector<uint8_t>& aFrame);
    void DropStalledClients();
    void Annehmen();
    // One request from a client, answered by the handler of its operation.
    void Bearbeite(Klient& k, const std::vector<uint8_t>& aFrame);
    bool OnInstalled(Request& q);
    bool OnRegister(Request& q);
    bool OnRelease(Request& q);
    bool OnPut(Request& q);
    bool OnGet(Request& q);
    bool OnSignal(Request& q);
    bool OnWait(Request& q);
    bool OnCall(Request& q);
    bool OnDate(Request& q);
    bool OnStatus(Request& q);
    bool OnFault(Request& q);
    // Injects the fault of the kind; false for a kind not known.
    bool InjectFault(uint8_t cArt, uint32_t dwWert);
    void Ergebnisse();
    // Answers the waits whose registration has queued a message since, or
    // has gone.
    void AnswerWaits();
    void Demo();
    void Log(const char* pszRichtung, uint16_t wApplId, const uint8_t* p, size_t n);

    Optionen o_;
    Vermittlung v_;
    int fdLausch_ = -1;
    int fdLog_ = -1;
    int nNaechster_ = 1;
    std::map<int, std::unique_ptr<Klient>> mapKlient_;
    std::unique_ptr<CallMonitorFeed> pFeed_;
    std::unique_ptr<RemoteCapiServer> pRemote_;
    std::map<uint32_t, uint32_t> mapTicketSeq_;
    struct Wait {
        int nClient;
        uint32_t dwSeq;
        uint16_t wApplId;
        uint32_t nSeen;
    };
    std::vector<Wait> aWaits_;
    int64_t tDemo_ = 0;
    size_t nDemo_ = 0;
};

}  // namespace sim

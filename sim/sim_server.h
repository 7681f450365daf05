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

    void Annehmen();
    void Bearbeite(Klient& k, const std::vector<uint8_t>& aFrame);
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

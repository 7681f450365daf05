// SPDX-License-Identifier: GPL-3.0-or-later
// What a real line adds to the driver frame: the connection to its far end
// (a router, a CAPI server, a broker), run on the frame's thread, and the
// texts that name it. LineEvents is what the connection tells the frame.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "lines/line_driver/capi_face.h"
#include "lines/line_driver/stop_signal.h"

namespace lines {

using LineSettings = std::map<std::string, std::string>;

class LineEvents {
public:
    virtual ~LineEvents() = default;
    // The connection is up (once per Run).
    virtual void Connected() = 0;
    // A call rings: nKey names it on the line; caller and called number as
    // the line gives them (empty caller: withheld).
    virtual void OfferCall(uint32_t nKey, const std::string& strCaller,
                           const std::string& strCalled) = 0;
    // The call has ended or was answered elsewhere; false when no call of
    // that key is open.
    virtual bool EndCall(uint32_t nKey) = 0;
    // A trace line (Windows-1252) in the voice of the program's own.
    virtual void Trace(const std::string& strLine) = 0;
    // A line that can refuse (Features() bit 0): the program's answers to
    // its calls, taken in order; AnswerFd() is readable while some wait.
    virtual std::deque<CapiFace::Answer> TakeAnswers() { return {}; }
    virtual int AnswerFd() const { return -1; }
    // The far end refused the line's credentials: the next try waits the
    // longest pause, and strText (e.g. "Anmeldung bei HOST abgelehnt
    // (falsches Passwort?)") stands in the state in place of "Keine
    // Verbindung zu ...". Call before Run returns.
    virtual void CredentialsRefused(const std::string& strText) { (void)strText; }
    // True while the program has more calls waiting than it has fetched:
    // the connection reads nothing from its far end meanwhile (the far
    // end's flow control holds the rest) and asks again soon. A far end
    // that cannot wait (a SIP registrar's INVITE) is told the line is
    // unavailable for new calls instead; the ends of calls offered are
    // still reported.
    virtual bool bHoldBack() { return false; }
};

class LineConnection {
public:
    virtual ~LineConnection() = default;

    virtual bool bKnowsKey(const std::string& strKey) const = 0;
    // Why the settings do not name a far end (German, Windows-1252), empty
    // when they do.
    virtual std::string Missing(const LineSettings& s) const = 0;
    // The far end for texts, e.g. "fritz.box:1012" (Windows-1252).
    virtual std::string Target(const LineSettings& s) const = 0;
    // What the state says while the line is up, before " seit 10:15".
    virtual std::string ConnectedText(const LineSettings& s) const {
        return "Verbunden mit " + Target(s);
    }
    // One connection: connects, calls ev.Connected() once it is up, and
    // reads until it ends or stop becomes readable; the reason it ended
    // (German, Windows-1252). Every wait also watches stop.Fd().
    virtual std::string Run(const LineSettings& s, LineEvents& ev, const StopSignal& stop) = 0;

    // The line's name in trace lines ("Anrufmonitor").
    virtual const char* Name() const = 0;
    virtual const char* Manufacturer() const = 0;
    virtual const char* Version() const = 0;
    // RUFWACHT_LINE_FEATURES' bits.
    virtual uint16_t Features() const = 0;
    // The reason word of DISCONNECT IND for a call that ended on the line.
    virtual uint16_t EndReason() const { return CapiFace::kReasonNormal; }
    // How long a face of the connection's own (not the frame's) has held
    // the line back without a break; 0 when it has none or does not.
    virtual int64_t HeldBackMs() { return 0; }
};

}  // namespace lines

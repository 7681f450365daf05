// SPDX-License-Identifier: GPL-3.0-or-later
// isdnsim: the simulated ISDN line. "serve" runs the exchange; the other
// subcommands talk to a running exchange: offer a call, set the network's
// date, show the status, inject faults.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "capi/capi_coding.h"
#include "sim/sim_server.h"
#include "wire/frame_channel.h"
#include "wire/frame_ops.h"
#include "wire/frame_writer.h"

namespace {

// Goes to stdout with status 0 when help is asked for, and to stderr behind an error text when
// Falsch prints it. The tests expect it and the texts of the subcommands to begin with "usage:
// isdnsim".
const char kHilfe[] =
    "usage: isdnsim COMMAND [OPTIONS]\n"
    "The simulated ISDN line: an exchange for one basic-rate line with two B\n"
    "channels, reached by the driver libraries CAPI.DLL and CAPI20.DLL.\n"
    "\n"
    "commands:\n"
    "  serve    run the exchange\n"
    "  call     offer a call from the network and print its outcome\n"
    "  date     set the date/time element the network sends\n"
    "  status   list registrations, listen masks and calls\n"
    "  fault    inject a fault\n"
    "\n"
    "Each command takes --socket PATH; without it the socket is $ISDNSIM_SOCKET,\n"
    "else $XDG_RUNTIME_DIR/isdnsim.sock, else /tmp/isdnsim-<uid>.sock.\n"
    "'isdnsim COMMAND --help' tells more.\n";

const char kHilfeServe[] =
    "usage: isdnsim serve [--socket PATH] [--own-number DIGITS] [--wirelog FILE] [--demo]\n"
    "                     [--ring SECONDS] [--answer-ms MS] [--gap-ms MS] [--hold-ms MS]\n"
    "                     [--unit-seconds SECONDS] [--demo-seconds SECONDS]\n"
    "                     [--callmonitor PORT] [--remote-capi PORT] [--bind ADDR]\n"
    "Runs the exchange until SIGTERM or SIGINT.\n"
    "  --own-number DIGITS    the line's own number (default 12345); a call to it\n"
    "                         comes back as an incoming call, its last digit the EAZ\n"
    "  --wirelog FILE         append 'put <applid> <hex>' and 'get <applid> <hex>'\n"
    "                         for every message handed to or fetched from a driver\n"
    "  --demo                 offer a call every few seconds from varied callers\n"
    "  --ring SECONDS         ring time of calls the applications place (default 20)\n"
    "  --answer-ms MS         the far end answers a data call after MS (default 300)\n"
    "  --gap-ms MS            least time between two indications to one\n"
    "                         application (default 5)\n"
    "  --hold-ms MS           an indication that finds its application's queue\n"
    "                         full waits so long, then it is lost (default 1000)\n"
    "  --unit-seconds SECONDS a charging unit this often (default 10)\n"
    "  --demo-seconds SECONDS time between two demo calls (default 7)\n"
    "  --callmonitor PORT     report every call as a router's TCP call monitor does\n"
    "                         (RING, CONNECT, DISCONNECT lines) on PORT\n"
    "  --remote-capi PORT     serve remote CAPI 2.0 as a router does, for libcapi20\n"
    "  --bind ADDR            the IPv4 address they listen on (default 127.0.0.1)\n";

const char kHilfeCall[] =
    "usage: isdnsim call FROM [--eaz D] [--si N] [--asi N] [--type OCTET]\n"
    "                        [--ring SECONDS] [--hold SECONDS] [--socket PATH]\n"
    "Offers one call and prints its outcome when it ends: busy, unanswered,\n"
    "answered or no-listener.\n"
    "  FROM          calling party number, byte for byte; empty: no number\n"
    "  --eaz D       called EAZ digit 0-9 (default: none, the global call)\n"
    "  --si N        service indicator (default 1)\n"
    "  --asi N       additional service indicator (default 0)\n"
    "  --type OCTET  type octet of the number (default 0x21, national ISDN)\n"
    "  --ring SECONDS  ring time (default 20)\n"
    "  --hold SECONDS  an answered call is cleared by the caller after this\n"
    "                  (default 10)\n";

const char kHilfeDate[] =
    "usage: isdnsim date TEXT [--socket PATH]\n"
    "       isdnsim date --local [--socket PATH]\n"
    "Sets the date/time element (info 0x0603) that connected calls receive;\n"
    "--local goes back to the current local time as dd.mm.yy-hh:mm.\n";

const char kHilfeStatus[] =
    "usage: isdnsim status [--socket PATH]\n"
    "Lists the registered applications, their listen masks and the calls in progress.\n";

const char kHilfeFault[] =
    "usage: isdnsim fault listen-info CODE    the next LISTEN CONF carries CODE\n"
    "       isdnsim fault register-zero N     the next N registrations are refused\n"
    "       isdnsim fault lose-next           the next message for an application is lost\n"
    "       isdnsim fault down SECONDS        the exchange answers the drivers nothing\n"
    "                                         for that long\n"
    "       isdnsim fault drop-tcp            the call monitor closes every TCP client\n"
    "       isdnsim fault refuse-tcp SECONDS  the call monitor refuses new TCP\n"
    "                                         connections for that long\n"
    "Each takes --socket PATH.\n";

// Ends a command on a usage error. Callers return its 2 directly as the exit status, which keeps
// bad arguments apart from the 1 that a failed exchange with the server gives. The help text
// follows the message, so the caller passes the text of its own subcommand.
int Falsch(const char* pszHilfe, const std::string& strText) {
    std::fprintf(stderr, "isdnsim: %s\n%s", strText.c_str(), pszHilfe);
    return 2;
}

// Parses the whole string as an unsigned number from 0 to nMax. Base 0 lets the prefix choose the
// notation: "33" and "0x21" both give 33, and "010" is octal, so 8. On failure *pn keeps its old
// value.
bool Zahl(const char* psz, unsigned long nMax, unsigned long* pn) {
    if (!psz || !*psz) return false;
    char* pEnde = nullptr;
    // strtoul reports overflow only through errno and leaves errno alone on success, so a stale
    // value from an earlier call would otherwise refuse a good number.
    errno = 0;
    unsigned long n = std::strtoul(psz, &pEnde, 0);
    // *pEnde refuses trailing text such as "12a", and also "zwei", where nothing was converted.
    // strtoul accepts a leading minus and wraps the value around, hence the separate test for '-'.
    if (errno || *pEnde || n > nMax || psz[0] == '-') return false;
    *pn = n;
    return true;
}

// Parses seconds, with fractions, into whole milliseconds: "0.25" gives 250. Callers pass a dMax
// of 3600, so the result is at most 3600000 and fits an int. *pnMs is written only on success,
// which lets Call hand in a variable that already holds its default.
bool Sekunden(const char* psz, double dMax, int* pnMs) {
    if (!psz || !*psz) return false;
    char* pEnde = nullptr;
    errno = 0;
    double d = std::strtod(psz, &pEnde);
    // Written as !(d >= 0) because strtod also accepts "nan", and a comparison with NaN is false;
    // d < 0 would let it through. "inf" falls to the upper bound.
    if (errno || *pEnde || !(d >= 0) || d > dMax) return false;
    *pnMs = int(std::lround(d * 1000));
    return true;
}

// Sends one frame to the exchange and waits for its answer; the answer's
// result word, or -1 after a message on stderr.
int Frage(const std::string& strSocket, wire::FrameWriter& f, int nTimeoutMs,
          std::vector<uint8_t>& aAntwort) {
    // Each request opens its own connection. Callers compare the result with 0 only, so a refusal
    // by the exchange and a failed connection both end in exit status 1.
    std::string strFehler;
    int fd = wire::FrameChannel::Connect(strSocket, &strFehler);
    if (fd < 0) {
        std::fprintf(stderr, "isdnsim: %s\n", strFehler.c_str());
        return -1;
    }
    wire::FrameChannel k(fd);
    if (!k.Send(f.Data(), f.Size(), 2000)) {
        std::fprintf(stderr, "isdnsim: the exchange does not take the request\n");
        return -1;
    }
    int nRc = k.Receive(aAntwort, nTimeoutMs);
    // Receive tells its two failures apart by sign: 0 is a wait that ran out, a negative value a
    // connection that ended.
    if (nRc <= 0) {
        std::fprintf(stderr, "isdnsim: %s\n",
                     nRc == 0 ? "no answer from the exchange" : "the exchange hung up");
        return -1;
    }
    // The result word sits at offset 5 of the answer, in bytes 5 and 6. Call and Status therefore
    // start their own readers at 7 to get at the text behind it.
    capi::CodingReader r(aAntwort.data(), aAntwort.size(), 5);
    uint16_t w = r.GetWord();
    return r.bOk() ? w : -1;
}

// The command line after the subcommand, split but not judged: Zerlege fills it, and each command
// checks for itself which options and how many positionals it accepts.
struct Argumente {
    std::vector<std::string> aPos;
    // Kept in the order given, duplicates included. The loops in the commands assign as they go,
    // so a repeated value option such as --ring takes its last value.
    std::vector<std::pair<std::string, std::string>> aOpt;  // name, value
    // Each command tests this before anything else, so "call --si 999 --help" prints the help and
    // does not complain about 999.
    bool bHilfe = false;
};

// Options that take a value; the rest are flags.
bool MitWert(const std::string& s) {
    // An option that takes a value must be listed here. Without an entry Zerlege stores it as a
    // flag with an empty value, and the word after it becomes a positional argument.
    static const char* k[] = {
        "--socket",  "--own-number",   "--wirelog",      "--ring", "--answer-ms",  "--gap-ms",
        "--hold-ms", "--unit-seconds", "--demo-seconds", "--eaz",  "--si",         "--asi",
        "--type",    "--hold",         "--callmonitor",  "--bind", "--remote-capi"};
    for (const char* p : k)
        if (s == p) return true;
    return false;
}

// Splits the arguments from index 2 on, since 0 is the program and 1 the command. "call 0891 --eaz
// 1 --ring 1" gives aPos {0891} and aOpt {(--eaz, 1), (--ring, 1)}. It fails only when the last
// word is an option whose value is absent; unknown options pass through for the command to refuse.
bool Zerlege(int argc, char** argv, Argumente& a, std::string* pstrFehler) {
    bool bNurPos = false;
    for (int i = 2; i < argc; ++i) {
        std::string s = argv[i];
        // Words with a single dash, like "-1", and words shorter than two characters count as
        // positional, so an empty FROM gets through to Call. After "--" everything is positional,
        // even a word that starts with two dashes.
        if (bNurPos || s.size() < 2 || s.compare(0, 2, "--") != 0) {
            a.aPos.push_back(s);
        } else if (s == "--") {
            bNurPos = true;
        } else if (s == "--help") {
            a.bHilfe = true;
        } else if (MitWert(s)) {
            if (i + 1 >= argc) {
                *pstrFehler = s + " needs a value";
                return false;
            }
            // The next word is taken as the value whatever it looks like. "--ring -1" reaches
            // Sekunden as "-1" and is refused there, and "--ring --help" makes "--help" the ring
            // time, not a request for help.
            a.aOpt.emplace_back(s, argv[++i]);
        } else {
            // Flags such as --demo and --local and unknown names alike land here with an empty
            // value.
            a.aOpt.emplace_back(s, "");
        }
    }
    return true;
}

// Fills the server's options and runs it; the exit status is what Lauf returns. Options not given
// keep the defaults of Optionen. The value checks are part of the else-if conditions, so a known
// name with a bad value falls through to the same error as an unknown name.
int Serve(const Argumente& a) {
    if (a.bHilfe) return std::fputs(kHilfeServe, stdout), 0;
    if (!a.aPos.empty()) return Falsch(kHilfeServe, "unexpected argument " + a.aPos[0]);
    sim::SimServer::Optionen o;
    // Set before the loop so that --socket can replace it.
    o.strSocket = wire::FrameChannel::DefaultPath();
    for (const auto& [n, w] : a.aOpt) {
        int nMs = 0;
        unsigned long nZahl = 0;
        if (n == "--socket") {
            o.strSocket = w;
        } else if (n == "--own-number") {
            // The size test catches the empty value too, for which find_first_not_of alone would
            // find nothing wrong.
            if (w.empty() || w.size() > 20 || w.find_first_not_of("0123456789") != w.npos)
                return Falsch(kHilfeServe, "--own-number takes 1 to 20 digits");
            o.e.strEigeneNummer = w;
        } else if (n == "--wirelog") {
            o.strWireLog = w;
        } else if (n == "--demo") {
            o.bDemo = true;
        } else if (n == "--callmonitor" && Zahl(w.c_str(), 65535, &nZahl)) {
            o.nCallMonitorPort = int(nZahl);
        } else if (n == "--remote-capi" && Zahl(w.c_str(), 65535, &nZahl)) {
            o.nRemoteCapiPort = int(nZahl);
        } else if (n == "--bind") {
            // Taken as it stands: a text that is no address passes the command line and shows up
            // only when the server tries to listen, with status 1 and not 2.
            o.strBind = w;
        } else if (n == "--ring" && Sekunden(w.c_str(), 3600, &nMs)) {
            o.e.nRingMs = nMs;
        } else if (n == "--answer-ms" && Zahl(w.c_str(), 600000, &nZahl)) {
            o.e.nAntwortMs = int(nZahl);
        } else if (n == "--hold-ms" && Zahl(w.c_str(), 600000, &nZahl)) {
            o.e.nHaltMs = int(nZahl);
        } else if (n == "--gap-ms" && Zahl(w.c_str(), 10000, &nZahl)) {
            o.e.nGapMs = int(nZahl);
        } else if (n == "--unit-seconds" && Sekunden(w.c_str(), 3600, &nMs) && nMs > 0) {
            // The test for nMs > 0 looks at the rounded milliseconds, so "0.0004" becomes 0 and is
            // refused. A ring time of 0 is accepted, an interval between units of 0 is not.
            o.e.nEinheitMs = nMs;
        } else if (n == "--demo-seconds" && Sekunden(w.c_str(), 3600, &nMs) && nMs >= 100) {
            // Demo calls come at least 100 ms apart: "0.1" is the smallest value that passes.
            o.nDemoMs = nMs;
        } else {
            // The value is appended only when there is one, so a flag is reported without a
            // trailing blank.
            return Falsch(kHilfeServe, "bad option " + n + (w.empty() ? "" : " " + w));
        }
    }
    // Built only after every option has passed, so a usage error returns before a server object
    // exists.
    sim::SimServer server(o);
    return server.Lauf();
}

// The clients' choice of socket, read apart from their option loops, which merely let --socket
// pass. The first --socket given is used.
std::string SocketAus(const Argumente& a) {
    for (const auto& [n, w] : a.aOpt)
        if (n == "--socket") return w;
    return wire::FrameChannel::DefaultPath();
}

// Checks the arguments, packs them into one call frame and blocks until the exchange reports how
// the call ended. Limits are checked before anything is sent, so a usage error needs no running
// exchange.
int Call(const Argumente& a) {
    if (a.bHilfe) return std::fputs(kHilfeCall, stdout), 0;
    if (a.aPos.size() != 1) return Falsch(kHilfeCall, "call takes exactly one FROM");
    const std::string& strVon = a.aPos[0];
    if (strVon.size() > 120) return Falsch(kHilfeCall, "FROM is longer than 120 bytes");
    // The EAZ travels as a character, not as a number: "--eaz 0" sends 0x30, while the 0 set here
    // means that no EAZ was given.
    uint8_t cEAZ = 0, cSI = 1, cASI = 0, cType = 0x21;
    int nRingMs = 20000, nHoldMs = 10000;
    for (const auto& [n, w] : a.aOpt) {
        unsigned long nZahl = 0;
        // Empty on purpose: it keeps --socket from reaching the error branch, and SocketAus reads
        // the value later. The --ring and --hold branches are empty too, because Sekunden has
        // already stored the time from within the condition.
        if (n == "--socket") {
        } else if (n == "--eaz" && w.size() == 1 && w[0] >= '0' && w[0] <= '9') {
            cEAZ = uint8_t(w[0]);
        } else if (n == "--si" && Zahl(w.c_str(), 255, &nZahl)) {
            cSI = uint8_t(nZahl);
        } else if (n == "--asi" && Zahl(w.c_str(), 255, &nZahl)) {
            cASI = uint8_t(nZahl);
        } else if (n == "--type" && Zahl(w.c_str(), 255, &nZahl)) {
            cType = uint8_t(nZahl);
        } else if (n == "--ring" && Sekunden(w.c_str(), 3600, &nRingMs)) {
        } else if (n == "--hold" && Sekunden(w.c_str(), 3600, &nHoldMs)) {
        } else {
            return Falsch(kHilfeCall, "bad option " + n + (w.empty() ? "" : " " + w));
        }
    }
    // The fields carry no names, so their order and widths are the contract with the exchange. The
    // first byte says whether there is a calling number at all; the type octet and the text are
    // sent in either case, which keeps the layout fixed.
    wire::FrameWriter f(wire::kOpCall, 0);
    f.Byte(strVon.empty() ? 0 : 1);
    f.Byte(cType);
    f.Text(strVon);
    f.Byte(cEAZ);
    f.Byte(cSI);
    f.Byte(cASI);
    f.Dword(uint32_t(nRingMs));
    f.Dword(uint32_t(nHoldMs));
    std::vector<uint8_t> aAntwort;
    // The answer comes only when the call is over, so the wait covers the full ring and hold time
    // plus 10 seconds of slack: 20000 + 10000 + 10000 = 40000 ms with the defaults. At the limit
    // of 3600 seconds each it is 7210000 ms, still within an int.
    int nRc = Frage(SocketAus(a), f, nRingMs + nHoldMs + 10000, aAntwort);
    if (nRc != 0) return 1;
    capi::CodingReader r(aAntwort.data(), aAntwort.size(), 7);
    wire::FrameBlock b = wire::ReadBlock(r, aAntwort.data());
    // The length bounds the print, so the text in the answer needs no terminating zero.
    std::printf("%.*s\n", int(b.nLen), reinterpret_cast<const char*>(b.pData));
    return 0;
}

// Either sets a fixed text or returns to the local time. The two forms exclude each other, and a
// leading flag byte in the frame tells the exchange which one is meant.
int Date(const Argumente& a) {
    if (a.bHilfe) return std::fputs(kHilfeDate, stdout), 0;
    bool bOrtszeit = false;
    for (const auto& [n, w] : a.aOpt) {
        if (n == "--local")
            bOrtszeit = true;
        else if (n != "--socket")
            return Falsch(kHilfeDate, "bad option " + n);
    }
    // With --local there must be no TEXT, without it exactly one: "date" alone and "date --local
    // x" are both refused.
    if (bOrtszeit ? !a.aPos.empty() : a.aPos.size() != 1)
        return Falsch(kHilfeDate, "date takes one TEXT or --local");
    std::string strText = bOrtszeit ? "" : a.aPos[0];
    if (strText.size() > 160) return Falsch(kHilfeDate, "TEXT is longer than 160 bytes");
    wire::FrameWriter f(wire::kOpDate, 0);
    f.Byte(bOrtszeit ? 1 : 0);
    f.Text(strText);
    std::vector<uint8_t> aAntwort;
    return Frage(SocketAus(a), f, 3000, aAntwort) == 0 ? 0 : 1;
}

// Fetches the listing as one block of text; formatting it is the exchange's work, not this
// command's.
int Status(const Argumente& a) {
    if (a.bHilfe) return std::fputs(kHilfeStatus, stdout), 0;
    if (!a.aPos.empty()) return Falsch(kHilfeStatus, "unexpected argument " + a.aPos[0]);
    for (const auto& [n, w] : a.aOpt)
        if (n != "--socket") return Falsch(kHilfeStatus, "bad option " + n);
    wire::FrameWriter f(wire::kOpStatus, 0);
    std::vector<uint8_t> aAntwort;
    if (Frage(SocketAus(a), f, 3000, aAntwort) != 0) return 1;
    capi::CodingReader r(aAntwort.data(), aAntwort.size(), 7);
    wire::FrameBlock b = wire::ReadBlock(r, aAntwort.data());
    // Written by length and unchanged. The listing brings its own final newline, whereas Call has
    // to add one.
    std::fwrite(b.pData, 1, b.nLen, stdout);
    return 0;
}

// Turns a kind and its argument into a code byte and a 32-bit value. Each branch checks the number
// of arguments together with the value, so "down" without a time and "drop-tcp 1" both end in the
// error branch.
int Fault(const Argumente& a) {
    if (a.bHilfe) return std::fputs(kHilfeFault, stdout), 0;
    for (const auto& [n, w] : a.aOpt)
        if (n != "--socket") return Falsch(kHilfeFault, "bad option " + n);
    if (a.aPos.empty()) return Falsch(kHilfeFault, "fault needs a kind");
    const std::string& k = a.aPos[0];
    unsigned long nZahl = 0;
    int nMs = 0;
    uint8_t cArt = 0;
    uint32_t dwWert = 0;
    if (k == "listen-info" && a.aPos.size() == 2 && Zahl(a.aPos[1].c_str(), 0xFFFF, &nZahl) &&
        nZahl != 0) {
        // Code 0 is refused above, since in CAPI an info value of 0 means success and would be no
        // fault.
        cArt = wire::kFaultListenInfo;
        dwWert = uint32_t(nZahl);
    } else if (k == "register-zero" && a.aPos.size() == 2 &&
               Zahl(a.aPos[1].c_str(), 100000, &nZahl)) {
        cArt = wire::kFaultRegisterZero;
        dwWert = uint32_t(nZahl);
    } else if (k == "lose-next" && a.aPos.size() == 1) {
        // This kind has no argument; dwWert stays 0 and is sent all the same, so the frame has one
        // layout for every kind.
        cArt = wire::kFaultLoseNext;
    } else if (k == "down" && a.aPos.size() == 2 && Sekunden(a.aPos[1].c_str(), 3600, &nMs)) {
        cArt = wire::kFaultDown;
        // Sent in milliseconds: "down 1.5" gives 1500.
        dwWert = uint32_t(nMs);
    } else if (k == "drop-tcp" && a.aPos.size() == 1) {
        cArt = wire::kFaultDropTcp;
    } else if (k == "refuse-tcp" && a.aPos.size() == 2 && Sekunden(a.aPos[1].c_str(), 3600, &nMs)) {
        cArt = wire::kFaultRefuseTcp;
        dwWert = uint32_t(nMs);
    } else {
        return Falsch(kHilfeFault, "bad fault: " + k);
    }
    wire::FrameWriter f(wire::kOpFault, 0);
    f.Byte(cArt);
    f.Dword(dwWert);
    std::vector<uint8_t> aAntwort;
    return Frage(SocketAus(a), f, 3000, aAntwort) == 0 ? 0 : 1;
}

}  // namespace

// Settles the command before its options are parsed, so that an error in them can be shown with
// the help of that command.
int main(int argc, char** argv) {
    if (argc < 2) return Falsch(kHilfe, "no command given");
    std::string strBefehl = argv[1];
    if (strBefehl == "--help" || strBefehl == "-h" || strBefehl == "help")
        return std::fputs(kHilfe, stdout), 0;
    Argumente a;
    std::string strFehler;
    // Serves as the list of known commands as well: nullptr means unknown. A new command needs an
    // entry here and a line in the dispatch below, or it ends up in Fault, which takes whatever
    // the lines before it leave.
    const char* pszHilfe = strBefehl == "serve"    ? kHilfeServe
                           : strBefehl == "call"   ? kHilfeCall
                           : strBefehl == "date"   ? kHilfeDate
                           : strBefehl == "status" ? kHilfeStatus
                           : strBefehl == "fault"  ? kHilfeFault
                                                   : nullptr;
    if (!pszHilfe) return Falsch(kHilfe, "unknown command " + strBefehl);
    if (!Zerlege(argc, argv, a, &strFehler)) return Falsch(pszHilfe, strFehler);
    if (strBefehl == "serve") return Serve(a);
    if (strBefehl == "call") return Call(a);
    if (strBefehl == "date") return Date(a);
    if (strBefehl == "status") return Status(a);
    return Fault(a);
}

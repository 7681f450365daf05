// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the data file "Rufwacht.dat".
#include "monitor/monitor_einstellungen.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "monitor/feld_text.h"
#include "monitor/text_datei.h"
#include "platform/api/message_box.h"
#include "platform/api/screen_metrics.h"

static constexpr const char szAltesFormatText[] =
    "Achtung: Die Anrufer/Namenzuordnung (in Rufwacht.dat) ist NICHT abw\xE4"
    "rtskompatibel zur Vorg\xE4"
    "ngerversion!\nDie alten Daten werden jetzt \xFC"
    "bernommen und im neuen Format gespeichert.";
static constexpr const char szAltesFormatTitel[] = "Meldung Rufwacht";

MonitorEinstellungen::MonitorEinstellungen(const std::string& strDatenDir, ScreenMetrics& rScreen,
                                           MessageBoxService& rMessageBox)
    : strDatei(strDatenDir + szDatenDatei) {
    aVerzeichnis.SetNumberForm(&numberForm);
    std::string strInhalt;
    bool bAltesFormat = false;
    if (DateiLesen(strDatei, strInhalt)) bAltesFormat = TextEinlesen(strInhalt);
    NachLesen(bAltesFormat, rScreen, rMessageBox);
}

// Where the directory lines begin: after the header and the setting lines
// that the file starts with.
static size_t DirectoryStart(std::string_view s) {
    size_t n = 0;
    while (n < s.size() && (s[n] == '#' || s[n] == '$' || s[n] == '\r' || s[n] == '\n')) {
        const size_t nLF = s.find('\n', n);
        n = nLF == std::string_view::npos ? s.size() : nLF + 1;
    }
    return n;
}

MonitorEinstellungen::MonitorEinstellungen(const std::string& strDatenDir, ScreenMetrics& rScreen,
                                           MessageBoxService& rMessageBox, DirectoryLater later)
    : strDatei(strDatenDir + szDatenDatei) {
    aVerzeichnis.SetNumberForm(&numberForm);
    bool bOldFormat = false;
    // Only the file's head is read now when the rest is large: its header
    // and setting lines end within the first block.
    std::string strHead;
    std::error_code ec;
    const uintmax_t nFileSize = std::filesystem::file_size(strDatei, ec);
    if (!ec && nFileSize > later.nLaterBytes) {
        if (FILE* pFile = std::fopen(strDatei.c_str(), "rb")) {
            strHead.resize(65536);
            strHead.resize(std::fread(strHead.data(), 1, strHead.size(), pFile));
            std::fclose(pFile);
        }
        nLaterStart = DirectoryStart(strHead);
    }
    if (nLaterStart > 0 && nLaterStart < strHead.size() &&
        nFileSize - nLaterStart > later.nLaterBytes) {
        bOldFormat = TextEinlesen(std::string_view(strHead).substr(0, nLaterStart));
        pLater.reset(new MonitorEinstellungen(Empty{}));
        fnLaterRead = later.fnRead;
    } else {
        nLaterStart = 0;
        std::string strContent;
        if (DateiLesen(strDatei, strContent)) bOldFormat = TextEinlesen(strContent);
    }
    NachLesen(bOldFormat, rScreen, rMessageBox);
    if (pLater) {
        // Setting lines among the kept ones change only what they name.
        pLater->CopySettings(*this);
        pAtSplit.reset(new MonitorEinstellungen(Empty{}));
        pAtSplit->CopySettings(*this);
    }
}

void MonitorEinstellungen::CopySettings(const MonitorEinstellungen& from) {
    bGerufeneEAZ = from.bGerufeneEAZ;
    bAnrufeLoggen = from.bAnrufeLoggen;
    wLauschEAZ = from.wLauschEAZ;
    bDienstAnzeigen = from.bDienstAnzeigen;
    bImmerOben = from.bImmerOben;
    std::memcpy(szDDEServer, from.szDDEServer, sizeof szDDEServer);
    std::memcpy(szDDETopic, from.szDDETopic, sizeof szDDETopic);
    bDDEGerufeneEAZ = from.bDDEGerufeneEAZ;
    bDDEAdviseName = from.bDDEAdviseName;
    bInitNachAnruf = from.bInitNachAnruf;
    nIconX = from.nIconX;
    nIconY = from.nIconY;
    nFensterX = from.nFensterX;
    nFensterY = from.nFensterY;
    nNullAbLaenge = from.nNullAbLaenge;
}

void MonitorEinstellungen::TakeLaterSettings() {
    const MonitorEinstellungen& later = *pLater;
    const MonitorEinstellungen& before = *pAtSplit;
    const uint16_t w = later.wSettingLines;
    // A value is taken when its line was read and nobody changed it since.
    const auto take = [&](int nBit, auto pField) {
        if (!(w >> nBit & 1) || this->*pField != before.*pField) return;
        if (this->*pField != later.*pField) bLaterSettingsChanged = true;
        this->*pField = later.*pField;
    };
    const auto takeText = [&](int nBit, char(MonitorEinstellungen::*pField)[32],
                              const char* szStandard) {
        if (!(w >> nBit & 1) || std::strcmp(this->*pField, before.*pField) != 0) return;
        const char* sz = (later.*pField)[0] != '\0' ? later.*pField : szStandard;
        if (std::strcmp(this->*pField, sz) != 0) bLaterSettingsChanged = true;
        FeldSetzen(this->*pField, sz);
    };
    take(8, &MonitorEinstellungen::bGerufeneEAZ);
    take(8, &MonitorEinstellungen::bAnrufeLoggen);
    take(8, &MonitorEinstellungen::wLauschEAZ);
    take(8, &MonitorEinstellungen::bImmerOben);
    takeText(0, &MonitorEinstellungen::szDDEServer, szDDEServerStandard);
    takeText(1, &MonitorEinstellungen::szDDETopic, szDDETopicStandard);
    take(2, &MonitorEinstellungen::bDDEGerufeneEAZ);
    take(3, &MonitorEinstellungen::nIconX);
    take(3, &MonitorEinstellungen::nIconY);
    take(3, &MonitorEinstellungen::nFensterX);
    take(3, &MonitorEinstellungen::nFensterY);
    take(4, &MonitorEinstellungen::bDDEAdviseName);
    take(5, &MonitorEinstellungen::bInitNachAnruf);
    take(6, &MonitorEinstellungen::bDienstAnzeigen);
    take(7, &MonitorEinstellungen::nNullAbLaenge);
}

MonitorEinstellungen::~MonitorEinstellungen() {
    if (laterThread.joinable()) laterThread.join();
}

void MonitorEinstellungen::StartReadingDirectory(std::function<void()> fnDone) {
    if (!pLater || laterThread.joinable()) return;
    laterThread = std::thread([this, fnDone = std::move(fnDone)] {
        std::string strContent;
        const bool bRead =
            fnLaterRead ? fnLaterRead(strDatei, strContent) : DateiLesen(strDatei, strContent);
        if (bRead && strContent.size() > nLaterStart)
            bLaterOldFormat =
                pLater->TextEinlesen(std::string_view(strContent).substr(nLaterStart));
        bLaterRead = true;
        if (fnDone) fnDone();
    });
}

void MonitorEinstellungen::FinishReadingDirectory() {
    if (!pLater) return;
    if (!laterThread.joinable()) StartReadingDirectory(nullptr);
    laterThread.join();
    // The file's entries first. Meanwhile entries came only from setting a
    // name and from registering an unknown caller, each a new number or a
    // change of one made then: done again in their order on the whole
    // directory, they end as they would have on it.
    AnruferNamenPtrDynaArray& aRead = pLater->aVerzeichnis;
    aVerzeichnis.SwapRecords(aRead);
    for (uint32_t i = 0; i < aRead.GetCount(); ++i) {
        const VerzeichnisEintrag& e = *aRead.Eintrag(i);
        if (IstPlatzhalter(e))
            aVerzeichnis.UnbekanntEintragen(e.szNummer);
        else
            aVerzeichnis.SetzeName(e.szNummer, e.szName);
    }
    TakeLaterSettings();
    pLater.reset();
    pAtSplit.reset();
    bOldFormatMessage = bLaterOldFormat && aVerzeichnis.GetCount() > 0;
}

bool MonitorEinstellungen::TakeDirectory(MessageBoxService& rMessageBox) {
    if (pLater && (!laterThread.joinable() || !bLaterRead)) return false;
    FinishReadingDirectory();
    if (bOldFormatMessage) {
        bOldFormatMessage = false;
        rMessageBox.MessageBox(nullptr, szAltesFormatText, szAltesFormatTitel,
                               MB_OK | MB_ICONEXCLAMATION);
    }
    return true;
}

void MonitorEinstellungen::SetNumberSettings(const NumberSettings& settings,
                                             NumberLibrary* pLibrary) {
    numberForm = NumberForm(settings, pLibrary);
    aVerzeichnis.SetNumberForm(&numberForm);
}

// A setting line "$<digit> <value>": the value starts at the fourth character.
static std::string_view Wert(std::string_view sZeile) {
    return sZeile.size() > 3 ? sZeile.substr(3) : std::string_view();
}

// One line of the file: its length up to the LF (or the end), where its
// first three '|' stand, and where its first CR or NUL stands (a line with
// one before its end takes the careful field copy of FeldSetzen).
struct ZeilenStriche {
    size_t a[3];
    int n = 0;
    size_t nErstesEnde = SIZE_MAX;
};

// Takes the separators and the first ending byte of one block of the line
// from its bit masks (bit k for the block's byte k, kBits bits per byte).
template <int kBits, class Mask>
static inline void TakeBlock(Mask mStrich, Mask mEnde, size_t i, ZeilenStriche& z) {
    constexpr int kShift = kBits == 8 ? 3 : 0;
    if (mEnde && z.nErstesEnde == SIZE_MAX)
        z.nErstesEnde = i + size_t(__builtin_ctzll(mEnde) >> kShift);
    // The common line: all three separators in its first block.
    const Mask mAfterFirst = mStrich & (mStrich - 1);
    const Mask mAfterSecond = mAfterFirst & (mAfterFirst - 1);
    if (z.n == 0 && mAfterSecond) {
        z.a[0] = i + size_t(__builtin_ctzll(mStrich) >> kShift);
        z.a[1] = i + size_t(__builtin_ctzll(mAfterFirst) >> kShift);
        z.a[2] = i + size_t(__builtin_ctzll(mAfterSecond) >> kShift);
        z.n = 3;
        return;
    }
    for (; mStrich && z.n < 3; mStrich &= mStrich - 1)
        z.a[z.n++] = i + size_t(__builtin_ctzll(mStrich) >> kShift);
}

#if defined(__SSE2__)
// Sixteen bytes at a time, one compare per byte value sought; bit k of a
// mask for byte k.
static inline bool ReadBlock(const char* p, size_t i, ZeilenStriche& z, size_t& nLF) {
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const uint32_t mLF = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(w, _mm_set1_epi8('\n'))));
    uint32_t mStrich = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(w, _mm_set1_epi8('|'))));
    uint32_t mEnde = uint32_t(_mm_movemask_epi8(_mm_or_si128(
        _mm_cmpeq_epi8(w, _mm_setzero_si128()), _mm_cmpeq_epi8(w, _mm_set1_epi8('\r')))));
    if (mLF) {
        // Only the bytes before the LF belong to the line.
        const uint32_t mBefore = (mLF & (0 - mLF)) - 1;
        mStrich &= mBefore;
        mEnde &= mBefore;
    }
    TakeBlock<1>(mStrich, mEnde, i, z);
    if (!mLF) return false;
    nLF = i + size_t(__builtin_ctz(mLF));
    return true;
}

// A line as Save writes it, read from one window of 64 bytes with two
// compares per sixteen: shorter than 64 bytes, ended by LF or CR LF, and
// without any other byte below 0x0E. Gives its length without the CR LF and
// the length with it; false for every other line, and within the last 64
// bytes of the text, which then take ZeileLesen.
static inline bool PlainLine(const char* p, size_t n, ZeilenStriche& z, size_t& nLength,
                             size_t& nNext) {
    if (n < 64) return false;
    uint64_t mLow = 0, mStrich = 0;
    const auto piece = [&](int k) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        // Bytes up to CR: LF, CR, NUL and the other control bytes below them.
        const __m128i mUpToCR = _mm_cmpeq_epi8(_mm_min_epu8(w, _mm_set1_epi8('\r')), w);
        mLow |= uint64_t(uint32_t(_mm_movemask_epi8(mUpToCR))) << (16 * k);
        mStrich |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(w, _mm_set1_epi8('|')))))
                   << (16 * k);
    };
    // Most lines end within 48 bytes; the last piece only for the others.
    piece(0);
    piece(1);
    piece(2);
    if (!mLow) piece(3);
    if (!mLow) return false;
    const size_t k = size_t(__builtin_ctzll(mLow));
    if (p[k] == '\n') {
        nNext = k + 1;
    } else if (p[k] == '\r' && k + 1 < n && p[k + 1] == '\n') {
        nNext = k + 2;
    } else {
        return false;
    }
    nLength = k;
    TakeBlock<1>(mStrich & ((uint64_t(1) << k) - 1), uint64_t(0), 0, z);
    return true;
}
#else
// Eight bytes at a time in a 64-bit word.

// The high bit of every byte of w that is zero, and no other bit.
static inline uint64_t NullBytes(uint64_t w) {
    constexpr uint64_t k7F = 0x7F7F7F7F7F7F7F7Full;
    return ~(((w & k7F) + k7F) | w | k7F);
}

static inline bool ReadBlock(const char* p, size_t i, ZeilenStriche& z, size_t& nLF) {
    constexpr uint64_t kEins = 0x0101010101010101ull;
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    const uint64_t mLF = NullBytes(w ^ (kEins * '\n'));
    uint64_t mStrich = NullBytes(w ^ (kEins * '|'));
    uint64_t mEnde = NullBytes(w) | NullBytes(w ^ (kEins * '\r'));
    if (mLF) {
        const uint64_t mBefore = (mLF & (0 - mLF)) - 1;
        mStrich &= mBefore;
        mEnde &= mBefore;
    }
    TakeBlock<8>(mStrich, mEnde, i, z);
    if (!mLF) return false;
    nLF = i + size_t(__builtin_ctzll(mLF) >> 3);
    return true;
}

// Without SSE2 every line takes ZeileLesen.
static inline bool PlainLine(const char*, size_t, ZeilenStriche&, size_t&, size_t&) {
    return false;
}
#endif

// Returns the line's length; bLF tells whether an LF ended it.
static inline size_t ZeileLesen(const char* p, size_t n, ZeilenStriche& z, bool& bLF) {
#if defined(__SSE2__)
    constexpr size_t kBlock = 16;
#else
    constexpr size_t kBlock = 8;
#endif
    size_t i = 0;
    size_t nLF = 0;
    bLF = true;
    for (; i + kBlock <= n; i += kBlock)
        if (ReadBlock(p, i, z, nLF)) return nLF;
    // The last bytes of the text, fewer than a block.
    for (; i < n; ++i) {
        const char c = p[i];
        if (c == '\n') return i;
        if (c == '|' && z.n < 3) z.a[z.n++] = i;
        if ((c == '\r' || c == '\0') && z.nErstesEnde == SIZE_MAX) z.nErstesEnde = i;
    }
    bLF = false;
    return n;
}

// Copies n bytes (at most 32) with a few fixed-size moves.
static inline void KurzKopieren(char* pZiel, const char* pQuelle, size_t n) {
    if (n >= 16) {
        std::memcpy(pZiel, pQuelle, 16);
        std::memcpy(pZiel + n - 16, pQuelle + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(pZiel, pQuelle, 8);
        std::memcpy(pZiel + n - 8, pQuelle + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(pZiel, pQuelle, 4);
        std::memcpy(pZiel + n - 4, pQuelle + n - 4, 4);
    } else {
        for (size_t i = 0; i < n; ++i) pZiel[i] = pQuelle[i];
    }
}

// FeldSetzen for a zeroed field, from a text that holds no field-ending byte
// when bSauber; otherwise FeldSetzen itself.
template <size_t N>
static inline void ZeilenFeld(char (&szFeld)[N], std::string_view sText, bool bSauber) {
    static_assert(N <= 33);
    if (bSauber)
        KurzKopieren(szFeld, sText.data(), sText.size() < N - 1 ? sText.size() : N - 1);
    else
        FeldSetzen(szFeld, sText);
}

// How many more slots to make room for when they are used up at nCount
// entries: as many again, except at the first growth past 64, when the
// lines still to come (from nHere to nEnd) are judged by the length of the
// lines since nFirst (taken as at least 16 bytes each, so that a start of
// short lines never asks for far too much): the slots then seldom move again.
static uint32_t MoreEntries(uint32_t nCount, size_t nFirst, size_t nHere, size_t nEnd) {
    if (nCount < 64) return 64;
    if (nCount > 64 || nHere <= nFirst) return nCount;
    size_t nLength = (nHere - nFirst) / nCount;
    if (nLength < 16) nLength = 16;
    const uint64_t nLeft = (nEnd - nHere) / nLength;
    const uint64_t nMore = nLeft + nLeft / 16 + 64;
    return nMore < UINT32_MAX - nCount ? uint32_t(nMore) : nCount;
}

// The setting lines "$0" to "$7", each a reader of its field from the
// whole line: a text, a number, or the four window places of "$3".
using SettingFieldReader = void (*)(MonitorEinstellungen& s, std::string_view sLine);

template <auto pField>
static void TextField(MonitorEinstellungen& s, std::string_view sLine) {
    FeldSetzen(s.*pField, Wert(sLine));
}

template <auto pField>
static void NumberField(MonitorEinstellungen& s, std::string_view sLine) {
    ZahlLesen(Wert(sLine), s.*pField);
}

static void WindowPlaces(MonitorEinstellungen& s, std::string_view sLine) {
    int16_t* apZiel[] = {&s.nIconX, &s.nIconY, &s.nFensterX, &s.nFensterY};
    ZahlenKette(sLine, 3, 4, [&](int i, std::string_view sZahl) { ZahlLesen(sZahl, *apZiel[i]); });
}

using M = MonitorEinstellungen;
static constexpr SettingFieldReader aSettingFields[8] = {
    TextField<&M::szDDEServer>,        // $0
    TextField<&M::szDDETopic>,         // $1
    NumberField<&M::bDDEGerufeneEAZ>,  // $2
    WindowPlaces,                      // $3
    NumberField<&M::bDDEAdviseName>,   // $4
    NumberField<&M::bInitNachAnruf>,   // $5
    NumberField<&M::bDienstAnzeigen>,  // $6
    NumberField<&M::nNullAbLaenge>,    // $7
};

void MonitorEinstellungen::ReadHeaderLine(std::string_view sLine) {
    wSettingLines |= 1u << 8;
    int16_t* apZiel[] = {&nAltX, &nAltY, &nAltFlag, nullptr, nullptr, nullptr, nullptr};
    uint16_t* apFlag[] = {nullptr,        nullptr,     nullptr,    &bGerufeneEAZ,
                          &bAnrufeLoggen, &wLauschEAZ, &bImmerOben};
    ZahlenKette(sLine, 2, 7, [&](int i, std::string_view s) {
        if (apZiel[i])
            ZahlLesen(s, *apZiel[i]);
        else
            ZahlLesen(s, *apFlag[i]);
    });
}

void MonitorEinstellungen::ReadSettingLine(std::string_view sLine) {
    if (sLine.size() < 2) return;
    const unsigned nFeld = unsigned(sLine[1] - '0');
    if (nFeld >= std::size(aSettingFields)) return;
    wSettingLines |= uint16_t(1u << nFeld);
    aSettingFields[nFeld](*this, sLine);
}

bool MonitorEinstellungen::ReadDirectoryLine(std::string_view sLine, const ZeilenStriche& z,
                                             size_t nFirstLine, size_t nHere, size_t nEnd) {
    // A '|' of the line stands before its CR; a CR or NUL inside the line
    // takes the careful copy.
    if (z.n == 0) return false;
    const bool bSauber = z.nErstesEnde >= sLine.size();
    // The slots grow by many at a time while the file is read instead of by
    // their step of ten; the entry is filled in where it lies.
    const uint32_t nAnzahl = aVerzeichnis.GetCount();
    if (nAnzahl == aVerzeichnis.GetPointerArray().GetCapacity())
        aVerzeichnis.PlatzFuer(MoreEntries(nAnzahl, nFirstLine, nHere, nEnd));
    VerzeichnisEintrag* pEintrag = aVerzeichnis.NeuerEintrag();
    if (!pEintrag) return false;
    VerzeichnisEintrag& e = *pEintrag;
    // The positions are inside the line: its parts need no checks.
    const char* p = sLine.data();
    auto teil = [p](size_t nVon, size_t nBis) { return std::string_view(p + nVon, nBis - nVon); };
    ZeilenFeld(e.szNummer, teil(0, z.a[0]), bSauber);
    if (z.n < 2) {
        ZeilenFeld(e.szName, teil(z.a[0] + 1, sLine.size()), bSauber);
        return true;
    }
    ZeilenFeld(e.szName, teil(z.a[0] + 1, z.a[1]), bSauber);
    // The record is packed: its numbers are read through locals.
    int16_t nDienst = 0;
    uint16_t bAbweisen = 0;
    const size_t n1 = z.a[1];
    const auto digit = [](char c) { return unsigned(c - '0') <= 9u; };
    if (z.n == 3 && z.a[2] == n1 + 2 && sLine.size() == n1 + 4 && digit(p[n1 + 1]) &&
        digit(p[n1 + 3])) {
        // "|d|d" at the end, as Save writes service and refusal.
        nDienst = int16_t(p[n1 + 1] - '0');
        bAbweisen = uint16_t(p[n1 + 3] - '0');
    } else {
        ZahlLesen(teil(n1 + 1, sLine.size()), nDienst);
        if (z.n == 3) ZahlLesen(teil(z.a[2] + 1, sLine.size()), bAbweisen);
    }
    e.nDienst = nDienst;
    e.bAbweisen = bAbweisen;
    return false;
}

bool MonitorEinstellungen::TextEinlesen(std::string_view sInhalt) {
    bool bAltesFormat = false;
    // The lines as ZeilenTeilen gives them, without a list of them.
    size_t nAnfang = 0;
    size_t nFirstLine = SIZE_MAX;  // where the first directory line begins
    while (nAnfang < sInhalt.size()) {
        ZeilenStriche z;
        const char* pLine = sInhalt.data() + nAnfang;
        const size_t nLeft = sInhalt.size() - nAnfang;
        std::string_view sZeile;
        size_t nLength = 0, nNext = 0;
        if (PlainLine(pLine, nLeft, z, nLength, nNext)) {
            sZeile = std::string_view(pLine, nLength);
            nAnfang += nNext;
        } else {
            bool bLF = false;
            sZeile = std::string_view(pLine, ZeileLesen(pLine, nLeft, z, bLF));
            nAnfang += sZeile.size() + (bLF ? 1 : 0);
            if (bLF && !sZeile.empty() && sZeile.back() == '\r') sZeile.remove_suffix(1);
        }
        if (sZeile.empty()) continue;
        if (sZeile[0] == '#') {
            ReadHeaderLine(sZeile);
        } else if (sZeile[0] == '$') {
            ReadSettingLine(sZeile);
        } else if (z.n != 0) {
            if (nFirstLine == SIZE_MAX) nFirstLine = size_t(sZeile.data() - sInhalt.data());
            if (ReadDirectoryLine(sZeile, z, nFirstLine, nAnfang, sInhalt.size()))
                bAltesFormat = true;
        }
    }
    return bAltesFormat;
}

void MonitorEinstellungen::NachLesen(bool bAltesFormat, ScreenMetrics& rScreen,
                                     MessageBoxService& rMessageBox) {
    if (bAltesFormat && aVerzeichnis.GetCount() > 0)
        rMessageBox.MessageBox(nullptr, szAltesFormatText, szAltesFormatTitel,
                               MB_OK | MB_ICONEXCLAMATION);
    if (szDDEServer[0] == '\0') FeldSetzen(szDDEServer, szDDEServerStandard);
    if (szDDETopic[0] == '\0') FeldSetzen(szDDETopic, szDDETopicStandard);
    if (nAltFlag != -1) {
        if (nAltFlag != 0 && nIconX == -1 && nIconY == -1) {
            nIconX = nAltX;
            nIconY = nAltY;
        } else if (nAltFlag == 0 && nFensterX == 0 && nFensterY == 0) {
            nFensterX = nAltX;
            nFensterY = nAltY;
        }
    }
    if (nIconX != -1 || nIconY != -1) {
        int nRechts = rScreen.GetSystemMetrics(SM_CXSCREEN) - 32;
        int nUnten = rScreen.GetSystemMetrics(SM_CYSCREEN) - 32;
        if (nIconX < 0 || nIconX > nRechts) nIconX = int16_t(nRechts);
        if (nIconY < 0 || nIconY > nUnten) nIconY = int16_t(nUnten);
    }
}

static void Zahl(std::string& str, const char* szFormat, int16_t n) {
    char sz[16];
    std::snprintf(sz, sizeof sz, szFormat, int(n));
    str += sz;
}

std::string MonitorEinstellungen::DateiText() const {
    std::string str;
    char sz[128];
    std::snprintf(sz, sizeof sz, "# %d %d %d %d %d %d %d\r\n", 0, 0, -1, int(int16_t(bGerufeneEAZ)),
                  int(int16_t(bAnrufeLoggen)), int(int16_t(wLauschEAZ)), int(int16_t(bImmerOben)));
    str += sz;
    str += "$0 ";
    str += FeldText(szDDEServer);
    str += "\r\n$1 ";
    str += FeldText(szDDETopic);
    str += "\r\n";
    Zahl(str, "$2 %d\r\n", int16_t(bDDEGerufeneEAZ));
    std::snprintf(sz, sizeof sz, "$3 %d %d %d %d\r\n", int(nIconX), int(nIconY), int(nFensterX),
                  int(nFensterY));
    str += sz;
    Zahl(str, "$4 %d\r\n", int16_t(bDDEAdviseName));
    Zahl(str, "$5 %d\r\n", int16_t(bInitNachAnruf));
    Zahl(str, "$6 %d\r\n", int16_t(bDienstAnzeigen));
    Zahl(str, "$7 %d\r\n", nNullAbLaenge);
    const uint32_t n = aVerzeichnis.GetCount();
    for (uint32_t i = 0; i < n; ++i) {
        const VerzeichnisEintrag& e = *aVerzeichnis.Eintrag(i);
        // A number beginning with '#' or '$' would read back as a header or a
        // setting line; such an entry stays in memory only, as a placeholder does.
        if (IstPlatzhalter(e) || !IstSpeicherbar(e)) continue;
        str += FeldText(e.szNummer);
        str += '|';
        str += FeldText(e.szName);
        Zahl(str, "|%d", e.nDienst);
        Zahl(str, "|%d\r\n", int16_t(e.bAbweisen));
    }
    return str;
}

int MonitorEinstellungen::Save(const MonitorWindow* pWindow) {
    // Never a file without the entries that are still being read.
    FinishReadingDirectory();
    bool bIkone = false;
    int nLinks = 0, nOben = 0;
    if (pWindow && pWindow->FensterLage(bIkone, nLinks, nOben)) {
        if (bIkone) {
            nIconX = int16_t(nLinks);
            nIconY = int16_t(nOben);
        } else {
            nFensterX = int16_t(nLinks);
            nFensterY = int16_t(nOben);
        }
    }
    return DateiErsetzen(strDatei, DateiText()) ? 1 : 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The places of numbers from the place table of the own country, kept in
// a cache folder ("$XDG_CACHE_HOME/rufwacht/orte-49.txt"). The helper
// rufwacht-orte writes the table by libphonenumber, so the monitor never
// loads that library. Everything slow happens on a worker thread: reading
// the table, and making it when it is missing, of another version or older
// than the helper. Until the table is in, no place is named; when the
// helper is missing or fails, none is named for that country.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "monitor/number_library.h"
#include "monitor/place_table.h"

inline constexpr const char szPlaceHelper[] = "rufwacht-orte";

class CachedPlaceLibrary : public NumberLibrary {
public:
    // strCacheDir ends in '/' and is made when missing; strHelper is the
    // helper's path.
    CachedPlaceLibrary(std::string strCacheDir, std::string strHelper);
    // Waits for no worker: one that still runs ends on its own (a helper
    // then still finishes its table for the next start).
    ~CachedPlaceLibrary() override = default;

    CachedPlaceLibrary(const CachedPlaceLibrary&) = delete;
    CachedPlaceLibrary& operator=(const CachedPlaceLibrary&) = delete;

    // Reads the country's table on the worker when it is there and fresh;
    // makes none (that waits for the first number that needs a place).
    void Prepare(std::string_view sCountry);

    // The table's answer once it is in; until then false, and the first
    // call for a country (again after a change of country) sets the worker
    // reading or making its table.
    bool Place(std::string_view sCountry, std::string_view sDigits, std::string& strOut) override;

    // Waits at most nMillis for the worker to finish; whether the table of
    // the country is in. For tests and benchmarks.
    bool WaitForTable(std::string_view sCountry, int nMillis);

    // $XDG_CACHE_HOME/rufwacht/, else $HOME/.cache/rufwacht/; "" without either.
    static std::string DefaultCacheDir();
    // The helper beside the program, else in libexec/rufwacht above its folder.
    static std::string DefaultHelper(const std::string& strProgDir);

private:
    // What the worker shares with the library; it outlives either.
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        bool bBusy = false;
        std::string strTried;  // the country the worker was last set on
        bool bMade = false;    // whether it was allowed to make the table
        std::unique_ptr<const PlaceTable> pTable;
    };

    void Start(std::string_view sCountry, bool bMayMake);
    static void Work(std::shared_ptr<State> pState, std::string strFile, std::string strHelper,
                     std::string strCacheDir, std::string strLand, bool bMayMake);

    const std::string strCacheDir;
    const std::string strHelper;
    const std::shared_ptr<State> pState = std::make_shared<State>();
};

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
#include <thread>

#include "monitor/number_library.h"
#include "monitor/place_table.h"

inline constexpr const char szPlaceHelper[] = "rufwacht-orte";

class CachedPlaceLibrary : public NumberLibrary {
public:
    // strCacheDir ends in '/' and is made when missing; strHelper is the
    // helper's path.
    CachedPlaceLibrary(std::string strCacheDir, std::string strHelper);
    ~CachedPlaceLibrary() override;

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
    void Start(std::string_view sCountry, bool bMayMake);
    void Work(std::string strLand, bool bMayMake);
    bool ReadFresh(const std::string& strFile, const std::string& strLand, PlaceTable& table);

    const std::string strCacheDir;
    const std::string strHelper;
    std::mutex mutex;
    std::condition_variable done;
    std::thread worker;
    bool bBusy = false;
    std::string strTried;  // the country the worker was last set on
    bool bMade = false;    // whether it was allowed to make the table
    std::unique_ptr<const PlaceTable> pTable;
};

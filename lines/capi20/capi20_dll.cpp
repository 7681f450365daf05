// SPDX-License-Identifier: GPL-3.0-or-later
// CAPI.DLL of the CAPI 2.0 line through libcapi20: the CAPI 1.1 entry
// points and our own, on one driver object that the library's unloading
// destroys (its thread stopped and joined, the helper ended).
#include <dlfcn.h>

#include "lines/capi20/capi20_connection.h"
#include "lines/capi20/capi20_face.h"
#include "lines/capi20/helper_path.h"
#include "lines/line_driver/line_driver.h"

namespace {

std::string OwnDir() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&OwnDir), &info) || !info.dli_fname) return ".";
    std::string str = info.dli_fname;
    const size_t n = str.find_last_of('/');
    return n == std::string::npos ? std::string(".") : str.substr(0, n);
}

struct Line {
    lines::Capi20Face face;
    lines::LineDriver driver{
        std::make_unique<lines::Capi20Connection>(face, lines::HelperPath(OwnDir()))};
};

Line& TheLine() {
    static Line line;
    return line;
}

lines::LineDriver& EntryDriver() {
    return TheLine().driver;
}

// The program's messages go to the CAPI 2.0 face, which translates them;
// the first of them starts the line's thread.
auto& EntryFace() {
    Line& l = TheLine();
    l.driver.Installed();
    return l.face;
}

}  // namespace

#include "lines/line_driver/line_entries.h"

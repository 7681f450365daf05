// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file reading, atomic replacement and appending with POSIX calls.
#include "monitor/text_datei.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/api/private_file.h"

bool DateiLesen(const std::string& strPfad, std::string& strInhalt) {
    strInhalt.clear();
    int fd = open(strPfad.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return false;
    }
    // Read straight into the text, sized by the file; a file that grows
    // meanwhile is read to its end all the same.
    bool bOk = true;
    size_t nGelesen = 0;
    strInhalt.resize(S_ISREG(st.st_mode) && st.st_size > 0 ? size_t(st.st_size) + 1 : 65536);
    for (;;) {
        if (nGelesen == strInhalt.size()) strInhalt.resize(strInhalt.size() * 2);
        ssize_t n = read(fd, strInhalt.data() + nGelesen, strInhalt.size() - nGelesen);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) bOk = false;
        if (n <= 0) break;
        nGelesen += size_t(n);
    }
    strInhalt.resize(nGelesen);
    close(fd);
    return bOk;
}

std::vector<std::string_view> ZeilenTeilen(std::string_view sInhalt) {
    std::vector<std::string_view> aZeilen;
    size_t nAnfang = 0;
    while (nAnfang < sInhalt.size()) {
        size_t nEnde = sInhalt.find('\n', nAnfang);
        size_t nNaechste = nEnde == std::string_view::npos ? sInhalt.size() : nEnde + 1;
        if (nEnde == std::string_view::npos) nEnde = sInhalt.size();
        std::string_view sZeile = sInhalt.substr(nAnfang, nEnde - nAnfang);
        if (nNaechste != nEnde && !sZeile.empty() && sZeile.back() == '\r') sZeile.remove_suffix(1);
        aZeilen.push_back(sZeile);
        nAnfang = nNaechste;
    }
    return aZeilen;
}

static bool AllesSchreiben(int fd, std::string_view sText) {
    while (!sText.empty()) {
        ssize_t n = write(fd, sText.data(), sText.size());
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        sText.remove_prefix(size_t(n));
    }
    return true;
}

static std::string Verzeichnis(const std::string& strPfad) {
    size_t n = strPfad.rfind('/');
    if (n == std::string::npos) return ".";
    if (n == 0) return "/";
    return strPfad.substr(0, n);
}

bool DateiErsetzen(const std::string& strPfad, std::string_view sInhalt, int nMode) {
    std::string strNeu = strPfad + ".neu";
    struct stat st;
    if (nMode < 0)
        nMode = int(PrivateFileMode(
            stat(strPfad.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? int(st.st_mode & 07777) : -1));
    int fd =
        open(strNeu.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, nMode & 07777);
    if (fd < 0) return false;
    // The umask takes nothing from the bits chosen.
    bool bOk = fchmod(fd, nMode & 07777) == 0;
    bOk = bOk && AllesSchreiben(fd, sInhalt) && fsync(fd) == 0;
    if (close(fd) != 0) bOk = false;
    if (bOk && rename(strNeu.c_str(), strPfad.c_str()) == 0) {
        int fdDir = open(Verzeichnis(strPfad).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fdDir >= 0) {
            fsync(fdDir);
            close(fdDir);
        }
        return true;
    }
    unlink(strNeu.c_str());
    return false;
}

bool DateiExistiert(const std::string& strPfad) {
    struct stat st;
    return stat(strPfad.c_str(), &st) == 0;
}

// Whether the regular file at the path ends inside a line: not empty, and
// its last byte no LF.
static bool bEndetMittenInZeile(const std::string& strPfad) {
    const int fd = open(strPfad.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    char c = '\n';
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        pread(fd, &c, 1, st.st_size - 1) != 1)
        c = '\n';
    close(fd);
    return c != '\n';
}

bool DateiAnhaengen(const std::string& strPfad, std::string_view sText, int* pnFehler) {
    int nFehler = 0;
    struct stat st;
    const bool bNeu = lstat(strPfad.c_str(), &st) != 0 && errno == ENOENT;
    // A line left torn before (a crash, or a cut that failed) is closed
    // first, so that this text starts on a line of its own.
    const std::string strVorher = !bNeu && bEndetMittenInZeile(strPfad) ? "\r\n" : "";
    int fd = OpenPrivateFile(strPfad, O_WRONLY | O_APPEND);
    if (fd < 0) {
        if (pnFehler) *pnFehler = errno;
        return false;
    }
    // What cannot be written whole is taken back: the file is cut to the
    // length it had, or removed when this call made it.
    const bool bKuerzbar = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const off_t nLaenge = bKuerzbar ? st.st_size : 0;
    bool bOk = AllesSchreiben(fd, std::string(strVorher).append(sText));
    if (!bOk) nFehler = errno ? errno : ENOSPC;
    // Should the cut fail, the next append closes the torn line.
    if (!bOk && bKuerzbar) {
        const int nGekuerzt = ftruncate(fd, nLaenge);
        (void)nGekuerzt;
    }
    if (close(fd) != 0 && bOk) {
        nFehler = errno;
        bOk = false;
        if (bKuerzbar) {
            const int nGekuerzt = truncate(strPfad.c_str(), nLaenge);
            (void)nGekuerzt;
        }
    }
    if (!bOk && bNeu) unlink(strPfad.c_str());
    if (!bOk && pnFehler) *pnFehler = nFehler;
    return bOk;
}

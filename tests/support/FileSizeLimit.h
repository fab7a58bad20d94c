// SPDX-License-Identifier: GPL-3.0-or-later
// A write that fails halfway, as on a full disk, without root: while a TFileSizeLimit
// lives, no regular file of the process may grow beyond Bytes (RLIMIT_FSIZE), so that
// write(2) stops there and then fails with EFBIG; the signal it would also raise is
// ignored meanwhile.
#pragma once

#include <sys/resource.h>

#include <csignal>

class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t Bytes) {
        getrlimit(RLIMIT_FSIZE, &Saved);
        OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit Limited = Saved;
        Limited.rlim_cur = Bytes;
        Active = setrlimit(RLIMIT_FSIZE, &Limited) == 0;
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &Saved);
        std::signal(SIGXFSZ, OldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
    bool Active = false;

private:
    rlimit Saved{};
    void (*OldHandler)(int) = SIG_DFL;
};

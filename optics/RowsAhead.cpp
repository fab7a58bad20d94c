// SPDX-License-Identifier: GPL-3.0-or-later
// The rays of the sun-limb walk traced ahead on other threads.
#include "optics/RowsAhead.h"

#include "geometry/Mathe.h"
#include "optics/TracingThreads.h"

#include <cmath>
#include <system_error>

namespace {

void Help(TRowsAhead& Ahead) {
    std::unique_lock<std::mutex> Guard(Ahead.Lock);
    for (;;) {
        Ahead.Moved.wait(Guard, [&Ahead] {
            return Ahead.Stopping || Ahead.NextRow < Ahead.WantedRow + Ahead.Lookahead;
        });
        if (Ahead.Stopping) return;
        const int Row = Ahead.NextRow++;
        if (Ahead.Arrivals.count(Row) != 0 || Ahead.InFlight.count(Row) != 0) continue;
        const Extended e = PixelToWorldY(Ahead.Window, Row);
        // Beyond the zenith or the nadir the walk stops before it traces.
        if (!(std::fabs(e) <= HalfPi)) continue;
        Ahead.InFlight.insert(Row);
        Guard.unlock();
        TRowsAhead::TArrival Result;
        bool Done = true;
        try {
            Result.Valid = Ahead.Trace(Ahead.Atmosphere, e, Result.Elevation);
        } catch (...) {
            Done = false;  // the walk traces this row itself and meets the failure there
        }
        Guard.lock();
        Ahead.InFlight.erase(Row);
        if (Done) Ahead.Arrivals[Row] = Result;
        Ahead.Traced.notify_all();
    }
}

}  // namespace

TRowsAhead::TRowsAhead(const TAtmosphere& Atmosphere, const TWorldWindow& Window, TRowTrace Trace)
    : Atmosphere(Atmosphere), Window(Window), Trace(Trace) {}

TRowsAhead::~TRowsAhead() {
    if (!Helpers.empty()) EndRowsAhead(*this);
}

void BeginRowsAhead(TRowsAhead& Ahead, int FirstRow) {
    if (!Ahead.Helpers.empty()) EndRowsAhead(Ahead);
    const int Threads = TracingThreadCount();
    Ahead.Arrivals.clear();
    Ahead.InFlight.clear();
    Ahead.NextRow = FirstRow;
    Ahead.WantedRow = FirstRow;
    Ahead.Lookahead = 2 * Threads;
    Ahead.Stopping = false;
    for (int i = 1; i < Threads; ++i) {
        try {
            Ahead.Helpers.emplace_back(Help, std::ref(Ahead));
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the walk goes on with fewer
        }
    }
}

bool RowArrival(TRowsAhead& Ahead, int Row, Extended e, Extended& Arrival) {
    std::unique_lock<std::mutex> Guard(Ahead.Lock);
    if (Ahead.Helpers.empty()) {
        Guard.unlock();
        return Ahead.Trace(Ahead.Atmosphere, e, Arrival);
    }
    Ahead.WantedRow = Row;
    Ahead.Moved.notify_all();
    for (;;) {
        const auto Found = Ahead.Arrivals.find(Row);
        if (Found != Ahead.Arrivals.end()) {
            Arrival = Found->second.Elevation;
            return Found->second.Valid;
        }
        if (Ahead.InFlight.count(Row) == 0) break;
        Ahead.Traced.wait(Guard);
    }
    // Not traced ahead (the walk has jumped): trace it here, and go on ahead from it.
    Ahead.NextRow = Row + 1;
    Ahead.Moved.notify_all();
    Guard.unlock();
    return Ahead.Trace(Ahead.Atmosphere, e, Arrival);
}

void EndRowsAhead(TRowsAhead& Ahead) {
    {
        const std::lock_guard<std::mutex> Guard(Ahead.Lock);
        Ahead.Stopping = true;
    }
    Ahead.Moved.notify_all();
    for (std::thread& Helper : Ahead.Helpers)
        Helper.join();
    Ahead.Helpers.clear();
    Ahead.Arrivals.clear();
    Ahead.InFlight.clear();
}

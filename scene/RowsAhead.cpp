// The rays of the sun-limb walk traced ahead: while the walk judges one row, helper
// threads trace the rows below it. A row's result depends only on its elevation, so the
// walk reads exactly what it would have traced itself, in its own order; rows traced
// beyond the end of the walk are thrown away.
#include "graphics/ModulGraf.h"
#include "scene/Scene.h"

#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

namespace {

struct TRowArrival {
    bool Valid = false;
    Extended Elevation = 0;  // rad
};

std::mutex Lock;
std::condition_variable Traced;  // a row's result has arrived
std::condition_variable Moved;   // the walk has moved on, or the helpers are to stop
std::map<int, TRowArrival> Arrivals;
std::set<int> InFlight;  // rows being traced now
int NextRow = 0;         // the next row a helper looks at
int WantedRow = 0;       // the row the walk asks for
int Window = 0;          // rows traced at most ahead of WantedRow
bool Stopping = false;
bool (*TraceRow)(Extended, Extended&) = nullptr;
std::vector<std::thread> Helpers;

void Help() {
    std::unique_lock<std::mutex> Guard(Lock);
    for (;;) {
        Moved.wait(Guard, [] { return Stopping || NextRow < WantedRow + Window; });
        if (Stopping) return;
        const int Row = NextRow++;
        if (Arrivals.count(Row) != 0 || InFlight.count(Row) != 0) continue;
        const Extended e = PixelToWorldY(Row);
        // Beyond the zenith or the nadir the walk stops before it traces.
        if (!(std::fabs(e) <= HalfPi)) continue;
        InFlight.insert(Row);
        Guard.unlock();
        TRowArrival Result;
        bool Done = true;
        try {
            Result.Valid = TraceRow(e, Result.Elevation);
        } catch (...) {
            Done = false;  // the walk traces this row itself and meets the failure there
        }
        Guard.lock();
        InFlight.erase(Row);
        if (Done) Arrivals[Row] = Result;
        Traced.notify_all();
    }
}

}  // namespace

void BeginRowsAhead(int FirstRow, bool (*Trace)(Extended Elevation, Extended& Arrival)) {
    if (!Helpers.empty()) EndRowsAhead();  // a walk that ended by a failure
    const int Threads = TracingThreadCount();
    Arrivals.clear();
    InFlight.clear();
    NextRow = FirstRow;
    WantedRow = FirstRow;
    Window = 2 * Threads;
    Stopping = false;
    TraceRow = Trace;
    for (int i = 1; i < Threads; ++i) {
        try {
            Helpers.emplace_back(Help);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the walk goes on with fewer
        }
    }
}

bool RowArrival(int Row, Extended e, Extended& Arrival) {
    std::unique_lock<std::mutex> Guard(Lock);
    if (Helpers.empty()) {
        Guard.unlock();
        return TraceRow(e, Arrival);
    }
    WantedRow = Row;
    Moved.notify_all();
    for (;;) {
        const auto Found = Arrivals.find(Row);
        if (Found != Arrivals.end()) {
            Arrival = Found->second.Elevation;
            return Found->second.Valid;
        }
        if (InFlight.count(Row) == 0) break;
        Traced.wait(Guard);
    }
    // Not traced ahead (the walk has jumped): trace it here, and go on ahead from it.
    NextRow = Row + 1;
    Moved.notify_all();
    Guard.unlock();
    return TraceRow(e, Arrival);
}

void EndRowsAhead() {
    {
        const std::lock_guard<std::mutex> Guard(Lock);
        Stopping = true;
    }
    Moved.notify_all();
    for (std::thread& Helper : Helpers)
        Helper.join();
    Helpers.clear();
    Arrivals.clear();
    InFlight.clear();
}

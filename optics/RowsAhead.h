// SPDX-License-Identifier: GPL-3.0-or-later
// The sun-limb walk's rays traced ahead on other threads: while the walk judges one
// row, helper threads trace the rows below it. A row's result depends only on its
// elevation, so the walk reads exactly what it would have traced itself, in its own
// order; rows traced beyond the end of the walk are thrown away. The helpers read only
// the record's own copies of the atmosphere and the window, which nothing changes while
// they run.
#pragma once

#include "geometry/Extended.h"
#include "optics/Atmosphere.h"
#include "optics/WorldWindow.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// The trace of a row: elevation in rad; false: totally reflected; Arrival in rad.
using TRowTrace = bool (*)(const TAtmosphere& Atmosphere, Extended Elevation, Extended& Arrival);

struct TRowsAhead {
    // Copies of the walk's atmosphere and window; Trace traces a row in them.
    TRowsAhead(const TAtmosphere& Atmosphere, const TWorldWindow& Window, TRowTrace Trace);
    // Stops the helpers still running (a walk that ended by a failure).
    ~TRowsAhead();
    TRowsAhead(const TRowsAhead&) = delete;
    TRowsAhead& operator=(const TRowsAhead&) = delete;

    const TAtmosphere Atmosphere;
    const TWorldWindow Window;
    const TRowTrace Trace;

    struct TArrival {
        bool Valid = false;
        Extended Elevation = 0;  // rad
    };
    std::mutex Lock;
    std::condition_variable Traced;  // a row's result has arrived
    std::condition_variable Moved;   // the walk has moved on, or the helpers are to stop
    std::map<int, TArrival> Arrivals;
    std::set<int> InFlight;  // rows being traced now
    int NextRow = 0;         // the next row a helper looks at
    int WantedRow = 0;       // the row the walk asks for
    int Lookahead = 0;       // rows traced at most ahead of WantedRow
    bool Stopping = false;
    std::vector<std::thread> Helpers;
};

// Starts tracing the rows from FirstRow down.
void BeginRowsAhead(TRowsAhead& Ahead, int FirstRow);
// The result for Row (elevation e, rad), waiting for it or tracing it itself: the same as
// Ahead.Trace(Ahead.Atmosphere, e, Arrival).
bool RowArrival(TRowsAhead& Ahead, int Row, Extended e, Extended& Arrival);
// Stops the helpers.
void EndRowsAhead(TRowsAhead& Ahead);

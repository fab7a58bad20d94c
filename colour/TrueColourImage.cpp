// SPDX-License-Identifier: GPL-3.0-or-later
// The whole true-colour picture: rows traced on threads, the exposure, the pixels.
#include "colour/TrueColourImage.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>

namespace {

// Work(i) for every i below Count, on up to Threads threads (the calling one among them):
// each thread takes the next index nobody has taken.
template <typename TWork>
void ForEachIndex(std::size_t Count, int Threads, const TWork& Work) {
    std::atomic<std::size_t> Next{0};
    const auto Remaining = [&] {
        // fetch_add returns the value before the increment, so no index is handed out twice.
        // Relaxed order is enough because the counter carries no other data; Next may end above
        // Count, which merely stops the loops.
        for (std::size_t i; (i = Next.fetch_add(1, std::memory_order_relaxed)) < Count;)
            Work(i);
    };
    // With 8 threads and 3 indices this is 3, the caller and two helpers; zero or negative Threads
    // counts as 1.
    const std::size_t Helpers = std::min<std::size_t>(std::size_t(std::max(1, Threads)), Count);
    std::vector<std::thread> Pool;
    for (std::size_t i = 1; i < Helpers; ++i) {
        try {
            Pool.emplace_back(Remaining);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the others share the work
        }
    }
    Remaining();
    // The helpers use Next and Work by reference, so they must end before this function returns;
    // joining also makes their results visible to the caller.
    for (std::thread& Thread : Pool)
        Thread.join();
}

}  // namespace

void MakeTrueColourImage(TTrueColourImage& Image, const TProfileAtmosphere& Atmosphere,
                         const TTrueColourChoice& Choice, double RowAngle, Extended ObserverHeight,
                         TSurface Surface, double SunAltitude, double SunRadius,
                         const std::vector<Extended>& Elevations,
                         const std::vector<double>& Azimuths, int Threads) {
    TTrueColourPicture& Picture = Image.Picture;
    SetUpTrueColourPicture(Picture, Atmosphere, Choice, RowAngle, ObserverHeight, Surface,
                           SunAltitude, SunRadius);
    // Sized before the threads start, so each one writes its own element and the vector never
    // reallocates under them.
    Image.Rows.assign(Elevations.size(), TTrueColourRow());
    ForEachIndex(Elevations.size(), Threads, [&](std::size_t r) {
        TraceTrueColourRow(Picture, Atmosphere, Elevations[r], Image.Rows[r]);
    });
    // Needs every row finished, and must precede the pixels: it sets the exposure as well as
    // SunSeen and SunDisc, read just below.
    FinishTrueColourPicture(Picture, Image.Rows.data(), int(Image.Rows.size()));

    // Cleared first, so an Image used again keeps no sun from its previous picture.
    Image.SunColour = TRgb8();
    Image.SunDimming = 0;
    if (Picture.SunSeen) {
        Image.SunColour =
            XyzToSrgb8(MakeExposure(ExposureScaleForPeak(Picture.SunDisc)), Picture.SunDisc);
        Image.SunDimming = DimmingMagnitudes(Picture.SunDisc);
    }

    // What depends on azimuth alone is worked out once per column and shared by all rows.
    std::vector<TTrueColourColumn> Columns(Azimuths.size());
    for (std::size_t c = 0; c < Azimuths.size(); ++c)
        Columns[c] = TrueColourColumn(Picture, Azimuths[c]);
    Image.Width = int(Azimuths.size());
    Image.Pixels.assign(Elevations.size() * Azimuths.size(), TRgb8());
    ForEachIndex(Elevations.size(), Threads, [&](std::size_t r) {
        // Row r starts at r times the width: with 400 columns, row 2 begins at pixel 800. The
        // rows' ranges do not overlap, so threads need no lock.
        TRgb8* Pixel = Image.Pixels.data() + r * Columns.size();
        for (const TTrueColourColumn& Column : Columns)
            *Pixel++ = TrueColourPixel(Picture, Image.Rows[r], Column);
    });
}

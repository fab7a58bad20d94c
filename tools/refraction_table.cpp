// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the refraction of the program's ray stepping beside the exact refraction of the
// same atmosphere and beside two published formulas for the real atmosphere.
//   refraction_table table       Markdown tables at the default entries (both models)
//   refraction_table refraction  plot data: refraction (arcmin) against apparent elevation
//   refraction_table polygon     plot data: program minus exact arrival elevation (arcsec)
//   refraction_table summary     largest program minus exact difference at 0, 0.5 and 1 deg
#include "support/TracedArrival.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Each mode picks a set of atmospheres and apparent elevations, sends every pair through Compare,
// and prints the result as text on standard output. Compare traces the program's ray first and
// then evaluates the exact solution at the height where that ray ended, so both answers refer to
// the same point. Angles stay in radians throughout and are divided by these constants only when
// printed, or multiplied by Degree on the way in. The modes share no mutable state.
constexpr Extended Degree = ExactPi / 180;
constexpr Extended ArcMinute = Degree / 60;
constexpr Extended ArcSecond = Degree / 3600;

struct TComparison {
    TTracedArrival Traced;
    Extended Exact = 0;       // rad, exact arrival at the program's exit height
    Extended ExactAtTop = 0;  // rad, exact arrival at the model's top
};

// Takes the apparent elevation e in radians. The trace has to come first, because its exit height
// is the input for Exact; ExactAtTop does not depend on the trace. A difference against Exact
// therefore leaves out whatever bending remains above the exit height, while one against
// ExactAtTop includes it.
TComparison Compare(const TExactAtmosphere& A, Extended e) {
    TComparison C;
    C.Traced = TracedArrival(ProgramAtmosphereOf(A), e);
    C.Exact = ExactArrivalElevation(A, e, C.Traced.Height);
    C.ExactAtTop = ExactArrivalElevation(A, e, ExactAtmosphereTop(A));
    return C;
}

// Bennett (1982): R = cot(h + 7.31 / (h + 4.4)) arcmin for the apparent altitude h in
// degrees, 10 degrees Celsius and 1010 mbar, a standard atmosphere with a lapse rate.
Extended BennettArcMinutes(Extended ApparentDegrees) {
    const Extended h = ApparentDegrees;
    // The sum in brackets is in degrees, hence the factor Degree before the tangent. At h = 0 it
    // is 7.31 / 4.4 = 1.661 degrees, whose cotangent gives about 34.5 arcmin.
    return 1 / std::tan((h + 7.31L / (h + 4.4L)) * Degree);
}

// Saemundsson (1986): R = 1.02 cot(h + 10.3 / (h + 5.11)) arcmin for the true altitude h
// in degrees, same conditions; solved here for the apparent altitude.
Extended SaemundssonArcMinutes(Extended ApparentDegrees) {
    // Fixed-point iteration: the true altitude is the apparent one minus R, but R itself depends
    // on the true altitude. Bennett's value is a close start; at 0 degrees it is 34.48 arcmin and
    // the first pass gives about 34.44. The loop runs a fixed 50 passes without a convergence
    // test.
    Extended R = BennettArcMinutes(ApparentDegrees);
    for (int i = 0; i < 50; ++i) {
        // R is in arcmin and h in degrees, hence the 60.
        const Extended h = ApparentDegrees - R / 60;
        R = 1.02L / std::tan((h + 10.3L / (h + 5.11L)) * Degree);
    }
    return R;
}

void PrintTables() {
    const TExactAtmosphere Barometric = ExactAtmosphereOf(0, 1013);
    std::printf("Barometric model, 6370 km, 0 degC, 1013 mbar\n\n");
    std::printf(
        "| e (deg) | program E (deg) | exact E (deg) | program - exact | exit height (m) "
        "| refraction, program | refraction, exact |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Extended Degrees : {0.0L, 0.1L, 0.25L, 0.5L, 1.0L, 1.5L, 2.0L, 3.0L, 5.0L, 10.0L}) {
        const TComparison C = Compare(Barometric, Degrees * Degree);
        // Refraction is apparent minus arrival elevation, so it is positive when the arriving ray
        // lies lower than the apparent one. The L conversions require Extended to be long double.
        std::printf("| %.2Lf | %.9Lf | %.9Lf | %.2Lf\" (%.2Lf µrad) | %.1Lf | %.3Lf' | %.3Lf' |\n",
                    Degrees, C.Traced.Elevation / Degree, C.Exact / Degree,
                    (C.Traced.Elevation - C.Exact) / ArcSecond,
                    (C.Traced.Elevation - C.Exact) * 1e6L, C.Traced.Height,
                    (Degrees * Degree - C.Traced.Elevation) / ArcMinute,
                    (Degrees * Degree - C.Exact) / ArcMinute);
    }
    const TExactAtmosphere Homogeneous = ExactAtmosphereOf(0, 1013, true);
    std::printf("\nHomogeneous model, 6370 km, 0 degC, 1013 mbar, top %.3Lf m\n\n",
                ExactHomogeneousTop(Homogeneous));
    std::printf(
        "| e (deg) | program E (deg) | exit height (m) | single refraction at the exit "
        "point | at the top sphere | program - top sphere |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|\n");
    for (const Extended Degrees : {0.0L, 0.25L, 0.5L, 1.0L, 2.0L, 3.0L, 10.0L}) {
        const TComparison C = Compare(Homogeneous, Degrees * Degree);
        std::printf("| %.2Lf | %.9Lf | %.1Lf | %.9Lf | %.9Lf | %.3Lf\" |\n", Degrees,
                    C.Traced.Elevation / Degree, C.Traced.Height, C.Exact / Degree,
                    C.ExactAtTop / Degree, (C.Traced.Elevation - C.ExactAtTop) / ArcSecond);
    }
}

void PrintRefraction() {
    const TExactAtmosphere Barometric = ExactAtmosphereOf(0, 1013);
    const TExactAtmosphere Warm = ExactAtmosphereOf(15, 1013);
    const TExactAtmosphere Homogeneous = ExactAtmosphereOf(0, 1013, true);
    std::printf(
        "# e_deg program_0C exact_0C program_15C exact_15C homogeneous_program "
        "homogeneous_exact bennett saemundsson   (refraction in arcmin)\n");
    // 201 rows from 0 to 10 degrees. Multiplying the index keeps rounding errors from adding up
    // from row to row.
    for (int i = 0; i <= 200; ++i) {
        const Extended Degrees = i * 0.05L, e = Degrees * Degree;
        const TComparison B = Compare(Barometric, e), W = Compare(Warm, e),
                          H = Compare(Homogeneous, e);
        // The exact columns use the arrival at the model's top, the whole refraction, as the two
        // formulas also describe it.
        std::printf("%.2Lf %.5Lf %.5Lf %.5Lf %.5Lf %.5Lf %.5Lf %.5Lf %.5Lf\n", Degrees,
                    (e - B.Traced.Elevation) / ArcMinute, (e - B.ExactAtTop) / ArcMinute,
                    (e - W.Traced.Elevation) / ArcMinute, (e - W.ExactAtTop) / ArcMinute,
                    (e - H.Traced.Elevation) / ArcMinute, (e - H.ExactAtTop) / ArcMinute,
                    BennettArcMinutes(Degrees), SaemundssonArcMinutes(Degrees));
    }
}

// Built before main starts and shared by the polygon and summary modes. The order here is the
// column order of the plot data.
const std::vector<TNamedAtmosphere> PolygonCases = {
    {"0 degC, 1013 mbar", ExactAtmosphereOf(0, 1013)},
    {"15 degC, 1013 mbar", ExactAtmosphereOf(15, 1013)},
    {"0 degC, 3039 mbar", ExactAtmosphereOf(0, 3039)},
};

void PrintPolygon() {
    std::printf("# e_deg  program minus exact arrival elevation (arcsec) for:");
    for (const TNamedAtmosphere& Case : PolygonCases)
        std::printf(" [%s]", Case.Name.c_str());
    std::printf("\n");
    // 121 rows from 0 to 3 degrees, one column per case.
    for (int i = 0; i <= 120; ++i) {
        const Extended Degrees = i * 0.025L;
        std::printf("%.3Lf", Degrees);
        for (const TNamedAtmosphere& Case : PolygonCases) {
            const TComparison C = Compare(Case.Atmosphere, Degrees * Degree);
            std::printf(" %.5Lf", (C.Traced.Elevation - C.Exact) / ArcSecond);
        }
        std::printf("\n");
    }
}

void PrintSummary() {
    for (const Extended Degrees : {0.0L, 0.5L, 1.0L}) {
        // Largest keeps its sign while the comparison uses magnitudes: after 2e-6, a difference of
        // -3e-6 replaces it and is printed as negative. On equal magnitudes the earlier case
        // stays.
        Extended Largest = 0;
        const char* Where = "";
        for (const TNamedAtmosphere& Case : PolygonCases) {
            const TComparison C = Compare(Case.Atmosphere, Degrees * Degree);
            const Extended Difference = C.Traced.Elevation - C.Exact;
            std::printf("e = %.1Lf deg, %-20s program - exact = %.3Le rad = %.3Lf arcsec\n",
                        Degrees, Case.Name.c_str(), Difference, Difference / ArcSecond);
            if (std::fabs(Difference) > std::fabs(Largest)) {
                Largest = Difference;
                // The pointer stays valid because PolygonCases is const and outlives this
                // function.
                Where = Case.Name.c_str();
            }
        }
        std::printf("  largest at e = %.1Lf deg: %.3Le rad (%s)\n", Degrees, Largest, Where);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* Mode = argc > 1 ? argv[1] : "table";
    if (std::strcmp(Mode, "table") == 0)
        PrintTables();
    else if (std::strcmp(Mode, "refraction") == 0)
        PrintRefraction();
    else if (std::strcmp(Mode, "polygon") == 0)
        PrintPolygon();
    else if (std::strcmp(Mode, "summary") == 0)
        PrintSummary();
    else {
        std::fprintf(stderr, "usage: refraction_table [table|refraction|polygon|summary]\n");
        // An unknown mode ends with status 2 and leaves standard output empty, so a script can
        // tell it from a finished run.
        return 2;
    }
    return 0;
}

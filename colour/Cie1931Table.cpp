// SPDX-License-Identifier: CC-BY-SA-4.0
// CIE 1931 2-degree colour-matching functions, 380-780 nm in 5 nm steps. Data: CIE 2019,
// DOI 10.25039/CIE.DS.xvudnb9b, licensed CC BY-SA 4.0; this file shares them under the same
// licence. The table's own header, as published with it:
//
// clang-format off
// CIE 1931 2-degree standard colorimetric observer: colour-matching functions xbar, ybar, zbar
// Wavelength: nm (in standard air, as tabulated by CIE). Values: dimensionless (ybar = photopic V(lambda), ybar(555)=1).
// Range 380-780 nm, 5 nm step, 81 rows.
// SOURCE: CIE 015:2018 'Colorimetry' / CIE dataset 'Colour-matching functions of CIE 1931 standard
//   colorimetric observer', CIE 2019, DOI 10.25039/CIE.DS.xvudnb9b (official 1 nm file CIE_xyz_1931_2deg.csv,
//   https://files.cie.co.at/Publications-datasets/CIE_xyz_1931_2deg.csv). Same 1 nm data as CVRL ciexyz31_1
//   (http://cvrl.ioo.ucl.ac.uk/).
// WHERE READ: 1 nm table (360-830 nm) in github.com/coloria-dev/color-data, file observers/cie-1931-2.json
//   (repo README: sources RIT Munsell Color Science Lab useful-data page and CVRL; 'for the 5-nm data set,
//   simply take every fifth value - that's how the official data is created'). Rows below are exactly every
//   fifth 1 nm value, 7 significant figures as stored (e.g. 0.4334499 = CIE 5 nm table value 0.433450).
// CHECKS: ybar(555)=1.0000, xbar(600)=1.0622 (both exact). Spot-checked against an independent 6-decimal
//   5 nm transcription (CIE 15 table, in a different public repo) at 380,450,550,600,700,780 nm: agree to 6
//   decimals; that transcription has a typo at 485 nm (xbar 0.058950); the value 0.05795001 used here is confirmed
//   by a third copy (5 nm subset of the CIE 1 nm CSV, 400-830 nm) that gives 0.057950010.
// LICENCE: CIE dataset is distributed under CC BY-SA 4.0 (attribute 'CIE 2019, DOI 10.25039/CIE.DS.xvudnb9b').
// Note: the z-bar column is tabulated as exactly 0 from 650 nm upward in the CIE table.
// columns: lambda_nm  xbar  ybar  zbar
// clang-format on
#include "colour/DataTables.h"

const double CieMatching[SpectrumCount][3] = {
    {0.001368, 3.9e-05, 0.006450001},
    {0.002236, 6.4e-05, 0.01054999},
    {0.004243, 0.00012, 0.02005001},
    {0.00765, 0.000217, 0.03621},
    {0.01431, 0.000396, 0.06785001},
    {0.02319, 0.00064, 0.1102},
    {0.04351, 0.00121, 0.2074},
    {0.07763, 0.00218, 0.3713},
    {0.13438, 0.004, 0.6456},
    {0.21477, 0.0073, 1.03905},
    {0.2839, 0.0116, 1.3856},
    {0.3285, 0.01684, 1.62296},
    {0.34828, 0.023, 1.74706},
    {0.34806, 0.0298, 1.7826},
    {0.3362, 0.038, 1.77211},
    {0.3187, 0.048, 1.7441},
    {0.2908, 0.06, 1.6692},
    {0.2511, 0.0739, 1.5281},
    {0.19536, 0.09098, 1.28764},
    {0.1421, 0.1126, 1.0419},
    {0.09564, 0.13902, 0.8129501},
    {0.05795001, 0.1693, 0.6162},
    {0.03201, 0.20802, 0.46518},
    {0.0147, 0.2586, 0.3533},
    {0.0049, 0.323, 0.272},
    {0.0024, 0.4073, 0.2123},
    {0.0093, 0.503, 0.1582},
    {0.0291, 0.6082, 0.1117},
    {0.06327, 0.71, 0.07824999},
    {0.1096, 0.7932, 0.05725001},
    {0.1655, 0.862, 0.04216},
    {0.2257499, 0.9148501, 0.02984},
    {0.2904, 0.954, 0.0203},
    {0.3597, 0.9803, 0.0134},
    {0.4334499, 0.9949501, 0.008749999},
    {0.5120501, 1, 0.005749999},
    {0.5945, 0.995, 0.0039},
    {0.6784, 0.9786, 0.002749999},
    {0.7621, 0.952, 0.0021},
    {0.8425, 0.9154, 0.0018},
    {0.9163, 0.87, 0.001650001},
    {0.9786, 0.8163, 0.0014},
    {1.0263, 0.757, 0.0011},
    {1.0567, 0.6949, 0.001},
    {1.0622, 0.631, 0.0008},
    {1.0456, 0.5668, 0.0006},
    {1.0026, 0.503, 0.00034},
    {0.9384, 0.4412, 0.00024},
    {0.8544499, 0.381, 0.00019},
    {0.7514, 0.321, 0.0001},
    {0.6424, 0.265, 4.999999e-05},
    {0.5419, 0.217, 3e-05},
    {0.4479, 0.175, 2e-05},
    {0.3608, 0.1382, 1e-05},
    {0.2835, 0.107, 0},
    {0.2187, 0.0816, 0},
    {0.1649, 0.061, 0},
    {0.1212, 0.04458, 0},
    {0.0874, 0.032, 0},
    {0.0636, 0.0232, 0},
    {0.04677, 0.017, 0},
    {0.0329, 0.01192, 0},
    {0.0227, 0.00821, 0},
    {0.01584, 0.005723, 0},
    {0.01135916, 0.004102, 0},
    {0.008110916, 0.002929, 0},
    {0.005790346, 0.002091, 0},
    {0.004109457, 0.001484, 0},
    {0.002899327, 0.001047, 0},
    {0.00204919, 0.00074, 0},
    {0.001439971, 0.00052, 0},
    {0.0009999493, 0.0003611, 0},
    {0.0006900786, 0.0002492, 0},
    {0.0004760213, 0.0001719, 0},
    {0.0003323011, 0.00012, 0},
    {0.0002348261, 8.48e-05, 0},
    {0.0001661505, 6e-05, 0},
    {0.000117413, 4.24e-05, 0},
    {8.307527e-05, 3e-05, 0},
    {5.870652e-05, 2.12e-05, 0},
    {4.150994e-05, 1.499e-05, 0},
};

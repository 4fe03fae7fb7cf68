#include "app/denomination.h"

// Rows 1-12 divide a remainder in crowns; the last three divide one already turned into
// tenths, so no row divides by an inexact 0.5, 0.2 or 0.1. The 0.20 and 0.10 coins are
// worth the singles nearest 0.2 and 0.1.
const std::array<Denomination, kDenominationCount> kDenominations = {{
    {50000, 5000.0f, "5000", Side::Left, 13, 5000.0f, 20, 15, 25, 29, 34},
    {20000, 2000.0f, "2000", Side::Left, 14, 2000.0f, 2, 15, 25, 29, 34},
    {10000, 1000.0f, "1000", Side::Left, 15, 1000.0f, 1, 15, 25, 29, 34},
    {5000, 500.0f, "500", Side::Left, 16, 500.0f, 1, 16, 25, 29, 34},
    {2000, 200.0f, "200", Side::Left, 17, 200.0f, 2, 16, 25, 29, 34},
    {1000, 100.0f, "100", Side::Left, 18, 100.0f, 1, 16, 25, 29, 34},
    {500, 50.0f, "50", Side::Left, 19, 50.0f, 1, 17, 25, 29, 34},
    {200, 20.0f, "20", Side::Right, 13, 20.0f, 2, 45, 53, 57, 62},
    {100, 10.0f, "10", Side::Right, 14, 10.0f, 1, 45, 53, 57, 62},
    {50, 5.0f, "5", Side::Right, 15, 5.0f, 1, 46, 53, 57, 62},
    {20, 2.0f, "2", Side::Right, 16, 2.0f, 2, 46, 53, 57, 62},
    {10, 1.0f, "1", Side::Right, 17, 1.0f, 1, 46, 53, 57, 62},
    {5, 5.0f, "0.5", Side::Right, 18, 0.5f, 1, 46, 53, 57, 62},
    {2, 2.0f, "0.2", Side::Right, 19, 0.2f, 2, 46, 53, 57, 62},
    {1, 1.0f, "0.1", Side::Right, 20, 0.1f, 1, 46, 53, 57, 62},
}};

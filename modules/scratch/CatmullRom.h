#pragma once

/** The Catmull-Rom cubic through y1 and y2 of four neighbouring samples, at t in 0..1 between them. */
inline double catmullRom (double y0, double y1, double y2, double y3, double t) noexcept
{
    const double c0 = y1;
    const double c1 = (y2 - y0) * 0.5;
    const double c3 = (y3 - y1) * 0.5 + (y1 - y2) + (y1 - y2 + c1);
    const double c2 = -(y1 - y2 + c1) - c3;
    return ((c3 * t + c2) * t + c1) * t + c0;
}

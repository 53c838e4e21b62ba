// Foliomat: lines, curves, ellipses, arcs, polygons, polylines and rectangles. Each member
// builds its whole path first (so that an overflow leaves nothing behind), appends it as one
// text whose segments are separated by CR, paints it by its Options, moves the current point
// and records the rectangle it covers in page space.
#include <algorithm>
#include <cmath>

#include "pdf/core/Foliomat.h"
#include "pdf/graphics/PaintOptions.h"
#include "pdf/graphics/SingleArithmetic.h"
#include "platform/Numbers.h"

namespace foliomat {

namespace {

constexpr double kRadiansPerDegree = 0.0174532925199433;

// Sums and differences of user coordinates are 32-bit floats, as the texts written from them.
float add(float a, float b) {
    return addSingle(a, b);
}
float sub(float a, float b) {
    return subtractSingle(a, b);
}

}  // namespace

std::string Foliomat::pointText(float x, float y) const {
    return FormatScaled(x) + " " + FormatScaled(y);
}

LastBounds Foliomat::pageBounds(float x1, float y1, float x2, float y2) const {
    const float s = m_geometry.scale;
    const float h = m_geometry.pageHeight;
    return LastBounds{multiplySingle(x1, s), sub(h, multiplySingle(y1, s)), multiplySingle(x2, s),
                      sub(h, multiplySingle(y2, s))};
}

void Foliomat::DrawLine(float X1, float Y1, float X2, float Y2, int32_t Options) {
    const std::string path = pointText(X1, Y1) + " m " + pointText(X2, Y2) + " l";
    const LastBounds bounds = pageBounds(X1, Y1, X2, Y2);
    AppendContent(path);
    WritePaintOperator(Options);
    SetXY(X2, Y2);
    SetLastBounds(bounds.boundsX1, bounds.boundsY1, bounds.boundsX2, bounds.boundsY2);
}

// A segment that continues the open path, or, with no path open, starts one at the current
// point: a segment without a current point is a broken content stream.
void Foliomat::DrawLineTo(float X, float Y, int32_t Options) {
    std::string path = pointText(X, Y) + " l";
    if (!pathOpen()) path = currentPointMove() + "\r" + path;
    AppendContent(path);
    WritePaintOperator(Options);
    SetXY(X, Y);
}

void Foliomat::DrawCurve(int16_t CurveType, float X1, float Y1, float X2, float Y2, float X3, float Y3,
                         int32_t Options) {
    std::string curve;
    switch (CurveType) {
        case 1:
            curve = pointText(X1, Y1) + " " + pointText(X2, Y2) + " " + pointText(X3, Y3) + " c";
            break;
        case 2:
            curve = pointText(X1, Y1) + " " + pointText(X2, Y2) + " v";
            break;
        case 3:
            curve = pointText(X1, Y1) + " " + pointText(X2, Y2) + " y";
            break;
        default:
            // No curve: only the painting line of the open path; with none open there is
            // nothing to paint.
            if (pathOpen()) WritePaintOperator(Options);
            return;
    }
    if (!pathOpen()) curve = currentPointMove() + "\r" + curve;
    AppendContent(curve);
    if (CurveType == 1)
        SetXY(X3, Y3);
    else
        SetXY(X2, Y2);
    WritePaintOperator(Options);
}

void Foliomat::DrawEllipse(float X, float Y, float XRay, float YRay, int32_t Options) {
    // Four cubic quarters; the control points lie 0.55228 of the radius from the axis points.
    const double kappa = (std::sqrt(2.0) - 1.0) * 4.0 / 3.0;
    const float kx = toSingle(kappa * static_cast<double>(XRay));
    const float ky = toSingle(kappa * static_cast<double>(YRay));
    const float left = sub(X, XRay), right = add(X, XRay), top = sub(Y, YRay), bottom = add(Y, YRay);
    std::string path = pointText(right, Y) + " m\r";
    path += pointText(right, sub(Y, ky)) + " " + pointText(add(X, kx), top) + " " + pointText(X, top) + " c\r";
    path += pointText(sub(X, kx), top) + " " + pointText(left, sub(Y, ky)) + " " + pointText(left, Y) + " c\r";
    path += pointText(left, add(Y, ky)) + " " + pointText(sub(X, kx), bottom) + " " + pointText(X, bottom) + " c\r";
    path += pointText(add(X, kx), bottom) + " " + pointText(right, add(Y, ky)) + " " + pointText(right, Y) + " c";
    const LastBounds bounds = pageBounds(left, top, right, bottom);
    AppendContent(path);
    WritePaintOperator(Options);
    SetXY(X, Y);
    SetLastBounds(bounds.boundsX1, bounds.boundsY1, bounds.boundsX2, bounds.boundsY2);
}

void Foliomat::DrawCircle(float X, float Y, float Ray, int32_t Options) {
    DrawEllipse(X, Y, Ray, Ray, Options);
}

void Foliomat::DrawArc(float X, float Y, float Ray, float StartAngle, float EndAngle, float Ratio, bool Pie,
                       int16_t Quality, int32_t Options) {
    // A step of 0 degrees would never reach the end angle.
    if (Quality == 0) throw platform::RuntimeError(platform::kInvalidCall);
    if (Options & kPaintFill) Pie = true;
    std::string path = pointText(X, Y) + " m";
    const float step = Quality;
    const float ratioRay = multiplySingle(Ray, Ratio);
    // An arc beyond one full turn draws that turn once: going round again draws nothing more,
    // and a range of millions of degrees would write millions of segments.
    float end = EndAngle;
    if (step > 0 && end > StartAngle + 360.0f) end = StartAngle + 360.0f;
    if (step < 0 && end < StartAngle - 360.0f) end = StartAngle - 360.0f;
    for (float c = StartAngle; step > 0 ? c <= end : c >= end;) {
        const float r = toSingle(static_cast<double>(c) * kRadiansPerDegree);
        const float dx = toSingle(static_cast<double>(Ray) * std::cos(static_cast<double>(r)));
        const float dy = toSingle(static_cast<double>(ratioRay) * std::sin(static_cast<double>(r)));
        const std::string point = pointText(add(X, dx), add(Y, dy));
        if (c == StartAngle && !Pie) path += "\r" + point + " m";
        path += "\r" + point + " l";
        const float next = add(c, step);
        if (next == c) break;  // an angle so large that the step no longer moves it
        c = next;
    }
    if (Pie) path += "\r" + pointText(X, Y) + " l";
    const LastBounds bounds = pageBounds(sub(X, Ray), sub(Y, Ray), add(X, Ray), add(Y, Ray));
    AppendContent(path);
    WritePaintOperator(Options);
    SetLastBounds(bounds.boundsX1, bounds.boundsY1, bounds.boundsX2, bounds.boundsY2);
    SetXY(X, Y);
}

void Foliomat::DrawPolygon(float X, float Y, float Ray, int16_t Sides, int32_t Options) {
    Ray = std::fabs(Ray);
    const float step = divideSingle(360.0f, static_cast<float>(Sides));  // error 11 for no sides
    const float sign = step < 0 ? -1.0f : 1.0f;
    const float signedRay = sign * Ray;
    std::string path = pointText(add(X, signedRay), Y) + " m";
    for (float a = step; std::fabs(a) < 360.0f; a += step) {
        const double r = static_cast<double>(a) * kRadiansPerDegree;
        const float x = toSingle(static_cast<double>(X) + static_cast<double>(signedRay) * std::cos(r));
        const float y = toSingle(static_cast<double>(Y) + static_cast<double>(Ray) * std::sin(r));
        path += "\r" + pointText(x, y) + " l";
    }
    const LastBounds bounds = pageBounds(sub(X, Ray), sub(Y, Ray), add(X, Ray), add(Y, Ray));
    AppendContent(path);
    WritePaintOperator(Options | kPaintClosePath);  // a polygon is always closed
    SetLastBounds(bounds.boundsX1, bounds.boundsY1, bounds.boundsX2, bounds.boundsY2);
    SetXY(X, Y);
}

void Foliomat::DrawPolyline(const std::vector<std::string>& Points, int32_t Options) {
    // Each text is read as a leading decimal number; a text without one is 0.
    std::vector<double> values;
    values.reserve(Points.size());
    for (const std::string& p : Points) values.push_back(platform::val(p));
    drawPolylineValues(values, Options);
}

void Foliomat::DrawPolyline(const std::vector<float>& Points, int32_t Options) {
    drawPolylineValues(std::vector<double>(Points.begin(), Points.end()), Options);
}

void Foliomat::drawPolylineValues(const std::vector<double>& values, int32_t Options) {
    // Points are written in points, each segment followed by a CR. The bounds grow pair by
    // pair: a missing y value raises error 9 with nothing appended and the bounds of the pairs
    // before it kept. No points paint the open path; with none open there is nothing to paint.
    if (values.empty() && !pathOpen()) return;
    const double s = m_geometry.scale;
    const float h = m_geometry.pageHeight;
    std::string path;
    CurrentPoint first, last;
    for (size_t i = 0; i < values.size(); i += 2) {
        if (i + 1 >= values.size()) throw platform::RuntimeError(platform::kSubscriptOutOfRange);
        const float x = toSingle(values[i] * s);
        const float y = toSingle(values[i + 1] * s);
        const float pageY = sub(h, y);
        path += FormatNumber(x) + " " + FormatNumber(y) + (i == 0 ? " m\r" : " l\r");
        if (i == 0) {
            m_lastBounds = LastBounds{x, pageY, x, pageY};
            first = CurrentPoint{x, y};
        } else {
            m_lastBounds.boundsX1 = std::min(m_lastBounds.boundsX1, x);
            m_lastBounds.boundsX2 = std::max(m_lastBounds.boundsX2, x);
            m_lastBounds.boundsY1 = std::min(m_lastBounds.boundsY1, pageY);
            m_lastBounds.boundsY2 = std::max(m_lastBounds.boundsY2, pageY);
        }
        last = CurrentPoint{x, y};
    }
    AppendContent(path);
    WritePaintOperator(Options);
    if (!values.empty()) m_point = (Options & kPaintClosePath) ? first : last;
}

void Foliomat::DrawRect(float X, float Y, float xDim, float YDim, int32_t Options, int32_t Border, float Ray) {
    const bool allSides = (Border & 15) == 15;
    const LastBounds bounds = pageBounds(X, Y, add(X, xDim), add(Y, YDim));
    if (Ray <= 0 && allSides) {
        AppendContent(pointText(X, Y) + " " + pointText(xDim, YDim) + " re");
        WritePaintOperator(Options);
    } else {
        // The radius is at most half of either side; a corner is one Bezier curve whose
        // control points lie 0.45 R from the corner.
        float r = Ray;
        if (xDim / 2 < r) r = xDim / 2;
        if (YDim / 2 < r) r = YDim / 2;
        const float f = toSingle(static_cast<double>(r) * 0.55);
        const float tl = (Border & 16) ? r : 0.0f, tr = (Border & 32) ? r : 0.0f;
        const float br = (Border & 64) ? r : 0.0f, bl = (Border & 128) ? r : 0.0f;
        const float right = add(X, xDim), bottom = add(Y, YDim);
        // The four corner curves, from the point before the corner to the point after it.
        const std::string trCurve = pointText(add(sub(right, r), f), Y) + " " + pointText(right, sub(add(Y, r), f)) +
                                    " " + pointText(right, add(Y, r)) + " c";
        const std::string brCurve = pointText(right, add(sub(bottom, r), f)) + " " +
                                    pointText(add(sub(right, r), f), bottom) + " " + pointText(sub(right, r), bottom) +
                                    " c";
        const std::string blCurve = pointText(sub(add(X, r), f), bottom) + " " + pointText(X, add(sub(bottom, r), f)) +
                                    " " + pointText(X, sub(bottom, r)) + " c";
        const std::string tlCurve = pointText(X, sub(add(Y, r), f)) + " " + pointText(sub(add(X, r), f), Y) + " " +
                                    pointText(add(X, r), Y) + " c";

        std::string outline;
        if (Options != 0 || allSides) {
            outline = pointText(add(X, tl), Y) + " m\r";
            outline += pointText(sub(right, tr), Y) + " l\r";
            if (Border & 32) outline += trCurve + "\r";
            outline += pointText(right, sub(bottom, br)) + " l\r";
            if (Border & 64) outline += brCurve + "\r";
            outline += pointText(add(X, bl), bottom) + " l\r";
            if (Border & 128) outline += blCurve + "\r";
            outline += pointText(X, add(Y, tl)) + " l\r";
            if (Border & 16) outline += tlCurve + "\r";
        }
        std::string sides;
        if (!allSides) {
            // Each chosen side and rounded corner is stroked as a path of its own.
            auto part = [&sides](const std::string& move, const std::string& stroke) {
                if (!sides.empty()) sides += "\r";
                sides += move + " m\r" + stroke + " S";
            };
            if (Border & 4) part(pointText(add(X, tl), Y), pointText(sub(right, tr), Y) + " l");
            if (Border & 32) part(pointText(sub(right, r), Y), trCurve);
            if (Border & 2) part(pointText(right, add(Y, tr)), pointText(right, sub(bottom, br)) + " l");
            if (Border & 64) part(pointText(right, sub(bottom, r)), brCurve);
            if (Border & 8) part(pointText(sub(right, br), bottom), pointText(add(X, bl), bottom) + " l");
            if (Border & 128) part(pointText(add(X, r), bottom), blCurve);
            if (Border & 1) part(pointText(X, sub(bottom, bl)), pointText(X, add(Y, tl)) + " l");
            if (Border & 16) part(pointText(X, add(Y, r)), tlCurve);
        }

        if (!outline.empty()) AppendContent(outline);
        if (allSides) {
            WritePaintOperator(Options);
        } else {
            // The outline is only filled or clipped; the sides are always stroked.
            if (Options != 0) WritePaintOperator(Options | kPaintNoStroke);
            AppendContent(sides);
        }
    }
    SetXY(X, Y);
    SetLastBounds(bounds.boundsX1, bounds.boundsY1, bounds.boundsX2, bounds.boundsY2);
}

}  // namespace foliomat

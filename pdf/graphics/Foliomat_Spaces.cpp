// Foliomat: drawing spaces and the axis transforms. Matrices are "a b c d e f cm": a point
// (x, y) of the new system lies at (a x + c y + e, b x + d y + f) of the system before.
#include "pdf/core/Foliomat.h"

#include <cmath>

#include "pdf/graphics/SingleArithmetic.h"
#include "platform/Numbers.h"

namespace foliomat {

namespace {
constexpr double kRadiansPerDegree = 0.0174532925199433;

double radians(float degrees) {
    return static_cast<double>(degrees) * kRadiansPerDegree;
}
}  // namespace

void Foliomat::BeginSpace(float NewX, float NewY, float ScaleX, float ScaleY, float Angle) {
    // Compute first: a failure leaves neither a pushed state nor half a space behind.
    std::string matrix;
    if (!(NewX == 0 && NewY == 0 && ScaleX == 1 && ScaleY == 1)) {
        // The translation is in user units and is not scaled by the space's own factors.
        matrix = FormatNumber(ScaleX) + " 0 0 " + FormatNumber(ScaleY) + " " +
                 FormatNumber(multiplySingle(NewX, m_geometry.scale)) + " " +
                 FormatNumber(multiplySingle(NewY, m_geometry.scale)) + " cm";
    }
    if (Angle != 0) platform::toInt32(Angle);  // an angle beyond the integer range overflows
    PushGraphicsState(true);
    AppendContent("q");
    if (!matrix.empty()) AppendContent(matrix);
    if (Angle != 0) AxisRotation(Angle);
    SetXY(0, 0);
}

void Foliomat::EndSpace() {
    // With no space open there is nothing to close. The "Q" goes only into the content stream
    // that received the space's "q": one without its "q" is a broken content stream (a space
    // opened on an earlier page or before any page, or a record that a table or a barcode
    // saved, is restored without it).
    const GraphicsStateRecord* top = m_stateStack.top();
    if (top == nullptr) return;
    if (top->contentId != 0 && top->contentId == activeContentId()) AppendContent("Q");
    PopGraphicsState();
}

void Foliomat::AxisRotation(float Angle) {
    // Whole turns (after rounding to whole degrees) write nothing; a fractional angle that
    // passes the test is written as given.
    if (platform::toInt32(Angle) % 360 == 0) return;
    const float c = static_cast<float>(std::cos(radians(Angle)));
    const float s = static_cast<float>(std::sin(radians(Angle)));
    AppendContent(FormatNumber(c) + " " + FormatNumber(-s) + " " + FormatNumber(s) + " " + FormatNumber(c) + " 0 0 cm");
}

void Foliomat::AxisScaling(float ScaleX, float ScaleY) {
    AppendContent(FormatNumber(ScaleX) + " 0 0 " + FormatNumber(ScaleY) + " 0 0 cm");
}

void Foliomat::AxisSkewing(float AngleX, float AngleY) {
    const float tanX = toSingle(std::tan(radians(AngleX)));
    const float tanY = toSingle(std::tan(radians(AngleY)));
    AppendContent("1 " + FormatNumber(tanX) + " " + FormatNumber(tanY) + " 1 0 0 cm");
}

void Foliomat::AxisTranslation(float TranslateX, float TranslateY) {
    AppendContent("1 0 0 1 " + FormatNumber(multiplySingle(TranslateX, m_geometry.scale)) + " " +
                  FormatNumber(multiplySingle(TranslateY, m_geometry.scale)) + " cm");
    SetXY(0, 0);
}

void Foliomat::MoveTo(float X, float Y) {
    AppendContent(FormatNumber(multiplySingle(X, m_geometry.scale)) + " " +
                  FormatNumber(multiplySingle(Y, m_geometry.scale)) + " m");
    markPathOpen();
    SetXY(X, Y);
}

}  // namespace foliomat

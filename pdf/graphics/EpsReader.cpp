// EPS and AI drawings: a first pass finds the box and the drawing part, a second one
// translates the drawing part line by line.
#include "pdf/graphics/EpsReader.h"

#include <cmath>
#include <limits>

#include "pdf/core/NumberFormat.h"
#include "pdf/core/NumberLimits.h"
#include "pdf/core/TextTools.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace foliomat {

namespace {

using platform::RuntimeError;

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

bool startsWith(std::string_view line, std::string_view head) {
    return line.substr(0, head.size()) == head;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// A PDF number: an optional sign, digits with at most one point, at least one digit.
bool isNumber(std::string_view t) {
    size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    bool digit = false, point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9')
            digit = true;
        else if (t[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

// The operands of a line as PDF text, or nothing when a token is not a number, a name or an
// array bracket.
std::optional<std::string> safeOperands(std::string_view operands) {
    std::vector<std::string> tokens;
    std::string current;
    auto flush = [&] {
        if (!current.empty()) tokens.push_back(std::move(current));
        current.clear();
    };
    for (char c : operands) {
        if (isBlank(c)) {
            flush();
        } else if (c == '[' || c == ']') {
            flush();
            tokens.emplace_back(1, c);
        } else {
            current += c;
        }
    }
    flush();
    std::string out;
    for (const std::string& t : tokens) {
        std::string piece;
        if (t == "[" || t == "]" || isNumber(t))
            piece = t;
        else if (t.size() > 1 && t[0] == '/' && t.find_first_of("/()<>{}%", 1) == std::string::npos)
            piece = "/" + EncodeName(t.substr(1));
        else
            return std::nullopt;
        if (!out.empty() && out.back() != '[' && piece != "]") out += ' ';
        out += piece;
    }
    return out;
}

}  // namespace

std::vector<std::string> TranslateEps(std::string_view text, const VectorPlacement& place,
                                      const ImageErrorSink& errors) {
    const std::vector<std::string_view> lines = splitLines(text);
    std::vector<std::string> out;

    // First pass: the box, which places the drawing, and the bounds of the drawing part.
    size_t showpageLine = 0, boxLine = 0, setupLine = 0, prologLine = 0, trailerLine = 0;
    for (size_t n = 1; n <= lines.size(); ++n) {
        const std::string_view line = lines[n - 1];
        if (startsWith(line, "showpage")) showpageLine = n;
        if (line.empty() || line[0] != '%') continue;
        if (startsWith(line, "%%BoundingBox:") && boxLine == 0) {
            // Four numbers after the keyword; an unreadable one counts as 0, one beyond the
            // float range is an overflow and leaves the box unread, like an empty box.
            std::vector<float> v;
            size_t at = 14;
            bool overflow = false;
            while (v.size() < 4) {
                while (at < line.size() && isBlank(line[at])) ++at;
                size_t stop = at;
                while (stop < line.size() && !isBlank(line[stop])) ++stop;
                double d = 0;
                try {
                    d = platform::val(line.substr(at, stop - at));
                } catch (const RuntimeError&) {
                    overflow = true;
                }
                if (!(std::fabs(d) <= std::numeric_limits<float>::max())) overflow = true;
                v.push_back(overflow ? 0.0f : static_cast<float>(d));
                at = stop;
            }
            if (overflow) {
                errors(RuntimeError(platform::kOverflow));
                continue;
            }
            const float llx = v[0], lly = v[1], bw = v[2] - v[0], bh = v[3] - v[1];
            if (bw == 0.0f || bh == 0.0f) {
                errors(RuntimeError(platform::kDivisionByZero));  // "(atend)" or an empty box
                continue;
            }
            // Matrices that readers would not accept place nothing: the drawing is left out.
            try {
                auto number = [&](float v) { return FormatNumber(writable(v), place.precision); };
                out = {"q", PlacingMatrix(place, bw, bh), "1 0 0 -1 " + number(-llx) + " " + number(bh + lly) + " cm"};
            } catch (const RuntimeError& e) {
                errors(e);
                return {};
            }
            boxLine = n;
        } else if (startsWith(line, "%%EndSetup")) {
            setupLine = n;
        } else if (startsWith(line, "%%EndProlog")) {
            prologLine = n;
        } else if (startsWith(line, "%%PageTrailer")) {
            trailerLine = n - 1;
        }
    }
    const size_t start = setupLine ? setupLine : prologLine ? prologLine : boxLine;
    const size_t end = trailerLine ? trailerLine : showpageLine ? showpageLine - 1 : 0;

    // Second pass: the drawing part, one operator a line.
    bool painted = false, pathOpen = false;
    for (size_t n = std::max<size_t>(start, 1); n <= end && n <= lines.size(); ++n) {
        const std::string_view line = lines[n - 1];
        const std::string trimmed = platform::trim(line);
        if (trimmed.empty() || line[0] == '%' || line[0] == '/' || line[0] == '(') continue;
        size_t opLength = 0;
        if (line.size() == 1 || line[line.size() - 2] == ' ')
            opLength = 1;
        else if (line.size() > 2 && line[line.size() - 3] == ' ')
            opLength = 2;
        else
            continue;
        const std::string_view op = line.substr(line.size() - opLength);
        const std::optional<std::string> operands = safeOperands(line.substr(0, line.size() - opLength));
        if (!operands) continue;
        auto with = [&](std::string_view name) {
            return operands->empty() ? std::string(name) : *operands + " " + std::string(name);
        };
        if (opLength == 2) {
            if (op == "Xa")
                out.push_back(with("rg"));
            else if (op == "XR")
                out.push_back(with("G"));
            continue;
        }
        switch (op[0]) {
            case 'm':
            case 'l':
            case 'v':
            case 'y':
            case 'c':
            case 'k':
            case 'K':
            case 'g':
            case 'G':
            case 'J':
            case 'j':
            case 'w':
            case 'M':
            case 'd':
            case 'n':
                out.push_back(with(op));
                painted = false;
                pathOpen = true;
                break;
            case 's':
            case 'S':
                if (!painted) out.push_back(with(op));
                break;
            case 'Y':
            case 'N':
            case 'L':
            case 'C':
            case 'V':
                out.push_back(with(platform::lowerCase(op)));
                pathOpen = true;
                break;
            case 'f':
            case 'F':
                if (pathOpen && !painted) out.push_back(with("f*"));
                painted = true;
                pathOpen = false;
                break;
            case 'b':
            case 'B':
                if (pathOpen && !painted) out.push_back(with(std::string(op) + "*"));
                painted = true;
                pathOpen = false;
                break;
            default:
                break;
        }
    }
    // The drawing's state ends with it; without a box there is no "q" to end.
    if (boxLine != 0) out.push_back("Q");
    return out;
}

}  // namespace foliomat

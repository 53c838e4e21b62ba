#include "pdf/text/TextBoxLayout.h"

#include "pdf/core/TextTools.h"
#include "pdf/graphics/SingleArithmetic.h"
#include "pdf/text/TextAlign.h"
#include "platform/RuntimeError.h"

namespace foliomat {

namespace {

// Paragraphs, words and lines are counted in 16 bits.
constexpr size_t kMaxCount = 32767;

void checkCount(size_t count) {
    if (count > kMaxCount) throw platform::RuntimeError(platform::kOverflow);
}

std::string replaceAll(std::string text, const std::string& find, const std::string& replacement) {
    while (text.find(find) != std::string::npos) text = ReplaceText(text, find, replacement);
    return text;
}

}  // namespace

TextBoxLayout layoutTextBox(const std::string& text, const TextBoxMetrics& metrics,
                            const std::function<float(const std::string&)>& measure) {
    std::string body = text;
    const bool continued = !body.empty() && body.front() == kContinuationMark;
    if (continued) body.erase(0, 1);
    // Justified lines widen single gaps: runs of spaces fold to one, in the remainder too.
    if (metrics.align & kAlignJustify) body = replaceAll(body, "  ", " ");
    // CR LF and CR end a paragraph; an empty paragraph holds one space. A lone LF is a character.
    body = ReplaceText(body, "\r\n", "\r");
    body = replaceAll(body, "\r\r", "\r \r");

    const std::vector<std::string> paragraphs = SplitText(body, "\r");
    checkCount(paragraphs.size());
    const bool neverWrap = (metrics.align & (kAlignShrink | kAlignFit)) != 0;

    TextBoxLayout layout;
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        const std::vector<std::string> words = SplitText(paragraphs[p], " ");
        checkCount(words.size());
        std::vector<float> widths;
        widths.reserve(words.size());
        for (const std::string& word : words) widths.push_back(measure(word));
        const bool indented = !(p == 0 && continued);

        size_t next = 0;
        while (next < words.size()) {
            const bool first = next == 0;
            // A line starts with the next word, whatever its width.
            float running = first && indented ? metrics.indent : 0.0f;
            std::string line = words[next];
            running = addSingle(running, widths[next]);
            ++next;
            int32_t joined = 0;
            while (next < words.size()) {
                // The spaces count only through the space width in the test.
                const float needed =
                    addSingle(addSingle(multiplySingle(static_cast<float>(joined + 1), metrics.spaceWidth), running),
                              widths[next]);
                if (!(needed <= metrics.innerWidth || neverWrap)) break;
                line += ' ';
                line += words[next];
                running = addSingle(running, widths[next]);
                ++joined;
                ++next;
            }
            layout.lines.push_back(TextBoxLine{std::move(line), first && indented, next == words.size()});
            checkCount(layout.lines.size());

            // A further line is laid out only if it fits below all the lines so far.
            const float needed = multiplySingle(static_cast<float>(layout.lines.size() + 1), metrics.lineHeight);
            if (metrics.innerHeight < needed) {
                std::string& rest = layout.remainder;
                if (next < words.size()) {
                    rest += kContinuationMark;
                    for (size_t w = next; w < words.size(); ++w) {
                        if (w > next) rest += ' ';
                        rest += words[w];
                    }
                }
                for (size_t q = p + 1; q < paragraphs.size(); ++q) {
                    if (!rest.empty()) rest += "\r\n";
                    rest += paragraphs[q];
                }
                return layout;
            }
        }
    }
    return layout;
}

}  // namespace foliomat

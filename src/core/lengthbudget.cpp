#include "core/lengthbudget.h"

#include "core/markupsink.h"

#include <algorithm>

namespace kirumeo::core {
namespace {

bool IsHigh(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Counts the markup as it is written, holding none of it. A surrogate pair may be cut between
// two pieces, so a high surrogate waits for the next unit.
class CountingSink final : public MarkupSink {
public:
    explicit CountingSink(LengthCount count) : m_count(count) {}

    void Write(std::u16string_view piece) override {
        if (m_count == LengthCount::Units) {
            m_length += piece.size();
            return;
        }
        for (const char16_t c : piece) {
            if (m_pendingHigh && IsLow(c)) {
                // The pair is one code point of four bytes; its high half was counted as one
                // code point of three bytes.
                m_length += m_count == LengthCount::Bytes ? 1 : 0;
                m_pendingHigh = false;
                continue;
            }
            m_pendingHigh = IsHigh(c);
            // A lone surrogate is written as U+FFFD, three bytes.
            m_length += m_count == LengthCount::CodePoints ? 1 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        }
    }

    std::uint64_t length() const { return m_length; }

private:
    LengthCount m_count;
    std::uint64_t m_length = 0;
    bool m_pendingHigh = false;
};

} // namespace

std::optional<LengthCount> ParseLengthCount(std::string_view name) {
    if (name == "units")
        return LengthCount::Units;
    if (name == "codepoints")
        return LengthCount::CodePoints;
    if (name == "bytes")
        return LengthCount::Bytes;
    return std::nullopt;
}

std::uint64_t MarkupLength(std::u16string_view text, const GradientOptions& options,
                           const OuterAttributes& outer, LengthCount count) {
    CountingSink sink(count);
    WriteGradient(text, options, outer, sink);
    return sink.length();
}

LengthFit FitLength(std::u16string_view text, const GradientOptions& options,
                    const OuterAttributes& outer, std::uint64_t limit, LengthCount count) {
    LengthFit fit;
    fit.options = options;
    fit.length = MarkupLength(text, options, outer, count);
    if (fit.length <= limit) {
        fit.fits = true;
        return fit;
    }
    GradientOptions merged = options;
    merged.merge = true;
    const auto measure = [&](std::uint32_t block) {
        merged.blockSize = block;
        return MarkupLength(text, merged, outer, count);
    };
    fit.step = FitStep::Merged;
    fit.length = measure(options.blockSize);
    fit.options = merged;
    if (fit.length <= limit) {
        fit.fits = true;
        return fit;
    }
    // Every unit's block at most one, of the whole text: one colour for the line.
    const auto units = static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), UINT32_MAX));
    std::uint32_t high = std::max<std::uint32_t>(units, 2);
    std::uint32_t low = std::max<std::uint32_t>(options.blockSize, 1); // does not fit
    fit.step = FitStep::Blocks;
    fit.length = measure(high);
    merged.blockSize = high;
    fit.options = merged;
    if (fit.length > limit || high <= low)
        return fit;
    std::uint64_t highLength = fit.length;
    while (high - low > 1) {
        const std::uint32_t middle = low + (high - low) / 2;
        const std::uint64_t length = measure(middle);
        if (length <= limit)
            high = middle, highLength = length;
        else
            low = middle;
    }
    fit.fits = true;
    fit.length = highLength;
    fit.options.blockSize = high;
    return fit;
}

std::string TooLongMessage(const LengthFit& fit, std::uint64_t limit, LengthCount count) {
    static constexpr const char* kCounted[] = {"code units", "code points", "bytes"};
    return "the markup needs at least " + std::to_string(fit.length) + " " +
           kCounted[static_cast<int>(count)] + ", the limit is " + std::to_string(limit);
}

std::optional<GradientOptions> FittedOptions(std::u16string_view text,
                                             const GradientOptions& options,
                                             const OuterAttributes& outer,
                                             std::optional<std::uint64_t> maxLength,
                                             LengthCount count, std::string& message) {
    if (!maxLength)
        return options;
    LengthFit fit = FitLength(text, options, outer, *maxLength, count);
    if (!fit.fits) {
        message = TooLongMessage(fit, *maxLength, count);
        return std::nullopt;
    }
    return std::move(fit.options);
}

} // namespace kirumeo::core

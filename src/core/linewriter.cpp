#include "core/linewriter.h"

#include "core/bytesinks.h"
#include "core/detail/gradientsampling.h"
#include "core/detail/markupout.h"
#include "core/detail/preparedmarkup.h"
#include "core/markupformat.h"
#include "core/markupwriter.h"
#include "core/textunits.h"
#include "core/utf16.h"
#include "core/utf8.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// How a line is written, from the fastest way to the plainest:
//
//  - A line of a length already seen twice is written from its skeleton: the markup of a line
//    of that many units, made once by the plain way below, with a hole where each unit goes.
//    Copying the skeleton and putting the line's units into the holes gives the line's markup,
//    because the builders write a unit's text where its element has room for it and let the
//    text decide nothing else: the colours depend only on the unit's place and the number of
//    units, the elements only on the colours. A character the format escapes is its escape in
//    the hole, which is all an escape changes, in merged runs too. A unit that breaks or
//    guards an element, that skipSpaces leaves bare, and any text whose graphemes may span
//    more than one character do decide more: a line holding one goes the plain way. (A
//    character above U+FFFF is one unit of two code units, written whole where a unit goes.)
//    The skeleton is found by writing a line of n 'x' and one of n 'y' the plain way: where
//    the two differ are the holes, and anything but exactly n holes of 'x' against 'y' leaves
//    that length to the plain way for good.
//  - The classic markup: WriteGradientMarkupUtf8, straight from the UTF-8 bytes.
//  - The usual other options (each code point a unit, nothing left bare, no length limit) on a
//    line of characters the elements hold as they are: straight from the UTF-8 bytes, the
//    colours from a gradient made ready once and each element the UTF-8 of the format's
//    pieces (WriteUtf8).
//  - Any other options: the line converted to UTF-16 (a long one giving back its bytes as it
//    goes), fitted to the limit, written by the options builder made ready once
//    (detail::PreparedMarkup), its UTF-16 pieces encoded into the sink.
namespace kirumeo::core {
namespace {

// Lines of at most this many units get a skeleton; their skeletons together take at most the
// writer's budget, kLineSkeletonBytes unless told otherwise (beyond that the ones made so far
// are dropped and made again when needed).
constexpr std::size_t kSkeletonUnits = 4096;
// A line longer than this is given back to its LineRelease this much at a time.
constexpr std::size_t kReleasePiece = std::size_t{1} << 20;
// The text between two holes is copied this many bytes at a time when it is no longer.
constexpr std::size_t kSlack = 64;

// Markup pieces in UTF-16, encoded into a byte sink as they come.
class Utf8ByteSink final : public MarkupSink {
public:
    explicit Utf8ByteSink(ByteSink& sink) : m_sink(sink) {}

    void Write(std::u16string_view piece) override {
        while (!piece.empty()) {
            const std::size_t ask =
                std::min(kLargestRoom, utf8::Utf8Encoder::MaxBytes(piece.size()));
            const std::span<char> room = m_sink.Room(ask);
            // At least one unit fits: ask is at least MaxBytes(1).
            const std::size_t units = std::min(piece.size(), (room.size() - 3) / 3);
            m_sink.Commit(m_encoder.Encode(piece.substr(0, units), room.data()));
            piece.remove_prefix(units);
        }
    }

    // What the encoder holds (a high surrogate at the very end, as U+FFFD).
    void Finish() {
        const std::span<char> room = m_sink.Room(3);
        m_sink.Commit(m_encoder.Finish(room.data()));
    }

private:
    ByteSink& m_sink;
    utf8::Utf8Encoder m_encoder;
};

// The length of the UTF-8 sequence whose lead byte is `lead` (the bytes are valid UTF-8).
std::size_t SequenceLength(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The code point U+0080 .. U+00FF of the two bytes at `bytes` (a lead byte C2 or C3).
std::size_t Latin1(const unsigned char* bytes) {
    return ((bytes[0] & 0x1Fu) << 6) | (bytes[1] & 0x3Fu);
}

// The UTF-16 form of a line, or nullopt when it is not valid UTF-8, made a megabyte at a time:
// each piece's bytes are released as soon as it is converted, so a long line and its UTF-16
// copy are not both held whole. A cut falls before a lead byte, where no valid character
// spans it, so the pieces are valid exactly when the line is.
std::optional<std::u16string> ToUtf16Releasing(std::string_view bytes, LineRelease* release) {
    constexpr std::size_t kPiece = kReleasePiece;
    if (bytes.size() <= kPiece || release == nullptr)
        return utf8::ToUtf16(bytes);
    const auto continuation = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80;
    };
    // Exactly the units the text takes, for valid UTF-8: one per character, two for a
    // character of four bytes.
    std::size_t units = 0;
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        units += ((b & 0xC0) != 0x80 ? 1 : 0) + (b >= 0xF0 ? 1 : 0);
    }
    std::u16string text;
    text.reserve(units);
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = std::min(at + kPiece, bytes.size());
        // Back to the lead byte of a character (at most three continuation bytes follow one).
        for (int back = 0; back < 3 && end < bytes.size() && continuation(end); ++back)
            --end;
        const std::optional<std::u16string> piece = utf8::ToUtf16(bytes.substr(at, end - at));
        if (!piece)
            return std::nullopt;
        text += *piece;
        release->Release(end);
        at = end;
    }
    return text;
}

// Whether every byte of `bytes` is printable ASCII (0x20 .. 0x7E).
bool IsPrintableAscii(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 0;
#if defined(__SSE2__)
    // Signed compares: the bytes from 0x80 on are negative, below 0x20 too.
    const __m128i low = _mm_set1_epi8(0x1F);
    const __m128i high = _mm_set1_epi8(0x7F);
    for (; i + 16 <= bytes.size(); i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i inside = _mm_and_si128(_mm_cmpgt_epi8(v, low), _mm_cmplt_epi8(v, high));
        if (_mm_movemask_epi8(inside) != 0xFFFF)
            return false;
    }
#endif
    for (; i < bytes.size(); ++i)
        if (data[i] < 0x20 || data[i] > 0x7E)
            return false;
    return true;
}

// The markup of lines of one length: the first `size` of `bytes`, with a placeholder byte at
// each of `holes`; kSlack bytes more after them, so that a copy of kSlack bytes from any place
// stays inside.
struct Skeleton {
    std::string bytes;
    std::size_t size = 0;
    std::vector<std::uint32_t> holes;
};

} // namespace

class LineWriter::Impl {
public:
    Impl(GradientOptions options, OuterAttributes outer, std::optional<std::uint64_t> maxLength,
         const LengthMeasure& measure, std::size_t skeletonBytes)
        : m_options(std::move(options)), m_outer(std::move(outer)), m_maxLength(maxLength),
          m_measure(measure), m_skeletonBudget(skeletonBytes),
          m_classicOptions(IsClassicMarkup(m_options)), m_classic(m_classicOptions && !maxLength),
          m_refuseSectionSign(ReadsSectionSign(m_options) &&
                              (!m_options.sectionSign || !SectionSignProblem(m_options).empty())) {
        if (!m_classicOptions)
            m_prepared.emplace(m_options, m_outer);
        PrepareUtf8Way();
        // The screen readers' copy of accessible markup and the stretches of minimessage-gradient
        // hold the text itself (the two probes would show more holes than units: no skeleton either
        // way).
        m_useSkeletons =
            !maxLength &&
            (m_classicOptions ||
             (!m_options.accessible && m_options.format != MarkupFormat::MiniMessageGradient));
        if (!m_useSkeletons)
            return;
        // Which characters below U+0100 a skeleton's hole can take, and what it takes them as:
        // an escape stands where the character would, in merged runs too, and changes nothing
        // else.
        const FormatWriter format(m_options, m_outer, std::u16string_view());
        for (std::size_t c = 0; c < m_holeTakes.size(); ++c) {
            const auto unit = static_cast<char16_t>(c);
            // The classic markup escapes nothing and counts characters.
            if (m_classicOptions) {
                m_holeTakes[c] = true;
                continue;
            }
            m_holeTakes[c] = !format.BreaksAfter(unit) && format.openingGuard(unit).empty() &&
                             !(m_options.skipSpaces && IsWhiteSpace(unit)) &&
                             // Of the characters below U+0300 only CR LF make one grapheme.
                             !(m_options.unit == TextUnit::Grapheme && c == '\r');
            m_escapes[c] = utf8::FromUtf16(format.Escape(unit));
        }
        m_useSkeletons = m_holeTakes['x'] && m_holeTakes['y'] && m_escapes['x'].empty() &&
                         m_escapes['y'].empty();
        // The same in small tables, for the look at every character of a line.
        for (std::size_t c = 0; c < 0x80; ++c) {
            m_escaped[c] = !m_escapes[c].empty();
            const std::size_t bytes = m_escaped[c] ? m_escapes[c].size() : 1;
            m_holeBytes[c] = m_holeTakes[c] && bytes <= 0xFF ? static_cast<std::uint8_t>(bytes) : 0;
        }
        for (std::size_t c = 0x80; c < 0x100; ++c)
            m_escaped[c] = !m_escapes[c].empty();
        m_skipSpaces = m_options.skipSpaces && !m_classicOptions;
        m_graphemes = m_options.unit == TextUnit::Grapheme && !m_classicOptions;
        m_printableTaken = true;
        for (std::size_t c = 0x20; c < 0x7F; ++c)
            m_printableTaken = m_printableTaken && m_holeTakes[c] && m_escapes[c].empty();
        m_seen.assign(kSkeletonUnits + 1, Seen::Never);
        m_skeletons.resize(kSkeletonUnits + 1);
    }

    LineStatus Write(std::string_view line, ByteSink& sink, LineRelease* release,
                     std::string& message) {
        if (m_refuseSectionSign) {
            if (const std::size_t at = line.find("\xC2\xA7"); at != std::string_view::npos) {
                if (!utf8::IsValid(line))
                    return LineStatus::InvalidUtf8;
                // Characters before it: the bytes that are not continuation bytes.
                const auto characters = std::count_if(line.begin(), line.begin() + at, [](char b) {
                    return (static_cast<unsigned char>(b) & 0xC0) != 0x80;
                });
                message = SectionSignMessage(static_cast<std::uint64_t>(characters) + 1);
                return LineStatus::Unwritable;
            }
        }
        if (m_useSkeletons && line.size() <= kSkeletonUnits * 3) {
            // Printable ASCII, the usual line, is valid and needs no look at each character.
            const bool printable = m_printableTaken && IsPrintableAscii(line);
            switch (WriteFromSkeleton(line, printable, sink)) {
            case FromSkeleton::Written:
                return LineStatus::Written;
            case FromSkeleton::Invalid:
                return LineStatus::InvalidUtf8;
            case FromSkeleton::NotWritten:
                break; // the plain way checks the bytes again
            }
        }
        return WritePlain(line, sink, release, message);
    }

    const LengthFit& fit() const { return m_fit; }

private:
    enum class Seen : std::uint8_t { Never, Once, Made, Unusable };

    // The plain way, which every other way must give the same bytes as.
    LineStatus WritePlain(std::string_view line, ByteSink& sink, LineRelease* release,
                          std::string& message) {
        if (m_classic) {
            if (!utf8::IsValid(line))
                return LineStatus::InvalidUtf8;
            WriteGradientMarkupUtf8(line, m_options.stops[0].color, m_options.stops[1].color,
                                    m_outer, sink);
            return LineStatus::Written;
        }
        if (m_utf8Way) {
            switch (WriteUtf8(line, sink, release)) {
            case FromSkeleton::Written:
                return LineStatus::Written;
            case FromSkeleton::Invalid:
                return LineStatus::InvalidUtf8;
            case FromSkeleton::NotWritten:
                break;
            }
        }
        const std::optional<std::u16string> text = ToUtf16Releasing(line, release);
        if (!text)
            return LineStatus::InvalidUtf8;
        Utf8ByteSink utf8(sink);
        if (m_maxLength) {
            LineFit line = FitLine(*text, m_options, m_outer, m_maxLength, m_measure);
            m_fit = std::move(line.fit);
            if (!line.writable()) {
                message = std::move(line.message);
                return LineStatus::TooLong;
            }
            if (m_fit.step != FitStep::AsIs || !m_prepared) {
                WriteGradient(*text, m_fit.options, m_outer, utf8);
                utf8.Finish();
                return LineStatus::Written;
            }
        }
        detail::MarkupOut out(utf8);
        m_prepared->Write(*text, out);
        utf8.Finish();
        return LineStatus::Written;
    }

    enum class FromSkeleton : std::uint8_t {
        Written,
        NotWritten, // a character a hole cannot take, or no skeleton for the length (yet)
        Invalid,    // the line is not valid UTF-8; nothing was written
    };

    // The UTF-8 way: the plain way's markup made from the line's own bytes, without the UTF-16
    // copy and its encoding back, for the usual options: every code point a unit (code units
    // and code points, graphemes where none joins), no white space left bare, and characters
    // that the elements hold as they are (none escaped, none that breaks or guards an
    // element). Those are then lineOpening; for each unit its colour's opening, its character
    // and its closing, or merged, for each stretch of one colour its opening, its text and its
    // closing; then coloredEnd (when any unit was coloured) and lineClosing: the builder's
    // markup of the same text, as the cross-checks hold it.
    void PrepareUtf8Way() {
        if (!m_prepared || m_maxLength || m_options.accessible || !m_options.stretches.empty() ||
            m_options.skipSpaces || m_options.format == MarkupFormat::MiniMessageGradient)
            return;
        m_utf8Format.emplace(m_options, m_outer, std::u16string_view());
        const FormatWriter& format = *m_utf8Format;
        // As the builder does: blocks and a palette's colours are merged whatever the option
        // says, the colours of a palette as the codes of their nearest entries.
        m_utf8Merged = m_options.merge || m_options.blockSize > 1 || format.palette();
        m_utf8Palette = format.palette();
        // The pieces in UTF-8 are those of the UTF-16 markup only where no piece holds a
        // surrogate (a half at one piece's end would pair with one at the next's start). The
        // longest element is that of white, whose decimal channels are the widest.
        std::u16string pieces = format.lineOpening() + format.lineClosing();
        pieces += format.coloredEnd();
        format.AppendOpening(0xFFFFFF, pieces);
        format.AppendClosing(0xFFFFFF, pieces);
        // Three bytes a unit at most: the element must leave room for a character and the
        // slack in one lend.
        if (utf16::HasSurrogate(pieces) ||
            3 * (pieces.size() - format.lineOpening().size() - format.lineClosing().size() -
                 format.coloredEnd().size()) +
                    4 + 2 * kSlack >
                kLargestRoom)
            return;
        for (std::size_t c = 0; c < m_unitAsIs.size(); ++c) {
            const auto unit = static_cast<char16_t>(c);
            m_unitAsIs[c] = format.Escape(unit).empty() && !format.BreaksAfter(unit) &&
                            format.openingGuard(unit).empty();
        }
        m_lineOpening8 = utf8::FromUtf16(format.lineOpening());
        m_lineClosing8 = utf8::FromUtf16(format.lineClosing());
        m_coloredEnd8 = utf8::FromUtf16(format.coloredEnd());
        m_utf8Gradient.emplace(m_options);
        m_utf8Way = true;
    }

    // The markup of `line` the UTF-8 way; NotWritten (nothing written) where the line holds a
    // character it does not handle. Invalid UTF-8 is found before anything is written. A long
    // line is given back to `release` a megabyte at a time as its markup is written.
    FromSkeleton WriteUtf8(std::string_view line, ByteSink& sink, LineRelease* release) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
        const std::size_t size = line.size();
        const bool graphemes = m_options.unit == TextUnit::Grapheme;
        std::int64_t count = 0;
        // The units counted and the bytes checked in one pass; a line given up on is checked
        // again by the other way.
        for (std::size_t i = 0; i < size;) {
            const unsigned char lead = bytes[i];
            const std::size_t length = utf8::ValidSequenceLength(bytes, i, size);
            if (length == 0)
                return FromSkeleton::Invalid;
            if (lead < 0xC4) {
                const std::size_t c = length == 1 ? lead : Latin1(bytes + i);
                // CR LF is one grapheme: CR sends the line the other way.
                if (!m_unitAsIs[c] || (graphemes && c == '\r'))
                    return FromSkeleton::NotWritten;
            } else if (graphemes) {
                char32_t c = lead & (0x7Fu >> length);
                for (std::size_t k = 1; k < length; ++k)
                    c = (c << 6) | (bytes[i + k] & 0x3Fu);
                if (!NeverJoins(c))
                    return FromSkeleton::NotWritten;
            }
            ++count;
            i += length;
        }
        PutBytes(m_lineOpening8, sink);
        if (count > 0) {
            std::size_t at = 0; // the next unit's first byte
            m_release = size > kReleasePiece ? release : nullptr;
            m_released = 0;
            if (m_utf8Merged) {
                WriteUtf8Merged(line, count, sink);
            } else {
                m_utf8Gradient->ForEachRun(1, static_cast<std::size_t>(count), count,
                                           [&](ColorValue color, std::int64_t n) {
                                               WriteUtf8Run(color, bytes, size, at, n, sink);
                                           });
            }
            if (m_release)
                m_release->Release(size);
            PutBytes(m_coloredEnd8, sink);
        }
        PutBytes(m_lineClosing8, sink);
        return FromSkeleton::Written;
    }

    // The `count` units of `line` merged: each stretch of one colour (of one palette code)
    // in one element, the text as it is between its opening and its closing.
    void WriteUtf8Merged(std::string_view line, std::int64_t count, ByteSink& sink) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
        bool open = false;
        ColorValue openColor = 0;
        std::size_t at = 0;
        m_utf8Gradient->ForEachRun(
            1, static_cast<std::size_t>(count), count, [&](ColorValue color, std::int64_t n) {
                if (m_utf8Palette)
                    color = PaletteCode(m_options.format, color);
                if (!(open && color == openColor)) {
                    if (open)
                        PutBytes(std::string_view(m_closing8.bytes).substr(0, m_closing8.length),
                                 sink);
                    m_opening8.Set(*m_utf8Format, color, true);
                    m_closing8.Set(*m_utf8Format, color, false);
                    m_utf8PiecesReady = false; // the unmerged way's cache is spent
                    PutBytes(std::string_view(m_opening8.bytes).substr(0, m_opening8.length), sink);
                    open = true;
                    openColor = color;
                }
                const std::size_t from = at;
                for (std::int64_t k = 0; k < n; ++k)
                    at += SequenceLength(bytes[at]);
                PutBytes(line.substr(from, at - from), sink);
                if (m_release && at - m_released >= kReleasePiece)
                    m_release->Release(m_released = at);
            });
        if (open)
            PutBytes(std::string_view(m_closing8.bytes).substr(0, m_closing8.length), sink);
    }

    // `n` units from byte `at` on, each in its own element of `color`.
    void WriteUtf8Run(ColorValue color, const unsigned char* bytes, std::size_t size,
                      std::size_t& at, std::int64_t n, ByteSink& sink) {
        if (!m_utf8PiecesReady || color != m_utf8PiecesColor) {
            m_opening8.Set(*m_utf8Format, color, true);
            m_closing8.Set(*m_utf8Format, color, false);
            m_utf8PiecesColor = color;
            m_utf8PiecesReady = true;
        }
        const Piece8& opening = m_opening8;
        const Piece8& closing = m_closing8;
        const std::size_t per = opening.length + 4 + closing.length;
        // Up to here a character's four bytes can be copied whole, whatever its length.
        const std::size_t whole = size >= 4 ? size - 3 : 0;
        while (n > 0) {
            // Each piece may be copied kSlack bytes at a time: room for that past the last.
            const auto batch =
                std::min<std::int64_t>(n, static_cast<std::int64_t>((kLargestRoom - kSlack) / per));
            const std::span<char> room = sink.Room(static_cast<std::size_t>(batch) * per + kSlack);
            char* out = room.data();
            // Without a closing (a terminal's colours stay in force) the loop has no copy of
            // nothing.
            if (closing.length == 0) {
                for (std::int64_t k = 0; k < batch; ++k) {
                    out = opening.CopyTo(out);
                    const std::size_t length = SequenceLength(bytes[at]);
                    std::memcpy(out, bytes + at, at < whole ? 4 : length);
                    out += length;
                    at += length;
                }
            } else {
                for (std::int64_t k = 0; k < batch; ++k) {
                    out = opening.CopyTo(out);
                    const std::size_t length = SequenceLength(bytes[at]);
                    std::memcpy(out, bytes + at, at < whole ? 4 : length);
                    out += length;
                    at += length;
                    out = closing.CopyTo(out);
                }
            }
            sink.Commit(static_cast<std::size_t>(out - room.data()));
            n -= batch;
            if (m_release && at - m_released >= kReleasePiece)
                m_release->Release(m_released = at);
        }
    }

    // Writes a line from the skeleton of its length, checking its bytes on the way: invalid
    // UTF-8 is found before anything is written; a line given up on for another reason may
    // not have been checked to its end. `printable`: the line is printable ASCII, all of which
    // a hole takes as it is.
    FromSkeleton WriteFromSkeleton(std::string_view line, bool printable, ByteSink& sink) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
        std::size_t units = printable ? line.size() : 0;
        std::size_t unitBytes = printable ? line.size() : 0; // what the holes take
        bool asIs = true; // every unit one byte that a hole takes as it is
        for (std::size_t i = printable ? line.size() : 0; i < line.size(); ++units) {
            const unsigned char lead = bytes[i];
            if (lead < 0x80) {
                const std::uint8_t takes = m_holeBytes[lead];
                if (takes == 0)
                    return FromSkeleton::NotWritten;
                asIs = asIs && !m_escaped[lead];
                unitBytes += takes;
                m_unitInfo[units] = static_cast<std::uint8_t>(1 | (m_escaped[lead] ? kEscaped : 0));
                ++i;
                continue;
            }
            asIs = false;
            const std::size_t length = utf8::ValidSequenceLength(bytes, i, line.size());
            if (length == 0)
                return FromSkeleton::Invalid;
            unitBytes += length;
            m_unitInfo[units] = static_cast<std::uint8_t>(length);
            // U+0080 .. U+00FF by the table, the others for white space and graphemes: a
            // line of characters that never join (and no CR) is a grapheme for each.
            if (lead < 0xC4) {
                const std::size_t c = ((lead & 0x1Fu) << 6) | (bytes[i + 1] & 0x3Fu);
                if (!m_holeTakes[c])
                    return FromSkeleton::NotWritten;
                if (m_escaped[c]) {
                    unitBytes += m_escapes[c].size() - length;
                    m_unitInfo[units] |= kEscaped;
                }
            } else if (m_skipSpaces || m_graphemes) {
                char32_t c = lead & (0x7Fu >> length);
                for (std::size_t k = 1; k < length; ++k)
                    c = (c << 6) | (bytes[i + k] & 0x3Fu);
                if ((m_skipSpaces && IsWhiteSpace(c)) || (m_graphemes && !NeverJoins(c)))
                    return FromSkeleton::NotWritten;
            }
            i += length;
        }
        const Skeleton* skeleton = SkeletonFor(units);
        if (skeleton == nullptr)
            return FromSkeleton::NotWritten;

        const std::size_t size = skeleton->size;
        const std::size_t total = size - units + unitBytes;
        const char* from = skeleton->bytes.data();
        const std::uint32_t* holes = skeleton->holes.data();
        if (total == 0)
            return FromSkeleton::Written;
        // Room for the line and the slack the copies of the text between holes may write past
        // it: all of it at once, as the sink mostly has.
        const std::span<char> room = sink.Room(std::min(total + kSlack, kLargestRoom));
        if (room.size() >= total + kSlack) {
            char* out = room.data();
            if (asIs) {
                std::memcpy(out, from, size);
                for (std::size_t k = 0; k < units; ++k)
                    out[holes[k]] = line[k];
            } else {
                std::size_t done = 0; // of the skeleton
                std::size_t at = 0;   // of the line
                // Up to here a character's four bytes can be copied whole, whatever its
                // length: the slack past the room takes what goes beyond it.
                const std::size_t whole = line.size() >= 4 ? line.size() - 3 : 0;
                for (std::size_t k = 0; k < units; ++k) {
                    const std::size_t between = holes[k] - done;
                    // Mostly short: one copy of fixed size, which the compiler writes as a
                    // few stores; the skeleton's slack keeps the read inside it.
                    if (between <= kSlack / 2)
                        std::memcpy(out, from + done, kSlack / 2);
                    else if (between <= kSlack)
                        std::memcpy(out, from + done, kSlack);
                    else
                        std::memcpy(out, from + done, between);
                    out += between;
                    done = holes[k] + 1;
                    // The unit's length and whether it is escaped, from the look above: no
                    // branch on its bytes, whose kind changes from word to word.
                    const std::uint8_t info = m_unitInfo[k];
                    const std::size_t length = info & ~kEscaped;
                    if ((info & kEscaped) != 0) {
                        const std::size_t c = length == 1 ? bytes[at] : Latin1(bytes + at);
                        out = std::copy(m_escapes[c].begin(), m_escapes[c].end(), out);
                        at += length;
                        continue;
                    }
                    if (at < whole)
                        std::memcpy(out, bytes + at, 4);
                    else
                        std::memcpy(out, bytes + at, length);
                    out += length;
                    at += length;
                }
                std::memcpy(out, from + done, size - done);
            }
            sink.Commit(total);
            return FromSkeleton::Written;
        }
        // The text between the holes, then each unit's bytes, in as many lends as it takes.
        const auto put = [&sink](const char* data, std::size_t n) {
            while (n > 0) {
                const std::span<char> part = sink.Room(std::min(n, kLargestRoom));
                const std::size_t fits = std::min(n, part.size());
                std::memcpy(part.data(), data, fits);
                sink.Commit(fits);
                data += fits;
                n -= fits;
            }
        };
        std::size_t done = 0;
        std::size_t at = 0;
        for (std::size_t k = 0; k < units; ++k) {
            put(from + done, holes[k] - done);
            const std::string_view unit = UnitText(line, at);
            put(unit.data(), unit.size());
            at += SequenceLength(bytes[at]);
            done = holes[k] + 1;
        }
        put(from + done, size - done);
        return FromSkeleton::Written;
    }

    // What a hole takes for the character at `at` of a line: its escape, or its own bytes.
    std::string_view UnitText(std::string_view line, std::size_t at) const {
        const auto lead = static_cast<unsigned char>(line[at]);
        const std::size_t length = SequenceLength(lead);
        std::size_t c = 0x100; // none below U+0100
        if (lead < 0x80)
            c = lead;
        else if (lead < 0xC4)
            c = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(line[at + 1]) & 0x3Fu);
        if (c < m_escapes.size() && !m_escapes[c].empty())
            return m_escapes[c];
        return line.substr(at, length);
    }

    // The skeleton of lines of `units` units, made on the second line of that length (a length
    // seen once may never come again); nullptr when there is none.
    const Skeleton* SkeletonFor(std::size_t units) {
        if (units > kSkeletonUnits)
            return nullptr;
        Seen& seen = m_seen[units];
        switch (seen) {
        case Seen::Never:
            seen = Seen::Once;
            return nullptr;
        case Seen::Unusable:
            return nullptr;
        case Seen::Made:
            return m_skeletons[units].get();
        case Seen::Once:
            break;
        }
        std::optional<Skeleton> made = MakeSkeleton(units);
        if (!made) {
            seen = Seen::Unusable;
            return nullptr;
        }
        if (m_skeletonBytes + made->size > m_skeletonBudget) {
            for (std::size_t length = 0; length < m_skeletons.size(); ++length) {
                if (m_skeletons[length]) {
                    m_skeletons[length].reset();
                    m_seen[length] = Seen::Once;
                }
            }
            m_skeletonBytes = 0;
        }
        m_skeletonBytes += made->size;
        seen = Seen::Made;
        m_skeletons[units] = std::make_unique<Skeleton>(std::move(*made));
        return m_skeletons[units].get();
    }

    std::optional<Skeleton> MakeSkeleton(std::size_t units) {
        std::string x;
        std::string y;
        // A skeleton larger than all of them may be is not made: a long template or prefix
        // would otherwise hold a markup that the plain way writes in pieces.
        StringByteSink xSink(x, m_skeletonBudget);
        StringByteSink ySink(y, m_skeletonBudget);
        std::string message;
        if (WritePlain(std::string(units, 'x'), xSink, nullptr, message) != LineStatus::Written ||
            WritePlain(std::string(units, 'y'), ySink, nullptr, message) != LineStatus::Written ||
            xSink.full() || ySink.full() || x.size() != y.size())
            return std::nullopt;
        Skeleton skeleton;
        skeleton.holes.reserve(units);
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (x[i] == y[i])
                continue;
            if (x[i] != 'x' || y[i] != 'y' || skeleton.holes.size() == units)
                return std::nullopt;
            skeleton.holes.push_back(static_cast<std::uint32_t>(i));
        }
        if (skeleton.holes.size() != units)
            return std::nullopt;
        skeleton.size = x.size();
        skeleton.bytes = std::move(x);
        skeleton.bytes.append(kSlack, '\0');
        return skeleton;
    }

    GradientOptions m_options;
    OuterAttributes m_outer;
    std::optional<std::uint64_t> m_maxLength;
    LengthMeasure m_measure;
    std::size_t m_skeletonBudget; // see kLineSkeletonBytes
    LengthFit m_fit;              // of the last line fitted
    bool m_classicOptions;        // the options give the classic markup
    bool m_classic;               // and the lines are written by the classic builder
    bool m_refuseSectionSign;     // a line holding a § is refused (UnwritableSectionSign)

    // The UTF-8 way (PrepareUtf8Way).
    bool m_utf8Way = false;
    bool m_utf8Merged = false;  // each stretch of one colour in one element
    bool m_utf8Palette = false; // the colours as the codes of a palette's entries
    std::optional<FormatWriter> m_utf8Format;
    std::optional<detail::Gradient> m_utf8Gradient;
    std::array<bool, 256> m_unitAsIs{}; // a character below U+0100 the elements take as it is
    std::string m_lineOpening8;
    std::string m_lineClosing8;
    std::string m_coloredEnd8;
    // A unit's opening or closing in UTF-8, followed by zeros up to kSlack bytes, so that a
    // short one is copied in one fixed-size copy.
    struct Piece8 {
        std::string bytes;
        std::size_t length = 0;

        void Set(const FormatWriter& format, ColorValue color, bool opening) {
            std::u16string piece;
            if (opening)
                format.AppendOpening(color, piece);
            else
                format.AppendClosing(color, piece);
            bytes = utf8::FromUtf16(piece);
            length = bytes.size();
            bytes.resize(std::max(length, kSlack), '\0');
        }
        char* CopyTo(char* out) const {
            // One fixed-size copy of the smallest size that holds it: a few stores.
            if (length <= kSlack / 2)
                std::memcpy(out, bytes.data(), kSlack / 2);
            else if (length <= kSlack)
                std::memcpy(out, bytes.data(), kSlack);
            else
                std::memcpy(out, bytes.data(), length);
            return out + length;
        }
    };
    Piece8 m_opening8;
    Piece8 m_closing8;
    ColorValue m_utf8PiecesColor = 0;
    bool m_utf8PiecesReady = false;
    LineRelease* m_release = nullptr; // told of the bytes written, for a long line
    std::size_t m_released = 0;
    std::optional<detail::PreparedMarkup> m_prepared;

    bool m_useSkeletons = false;
    bool m_skipSpaces = false;     // white space above U+00FF leaves the skeleton
    bool m_printableTaken = false; // a hole takes every printable ASCII character
    bool m_graphemes = false;      // a character that may join its neighbour leaves it
    std::array<bool, 256> m_holeTakes{};
    // Of ASCII: the bytes a hole takes a character as (0: it takes none); of U+0000 .. U+00FF:
    // whether the character is escaped.
    std::array<std::uint8_t, 0x80> m_holeBytes{};
    std::array<bool, 256> m_escaped{};
    // Of each unit of the line being written from its skeleton: its bytes, with kEscaped for
    // a character that goes in as its escape.
    static constexpr std::uint8_t kEscaped = 0x80;
    std::vector<std::uint8_t> m_unitInfo = std::vector<std::uint8_t>(3 * kSkeletonUnits);
    std::array<std::string, 256> m_escapes; // UTF-8; empty: the character as it is
    std::vector<Seen> m_seen;
    std::vector<std::unique_ptr<Skeleton>> m_skeletons; // by length
    std::size_t m_skeletonBytes = 0;
};

LineWriter::LineWriter(const GradientOptions& options, const OuterAttributes& outer,
                       std::optional<std::uint64_t> maxLength, const LengthMeasure& measure,
                       std::size_t skeletonBytes)
    : m_impl(std::make_unique<Impl>(options, outer, maxLength, measure, skeletonBytes)) {}

LineWriter::~LineWriter() = default;

LineStatus LineWriter::Write(std::string_view line, ByteSink& sink, LineRelease* release) {
    return m_impl->Write(line, sink, release, m_message);
}

const LengthFit& LineWriter::fit() const {
    return m_impl->fit();
}

} // namespace kirumeo::core

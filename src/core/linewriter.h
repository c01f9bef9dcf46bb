#pragma once

#include "core/gradient.h"
#include "core/gradientoptions.h"
#include "core/lengthbudget.h"
#include "core/vocabulary.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Many lines of UTF-8 text, each written as its UTF-8 markup under one set of options: what a
// command-line filter or any other caller with a stream of lines needs.
namespace kirumeo::core {

// Where a line lies in memory that can go back to the system while the line is read: a long
// line's bytes are given back as they are converted, so a line and its converted copy are not
// held whole at once.
class LineRelease {
public:
    virtual ~LineRelease() = default;
    // The bytes of the line before `offset` are not read any more.
    virtual void Release(std::size_t offset) = 0;
};

enum class LineStatus : std::uint8_t {
    Written,     // the markup of the line is in the sink
    InvalidUtf8, // the line is not valid UTF-8; nothing was written
    TooLong,     // the markup does not fit the length limit; nothing was written (message())
    // the line holds a character the target would take for one of its codes and the options
    // say nothing to write instead (a § for a Minecraft client: UnwritableSectionSign); nothing
    // was written (message())
    Unwritable,
};

// Writes lines under one set of options. The choice between the classic markup and the
// options builder, the gradient and the format's pieces are made once, for every line; so are
// the markups of lines of one length (see the .cpp file), which then cost little more than
// copying them. Every line comes out byte for byte as WriteGradient writes it alone, in UTF-8
// (a lone surrogate of the options' own texts as U+FFFD), fitted first to `maxLength` when one
// is given (FitLength: prefix and suffix included, counted by `measure`).
//
// How many bytes of line markups a writer keeps for lines of a length it has seen (see the
// .cpp file), unless told otherwise: several writers at once (the frames of a moving gradient)
// share this between them.
inline constexpr std::size_t kLineSkeletonBytes = std::size_t{8} << 20;

class LineWriter {
public:
    LineWriter(const GradientOptions& options, const OuterAttributes& outer,
               std::optional<std::uint64_t> maxLength = std::nullopt,
               const LengthMeasure& measure = {}, std::size_t skeletonBytes = kLineSkeletonBytes);
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // The markup of `line` (without a line break) into `sink`. `release`, when given, is told
    // which bytes of the line are no longer read. A sink that throws stops the line.
    LineStatus Write(std::string_view line, ByteSink& sink, LineRelease* release = nullptr);

    // After TooLong: what the line needs and the limit (TooLongMessage); after Unwritable: which
    // character and why (SectionSignMessage).
    const std::string& message() const { return m_message; }

    // After a line was written or refused under a limit: how it was fitted (FitLength).
    const LengthFit& fit() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_message;
};

} // namespace kirumeo::core

#pragma once

#include "core/linewriter.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

// kirumeo-cli's input: an encoding's converter, the lines of a file or of standard input read
// in blocks, each into memory of its own, and the files opened once.
namespace kirumeo::cli {

// iconv_t that closes itself. Converts between `to` and `from`.
class Converter final {
public:
    Converter(const std::string& to, const std::string& from)
        : m_cd(::iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (ok())
            ::iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much of `in` as fits into `out`; both are advanced. The errno of iconv(3) on
    // a stop (E2BIG: out is full; EINVAL: in ends inside a character; EILSEQ: an invalid
    // sequence at `in`), 0 once all is converted.
    int Convert(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
        char* source = const_cast<char*>(in);
        const std::size_t result = ::iconv(m_cd, &source, &inLeft, &out, &outLeft);
        in = source;
        return result == static_cast<std::size_t>(-1) ? errno : 0;
    }

    // Back to the initial state.
    void Reset() { ::iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

    // Writes what returns the output to its initial state (a shift sequence), if anything.
    void Finish(char*& out, std::size_t& outLeft) {
        ::iconv(m_cd, nullptr, nullptr, &out, &outLeft);
    }

private:
    iconv_t m_cd;
};

// The bytes of one input line, in memory of its own that grows where it lies (mremap moves the
// pages, it does not copy them): a long line never has its old and its new buffer resident at
// once, as a string that doubles would. What the program has read from a line it can give
// back while it reads on (Release).
class LineBuffer final : public core::LineRelease {
public:
    LineBuffer() = default;
    ~LineBuffer() override {
        if (m_data != nullptr)
            munmap(m_data, m_capacity);
    }
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;

    std::string_view View() const { return {m_data, m_size}; }
    std::size_t Size() const { return m_size; }
    void Clear() { m_size = 0; }

    void Append(const char* bytes, std::size_t n) {
        if (n == 0)
            return; // nothing to copy, and no memory yet for an empty line
        if (n > m_capacity - m_size)
            Grow(m_size + n);
        std::memcpy(m_data + m_size, bytes, n);
        m_size += n;
    }
    void DropBack(std::size_t n) { m_size -= n; }
    void DropFront(std::size_t n) {
        std::memmove(m_data, m_data + n, m_size - n);
        m_size -= n;
    }

    // The memory of the bytes before `offset` (whole pages of it) goes back to the system; the
    // line must not be read there any more.
    void Release(std::size_t offset) override {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t bytes = offset / page * page;
        if (bytes > 0)
            madvise(m_data, bytes, MADV_DONTNEED);
    }

private:
    void Grow(std::size_t need) {
        constexpr std::size_t kFirst = std::size_t{1} << 16;
        std::size_t capacity = std::max(kFirst, m_capacity);
        while (capacity < need) {
            if (capacity > SIZE_MAX / 2)
                throw std::bad_alloc();
            capacity *= 2;
        }
        void* data = m_data == nullptr ? mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                       : mremap(m_data, m_capacity, capacity, MREMAP_MAYMOVE);
        if (data == MAP_FAILED)
            throw std::bad_alloc();
        m_data = static_cast<char*>(data);
        m_capacity = capacity;
    }

    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// The lines of one input, read in blocks: LF ends a line and a CR before it is dropped; a last
// line without LF still counts. A UTF-8 byte-order mark at the very start is skipped. In
// another encoding the input is converted to UTF-8 first, so the lines are found in UTF-8.
class LineReader {
public:
    // TooLong: a line longer than --line-limit, read to its end and dropped.
    enum class Result { Line, End, Invalid, TooLong };

    LineReader(int fd, std::string name, Converter* converter, std::uint64_t lineLimit)
        : m_fd(fd), m_name(std::move(name)), m_converter(converter), m_lineLimit(lineLimit),
          m_block(std::make_unique_for_overwrite<char[]>(kBlock)) {
        if (m_converter)
            m_raw = std::make_unique_for_overwrite<char[]>(kBlock);
    }

    const std::string& name() const { return m_name; }

    // The next line into `line`. Invalid: the line holds a sequence that is not valid in the
    // input's encoding (only found here when the input is converted).
    Result Next(LineBuffer& line) {
        line.Clear();
        const Result result = NextLine(line);
        if (result == Result::TooLong)
            m_firstLine = false;
        if (result != Result::Line)
            return result;
        if (m_firstLine && line.View().starts_with("\xEF\xBB\xBF"))
            line.DropFront(3);
        m_firstLine = false;
        return result;
    }

private:
    static constexpr std::size_t kBlock = std::size_t{1} << 16;

    // Appends `n` bytes to `line` unless that takes it beyond the limit (and one byte more, for
    // a CR that may end it); whether it did.
    bool Take(LineBuffer& line, const char* bytes, std::size_t n) const {
        const std::uint64_t room =
            m_lineLimit + 1 - std::min<std::uint64_t>(line.Size(), m_lineLimit + 1);
        if (n > room) {
            line.Clear();
            return false;
        }
        line.Append(bytes, n);
        return true;
    }

    // Passes over the rest of a line that was too long, to its LF; false at the end of the input.
    bool SkipRestOfLine() {
        while (m_skipping) {
            if (m_at == m_size) {
                if (m_invalid || m_eof)
                    return false;
                Fill();
                continue;
            }
            const char* start = m_block.get() + m_at;
            const auto* lf = static_cast<const char*>(std::memchr(start, '\n', m_size - m_at));
            m_at = lf ? static_cast<std::size_t>(lf - m_block.get()) + 1 : m_size;
            m_skipping = lf == nullptr;
        }
        return true;
    }

    Result NextLine(LineBuffer& line) {
        // A line over the limit is told at once and the rest of it read on and dropped, never
        // held: an endless one takes no more memory than the limit.
        if (!SkipRestOfLine())
            return m_invalid ? Result::Invalid : Result::End;
        bool any = false;
        while (true) {
            if (m_at == m_size) {
                if (m_invalid)
                    return Result::Invalid;
                if (m_eof) {
                    // A text after the last LF is a line too.
                    if (!any)
                        return Result::End;
                    break;
                }
                Fill();
                continue;
            }
            any = true;
            const char* start = m_block.get() + m_at;
            const auto* lf = static_cast<const char*>(std::memchr(start, '\n', m_size - m_at));
            if (!lf) {
                const bool taken = Take(line, start, m_size - m_at);
                m_at = m_size;
                if (!taken) {
                    m_skipping = true;
                    return Result::TooLong;
                }
                continue;
            }
            const bool taken = Take(line, start, static_cast<std::size_t>(lf - start));
            m_at = static_cast<std::size_t>(lf - m_block.get()) + 1;
            if (!taken)
                return Result::TooLong;
            break;
        }
        if (line.View().ends_with('\r'))
            line.DropBack(1);
        if (line.Size() > m_lineLimit) {
            line.Clear();
            return Result::TooLong;
        }
        return Result::Line;
    }

    // Reads into `buffer`; 0 at the end of the input.
    std::size_t Read(char* buffer, std::size_t size) {
        ssize_t n;
        do
            n = ::read(m_fd, buffer, size);
        while (n < 0 && errno == EINTR);
        if (n < 0)
            throw std::runtime_error("cannot read " + m_name + ": " + std::strerror(errno));
        return static_cast<std::size_t>(n);
    }

    void Fill() {
        m_at = 0;
        if (!m_converter) {
            m_size = Read(m_block.get(), kBlock);
            m_eof = m_size == 0;
            return;
        }
        // Raw bytes in m_raw (m_rawUsed of them kept from the last read: a character cut at
        // the block's end), converted into m_block.
        m_size = 0;
        while (m_size == 0 && !m_eof && !m_invalid) {
            const std::size_t n = Read(m_raw.get() + m_rawUsed, kBlock - m_rawUsed);
            m_rawUsed += n;
            const char* in = m_raw.get();
            std::size_t inLeft = m_rawUsed;
            char* out = m_block.get();
            std::size_t outLeft = kBlock;
            const int error = m_converter->Convert(in, inLeft, out, outLeft);
            m_size = kBlock - outLeft;
            if (error == EILSEQ || (error == EINVAL && n == 0))
                m_invalid = true; // the bytes before it are lines still
            m_eof = n == 0 && inLeft == 0;
            std::memmove(m_raw.get(), in, inLeft);
            m_rawUsed = inLeft;
        }
    }

    int m_fd;
    std::string m_name;
    Converter* m_converter;
    std::uint64_t m_lineLimit; // the longest line taken, in bytes
    std::unique_ptr<char[]> m_block;
    std::unique_ptr<char[]> m_raw;
    std::size_t m_rawUsed = 0;
    std::size_t m_at = 0;
    std::size_t m_size = 0;
    bool m_eof = false;
    bool m_invalid = false;
    bool m_firstLine = true;
    bool m_skipping = false; // within a line that was too long
};

// An input file, opened once and closed with its reader.
class InputFile final {
public:
    explicit InputFile(const std::string& path)
        : m_fd(path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)) {
    }
    ~InputFile() {
        if (m_fd > STDIN_FILENO)
            ::close(m_fd);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd;
};

} // namespace kirumeo::cli

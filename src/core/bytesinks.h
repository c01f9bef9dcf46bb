#pragma once

#include "core/gradient.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The byte sinks every writer of UTF-8 markup needs besides its own output: one that collects
// the markup in a string, one that keeps none of it, and the copy of bytes into any sink.
namespace kirumeo::core {

// Appends what it is given to `text`, up to `limit` bytes of it in all; past that it keeps
// nothing more and says full().
class StringByteSink final : public ByteSink {
public:
    explicit StringByteSink(std::string& text, std::size_t limit = std::string::npos)
        : m_text(text), m_limit(limit) {}
    std::span<char> Room(std::size_t) override { return m_room; }
    void Commit(std::size_t bytes) override {
        m_full = m_full || bytes > m_limit - m_text.size();
        if (!m_full)
            m_text.append(m_room.data(), bytes);
    }
    bool full() const { return m_full; }

private:
    std::string& m_text;
    std::size_t m_limit;
    bool m_full = false;
    std::array<char, kLargestRoom> m_room{};
};

// Takes markup and keeps none of it, counting its bytes: for a line that is only checked.
class DiscardingByteSink final : public ByteSink {
public:
    std::span<char> Room(std::size_t) override { return m_room; }
    void Commit(std::size_t bytes) override { m_bytes += bytes; }
    std::size_t bytes() const { return m_bytes; }

private:
    std::size_t m_bytes = 0;
    std::array<char, kLargestRoom> m_room{};
};

// Copies `bytes` into `sink`, in as many lends of room as it takes.
void PutBytes(std::string_view bytes, ByteSink& sink);

} // namespace kirumeo::core

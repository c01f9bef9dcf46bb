#pragma once

#include "core/gradientoptions.h"
#include "core/markupsink.h"
#include "core/stringroom.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

// The builder's output buffer and its unit writer. Not part of the core's interface; the
// builder and its tests use it.
namespace kirumeo::core::detail {

// Where the markup goes as it is written: a window [m_cursor, m_end) of room that Room
// renews when it runs short, either by growing a string (BuildGradient) or by handing what is
// written to a sink and starting the buffer again (WriteGradient).
class MarkupOut {
public:
    // A window of this many units, so what is written is still in the nearest cache when it
    // is handed on (or when the string fills the room it grows into).
    static constexpr std::size_t kStep = std::size_t{1} << 14;

    explicit MarkupOut(std::u16string& target)
        : m_target(&target), m_cursor(target.data() + target.size()), m_end(m_cursor) {}
    explicit MarkupOut(MarkupSink& sink)
        : m_sink(&sink), m_buffer(std::make_unique_for_overwrite<char16_t[]>(kStep)) {
        m_cursor = m_buffer.get();
        m_end = m_cursor + kStep;
    }

    // At least `units` (at most kStep) of room at the returned place; Advance says how
    // many were written.
    char16_t* Room(std::size_t units) {
        if (static_cast<std::size_t>(m_end - m_cursor) < units)
            Renew(units);
        return m_cursor;
    }
    void Advance(std::size_t units) { m_cursor += units; }
    void Advance(char16_t* to) { m_cursor = to; }

    void Put(std::u16string_view piece) {
        while (!piece.empty()) {
            const std::size_t room = static_cast<std::size_t>(m_end - m_cursor);
            if (room == 0) {
                Renew(1);
                continue;
            }
            const std::size_t n = std::min(room, piece.size());
            std::memcpy(m_cursor, piece.data(), n * sizeof(char16_t));
            m_cursor += n;
            piece.remove_prefix(n);
        }
    }

    // Hands on (or keeps) everything written; the window is spent.
    void Finish() {
        if (m_target) {
            m_target->resize(Used());
        } else if (m_cursor != m_buffer.get()) {
            m_sink->Write(std::u16string_view(m_buffer.get(), Used()));
            m_cursor = m_buffer.get();
        }
        m_end = m_cursor;
    }

private:
    std::size_t Used() const {
        return static_cast<std::size_t>(m_cursor - (m_target ? m_target->data() : m_buffer.get()));
    }

    void Renew(std::size_t units) {
        if (m_target) {
            // A window at a time, left unfilled: the writer fills it, and Finish cuts off what
            // it did not. The last window ends at the reserved capacity when the request fits
            // there, so the string is not moved for room it would never use.
            const std::size_t used = Used();
            std::size_t size = used + kStep;
            if (size > m_target->capacity() && used + units <= m_target->capacity())
                size = m_target->capacity();
            GrowUnfilled(*m_target, size);
            m_cursor = m_target->data() + used;
            m_end = m_target->data() + m_target->size();
            return;
        }
        Finish();
        m_end = m_buffer.get() + kStep;
    }

    std::u16string* m_target = nullptr;
    MarkupSink* m_sink = nullptr;
    std::unique_ptr<char16_t[]> m_buffer;
    char16_t* m_cursor = nullptr;
    char16_t* m_end = nullptr;
};

// The units of `text` with their colours in the elements of options.format, without the outer
// element, into `out` (which the caller finishes).
void WriteUnits(std::u16string_view text, const GradientOptions& options, MarkupOut& out);

} // namespace kirumeo::core::detail

#pragma once

#include <string>
#include <string_view>

// Where a builder puts its markup: in pieces, in order, so a caller can pass a long text's
// markup on (to a file, a pipe) without ever holding all of it.
namespace kirumeo::core {

class MarkupSink {
public:
    virtual ~MarkupSink() = default;
    // The next piece of the markup. A sink that cannot take it (a failed write) throws; the
    // builder then stops.
    virtual void Write(std::u16string_view piece) = 0;
};

// A sink that collects the whole markup in one text.
class StringSink final : public MarkupSink {
public:
    explicit StringSink(std::u16string& text) : m_text(text) {}
    void Write(std::u16string_view piece) override { m_text += piece; }

private:
    std::u16string& m_text;
};

} // namespace kirumeo::core

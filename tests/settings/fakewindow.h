#pragma once

#include "settings/settings.h"

#include <cstdint>
#include <ostream>

namespace kirumeo::testing {

// The part of the main window the settings store reaches, as plain values. Its check boxes
// take 0, 1 and 2 only, and a change of the leave-the-size-out box counts as one run of its click
// handling.
class FakeWindow final : public settings::MainWindowState {
public:
    std::int32_t topTwips = 0;
    std::int32_t leftTwips = 0;
    std::int16_t outClip = 1;
    std::int16_t valueSize = 0;
    int valueSizeClicks = 0;

    float top() const override { return static_cast<float>(topTwips); }
    void setTop(std::int32_t twips) override { topTwips = twips; }
    float left() const override { return static_cast<float>(leftTwips); }
    void setLeft(std::int32_t twips) override { leftTwips = twips; }
    std::int16_t toClipboardState() const override { return outClip; }
    bool setToClipboardState(std::int16_t state) override {
        if (state < 0 || state > 2)
            return false;
        outClip = state;
        return true;
    }
    std::int16_t omitSizeState() const override { return valueSize; }
    bool setOmitSizeState(std::int16_t state) override {
        if (state < 0 || state > 2)
            return false;
        if (state != valueSize) {
            valueSize = state;
            ++valueSizeClicks;
        }
        return true;
    }

    friend bool operator==(const FakeWindow& a, const FakeWindow& b) {
        return a.topTwips == b.topTwips && a.leftTwips == b.leftTwips && a.outClip == b.outClip &&
               a.valueSize == b.valueSize && a.valueSizeClicks == b.valueSizeClicks;
    }
    friend std::ostream& operator<<(std::ostream& os, const FakeWindow& w) {
        return os << "{top " << w.topTwips << ", left " << w.leftTwips << ", outclip " << w.outClip
                  << ", valuesize " << w.valueSize << " (" << w.valueSizeClicks << " clicks)}";
    }
};

} // namespace kirumeo::testing

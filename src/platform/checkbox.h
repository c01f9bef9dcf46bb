#pragma once

#include <QCheckBox>
#include <cstdint>

namespace kirumeo::platform {

// A check box whose state is a small integer: 0 unchecked, 1 checked, 2 grayed. Code may set
// any of the three; a click by the user only ever checks or unchecks (a grayed box becomes
// checked), so the grayed state comes from code alone.
class CheckBox final : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(const QString& caption, QWidget* parent = nullptr);

    std::int16_t value() const;
    // Refuses (returns false, changes nothing) any value other than 0, 1 and 2.
    bool setValue(std::int16_t value);

signals:
    // Whenever the state changes, by the user or by code; not when it is set to what it was.
    void valueChanged(std::int16_t value);

protected:
    void nextCheckState() override;
};

} // namespace kirumeo::platform

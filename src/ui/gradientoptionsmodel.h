#pragma once

#include "settings/gradientsettings.h"

#include <QObject>

namespace kirumeo::ui {

// The gradient options the windows share: the main window reads them for Output and the live
// strip, the options window edits them. The options live in the settings record (so they are
// saved at exit); every change made through this object raises changed() once, and only when
// something differs. The first and the last colour are not part of it: they stay the main
// window's colour fields.
class GradientOptionsModel final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GradientOptionsModel)
public:
    // `gradient` must outlive this object.
    explicit GradientOptionsModel(settings::GradientSettings& gradient, QObject* parent = nullptr);

    const settings::GradientSettings& gradient() const { return m_gradient; }

    // Replaces the options with `gradient`; changed() when they differ.
    void set(const settings::GradientSettings& gradient);
    // Applies `edit` to a copy of the options and keeps the result; changed() when it differs.
    template <class Edit> void edit(Edit edit) {
        settings::GradientSettings next = m_gradient;
        edit(next);
        set(next);
    }

signals:
    void changed();

private:
    settings::GradientSettings& m_gradient;
};

} // namespace kirumeo::ui

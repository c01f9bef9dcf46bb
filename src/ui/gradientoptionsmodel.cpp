#include "ui/gradientoptionsmodel.h"

namespace kirumeo::ui {

GradientOptionsModel::GradientOptionsModel(settings::GradientSettings& gradient, QObject* parent)
    : QObject(parent), m_gradient(gradient) {}

void GradientOptionsModel::set(const settings::GradientSettings& gradient) {
    if (gradient == m_gradient)
        return;
    m_gradient = gradient;
    emit changed();
}

} // namespace kirumeo::ui

// Compiled here rather than in the library-wide moc file, so a program that uses only this
// object links only this object.
#include "moc_gradientoptionsmodel.cpp"

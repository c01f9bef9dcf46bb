#include "platform/tabstrip.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace kirumeo::platform {

TabStrip::TabStrip(QWidget* parent) : QWidget(parent), m_bar(new QTabBar(this)) {
    // The frame below is drawn by this widget, so the bar draws no base line of its own.
    m_bar->setDrawBase(false);
    m_bar->setExpanding(false);
    connect(m_bar, &QTabBar::currentChanged, this, [this](int index) {
        update(); // the frame's gap under the selected tab moves
        if (index >= 0)
            emit tabSelected(index + 1);
    });
}

int TabStrip::addTab(const QString& caption) {
    const int index = m_bar->addTab(caption) + 1;
    resizeEvent(nullptr);
    return index;
}

int TabStrip::count() const {
    return m_bar->count();
}

int TabStrip::selectedIndex() const {
    return m_bar->currentIndex() + 1;
}

void TabStrip::setSelectedIndex(int index) {
    if (index >= 1 && index <= m_bar->count())
        m_bar->setCurrentIndex(index - 1);
}

QRect TabStrip::panelRect() const {
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    const int top = m_bar->sizeHint().height() - overlap;
    return {0, top, width(), height() - top};
}

QRect TabStrip::displayArea() const {
    QStyleOptionTabWidgetFrame option;
    initFrameOption(option);
    return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
}

void TabStrip::initFrameOption(QStyleOptionTabWidgetFrame& option) const {
    option.initFrom(this);
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    option.shape = QTabBar::RoundedNorth;
    option.tabBarSize = m_bar->sizeHint();
    option.tabBarRect = m_bar->geometry();
    if (m_bar->currentIndex() >= 0)
        option.selectedTabRect = m_bar->tabRect(m_bar->currentIndex()).translated(m_bar->pos());
    option.rect = rect();
}

void TabStrip::resizeEvent(QResizeEvent*) {
    QStyleOptionTabWidgetFrame option;
    initFrameOption(option);
    QRect bar = style()->subElementRect(QStyle::SE_TabWidgetTabBar, &option, this);
    bar.setSize(m_bar->sizeHint().boundedTo(size()));
    m_bar->setGeometry(bar);
}

void TabStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionTabWidgetFrame option;
    initFrameOption(option);
    option.rect = panelRect();
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, this);
}

} // namespace kirumeo::platform

#pragma once

#include <QWidget>

class QTabBar;
class QStyleOptionTabWidgetFrame;

namespace kirumeo::platform {

// A row of tabs over a framed display area. Unlike QTabWidget it holds no pages: the owner
// lays its own page frames over displayArea() and shows the one that belongs to the selected
// tab. Tabs count from 1, as the owner's pages do.
class TabStrip final : public QWidget {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);

    // Adds a tab at the end and returns its index (1-based).
    int addTab(const QString& caption);
    int count() const;

    // The selected tab (1-based), 0 when there is none.
    int selectedIndex() const;
    // Selects tab `index` (1-based); an index out of range changes nothing.
    void setSelectedIndex(int index);

    QTabBar* tabBar() const { return m_bar; }

    // The framed area under the tabs, in this widget's coordinates.
    QRect displayArea() const;

signals:
    // A tab became selected, by the user or by code (1-based).
    void tabSelected(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void initFrameOption(QStyleOptionTabWidgetFrame& option) const;
    QRect panelRect() const;

    QTabBar* m_bar;
};

} // namespace kirumeo::platform

#include "ui/stoprow.h"

#include "core/colorcode.h"
#include "platform/colorswatch.h"
#include "platform/readablecolor.h"
#include "settings/gradientsettings.h"
#include "ui/colorentry.h"
#include "ui/tooltip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <tuple>

namespace kirumeo::ui {
namespace {

QPushButton* SmallButton(const QString& caption, const QString& tooltip, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setToolTip(WrappedToolTip(tooltip));
    button->setAutoDefault(false);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(caption) + 16);
    return button;
}

} // namespace

StopRow::StopRow(const core::ColorStop& stop, std::size_t index, std::size_t count,
                 settings::Settings& settings, platform::SystemDialogs& dialogs,
                 QWidget* dialogOwner, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("stopRow"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_swatch = new platform::ColorSwatch(this);
    m_swatch->setFixedSize(33, 17);
    m_colorEdit = new QLineEdit(this);
    m_colorEdit->setMaxLength(7);
    m_colorEdit->setFixedWidth(81);
    m_pickButton = SmallButton(QStringLiteral("Get"), tr("色の設定ダイアログで色を選びます"), this);
    m_positionEdit = new QLineEdit(this);
    m_positionEdit->setFixedWidth(48);
    m_positionEdit->setAlignment(Qt::AlignRight);
    m_positionEdit->setPlaceholderText(tr("自動"));
    QPalette hint = m_positionEdit->palette();
    hint.setColor(QPalette::PlaceholderText, platform::ReadablePlaceholder(hint));
    m_positionEdit->setPalette(hint);
    static const QRegularExpression kPercent(
        QStringLiteral("^(100(\\.0{0,3})?|[0-9]{1,2}(\\.[0-9]{0,3})?)?$"));
    m_positionEdit->setValidator(new QRegularExpressionValidator(kPercent, m_positionEdit));
    m_positionEdit->setToolTip(
        WrappedToolTip(tr("この色を置く位置（0〜100%）。空欄なら前後の色の間に均等に置きます")));
    m_upButton = SmallButton(QStringLiteral("↑"), tr("一つ前へ"), this);
    m_downButton = SmallButton(QStringLiteral("↓"), tr("一つ後へ"), this);
    m_removeButton = SmallButton(tr("削除"), tr("この色を消します"), this);
    m_upButton->setEnabled(index > 0);
    m_downButton->setEnabled(index + 1 < count);
    layout->addWidget(m_swatch);
    layout->addWidget(m_colorEdit);
    layout->addWidget(m_pickButton);
    layout->addWidget(m_positionEdit);
    layout->addWidget(new QLabel(QStringLiteral("%"), this));
    layout->addWidget(m_upButton);
    layout->addWidget(m_downButton);
    layout->addWidget(m_removeButton);
    layout->addStretch();

    // Each control says which colour it belongs to, so a screen reader tells the rows apart.
    const QString number = QString::number(index + 1);
    const std::tuple<QWidget*, const char*, QString> named[] = {
        {m_swatch, "stopSwatch", tr("中間の色 %1 の見本").arg(number)},
        {m_colorEdit, "stopColorEdit", tr("中間の色 %1").arg(number)},
        {m_pickButton, "stopPickButton", tr("中間の色 %1 を選ぶ").arg(number)},
        {m_positionEdit, "stopPositionEdit", tr("中間の色 %1 の位置（%）").arg(number)},
        {m_upButton, "stopUpButton", tr("中間の色 %1 を一つ前へ").arg(number)},
        {m_downButton, "stopDownButton", tr("中間の色 %1 を一つ後へ").arg(number)},
        {m_removeButton, "stopRemoveButton", tr("中間の色 %1 を削除").arg(number)},
    };
    for (const auto& [control, name, accessible] : named) {
        control->setObjectName(QString::fromLatin1(name));
        control->setAccessibleName(accessible);
    }

    // The main window's rules: the swatch follows the field, Get and a double-click of the
    // swatch open the colour dialog with the sixteen custom colours; "#RGB" counts here too.
    auto* entry =
        new ColorEntry(m_colorEdit, m_swatch, m_pickButton, dialogOwner, settings, dialogs, this);
    entry->setShortFormAccepted(true);
    m_colorEdit->setText(QString::fromStdU16String(core::ColorToHtmlCode(stop.color, 1)));
    m_positionEdit->setText(stop.position ? QString::number(*stop.position, 'g', 6) : QString());

    connect(m_colorEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        emit colorChanged(ColorEntry::ColorOfText(text, true));
    });
    connect(m_positionEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        emit positionChanged(ok ? std::optional<double>(value) : std::nullopt);
    });
    connect(m_upButton, &QPushButton::clicked, this, [this] { emit moveRequested(-1); });
    connect(m_downButton, &QPushButton::clicked, this, [this] { emit moveRequested(+1); });
    connect(m_removeButton, &QPushButton::clicked, this, &StopRow::removeRequested);
}

void StopRow::focusColorField() {
    m_colorEdit->setFocus();
}

void StopRow::focusMoveButton(bool up) {
    QPushButton* wanted = up ? m_upButton : m_downButton;
    (wanted->isEnabled() ? wanted : (up ? m_downButton : m_upButton))->setFocus();
}

} // namespace kirumeo::ui

#include "moc_stoprow.cpp"

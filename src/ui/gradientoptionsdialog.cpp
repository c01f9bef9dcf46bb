#include "ui/gradientoptionsdialog.h"

#include "core/colorspace.h"
#include "core/markupformat.h"
#include "core/presets.h"
#include "core/shaping.h"
#include "platform/colorswatch.h"
#include "platform/readablecolor.h"
#include "platform/systemdialogs.h"
#include "platform/windowfont.h"
#include "settings/gradientfavourite.h"
#include "ui/animationbox.h"
#include "ui/application.h"
#include "ui/favouriteactions.h"
#include "ui/favouritedialogs.h"
#include "ui/gradientoptionsmodel.h"
#include "ui/gradientoptionsparts.h"
#include "ui/language.h"
#include "ui/mainwindow.h"
#include "ui/outputcommand.h"
#include "ui/pastedgradient.h"
#include "ui/stoprow.h"
#include "ui/tooltip.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace kirumeo::ui {
namespace {

using core::ColorSpace;
using core::MarkupFormat;
using core::TextUnit;

QString Code(core::ColorValue color) {
    return QString::fromStdU16String(core::ColorToHtmlCode(color, 1));
}

std::u16string FieldText(const QLineEdit& field) {
    return field.text().toStdU16String();
}

void Select(QComboBox* combo, int value) {
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(combo->findData(value));
}

// A gradient as a small picture for its list entry, coloured by the same builder as the
// markup: one unit per pixel column.
QIcon GradientSwatch(const core::GradientOptions& options) {
    const std::u16string columns(static_cast<std::size_t>(kPresetSwatch.width()), u'x');
    const std::vector<core::GradientUnit> units = core::GradientUnits(columns, options);
    QPixmap picture(kPresetSwatch);
    QPainter painter(&picture);
    for (std::size_t x = 0; x < units.size(); ++x) {
        const core::ColorValue c = units[x].color.value_or(core::kWhite);
        painter.fillRect(QRect(static_cast<int>(x), 0, 1, kPresetSwatch.height()),
                         QColor(core::RedOf(c), core::GreenOf(c), core::BlueOf(c)));
    }
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return QIcon(picture);
}

QIcon PresetSwatch(const core::GradientPreset& preset) {
    core::GradientOptions options;
    core::ApplyPreset(preset, options);
    return GradientSwatch(options);
}

} // namespace

QString GradientOptionsDialog::PresetTitle(std::string_view name) {
    static const std::pair<std::string_view, const char*> kTitles[] = {
        {"rainbow", QT_TR_NOOP("虹")},    {"sunset", QT_TR_NOOP("夕焼け")},
        {"ocean", QT_TR_NOOP("海")},      {"forest", QT_TR_NOOP("森")},
        {"fire", QT_TR_NOOP("炎")},       {"pastel", QT_TR_NOOP("パステル")},
        {"mono", QT_TR_NOOP("モノクロ")},
    };
    for (const auto& [key, title] : kTitles)
        if (key == name)
            return tr(title);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

GradientOptionsDialog::GradientOptionsDialog(MainWindow& main, Application& app)
    : QDialog(&main,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_main(main), m_app(app), m_options(app.gradientOptionsModel()) {
    setWindowTitle(tr("グラデーションの詳細"));
    setFont(platform::window::InterfaceFont(9));
    setModal(false);
    setAccessibleName(tr("グラデーションの詳細"));

    // Everything but the bottom row scrolls, so the window fits any screen and its 出力 stays
    // in view.
    auto* outer = new QVBoxLayout(this);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setAccessibleName(tr("詳細の設定"));
    m_content = new QWidget;
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);

    layout->addWidget(makeColoursGroup());
    auto* form = new QFormLayout;
    addPresetRow(*form);
    addFavouriteRows(*form);
    addChoiceRows(*form);
    layout->addLayout(form);
    addSwitches(*layout);
    addSectionSignRow(*layout);
    layout->addWidget(makeTemplateBox());
    addStyleChecks(*layout);
    m_animationBox = new AnimationBox(m_options, m_main, m_app.settings(), this);
    layout->addWidget(m_animationBox);

    addLengthLimit(*layout);
    auto* bottom = new QHBoxLayout;
    m_resetButton = new QPushButton(tr("既定に戻す(&R)"), this);
    m_resetButton->setAutoDefault(false);
    m_resetButton->setToolTip(WrappedToolTip(
        tr("中間の色を消し、色空間・出力形式・単位・各オプションを従来の動作に戻します")));
    m_outputButton = new QPushButton(tr("出力(&O)"), this);
    m_outputButton->setToolTip(WrappedToolTip(tr("メインウィンドウの 出力 と同じです（Enter）")));
    m_outputButton->setDefault(true);
    bottom->addWidget(m_resetButton);
    bottom->addStretch();
    bottom->addWidget(m_outputButton);
    layout->addStretch();
    m_scrollArea->setWidget(m_content);
    outer->addWidget(m_scrollArea);
    outer->addLayout(bottom);
    m_bottomRow = bottom;

    connectControls();
    nameControls();
    rebuildPresetList();
    showSettings();
    refresh();
}

void GradientOptionsDialog::showSettings() {
    const core::GradientOptions& g = m_options.gradient().options;
    Select(m_spaceCombo, static_cast<int>(g.space));
    Select(m_formatCombo, static_cast<int>(g.format));
    Select(m_unitCombo, static_cast<int>(g.unit));
    {
        // A limit the list does not offer (typed as カスタム, or written by hand) shows in the
        // number field.
        const int limit = m_options.gradient().lengthLimit;
        const QSignalBlocker blocker(m_limitCombo);
        const QSignalBlocker spinBlocker(m_customLimitSpin);
        const int entry = m_limitCombo->findData(limit);
        const bool custom = entry < 0;
        m_limitCombo->setCurrentIndex(custom ? m_limitCombo->findData(kCustomLimit) : entry);
        if (custom)
            m_customLimitSpin->setValue(limit);
        m_customLimitSpin->setVisible(custom);
    }
    {
        const QSignalBlocker blocker(m_fitCheck);
        m_fitCheck->setChecked(m_options.gradient().fitToLimit);
    }
    for (const auto& [check, on] :
         {std::pair{m_skipSpacesCheck, g.skipSpaces}, std::pair{m_mergeCheck, g.merge},
          std::pair{m_escapeCheck, g.escape}, std::pair{m_accessibleCheck, g.accessible}}) {
        const QSignalBlocker blocker(check);
        check->setChecked(on);
    }
    for (std::size_t k = 0; k < m_styleChecks.size(); ++k) {
        const QSignalBlocker blocker(m_styleChecks[k]);
        m_styleChecks[k]->setChecked((g.styles & core::Bit(core::kTextStyles[k])) != 0);
    }
    for (const auto& [edit, text] :
         {std::pair{m_templateEdit, &g.unitTemplate}, std::pair{m_prefixEdit, &g.prefix},
          std::pair{m_suffixEdit, &g.suffix}}) {
        const QSignalBlocker blocker(edit);
        edit->setText(QString::fromStdU16String(*text));
    }
    {
        const QSignalBlocker blocker(m_sectionSignEdit);
        m_sectionSignEdit->setText(QString::fromStdU16String(g.sectionSign.value_or(u"")));
    }
    showFormatControls();
    rebuildStopRows();
}

void GradientOptionsDialog::rebuildStopRows() {
    // Removed later: the click that asked for the new rows may come from an old one. The old
    // rows lose their name at once, so a look-up finds only the new ones.
    for (StopRow* row : m_stopRows) {
        row->hide();
        row->setObjectName(QString());
        m_stopsLayout->removeWidget(row);
        row->deleteLater();
    }
    m_stopRows.clear();

    const std::span<const core::ColorStop> stops = m_options.gradient().midStops();
    for (std::size_t i = 0; i < stops.size(); ++i) {
        auto* row = new StopRow(stops[i], i, stops.size(), m_app.settings(), m_app.dialogs(), this,
                                m_stops);
        m_stopsLayout->addWidget(row);
        // Shown now rather than on the next turn of the event loop, so the list is measured
        // with it.
        row->show();
        connect(row, &StopRow::colorChanged, this, [this, i](core::ColorValue color) {
            m_options.edit([&](auto& g) { g.options.stops[i + 1].color = color; });
        });
        connect(row, &StopRow::positionChanged, this, [this, i](std::optional<double> position) {
            m_options.edit([&](auto& g) { g.options.stops[i + 1].position = position; });
        });
        connect(row, &StopRow::moveRequested, this, [this, i](int step) { moveStop(i, step); });
        connect(row, &StopRow::removeRequested, this, [this, i] { removeStop(i); });
        m_stopRows.push_back(row);
    }
    m_stopsArea->setVisible(!stops.empty());
    m_addStopButton->setEnabled(stops.size() < settings::kMaxMidStops);
    fitToScreen();
}

void GradientOptionsDialog::refresh() {
    const core::ColorValue first = settings::ColorOfField(FieldText(*m_main.colorField(0)));
    const core::ColorValue last = settings::ColorOfField(FieldText(*m_main.colorField(1)));
    m_firstSwatch->setColor(first);
    m_firstCodeLabel->setText(Code(first));
    m_lastSwatch->setColor(last);
    m_lastCodeLabel->setText(Code(last));
    const core::GradientOptions options = windowGradientOptions(m_app.settings());
    const bool templateProblem =
        options.format == MarkupFormat::Template &&
        (options.unitTemplate.empty() || !core::ParseUnitTemplate(options.unitTemplate).ok());
    const bool stopProblem = !core::CheckGradientOptions(options).empty() && !templateProblem;
    // A line shown or hidden changes how tall the window must be; laid out now, so the rows
    // around it are never drawn over each other.
    const bool relayout = m_stopProblemLabel->isHidden() == stopProblem ||
                          m_templateProblemLabel->isHidden() == templateProblem;
    m_stopProblemLabel->setVisible(stopProblem);
    m_templateProblemLabel->setVisible(templateProblem);
    if (templateProblem)
        m_templateProblemLabel->setText(
            options.unitTemplate.empty()
                ? tr("テンプレートを入力してください。{c} が文字の場所です。")
                : tr("テンプレートを読めません: %1")
                      .arg(QString::fromStdU16String(
                          core::ParseUnitTemplate(options.unitTemplate).error)));
    m_fitCheck->setEnabled(m_options.gradient().lengthLimit > 0);
    if (relayout)
        fitToScreen();
    // The list names a preset or favourite only while the gradient is still that one.
    if (!m_applyingEntry && m_presetCombo->currentIndex() >= 0 &&
        !showsCurrentGradient(m_presetCombo->currentIndex(), options.stops)) {
        const QSignalBlocker blocker(m_presetCombo);
        m_presetCombo->setCurrentIndex(-1);
    }
    // Building the markup costs as much as Output: only while someone can see the number.
    if (!isVisible())
        return;
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    // Forums limit the length of a post: the number people watch while they choose options.
    const int limit = m_options.gradient().lengthLimit;
    const OutputRequest request = m_main.outputRequest();
    if (limit == 0) {
        m_lengthLabel->setPalette(m_lengthPalette);
        m_lengthLabel->setText(tr("出力の長さ: タグを含めて %1 文字")
                                   .arg(locale.toString(static_cast<qlonglong>(
                                       windowMarkupLength(request, options)))));
        return;
    }
    // Against a limit the count is in UTF-16 code units, as the places with limits count.
    const WindowFit fitted = fittedWindowOptions(request, options, m_app.settings());
    const auto units = fitted.limited
                           ? static_cast<qlonglong>(fitted.fit.length)
                           : static_cast<qlonglong>(buildWindowMarkup(request, fitted).size());
    QPalette palette = m_lengthPalette;
    if (units > limit)
        palette.setColor(QPalette::WindowText,
                         platform::ReadableOn(QColor(192, 0, 0), m_lengthPalette));
    m_lengthLabel->setPalette(palette);
    QString text = tr("出力の長さ: %1 / %2").arg(locale.toString(units), locale.toString(limit));
    if (fitted.limited && !fitted.fit.fits)
        text += tr("（1 色にしても収まりません）");
    else if (fitted.limited && fitted.fit.step == core::FitStep::Merged)
        text += tr("（同じ色をまとめて縮めました）");
    else if (fitted.limited && fitted.fit.step == core::FitStep::Blocks)
        text += tr("（%1 文字ごとに 1 色に縮めました。元の色からのずれは最大 ΔE %2）")
                    .arg(fitted.fit.options.blockSize)
                    .arg(locale.toString(fitted.fit.worstError, 'f', 1));
    else if (fitted.limited && fitted.fit.step == core::FitStep::Stretches)
        text += tr("（%1 区間に分けて 1 色ずつに縮めました。元の色からのずれは最大 ΔE %2）")
                    .arg(static_cast<qulonglong>(fitted.fit.stretches))
                    .arg(locale.toString(fitted.fit.worstError, 'f', 1));
    m_lengthLabel->setText(text);
}

void GradientOptionsDialog::showFormatControls() {
    const MarkupFormat format = m_options.gradient().options.format;
    const std::uint8_t styles = core::StylesOf(format);
    for (std::size_t k = 0; k < m_styleChecks.size(); ++k)
        m_styleChecks[k]->setEnabled((styles & core::Bit(core::kTextStyles[k])) != 0);
    m_accessibleCheck->setEnabled(core::IsHtmlFormat(format));
    // A template's own text decides whether it is for the game, so it keeps the field.
    m_sectionSignEdit->setEnabled(format == MarkupFormat::Template ||
                                  core::ReadsSectionSign(m_options.gradient().options));
    m_templateBox->setVisible(format == MarkupFormat::Template);
}

void GradientOptionsDialog::setVisible(bool visible) {
    // Placed before the window system's window exists: a window moved before then is placed
    // by its outer frame, as the main window's place is kept; one moved only later has its
    // moves taken for the inside by some window managers.
    if (visible && !m_placed) {
        fitToScreen();
        placeOnFirstShow();
        m_placed = true;
    }
    QDialog::setVisible(visible);
}

void GradientOptionsDialog::showEvent(QShowEvent* event) {
    if (m_shownBefore) {
        // kirumeo-cli may have changed the favourites while the window was hidden.
        m_favourites->reload();
    }
    if (!m_shownBefore)
        fitOnceFramed();
    m_shownBefore = true;
    QDialog::showEvent(event);
    refresh();
}

bool GradientOptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_presetCombo)
        return QDialog::eventFilter(watched, event);
    // On the closed list, arrow keys and the wheel would apply each preset they pass: they
    // only move to it, and Enter applies the one shown.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int count = m_presetCombo->count();
        int index = m_presetCombo->currentIndex();
        switch (key->key()) {
        case Qt::Key_Down:
            if (key->modifiers() & Qt::AltModifier)
                return false;
            index = std::min(count - 1, index + 1);
            // Over the line between the presets and the favourites.
            if (!m_presetCombo->itemData(index, kEntryKindRole).isValid())
                index = std::min(count - 1, index + 1);
            break;
        case Qt::Key_Up:
            if (key->modifiers() & Qt::AltModifier)
                return false;
            index = std::max(0, index - 1);
            if (!m_presetCombo->itemData(index, kEntryKindRole).isValid())
                index = std::max(0, index - 1);
            break;
        case Qt::Key_Home:
        case Qt::Key_PageUp:
            index = 0;
            break;
        case Qt::Key_End:
        case Qt::Key_PageDown:
            index = count - 1;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (index >= 0)
                applyEntry(index);
            return true;
        default:
            return false;
        }
        m_presetCombo->setCurrentIndex(index);
        return true;
    }
    if (event->type() == QEvent::Wheel)
        return true;
    return false;
}

void GradientOptionsDialog::addStop() {
    const std::span<const core::ColorStop> mids = m_options.gradient().midStops();
    if (mids.size() >= settings::kMaxMidStops)
        return;
    // The whole list with the ends, as the builder sees it.
    const core::GradientOptions whole = windowGradientOptions(m_app.settings());
    const std::vector<double> at = core::ResolvedPositions(whole.stops);
    // The widest gap between neighbours; of equal ones the last, so stops without positions
    // are added in order, before the last colour.
    std::size_t widest = 0;
    for (std::size_t i = 1; i + 1 < at.size(); ++i)
        if (at[i + 1] - at[i] >= at[widest + 1] - at[widest])
            widest = i;
    // The new colour is the one the gradient has in the middle of that gap, mixed as the
    // builder mixes it there. The classic rule knows only two colours; with a stop between
    // them the mix is sRGB's.
    const ColorSpace space = settings::EffectiveSpace(m_options.gradient());
    const core::ColorValue color =
        core::ColorMixer(whole.stops[widest].color, whole.stops[widest + 1].color,
                         core::RowOf(space).mixesAs, whole.hue)
            .At(0.5);
    const double middle = (at[widest] + at[widest + 1]) / 2;
    // Among colours that all lie evenly it starts without a position; once some have one, it
    // gets the gap's middle.
    const bool anyPinned = std::any_of(
        mids.begin(), mids.end(), [](const core::ColorStop& s) { return s.position.has_value(); });
    std::vector<core::ColorStop> stops = whole.stops;
    stops.insert(stops.begin() + 1 + static_cast<std::ptrdiff_t>(widest),
                 core::ColorStop{color, anyPinned ? std::optional<double>(middle) : std::nullopt});
    // Where the colours without a position would then move (the first one between the ends
    // does not), every colour between keeps its place by being pinned there, so the gradient
    // looks as it did before.
    std::vector<double> expected = at;
    expected.insert(expected.begin() + 1 + static_cast<std::ptrdiff_t>(widest), middle);
    const std::vector<double> evenly = core::ResolvedPositions(stops);
    const bool unchanged = std::equal(evenly.begin(), evenly.end(), expected.begin(),
                                      [](double a, double b) { return std::abs(a - b) < 1e-9; });
    if (!unchanged)
        for (std::size_t i = 1; i + 1 < stops.size(); ++i)
            // In millionths of a percent, as the builder counts them.
            stops[i].position = std::round(expected[i] * 1e6) / 1e6;
    m_options.edit([&](settings::GradientSettings& g) {
        g.setMidStops(std::span<const core::ColorStop>(stops).subspan(1, stops.size() - 2));
    });
    rebuildStopRows();
    m_stopRows[widest]->focusColorField();
    m_stopsArea->ensureWidgetVisible(m_stopRows[widest]);
}

void GradientOptionsDialog::removeStop(std::size_t index) {
    if (index >= m_options.gradient().midStops().size())
        return;
    m_options.edit([index](settings::GradientSettings& g) {
        g.options.stops.erase(g.options.stops.begin() + 1 + static_cast<std::ptrdiff_t>(index));
    });
    rebuildStopRows();
    m_addStopButton->setFocus();
}

void GradientOptionsDialog::moveStop(std::size_t index, int step) {
    const std::size_t count = m_options.gradient().midStops().size();
    const std::size_t to = step < 0 ? index - 1 : index + 1;
    if (index >= count || to >= count)
        return;
    m_options.edit([&](settings::GradientSettings& g) {
        std::swap(g.options.stops[index + 1], g.options.stops[to + 1]);
    });
    rebuildStopRows();
    // The focus stays on the row that moved.
    m_stopRows[to]->focusMoveButton(step < 0);
}

void GradientOptionsDialog::takeSnapshot() {
    m_undo.push_back(
        {m_options.gradient(), m_main.colorField(0)->text(), m_main.colorField(1)->text()});
}

void GradientOptionsDialog::undo() {
    if (m_undo.empty())
        return;
    const Snapshot snapshot = m_undo.back();
    m_undo.pop_back();
    m_options.set(snapshot.gradient);
    m_main.colorField(0)->setText(snapshot.first);
    m_main.colorField(1)->setText(snapshot.last);
    showSettings();
}

void GradientOptionsDialog::reverseGradient() {
    takeSnapshot();
    // The whole list end to end: the last colour first, a stop at p% at (100 - p)%.
    m_options.edit([](settings::GradientSettings& g) {
        // The mid stops here; the ends change places through the main window's fields.
        std::vector<core::ColorStop>& stops = g.options.stops;
        std::reverse(stops.begin() + 1, stops.end() - 1);
        for (auto stop = stops.begin() + 1; stop != stops.end() - 1; ++stop)
            if (stop->position)
                stop->position = 100.0 - *stop->position;
    });
    const QString first = m_main.colorField(0)->text();
    m_main.colorField(0)->setText(m_main.colorField(1)->text());
    m_main.colorField(1)->setText(first);
    showSettings();
}

void GradientOptionsDialog::pasteAndRead() {
    const PastedGradient pasted = ReadPastedGradient(
        QGuiApplication::clipboard()->text(), m_options.gradient().options, m_main.maxTextLength());
    if (!pasted.anything) {
        m_app.dialogs().showMessage(this, tr("クリップボードに読み込めるテキストがありません。"),
                                    tr("貼り付けて読み込む"), platform::MessageIcon::Warning);
        return;
    }
    takeSnapshot();
    ApplyPastedGradient(pasted, m_options, m_main);
    showSettings();
    if (!pasted.notes.isEmpty())
        m_app.dialogs().showMessage(this, pasted.notes.join(u'\n'), tr("貼り付けて読み込む"),
                                    platform::MessageIcon::Information);
}

void GradientOptionsDialog::applyPreset(int entry) {
    const auto presets = core::GradientPresets();
    if (entry < 0 || static_cast<std::size_t>(entry) >= presets.size())
        return;
    takeSnapshot();
    core::GradientOptions options;
    core::ApplyPreset(presets[static_cast<std::size_t>(entry)], options);
    m_options.edit([&](settings::GradientSettings& g) {
        g.setMidStops(
            std::span<const core::ColorStop>(options.stops).subspan(1, options.stops.size() - 2));
        g.options.space = options.space;
    });
    // The ends go into the main window's fields, which raise their own change notices.
    m_main.colorField(0)->setText(Code(options.stops.front().color));
    m_main.colorField(1)->setText(Code(options.stops.back().color));
    showSettings();
}

void GradientOptionsDialog::applyRandomGradient(std::uint64_t seed) {
    takeSnapshot();
    // Readable on the background the live strip draws on, where the user sees it first.
    const std::vector<core::ColorStop> stops = core::RandomGradient(
        seed, m_app.settings().previewDark ? core::Rgb(0, 0, 0) : core::Rgb(255, 255, 255));
    m_options.edit([&](settings::GradientSettings& g) {
        g.setMidStops(std::span<const core::ColorStop>(stops).subspan(1, stops.size() - 2));
        g.options.space = core::ColorSpace::Oklch;
    });
    m_main.colorField(0)->setText(Code(stops.front().color));
    m_main.colorField(1)->setText(Code(stops.back().color));
    // Shown so the user can note it down and ask kirumeo-cli for the same gradient.
    m_seedLabel->setText(tr("シード: %1").arg(seed));
    m_seedLabel->show();
    showSettings();
}

int GradientOptionsDialog::chosenLimit() const {
    const int entry = m_limitCombo->currentData().toInt();
    return entry == kCustomLimit ? m_customLimitSpin->value() : entry;
}

void GradientOptionsDialog::rebuildPresetList() {
    const int shown = m_presetCombo->currentIndex();
    const QString shownKind = m_presetCombo->itemData(shown, kEntryKindRole).toString();
    const QString shownText = m_presetCombo->itemText(shown);
    const QSignalBlocker blocker(m_presetCombo);
    m_presetCombo->clear();
    for (const core::GradientPreset& preset : core::GradientPresets()) {
        m_presetCombo->addItem(PresetSwatch(preset), PresetTitle(preset.name));
        const int entry = m_presetCombo->count() - 1;
        m_presetCombo->setItemData(entry, kPresetKind, kEntryKindRole);
        m_presetCombo->setItemData(entry, tr("組み込み"), kEntryTagRole);
        // What a screen reader says beside the name.
        m_presetCombo->setItemData(entry, tr("組み込み"), Qt::AccessibleDescriptionRole);
        m_presetCombo->setItemData(entry, tr("組み込みのプリセット（色と色空間）"),
                                   Qt::ToolTipRole);
    }
    const std::vector<settings::Favourite>& favourites = m_favourites->favourites();
    if (!favourites.empty())
        m_presetCombo->insertSeparator(m_presetCombo->count());
    for (const settings::Favourite& favourite : favourites) {
        const settings::FavouriteGradient applied =
            settings::GradientOfFavourite(favourite, m_options.gradient());
        const QIcon swatch = applied.gradient
                                 ? GradientSwatch(settings::BuilderOptions(*applied.gradient))
                                 : QIcon();
        m_presetCombo->addItem(swatch, QString::fromStdString(favourite.name));
        const int entry = m_presetCombo->count() - 1;
        m_presetCombo->setItemData(entry, kFavouriteKind, kEntryKindRole);
        const QString tag = tr("お気に入り", "the tag of a list entry");
        m_presetCombo->setItemData(entry, tag, kEntryTagRole);
        m_presetCombo->setItemData(entry, tag, Qt::AccessibleDescriptionRole);
        QString options;
        for (const std::string& argument : settings::FavouriteArguments(favourite))
            options += (options.isEmpty() ? QString() : QStringLiteral(" ")) +
                       QString::fromStdString(argument);
        m_presetCombo->setItemData(entry, tr("お気に入り: %1").arg(options), Qt::ToolTipRole);
    }
    int again = -1;
    for (int entry = 0; entry < m_presetCombo->count() && !shownKind.isEmpty(); ++entry)
        if (m_presetCombo->itemData(entry, kEntryKindRole).toString() == shownKind &&
            m_presetCombo->itemText(entry) == shownText)
            again = entry;
    m_presetCombo->setCurrentIndex(again);

    const QString problems = m_favourites->problems();
    m_favouritesProblemLabel->setText(problems);
    m_favouritesProblemLabel->setVisible(!problems.isEmpty());
    m_addFavouriteButton->setEnabled(m_favourites->available());
    m_favouritesButton->setEnabled(m_favourites->available());
}

bool GradientOptionsDialog::showsCurrentGradient(int entry,
                                                 const std::vector<core::ColorStop>& stops) const {
    const QString kind = m_presetCombo->itemData(entry, kEntryKindRole).toString();
    if (kind == kPresetKind) {
        const auto presets = core::GradientPresets();
        if (entry >= static_cast<int>(presets.size()))
            return false;
        core::GradientOptions preset;
        core::ApplyPreset(presets[static_cast<std::size_t>(entry)], preset);
        return preset.stops == stops && preset.space == m_options.gradient().options.space;
    }
    if (kind == kFavouriteKind) {
        const settings::Favourite* favourite = m_favourites->find(m_presetCombo->itemText(entry));
        if (favourite == nullptr)
            return false;
        const settings::FavouriteGradient applied =
            settings::GradientOfFavourite(*favourite, m_options.gradient());
        if (!applied.gradient || applied.gradient->options.stops != stops)
            return false;
        settings::GradientSettings now = m_options.gradient();
        now.options.stops = stops;
        return *applied.gradient == now;
    }
    return false;
}

int GradientOptionsDialog::favouriteEntry(const QString& name) const {
    for (int entry = 0; entry < m_presetCombo->count(); ++entry)
        if (m_presetCombo->itemData(entry, kEntryKindRole).toString() == kFavouriteKind &&
            m_presetCombo->itemText(entry) == name)
            return entry;
    return -1;
}

QString GradientOptionsDialog::currentFavourite() const {
    const int entry = m_presetCombo->currentIndex();
    if (m_presetCombo->itemData(entry, kEntryKindRole).toString() != kFavouriteKind)
        return {};
    return m_presetCombo->itemText(entry);
}

void GradientOptionsDialog::applyEntry(int entry) {
    const QString kind = m_presetCombo->itemData(entry, kEntryKindRole).toString();
    // The options and the main window's fields change one after the other: the entry is
    // measured against the gradient once all of it is in.
    m_applyingEntry = true;
    if (kind == kPresetKind)
        applyPreset(entry);
    else if (kind == kFavouriteKind)
        applyFavourite(m_presetCombo->itemText(entry));
    m_applyingEntry = false;
    refresh();
}

void GradientOptionsDialog::applyFavourite(const QString& name) {
    const settings::Favourite* favourite = m_favourites->find(name);
    if (favourite == nullptr)
        return;
    const settings::FavouriteGradient applied =
        settings::GradientOfFavourite(*favourite, m_options.gradient());
    if (!applied.gradient) {
        m_app.favouriteDialogs().showMessage(
            this, tr("お気に入り"),
            tr("お気に入り「%1」は使えません（%2）。")
                .arg(name, QString::fromStdString(applied.problem)),
            true);
        return;
    }
    takeSnapshot();
    const std::vector<core::ColorStop>& stops = applied.gradient->options.stops;
    m_options.set(*applied.gradient);
    // The ends go into the main window's fields, which raise their own change notices.
    m_main.colorField(0)->setText(Code(stops.front().color));
    m_main.colorField(1)->setText(Code(stops.back().color));
    showSettings();
    if (!applied.ignored.empty()) {
        QStringList ignored;
        for (const std::string& option : applied.ignored)
            ignored << QString::fromStdString(option);
        m_app.favouriteDialogs().showMessage(
            this, tr("お気に入り"),
            tr("お気に入り「%1」の次のオプションは、このウィンドウにはないため使いませんでした: %2")
                .arg(name, ignored.join(QStringLiteral(", "))),
            false);
    }
}

void GradientOptionsDialog::addFavourite() {
    if (const std::optional<QString> name = m_favourites->add(m_options.gradient()))
        m_presetCombo->setCurrentIndex(favouriteEntry(*name));
}

void GradientOptionsDialog::resetToClassic() {
    m_options.edit([](settings::GradientSettings& g) {
        settings::GradientSettings classic;
        // The ends stay the main window's colours.
        classic.options.stops = {g.options.stops.front(), g.options.stops.back()};
        g = classic;
    });
    showSettings();
}

} // namespace kirumeo::ui

// Compiled here rather than in the library-wide moc file, so a program that uses only this
// dialog links only this dialog.
#include "moc_gradientoptionsdialog.cpp"

#pragma once

#include <QDialog>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace kirumeo::settings {
struct Settings;
} // namespace kirumeo::settings

namespace kirumeo::platform {
class ColorSwatch;
class SystemDialogs;
} // namespace kirumeo::platform

namespace kirumeo::ui {

class MainWindow;

// The gradient options beyond the classic two colours, in a modeless dialog without OK or
// Cancel: every change goes into the settings at once and counts for the next Output. It holds
// the colours between the main window's first and last colour (each with a swatch, a colour
// field that follows the main window's rules, Get, an optional position, and buttons to move or
// remove it), a button that swaps the first and the last colour, the presets, the colour
// space, the markup format, the text unit, the switches for spaces, merging and escaping, the
// markup's length for the current text, and a button that brings back the classic behaviour.
class GradientOptionsDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GradientOptionsDialog)
public:
    GradientOptionsDialog(MainWindow& main, settings::Settings& settings,
                          platform::SystemDialogs& dialogs);

signals:
    // After any change of the options made here.
    void optionsChanged();

private:
    void rebuildStopRows();
    void showSettings();
    void refreshFromWindow();
    void changed();
    void showFormatControls();

    void addStop();
    void removeStop(std::size_t index);
    void moveStop(std::size_t index, std::size_t to);
    void swapFirstAndLast();
    void applyPreset(int entry);
    void resetToClassic();

    // The controls, with object names by which tests and tools find them: each stop row
    // "stopRow" with "stopSwatch", "stopColorEdit"...; the main colours "optionsFirstSwatch",
    // "optionsFirstCode"..., the rest the member's name without "m_".
    // One row per colour between the first and the last.
    struct StopRow {
        QWidget* row;
        platform::ColorSwatch* swatch;
        QLineEdit* colorEdit;
        QPushButton* pickButton;
        QLineEdit* positionEdit; // empty: evenly between its neighbours
        QPushButton* upButton;
        QPushButton* downButton;
        QPushButton* removeButton;
    };
    std::vector<StopRow> m_stopRows;

    // The main window's first and last colour, as they stand.
    platform::ColorSwatch* m_firstSwatch;
    QLabel* m_firstCodeLabel;
    platform::ColorSwatch* m_lastSwatch;
    QLabel* m_lastCodeLabel;
    QPushButton* m_addStopButton;
    QPushButton* m_swapButton;
    QLabel* m_stopProblemLabel;

    QComboBox* m_presetCombo; // entry 0 invites a choice; choosing a preset applies it
    QComboBox* m_spaceCombo;
    QComboBox* m_formatCombo;
    QComboBox* m_unitCombo;
    QCheckBox* m_skipSpacesCheck;
    QCheckBox* m_mergeCheck;
    QCheckBox* m_escapeCheck;
    // The template format's fields, shown only when it is chosen.
    QWidget* m_templateBox;
    QLineEdit* m_templateEdit;
    QLineEdit* m_prefixEdit;
    QLineEdit* m_suffixEdit;
    QLabel* m_templateProblemLabel;
    // Bold, italic, underline, strike, obfuscated, in the order of core::kTextStyles; a style
    // the chosen format cannot write is greyed out.
    std::vector<QCheckBox*> m_styleChecks;
    QCheckBox* m_accessibleCheck; // font and span only
    QLabel* m_lengthLabel;
    QPushButton* m_resetButton;

    MainWindow& m_main;
    settings::Settings& m_settings;
    platform::SystemDialogs& m_dialogs;
    QVBoxLayout* m_stopsLayout;
};

} // namespace kirumeo::ui

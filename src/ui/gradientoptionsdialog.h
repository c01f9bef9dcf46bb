#pragma once

#include "settings/gradientsettings.h"

#include <QDialog>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QAction;
class QScrollArea;
class QSpinBox;
class QHBoxLayout;
class QVBoxLayout;

namespace kirumeo::platform {
class ColorSwatch;
} // namespace kirumeo::platform

namespace kirumeo::ui {

class Application;
class FavouriteActions;
class AnimationBox;
class GradientOptionsModel;
class MainWindow;
class StopRow;

// The gradient options beyond the classic two colours, in a modeless window without OK or
// Cancel: every change goes into the shared options at once and counts for the next Output,
// which the window's own 出力 button (and Enter) runs as the main window's does. It holds the
// colours between the main window's first and last colour (in a list that scrolls rather than
// grow past the screen), a button that reverses the gradient, the presets, the colour space,
// the markup format, the text unit, the switches for spaces, merging and escaping, the
// markup's length for the current text against a chosen limit (with a switch that fits Output
// into it), and a button that brings back the classic behaviour. The list of presets also holds
// the user's favourites (the file kirumeo-cli shares), which the window adds, renames, deletes,
// reads in and writes out. Ctrl+Z takes back the last preset, favourite or reversal.
//
// It opens beside the main window, where it covers none of it, and where it was left in an
// earlier run once it has been moved.
class GradientOptionsDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GradientOptionsDialog)
public:
    GradientOptionsDialog(MainWindow& main, Application& app);
    ~GradientOptionsDialog() override;

    // Where the two windows go so that both lie inside `available` (the screen's available
    // area) and the options window covers none of the main window: outer frames, the main
    // window's `main` and the options window's `size` as it would like to be, at least
    // `minimum` where it has to be smaller.
    struct Placement {
        QPoint main;   // the main window's top left corner, moved only where it has to be
        QRect options; // the options window, no larger than it would like to be
    };
    // Beside the main window where it stands, right of it or else left, top edges level; else
    // beside it with the main window moved sideways as little as will do; else below it, the
    // main window raised as far as needed; else, on a screen too small for both, in the
    // column beside the main window moved to the left edge, as narrow as that column is.
    static Placement PlaceBeside(const QRect& main, const QSize& size, const QSize& minimum,
                                 const QRect& available);

    // The Japanese name of a preset (its own lower-case name for one this window does not know).
    static QString PresetTitle(std::string_view name);

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a preset or a reversal replaces, so Ctrl+Z can bring it back.
    struct Snapshot {
        settings::GradientSettings gradient;
        QString first;
        QString last;
    };

    // The pieces of the window, top to bottom, as the constructor puts them together.
    // The colours, first to last, with their buttons, the seed and the stop problem.
    QGroupBox* makeColoursGroup();
    // The preset list; the user's favourites, in that list after the presets, and their
    // buttons; the space, format and unit lists.
    void addPresetRow(QFormLayout& form);
    void addFavouriteRows(QFormLayout& form);
    void addChoiceRows(QFormLayout& form);
    // Bare white space, merging, HTML escapes.
    void addSwitches(QVBoxLayout& layout);
    // A Minecraft client reads § as the start of a code wherever it stands: what to write
    // instead, in the formats it reads.
    void addSectionSignRow(QVBoxLayout& layout);
    // The template format's own fields.
    QWidget* makeTemplateBox();
    // Text styles, each where the format can write it, and the screen reader switch.
    void addStyleChecks(QVBoxLayout& layout);
    // The length meter, the limit and the fit under it.
    void addLengthLimit(QVBoxLayout& layout);
    // What each control changes, and what changes the window.
    void connectControls();
    // The controls' object names, by which tests and accessibility tools find them.
    void nameControls();
    // A label and its list on one row of `form`.
    void addChoiceRow(QFormLayout& form, const QString& caption, QComboBox* combo);
    // The window's palette with a warning's red, readable on it.
    QPalette warningPalette() const;
    QComboBox* addCombo(const QString& accessibleName, const QString& tooltip,
                        const std::vector<std::pair<int, QString>>& entries);
    void rebuildStopRows();
    void showSettings();
    // The end colours, the stop problem and the length line; the length only while shown.
    void refresh();
    // The style boxes the format can write, the label switch and the template's fields.
    void showFormatControls();
    // Keeps the list of stops as tall as its rows and the window as large as its controls, as
    // far as the room it was given on the screen allows; the rest scrolls.
    void fitToScreen();
    void placeOnFirstShow();
    // Fits the window again once its frame is known; `tries`: how often it looked.
    void fitOnceFramed(int tries = 0);
    // The size the window's inside would take with nothing scrolled.
    QSize naturalSize() const;
    // The window's title bar and borders: as drawn, or before the first showing the main
    // window's.
    QSize decoration() const;
    // The outer frame's room: the part of the screen the window was placed in.
    QRect room() const;

    void addStop();
    void removeStop(std::size_t index);
    void moveStop(std::size_t index, int step);
    void reverseGradient();
    // Reads the markup on the clipboard into the text, the colours and the options.
    void pasteAndRead();
    // The gradient core::RandomGradient makes from the seed, with its seed shown; undoable.
    void applyRandomGradient(std::uint64_t seed);
    void applyPreset(int entry);
    // The preset or the favourite at `entry` of the list.
    void applyEntry(int entry);
    void applyFavourite(const QString& name);
    // The presets, then the favourites as last read; the entry shown stays where it can.
    void rebuildPresetList();
    // The favourite the list shows, or empty when it shows a preset or nothing.
    QString currentFavourite() const;
    // Whether the preset or favourite at `entry` of the list gives the gradient as it is now,
    // whose stops (with the main window's colours as the ends, as Output takes them) are `stops`.
    bool showsCurrentGradient(int entry, const std::vector<core::ColorStop>& stops) const;
    // The list's entry of the favourite `name`, or -1.
    int favouriteEntry(const QString& name) const;
    void addFavourite();
    // The limit the chooser and the number field give now: 0 for none.
    int chosenLimit() const;
    void resetToClassic();
    void takeSnapshot();
    void undo();

    MainWindow& m_main;
    Application& m_app;
    GradientOptionsModel& m_options;

    // The controls, with object names by which tests and tools find them: each stop row
    // "stopRow" (see StopRow); the main colours "optionsFirstSwatch", "optionsFirstCode"...;
    // the rest the member's name without "m_".
    std::vector<StopRow*> m_stopRows;
    platform::ColorSwatch* m_firstSwatch;
    QLabel* m_firstCodeLabel;
    platform::ColorSwatch* m_lastSwatch;
    QLabel* m_lastCodeLabel;
    QScrollArea* m_scrollArea; // all but the bottom row, which stays in view
    QWidget* m_content;
    QHBoxLayout* m_bottomRow;
    QScrollArea* m_stopsArea;
    QWidget* m_stops;
    QVBoxLayout* m_stopsLayout;
    QPushButton* m_addStopButton;
    QPushButton* m_swapButton;
    QPushButton* m_randomButton;
    QPushButton* m_pasteReadButton;
    QLabel* m_seedLabel; // 「シード: N」 after 「おまかせ」, hidden before
    QLabel* m_stopProblemLabel;
    QComboBox* m_presetCombo; // applies a preset on a click in its list or on Enter
    QPushButton* m_addFavouriteButton;
    QPushButton* m_favouritesButton; // its menu: rename, delete, import, export
    QAction* m_renameFavouriteAction;
    QAction* m_removeFavouriteAction;
    QAction* m_importFavouritesAction;
    QAction* m_exportFavouritesAction;
    QLabel* m_favouritesProblemLabel; // what could not be read of the favourites file
    FavouriteActions* m_favourites;
    QComboBox* m_spaceCombo;
    QComboBox* m_formatCombo;
    QComboBox* m_unitCombo;
    QCheckBox* m_skipSpacesCheck;
    QCheckBox* m_mergeCheck;
    QCheckBox* m_escapeCheck;
    QLineEdit* m_sectionSignEdit;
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
    AnimationBox* m_animationBox;
    QLabel* m_lengthLabel;       // red when the markup is over the chosen limit
    QPalette m_lengthPalette;    // the label's own colours, for when it is within
    QComboBox* m_limitCombo;     // the length to measure against; the first entry is none
    QSpinBox* m_customLimitSpin; // the limit of the last entry, カスタム, shown only with it
    QCheckBox* m_fitCheck;       // fits Output and the strip into the limit
    QPushButton* m_resetButton;
    QPushButton* m_outputButton;

    std::vector<Snapshot> m_undo;
    bool m_placed = false;
    bool m_shownBefore = false;
    QRect m_room;       // where placeOnFirstShow put the window; empty for the whole screen
    int m_rowWidth = 0; // a row of a middle colour, measured once
    bool m_applyingEntry = false; // a preset or favourite is going in
};

} // namespace kirumeo::ui

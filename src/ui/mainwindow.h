#pragma once

#include "core/gradientoptions.h"
#include "platform/updowncontrol.h"
#include "settings/settings.h"
#include "ui/outputcommand.h"

#include <QMainWindow>
#include <QPointer>
#include <array>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace kirumeo::platform {
class CheckBox;
class ColorSwatch;
} // namespace kirumeo::platform

namespace kirumeo::ui {

class Application;
class LivePreviewStrip;

// The input window and start-up window: the text to colour, the two colours, the optional
// size, face and extra attributes of the outer FONT element, and where the output goes.
// Creating it runs the start-up (font list, spin control, settings loaded, extra-attribute
// default); closing it runs the shutdown (other windows closed, settings saved) and destroys
// it, which ends the program.
class MainWindow final : public QMainWindow, public settings::MainWindowState {
    Q_OBJECT
public:
    // Shows the text in the live strip with the colours of `options` (a frame of the moving
    // gradient while it plays), as long as the strip shows; the strip's next refresh brings
    // back the still colours.
    void showLivePreviewFrame(const core::GradientOptions& options);
    explicit MainWindow(Application& app);
    ~MainWindow() override;
    Q_DISABLE_COPY_MOVE(MainWindow)

    // What the other windows and the Output command use of this one.
    // The text to colour.
    QString text() const;
    void setText(const QString& text);
    int maxTextLength() const;
    void clearText();
    // The colour field of the first (index 0) or the last character (index 1). The slider
    // popup and the options window write into it; its text goes through the field rule.
    QLineEdit* colorField(std::size_t index) const { return colorEdits.at(index); }
    // The outer element's parts: the size unless "leave the size out" is set (any state but
    // 0), the face (faceName) unless it is empty, the extra attributes.
    core::OuterAttributes outerAttributes() const;
    // The face the face list names: its text, empty for "(指定無し)" or a blank text.
    QString faceName() const;
    // The field of the extra attributes, which the preferences dialog's OK overwrites.
    QLineEdit& extraAttributesField() const { return *m_extraAttributesEdit; }
    // Whether Output goes to the clipboard (the check box checked) or to the result window.
    bool outputsToClipboard() const;
    // What Output takes from the window: its text, the outer element's parts, where it goes.
    OutputRequest outputRequest() const;
    // The Output command (its button, Enter, Alt+O, and the options window's own button):
    // delivers the markup, then empties the text when the settings ask for it.
    void output();

    // The size field's spin control; null once destroyed at shutdown.
    platform::UpDownControl* sizeSpin() const { return m_sizeSpin.data(); }

    // What the settings store reads and sets: the outer frame's position in twips, the two
    // check boxes.
    float top() const override;
    void setTop(std::int32_t twips) override;
    float left() const override;
    void setLeft(std::int32_t twips) override;
    std::int16_t toClipboardState() const override;
    bool setToClipboardState(std::int16_t state) override;
    std::int16_t omitSizeState() const override;
    bool setOmitSizeState(std::int16_t state) override;

signals:
    // Whenever something of this window that the markup is built from changes: the text, a
    // colour, the size, the face, the extra attributes. The gradient options report through
    // Application::gradientOptionsModel().
    void gradientInputsChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void nameControls();
    void connectColorEntries();
    void createMenu();
    void startUp();
    void shutDown();
    void fillFontList();
    // Accessible names and descriptions of the controls.
    void nameForAssistiveTools();
    // After loading: the colour fields take the saved ends of a gradient with mid stops, and
    // every field its kept text while 「色とサイズを次回も使う」 is on.
    void restoreFields();
    // Before saving: the fields' texts into the record while that preference is on.
    void keepFields();
    void updateSizeEditEnabled();
    // Opens the preferences dialog modally, on its version page when `versionPage` is set.
    void showPreferences(bool versionPage);
    void createLivePreview();
    // Shows or hides the strip; the window grows by the strip's height and shrinks back.
    void setLivePreviewShown(bool shown);
    void refreshLivePreview();

    // The controls, each with an object name (the member's name; the colour entries
    // firstColor… and lastColor…) by which tests and tools find them.
    // The colours of the first (index 0) and the last character (index 1).
    QGroupBox* m_colorGroup;
    QLabel* m_firstColorLabel;
    QLabel* m_lastColorLabel;
    std::array<platform::ColorSwatch*, 2> swatches{};
    std::array<QPushButton*, 2> pickButtons{};
    std::array<QLineEdit*, 2> colorEdits{};
    // The separator between the two colour entries, two lines side by side.
    QWidget* m_separatorShadow;
    QWidget* m_separatorHighlight;

    // The outer FONT element.
    QGroupBox* m_fontGroup;
    QLabel* m_sizeLabel;
    QLineEdit* m_sizeEdit;
    platform::CheckBox* m_omitSizeCheck;
    QLabel* m_faceLabel;
    QComboBox* m_faceCombo;
    QLabel* m_extraAttributesLabel;
    QLineEdit* m_extraAttributesEdit;

    QLabel* m_sourceLabel;
    QLineEdit* m_sourceEdit;
    QPushButton* m_outputButton;
    platform::CheckBox* m_toClipboardCheck;

    // Below the controls while the live preview is on: the text drawn in its gradient.
    LivePreviewStrip* m_livePreviewStrip;

    // The menu 表示(&V): the gradient options, the live preview switch and its background, a
    // separator, preferences, a separator, the version page, a separator, close.
    QMenu* m_viewMenu;
    QAction* m_gradientOptionsAction;
    QAction* m_livePreviewAction;
    QAction* m_previewDarkAction;
    QAction* m_preferencesAction;
    QAction* m_aboutAction;
    QAction* m_closeAction;

    Application& m_app;
    QPointer<platform::UpDownControl> m_sizeSpin;
    bool m_shutDown = false;
};

} // namespace kirumeo::ui

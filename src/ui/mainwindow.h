#pragma once

#include "platform/updowncontrol.h"
#include "settings/settings.h"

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
    explicit MainWindow(Application& app);
    ~MainWindow() override;
    Q_DISABLE_COPY_MOVE(MainWindow)

    // The colours of the first (index 0) and the last character (index 1).
    QGroupBox* colorGroup;
    QLabel* firstColorLabel;
    QLabel* lastColorLabel;
    std::array<platform::ColorSwatch*, 2> swatches{};
    std::array<QPushButton*, 2> pickButtons{};
    std::array<QLineEdit*, 2> colorEdits{};
    // The separator between the two colour entries, two lines side by side.
    QWidget* separatorShadow;
    QWidget* separatorHighlight;

    // The outer FONT element.
    QGroupBox* fontGroup;
    QLabel* sizeLabel;
    QLineEdit* sizeEdit;
    platform::CheckBox* omitSizeCheck;
    QLabel* faceLabel;
    QComboBox* faceCombo;
    QLabel* extraAttributesLabel;
    QLineEdit* extraAttributesEdit;

    QLabel* sourceLabel;
    QLineEdit* sourceEdit;
    QPushButton* outputButton;
    platform::CheckBox* toClipboardCheck;

    // Below the controls while the live preview is on: the text drawn in its gradient.
    LivePreviewStrip* livePreviewStrip;

    // The menu 表示(&V): the gradient options, the live preview switch, a separator,
    // preferences, a separator, the version page, a separator, close.
    QMenu* viewMenu;
    QAction* gradientOptionsAction;
    QAction* livePreviewAction;
    QAction* preferencesAction;
    QAction* aboutAction;
    QAction* closeAction;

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

    // The face the face list names: its text, empty for "(指定無し)" or a blank text.
    QString faceName() const;

signals:
    // Whenever something the markup is built from changes: the text, a colour, the size, the
    // face, the extra attributes, or a gradient option.
    void gradientInputsChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void connectColorEntries();
    void createMenu();
    void startUp();
    void shutDown();
    void fillFontList();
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

    Application& m_app;
    QPointer<platform::UpDownControl> m_sizeSpin;
    bool m_shutDown = false;
};

} // namespace kirumeo::ui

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

// The input window and start-up window: the text to colour, the two colours, the optional
// size, face and extra attributes of the outer FONT element, and where the output goes.
// Creating it runs the start-up (font list, spin control, settings loaded, extra-attribute
// default); closing it runs the shutdown (other windows closed, settings saved) and destroys
// it, which ends the program.
class frmMain final : public QMainWindow, public settings::MainWindowState {
    Q_OBJECT
public:
    explicit frmMain(Application& app);
    ~frmMain() override;
    Q_DISABLE_COPY_MOVE(frmMain)

    // The colours of the first (index 0) and the last character (index 1).
    QGroupBox* fraColor;
    QLabel* lblMsg1;
    QLabel* Label1;
    std::array<platform::ColorSwatch*, 2> picColor{};
    std::array<QPushButton*, 2> cmdGetColor{};
    std::array<QLineEdit*, 2> txtColor{};
    // The separator between the two colour entries, two lines side by side.
    QWidget* Line1;
    QWidget* Line2;

    // The outer FONT element.
    QGroupBox* fraFont;
    QLabel* Label2;
    QLineEdit* txtFontSize;
    platform::CheckBox* chkValSize;
    QLabel* Label4;
    QComboBox* cmbFontFace;
    QLabel* Label3;
    QLineEdit* txtOther;

    QLabel* lblMsg3;
    QLineEdit* txtSrc;
    QPushButton* cmdOutput;
    platform::CheckBox* chkOClp;

    // The menu 表示(&V) and its items mnuVstSub[1] to [5] ([0] is not used; 2 and 4 are
    // separators).
    QMenu* mnuVst;
    std::array<QAction*, 6> mnuVstSub{};

    // The size field's spin control; null once destroyed at shutdown.
    platform::mUpDnCtl::UpDownControl* upDownControl() const { return m_hUpDn.data(); }

    // What the settings store reads and sets: the outer frame's position in twips, the two
    // check boxes.
    float top() const override;
    void setTop(std::int32_t twips) override;
    float left() const override;
    void setLeft(std::int32_t twips) override;
    std::int16_t outClipState() const override;
    bool setOutClipState(std::int16_t state) override;
    std::int16_t valueSizeState() const override;
    bool setValueSizeState(std::int16_t state) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ConnectColorEntries();
    void CreateMenu();
    void StartUp();
    void ShutDown();
    void FillFontList();
    void chkValSize_Click();
    void mnuVstSub_Click(int index);

    Application& m_app;
    QPointer<platform::mUpDnCtl::UpDownControl> m_hUpDn;
    bool m_shutDown = false;
};

} // namespace kirumeo::ui

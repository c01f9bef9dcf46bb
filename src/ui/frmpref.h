#pragma once

#include "platform/systemdialogs.h"
#include "settings/settings.h"

#include <QDialog>
#include <array>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kirumeo::platform {
class CheckBox;
class TabStrip;
} // namespace kirumeo::platform

namespace kirumeo::ui {

// The preferences and version dialog: page 1 edits the four preference flags and the default
// of the main window's extra-attribute field, page 2 shows the version and two links. It is
// made for one showing: the constructor reads the settings, OK writes them back (to memory;
// the file is written at exit), OK, Cancel and the close box end the showing.
class frmPref final : public QDialog {
    Q_OBJECT
public:
    // `mainExtraField` is the main window's extra-attribute field, which OK overwrites.
    frmPref(QWidget* owner, settings::Settings& settings, const QString& versionText,
            platform::SystemDialogs& dialogs, QLineEdit& mainExtraField);
    Q_DISABLE_COPY_MOVE(frmPref)

    // The tab strip and its two pages (fraPage[1] and fraPage[2]; [0] is not used).
    platform::TabStrip* tsrPage;
    std::array<QFrame*, 3> fraPage{};
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

    // Page 1.
    platform::CheckBox* chkColBar;
    platform::CheckBox* chkSmooth;
    QLabel* lblMsg3;
    platform::CheckBox* chkClp_Msgdlg;
    platform::CheckBox* chkResClear;
    QGroupBox* fraOtherStr;
    QLabel* lblMsg1;
    QLineEdit* txtOthDefault;

    // Page 2.
    QFrame* Picture1;
    QLabel* imgTitle;
    QLabel* lblVersion;
    QLabel* lblMsg2;
    QLabel* lblEMail;
    QLabel* lblUrl;
    QLabel* lblNotice;
    QLabel* lblSpThank;

    // The targets the two links open.
    static QString EMailTarget();
    static QString UrlTarget();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void chkColBar_Click();
    void tsrPage_Click(int index);
    void cmdOk_Click();
    // Pointer moved over `widget`, the deepest one under it.
    void MouseMovedOver(const QWidget* widget);
    void SetLinkLook(QLabel* link, bool hovered);

    settings::Settings& m_settings;
    platform::SystemDialogs& m_dialogs;
    QLineEdit& m_mainExtraField;
};

} // namespace kirumeo::ui

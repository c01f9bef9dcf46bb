#include "applicationfixture.h"

#include "settings/codepage.h"

#include <QFile>
#include <QTest>
#include <filesystem>

namespace {

std::filesystem::path LocalPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace

ApplicationFixture::ApplicationFixture(const char* codePage) : m_codePage(codePage) {
    if (!m_dir.isValid())
        QTest::qFail("no temporary folder for the settings file", __FILE__, __LINE__);
}

ApplicationFixture::~ApplicationFixture() = default;

QString ApplicationFixture::settingsPath() const {
    return m_dir.filePath(QStringLiteral("velgrin.ini"));
}

QString ApplicationFixture::pagePath() const {
    return m_dir.filePath(QStringLiteral("temp.html"));
}

kirumeo::ui::Application& ApplicationFixture::start() {
    if (!m_app)
        m_app = std::make_unique<kirumeo::ui::Application>(LocalPath(settingsPath()),
                                                           std::move(m_ownDialogs),
                                                           kirumeo::settings::CodePage(m_codePage));
    return *m_app;
}

#pragma once

#include <QString>

class QWebEnginePage;
class QWebEngineView;

namespace kirumeo::ui {
class ResultWindow;
} // namespace kirumeo::ui

// What the browser view shows, read back by a test that links the view's code
// (kirumeo_preview); kept apart from readback.h so the other tests never link the engine.

// The result window's browser view (the tests link the view's code, so it is never the
// message shown when the module is missing).
QWebEngineView* WebView(kirumeo::ui::ResultWindow& window);

// The text the browser rendered, read back through the engine (page scripts may be off; this
// runs outside them); "(no answer)" when the engine gives none within a minute.
QString RenderedText(QWebEnginePage* page);

// kirumeo-preview.so: the result window's browser view, loaded by the program when that window
// is first created (platform/previewview.h), so that the program starts without the browser
// engine's libraries.
#include "preview/webpreviewview.h"

#include <QtGlobal>
#include <string_view>
#include <type_traits>

extern "C" Q_DECL_EXPORT kirumeo::platform::PreviewView*
kirumeo_preview_create_v1(const QString& pagePath, const QByteArray& charset, QWidget* parent) {
    return kirumeo::preview::CreateWebPreviewView(pagePath, charset, parent);
}

// The entry point has the name and the type the program looks for.
static_assert(
    std::is_same_v<decltype(&kirumeo_preview_create_v1), kirumeo::platform::PreviewViewFactory>);
static_assert(std::string_view(kirumeo::platform::kPreviewModuleEntry) ==
              "kirumeo_preview_create_v1");

#pragma once

namespace kirumeo::platform {

// Limits the folders Qt loads its plugins from (image formats, platforms, styles, input
// methods) to Qt's installed plugin folder and those that QT_PLUGIN_PATH names. Qt would also
// search the program's own folder, whoever may write it; that folder stays in the search only
// when it is an own folder of the user (settings::IsOwnFolder), as the program's files beside it.
//
// Run it before the QApplication is created (the platform plugin is loaded while it is made)
// and once more right after: Qt adds the program's folder to the paths when the application
// object is made, and keeps out only a folder it had been told of and saw removed.
void UseTrustedPluginFolders();

} // namespace kirumeo::platform

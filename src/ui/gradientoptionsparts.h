#pragma once

#include <QSize>
#include <QString>
#include <Qt>

// What the options window's sources share: the roles of the preset list's entries, the length
// limit chooser's own entry and the size of a preset's swatch. Only those sources include it.
namespace kirumeo::ui {

// What an entry of the preset list is (Qt::UserRole): a built-in preset or a favourite, by
// name; a separator has none.
inline constexpr int kEntryKindRole = Qt::UserRole;
inline constexpr int kEntryTagRole = Qt::UserRole + 1; // the word drawn at the entry's right
inline const QString kPresetKind = QStringLiteral("preset");
inline const QString kFavouriteKind = QStringLiteral("favourite");
// The limit chooser's entry for a number of the user's own.
inline constexpr int kCustomLimit = -1;
// A preset's swatch in the list, in pixels.
inline constexpr QSize kPresetSwatch(48, 12);

} // namespace kirumeo::ui

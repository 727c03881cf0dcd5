#pragma once
// Recognition of QuickTime and MPEG-4 movie data by its leading atom (the
// atom header of the QuickTime and ISO base media file formats), and a few
// small extensions of the platform's value objects.

#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>
#include <functional>

namespace kes {

// Four-character brand lists.
const QStringList &quickTimeMovieTypes();
const QStringList &m4vTypes();
const QStringList &mpeg4MovieTypes();
const QStringList &gppTypes();
const QStringList &gpp2Types();
// The 24 atom types accepted as the first atom of a movie.
const QStringList &movieAtomTypes();

// {"AtomeLength": length, "FileType": type, "SubType0": …}; empty when the
// data is too short or its first atom does not fit. Never reads past the data.
ns::DictionaryPtr qtFormatHeader(const QByteArray &data);
bool isMovie(const QByteArray &data);
// The movie type identifier named by the major brand, or an empty string.
QString movieUTI(const QByteArray &data);

// "YES" and "NO" for booleans, otherwise the double formatted "%g".
QString shortDescription(const ns::Number &number);

// Whether the formatter gives the same text for every object (a missing text
// counts as empty); YES for no objects.
bool areObjectsFormattedEqually(const std::function<QString(const KesObjectPtr &)> &stringForObjectValue, const std::vector<KesObjectPtr> &objects);

// The null object stands for an absent event navigator.
inline bool isEventNavigator(const ns::Null &) { return false; }
inline std::nullptr_t eventNavigatorOrNil(const ns::Null &) { return nullptr; }

} // namespace kes

#pragma once
// The bridge from the reader's PDF objects to plain platform values: null,
// numbers (booleans, integers, reals kept within −1e8 … 1e8), names as
// strings, strings as data (or a date when they hold a "D:" date), arrays,
// dictionaries and streams (VVPDFStream). Everything above the bridge works
// on these values and tells them apart only with kes_cast, treating a wrong
// type like a missing entry.
//
// Dictionaries leave out "Parent" and "Annots" (page trees and annotations
// point back up the tree). An entry that leads back to an object being
// bridged is left out ("Failed to bridge object: reference cycle."), and so
// is anything nested deeper than 512 levels, so no file makes the bridge
// recurse without end. One top-level call bridges at most a million objects
// (a file whose objects refer to each other many times over would otherwise
// take exponential time); the rest is left out and logged.

#include "platform/core/NSCollections.h"
#include "platform/pdf/CGPDFObject.h"

// The bridged value, or nullptr (an unknown type logs "Cannot bridge object of unknown type.").
KesObjectPtr VVPDFBridgeObject(const cg::PDFObject &object);
// Elements that cannot be bridged are left out ("Failed to get object from array.").
ns::MutableArrayPtr VVPDFBridgeArray(const cg::PDFObject &array);
ns::MutableDictionaryPtr VVPDFBridgeDictionary(const cg::PDFObject &dictionary);
// Bridges one entry into the dictionary being filled; asserts the key
// ("cKey"), the object ("objectRef") and the target.
void VVPDFBridgeDictionaryFunction(const char *key, const cg::PDFObject &object, const ns::MutableDictionaryPtr &dictionary);

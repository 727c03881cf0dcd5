#pragma once
// The text vocabulary shared across the system: number-aware interpolation of
// texts (counters where only numbers differ, a typewriter otherwise),
// identifier-style names, words from camel-case names, time stamps, form
// encoding, an e-mail test, visible tabs and line breaks, and type-identifier
// helpers (a type identifier is a plain string). Lengths and indexes are
// UTF-16 code units; "digit" means 0 to 9 only.

#include <QtCore/QString>

#include <memory>

namespace ns {
class Dictionary;
using DictionaryPtr = std::shared_ptr<const Dictionary>;
} // namespace ns

namespace kes {

// Interpolation.
QString interpolateToString(const QString &self, const QString &target, double phase);
QString interpolatedStringSegmentTo(const QString &self, const QString &target, double phase);
QString commonNonnumericPrefixWithString(const QString &self, const QString &other);
QString commonNonnumericSuffixWithString(const QString &self, const QString &other);
bool isSimpleNumeric(const QString &self);

// Identifiers and capitalisation.
QString identifierString(const QString &self);
QString unidentifierString(const QString &self);
bool isValidIdentifier(const QString &self);
QString stringByRemovingAccents(const QString &self);
bool startsWithCapitalLetter(const QString &self);
QString stringWithCapitalizedFirstChar(const QString &self);
QString stringWithDecapitalizedFirstChar(const QString &self);
QString wordStringFromCamelCase(const QString &self);
QString uppercaseWordStringFromCamelCase(const QString &self);
QString capitalizedWordStringFromCamelCase(const QString &self);

// Other text helpers.
QString timeStringWithInterval(double seconds);
QString stringWithoutNumericAndSpaceSuffix(const QString &self);
bool isValidEmailAddress(const QString &self);
QString stringEncodedForURL(const QString &self);
bool containsSubstring(const QString &self, const QString &substring);
QString removingLastCharacters(const QString &self, qsizetype n);
QString stringWithNonBreakingSpaces(const QString &self);
bool isSVG(const QString &self);
// In curly quotes, every line break marked by a visible sign (tab ⇥, line
// feed ↲, carriage return ␍, next line ␤, line separator ⏎, paragraph
// separator ¶), so the text always stays on one line of a log.
QString quotedDescription(const QString &self);
// A new string of the same characters.
inline QString duplicate(const QString &self) { return QString(self.constData(), self.size()); }

// Type identifiers.
inline QString UTIFromString(const QString &string) { return string; }
QString UTIForExtension(const QString &extension);
// The preferred declared type for the extension, or an empty string when the system does not know it.
QString UTIForExtensionConformingTo(const QString &extension, const QString &conformingTo);
QString UTIFileExtension(const QString &uti);
QString UTIDescription(const QString &uti);
// The type's declaration as the platform gives it: "UTTypeIdentifier",
// "UTTypeConformsTo" (the direct parents), "UTTypeDescription" and
// "UTTypeTagSpecification" ({"public.filename-extension": [extensions],
// "public.mime-type": type}), each only when the type has it; nullptr for a
// type the system does not declare.
ns::DictionaryPtr UTIDeclaration(const QString &uti);
bool isDeclaredUTI(const QString &uti);
bool isDynamicUTI(const QString &uti);
bool isEqualToUTI(const QString &uti, const QString &other);
bool conformsToUTI(const QString &uti, const QString &other);

} // namespace kes

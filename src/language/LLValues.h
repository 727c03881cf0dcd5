#pragma once
// How the language reads its value objects: numbers through their double or
// boolean value; a missing value reads as 0 and false.

#include "platform/core/KesObject.h"

#include <optional>

double LLDoubleValue(const KesObject *value);
bool LLBoolValue(const KesObject *value);
inline double LLDoubleValue(const KesObjectPtr &value) { return LLDoubleValue(value.get()); }
inline bool LLBoolValue(const KesObjectPtr &value) { return LLBoolValue(value.get()); }

// The number a value stands for when it has one: a number's double value, or
// a text that is a decimal number as a whole ("12", " -2.5 ", "1e3"). Texts
// of anything else, geometry values, layers and nothing have none.
std::optional<double> LLNumberValue(const KesObject *value);

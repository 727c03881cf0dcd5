#pragma once
// Registers the values' classes for decoding ("#c" tags and the number's
// primitive form), after the foundation's. Idempotent.
void KesRegisterValuesClasses();

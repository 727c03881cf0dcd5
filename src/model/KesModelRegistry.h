#pragma once
// Registers the document model's stored classes for decoding (after those of
// the libraries it builds on). Idempotent.

void KesRegisterModelClasses();

#pragma once
// Registers the interaction model's coding classes (and those of the
// libraries it builds on), the names older documents stored them under, and
// the factories through which the previews make magic-move builds. Idempotent.

void KesRegisterInteractionClasses();

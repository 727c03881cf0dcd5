#pragma once
// The coding classes of the layer styles.

// Registers paints, fills, strokes, patterns, shadow containers, blur and
// text after the animation library's classes. Idempotent; call it before decoding.
void KesRegisterStylesClasses();
